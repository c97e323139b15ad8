// A maximised window beside the bar as the user moves the bar round the
// screen through its menu: the window keeps the screen less the bar, then
// stands still, and the program idles. Under fluxbox the window beside a bar
// on the left grew by its frame's title and border with every move the bar
// asked of it, and each resize that brought was answered with another:
// thousands of rows high within seconds, and the program, the window manager
// and the terminal busy for as long as it ran.
#include "tests/e2e_wms/OtherDesktop.h"

#include <QThread>

#include <gtest/gtest.h>

#include <string>

using namespace orbitshelf::test;

namespace {

class WindowBesideTheBar : public ::testing::TestWithParam<WindowManager> { };

} // namespace

TEST_P(WindowBesideTheBar, StandsStillWithinTheScreenAfterEachMoveOfTheBar)
{
    const WindowManager manager = GetParam();
    const OtherDesktop desktop(manager);
    ASSERT_FALSE(desktop.failed(manager));
    DockRun run;
    const qint64 pid = run.start();
    ASSERT_GT(pid, 0);
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
    Clients clients;
    const auto big = clients.xterm(QStringLiteral("beside the bar"), QStringLiteral("40x5+100+100"));
    ASSERT_FALSE(big.id.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return barShows(run, big.id); })) << run.log().toStdString();
    runTool(QStringLiteral("wmctrl"), { "-i", "-r", big.id, "-b", "add,maximized_vert,maximized_horz" });
    ASSERT_TRUE(waitUntil([&] { return windowGeometry(big.id).width() > kScreen.width() / 2; }));

    WidthWatch widths(big.id);
    for (const char* edge : { "left", "right", "bottom" }) {
        SCOPED_TRACE(std::string("the bar moved to the ") + edge);
        QElapsedTimer sinceMove;
        sinceMove.start();
        ASSERT_TRUE(moveBarWatched(run, QString::fromLatin1(edge), widths, big.id))
            << run.log().toStdString();
        // Six seconds after the move, and for two more, nothing changes.
        QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 6000 - sinceMove.elapsed())));
        const QRect settled = windowGeometry(big.id);
        const double before = cpuSeconds(pid);
        QThread::msleep(2000);
        const double used = cpuSeconds(pid) - before;
        const QRect after = windowGeometry(big.id);
        EXPECT_EQ(after, settled) << run.log().right(3000).toStdString();
        EXPECT_TRUE(kScreen.contains(after))
            << after.x() << "," << after.y() << " " << after.width() << "x" << after.height();
        // Under a twentieth of a core: an idle bar uses next to none.
        EXPECT_GE(used, 0);
        EXPECT_LT(used, 0.1) << "seconds of processor time in two seconds";
        screenshot(QStringLiteral("%1-beside-the-bar-%2")
                       .arg(QString::fromLatin1(nameOf(manager)), QString::fromLatin1(edge)));
    }
}

INSTANTIATE_TEST_SUITE_P(UnderEachWindowManager, WindowBesideTheBar,
    ::testing::Values(WindowManager::fluxbox, WindowManager::openbox, WindowManager::icewm),
    [](const ::testing::TestParamInfo<WindowManager>& info) { return std::string(nameOf(info.param)); });
