// A bar reserves for the window the program put it in, whatever the edge
// setting says meanwhile, until its window is made anew elsewhere.
#include "dock/DockView.h"

#include "DockTestSupport.h"
#include "dock/layout/DockEdges.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeServices.h"
#include "state/Persistence.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using platform::ReservedEdge;

namespace {

const QString kReserveScreen = QStringLiteral("Optional(R)");

// A bar in a window of the test's, put where the program puts the main
// dock's window for `edge`, and shown.
// Counts the paints a widget gets.
class PaintCount final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

struct PlacedBar {
    PlacedBar(AppState& state, const QString& edge,
        std::function<void(const std::optional<ReservedEdge>&)> handOver = {})
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect frame = edge == QLatin1String("left")
            ? QRect(screen.left() - 20, screen.top(), 500, screen.height())
            : edge == QLatin1String("right")
            ? QRect(screen.right() - 489, screen.top(), 500, screen.height())
            : QRect(screen.left(), screen.bottom() - 499, screen.width(), 500);
        host.setGeometry(frame);
        view
            = std::make_unique<DockView>(state, true, screen.width(), screen.height(), kReserveScreen, &host);
        view->setGeometry(0, 0, frame.width(), frame.height());
        view->setPlace(frame.topLeft(), QRectF(screen.intersected(frame).translated(-frame.topLeft())), edge);
        view->setReserveHandOver(std::move(handOver));
        host.show();
        QCoreApplication::processEvents();
    }
    ~PlacedBar() { host.hide(); }
    QWidget host;
    std::unique_ptr<DockView> view;
};

using DockViewReserve = StateTest;

// Installs `services` with the test's bar as the main dock's, both undone
// when the returned guard goes.
[[nodiscard]] auto installForTheBar(platform::Services services)
{
    mainDockScreenID() = kReserveScreen;
    platform::install(std::move(services));
    return qScopeGuard([] {
        platform::uninstall();
        mainDockScreenID().clear();
    });
}

// The bar keeps its own window's reserve, sends none once leaving, and the
// next bar's reserve goes to the leaving window just before the next one
// sets it: the work area shifts in one step, never both edges at once.
TEST_F(DockViewReserve, ABarReservesForItsOwnWindowAndItsSuccessorsReserveIsHandedOverFirst)
{
    addRunningApp(state, 30, 2, 10);
    platform::fake::FakePlatform fake;
    // Each reserve as the bars sent it: to a window, or (none) handed over.
    using Sent = std::vector<std::pair<const QWindow*, std::optional<ReservedEdge>>>;
    Sent sent;
    platform::Services services = platform::fake::services(&fake);
    services.dockWindowHints.reserveEdge = [&sent](QWindow* window, const std::optional<ReservedEdge>& edge) {
        sent.emplace_back(window, edge);
    };
    const auto cleanUp = installForTheBar(std::move(services));
    ASSERT_TRUE(PersistenceController::hasShared() || !PersistenceController::openShared().has_value());
    using Side = ReservedEdge::Side;
    for (const auto& [placed, setting, settingSide] : { std::tuple("bottom", "left", Side::left),
             std::tuple("right", "left", Side::left), std::tuple("left", "bottom", Side::bottom) }) {
        SCOPED_TRACE(std::string("window put for ") + placed + ", the setting now " + setting);
        state.settings.setMainDockPosition(QString::fromLatin1(placed));
        PlacedBar old(state, QString::fromLatin1(placed));
        ASSERT_TRUE(!sent.empty() && sent.back().first == old.host.windowHandle() && sent.back().second);
        const auto own = sent.back();

        size_t before = sent.size();
        state.settings.setMainDockPosition(QString::fromLatin1(setting));
        QCoreApplication::processEvents();
        for (size_t i = before; i < sent.size(); ++i)
            EXPECT_EQ(sent[i], own) << "reserve " << i - before << " after the setting changed";

        old.view->leave();
        before = sent.size();
        state.publish();
        QCoreApplication::processEvents();
        PlacedBar next(state, QString::fromLatin1(setting),
            [&sent](const std::optional<ReservedEdge>& edge) { sent.emplace_back(nullptr, edge); });
        Sent after(sent.begin() + long(before), sent.end());
        EXPECT_TRUE(std::none_of(after.begin(), after.end(), [&](const auto& s) {
            return s.first == old.host.windowHandle();
        })) << "a leaving bar sends no reserve";
        std::erase_if(after, [](const auto& s) { return !s.second; });
        ASSERT_GE(after.size(), 2u);
        EXPECT_EQ(after[0].first, nullptr) << "the next bar's reserve is handed over before it is set";
        EXPECT_EQ(after[1].first, next.host.windowHandle());
        EXPECT_EQ(after[0].second, after[1].second);
        EXPECT_EQ(after[1].second->side, settingSide);
    }
}

// A bar whose window stands aside while the screens settle shows nothing
// and takes no pointer, whatever changes on it meanwhile, and reckons no
// reserve against screens it no longer stands on; back, it sends its shape
// and its reserve as they are by then.
TEST_F(DockViewReserve, ABarStandingAsideShowsNothingAndKeepsItsReserve)
{
    addRunningApp(state, 30, 2, 10);
    platform::fake::FakePlatform fake;
    std::vector<std::pair<QRegion, QRegion>> shapes; // input, shown
    std::vector<int> paintsAtShape; // the view's paints when each shape was sent
    PaintCount count;
    std::vector<std::optional<ReservedEdge>> reserves;
    platform::Services services = platform::fake::services(&fake);
    services.dockWindowHints.setShape
        = [&shapes, &paintsAtShape, &count](QWindow*, const QRegion& input, const QRegion& shown) {
              shapes.emplace_back(input, shown);
              paintsAtShape.push_back(count.paints);
          };
    services.dockWindowHints.reserveEdge
        = [&reserves](QWindow*, const std::optional<ReservedEdge>& edge) { reserves.push_back(edge); };
    const auto cleanUp = installForTheBar(std::move(services));
    state.settings.setMainDockPosition(QStringLiteral("bottom"));
    PlacedBar bar(state, QStringLiteral("bottom"));
    ASSERT_TRUE(!shapes.empty() && !shapes.back().first.isEmpty() && !reserves.empty() && reserves.back());
    const QRect standing = shapes.back().second.boundingRect();
    const auto blank = [&shapes] { return shapes.back().first.isEmpty() && shapes.back().second.isEmpty(); };

    // A button more meanwhile. Nor does it paint the bar: a compositor
    // fading the window out as it closes draws its pixels, not its shape.
    const auto painted = [&bar] {
        QImage none(bar.view->size(), QImage::Format_ARGB32_Premultiplied);
        none.fill(Qt::transparent);
        return renderWidget(*bar.view) != none;
    };
    ASSERT_TRUE(painted());
    // Its picture cleared before the shape empties: under a compositor
    // nothing drawn into a window reaches its picture outside its shape.
    bar.view->installEventFilter(&count);
    const int paints = count.paints;
    bar.view->setStandingAside(true);
    EXPECT_TRUE(blank());
    EXPECT_GT(paintsAtShape.back(), paints);
    EXPECT_FALSE(painted());
    addRunningApp(state, 31, 3, 11);
    state.publish();
    QCoreApplication::processEvents();
    EXPECT_TRUE(blank());
    bar.view->setStandingAside(false);
    EXPECT_GT(shapes.back().second.boundingRect().width(), standing.width());
    EXPECT_TRUE(painted());

    // Auto Hide on meanwhile: the bar reserves nothing once back.
    bar.view->setStandingAside(true);
    const size_t reserved = reserves.size();
    state.settings.setAutoHideSpaceDock({ { kReserveScreen, "true" } });
    state.publish();
    QCoreApplication::processEvents();
    EXPECT_TRUE(blank());
    EXPECT_EQ(reserves.size(), reserved);
    bar.view->setStandingAside(false);
    ASSERT_GT(reserves.size(), reserved);
    EXPECT_FALSE(reserves.back());
}

// A Wayland compositor shows an Xwayland window's whole picture, shape or
// not, and nothing drawn reaches it outside the shape: hidden by Auto Hide,
// the bar's pixels are painted clear before the shape gives them up, or the
// hidden bar's buttons stayed on screen.
TEST_F(DockViewReserve, AutoHiddenTheBarIsPaintedClearBeforeItsShapeEmpties)
{
    addRunningApp(state, 30, 2, 10);
    platform::fake::FakePlatform fake;
    std::vector<QRegion> shown;
    std::vector<int> paintsAtShape;
    PaintCount count;
    platform::Services services = platform::fake::services(&fake);
    services.dockWindowHints.setShape = [&](QWindow*, const QRegion&, const QRegion& bounding) {
        shown.push_back(bounding);
        paintsAtShape.push_back(count.paints);
    };
    services.dockWindowHints.translucencyAvailable = [] { return true; };
    const auto cleanUp = installForTheBar(std::move(services));
    state.settings.setMainDockPosition(QStringLiteral("bottom"));
    PlacedBar bar(state, QStringLiteral("bottom"));
    ASSERT_TRUE(!shown.empty() && !shown.back().isEmpty());
    bar.view->installEventFilter(&count);
    const int paints = count.paints;

    state.settings.setAutoHideSpaceDock({ { kReserveScreen, "true" } });
    state.showSpaceDock.insert(kReserveScreen, false);
    state.publish();
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown.back().isEmpty());
    EXPECT_GT(paintsAtShape.back(), paints);
}

} // namespace
