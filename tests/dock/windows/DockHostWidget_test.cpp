// A new dock window that the window manager takes on elsewhere than it was
// put (fluxbox after a change of the screens: on the root, at its corner)
// shows its bar and takes the pointer only once the server has it where it
// was put, or once the manager kept it elsewhere after every ask. Its
// reserve is set meanwhile, and it is ready for the window it replaces to
// go only once its bar shows.
#include "apps/ScreenPlaces.h"
#include "dock/windows/DockFrames.h"
#include "dock/windows/DockHostWidget.h"
#include "platform/Services.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeServices.h"
#include "tests/dock/DockTestSupport.h"
#include "widgets/PlaceCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using platform::WindowStanding;

const QString kHostScreen = QStringLiteral("Optional(H)");

using NewDockWindow = StateTest;

TEST_F(NewDockWindow, ShowsItsBarOnlyOnceItStandsWhereItWasPut)
{
    const QRect primary = primaryScreenGeometry();
    ASSERT_FALSE(primary.isEmpty());
    addRunningApp(state, 30, 2, 10);
    DockWindowSpec spec;
    spec.kind = DockWindowSpec::Kind::Dock;
    spec.frame = mainDockWindowFrame(QStringLiteral("bottom"), QSizeF(primary.size()));
    spec.screenID = kHostScreen;
    spec.width = primary.width();
    spec.height = primary.height();
    spec.screenFrame = QRectF(0, 0, primary.width(), primary.height());
    spec.visibleFrame = spec.screenFrame;
    spec.position = QStringLiteral("bottom");
    const QRect asked = toWindowSystemRect(spec.frame, primary);
    ASSERT_NE(asked.topLeft(), QPoint(0, 0));
    const WindowStanding corner { QRect(QPoint(0, 0), asked.size()), true };

    for (const bool managerInsists : { false, true }) {
        SCOPED_TRACE(managerInsists ? "kept at the corner after every ask" : "placed past the manager");
        platform::fake::FakePlatform fake;
        platform::Services services = platform::fake::services(&fake);
        WindowStanding standing = corner;
        int moves = 0;
        // Where the window stood as the bar first took the pointer; whether
        // a reserve was set before that.
        std::optional<WindowStanding> firstShownAt;
        bool reservedBeforeShown = false;
        services.dockWindowHints.windowStanding = [&standing](QWindow*) { return standing; };
        services.dockWindowHints.moveWindow = [&](QWindow*, const QRect& place, bool pastManager) {
            ++moves;
            if (pastManager && !managerInsists)
                standing = { place, true };
        };
        services.dockWindowHints.setShape = [&](QWindow*, const QRegion& input, const QRegion& shown) {
            if (!firstShownAt && !(input.isEmpty() && shown.isEmpty()))
                firstShownAt = standing;
        };
        services.dockWindowHints.reserveEdge = [&](QWindow*, const std::optional<platform::ReservedEdge>& r) {
            if (r && !firstShownAt)
                reservedBeforeShown = true;
        };
        platform::install(std::move(services));

        std::unique_ptr<DockHostWindow> window = makeDockHostWindow(state, spec);
        bool ready = false;
        window->whenReady([&ready] { ready = true; });
        QElapsedTimer clock;
        clock.start();
        while (!ready && clock.elapsed() < 5000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        EXPECT_TRUE(ready);
        ASSERT_TRUE(firstShownAt) << "the bar never showed";
        EXPECT_TRUE(reservedBeforeShown) << "the edge is reserved as the window maps";
        if (managerInsists) {
            EXPECT_EQ(*firstShownAt, corner) << "shown where the manager keeps it, after every ask";
            EXPECT_EQ(moves, kMaxPlaceAttempts);
        } else {
            EXPECT_EQ(firstShownAt->place, asked);
        }
        window->close();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::uninstall();
    }
}

} // namespace
