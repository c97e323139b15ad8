// Dragging buttons of the real orbitShelf's bar: a drop on another program's
// button puts the dragged one right after it (on its trailing half) or right
// before it (its leading half), also from the far end; a drop on the main
// button puts it first; a drop off the bar changes nothing. A drop, and a
// press moved from one pinned button onto another, start or bring forward
// nothing.
#include "tests/e2e_dock_input/BarInput.h"

#include <gtest/gtest.h>

using namespace orbitshelf::test;

namespace {

// Drags from `from` to `onto` as a hand does: far enough for a drag to
// begin, then over the target in a few steps so that the drag sees it.
bool drag(const DockRun& run, QPoint from, QPoint onto)
{
    const qsizetype drags = run.log().count(QLatin1String("dragging application"));
    movePointer(from);
    xdotool({ "mousedown", "1" });
    for (int step = 1; step <= 4; ++step)
        movePointer(from + QPoint(step * 6, -step));
    const bool began
        = waitUntil([&] { return run.log().count(QLatin1String("dragging application")) > drags; });
    for (int step = 1; step <= 5; ++step)
        movePointer(from + (onto - from) * step / 5);
    movePointer(onto + QPoint(1, 0));
    xdotool({ "mouseup", "1" });
    return began;
}

// Keeps the program of window `id` on the bar and quits it, from its
// button's menu, as a user does.
void keepAndQuit(const DockRun& run, const QString& id)
{
    const auto button = waitForWindowButton(run, id);
    ASSERT_TRUE(button) << run.log().toStdString();
    const qsizetype pins = storedTexts(run, Entity::PinnedApps, QStringLiteral("appBundleName")).size();
    for (const QString& entry : { QStringLiteral("Keep in Dock"), QStringLiteral("Quit") }) {
        const LoggedMenu menu
            = clickForMenu(run, button->rect.center(), 3, kWindowMenuLine, int(kWindowMenu.size()));
        ASSERT_TRUE(menu.place(entry)) << run.log().toStdString();
        click(menu.place(entry)->center());
        if (entry == QLatin1String("Keep in Dock")) {
            ASSERT_TRUE(waitUntil([&] {
                return storedTexts(run, Entity::PinnedApps, QStringLiteral("appBundleName")).size() > pins;
            }));
        }
    }
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<LoggedBarItem> bar = loggedBar(run.log());
        return std::none_of(
            bar.begin(), bar.end(), [&](const LoggedBarItem& item) { return item.window == id; });
    })) << run.log().toStdString();
}

// The pinned buttons of the newest bar, in bar order.
std::vector<QRect> pinnedButtons(const DockRun& run)
{
    std::vector<QRect> rects;
    for (const LoggedBarItem& item : loggedBar(run.log()))
        if (item.kind == LoggedBarItem::pinnedApp)
            rects.push_back(item.rect);
    return rects;
}

} // namespace

TEST(BarDrag, ADropGoesBesideTheButtonItFellOnOrFirstFromTheMainButton)
{
    Clients clients;
    // Two programs to keep on the bar and quit (their pinned buttons have no
    // drag), started first: the editor takes seconds to show its window.
    clients.start(QStringLiteral("l3afpad"), {});
    clients.start(QStringLiteral("xmessage"), { "-geometry", "+900+300", "drag kept" });
    const auto first = clients.xterm(QStringLiteral("drag first"), QStringLiteral("40x5+50+50"));
    const auto second = clients.xterm(QStringLiteral("drag second"), QStringLiteral("40x5+600+50"));
    const auto third = clients.xterm(QStringLiteral("drag third"), QStringLiteral("40x5+1200+50"));
    DockRun run;
    ASSERT_GT(run.start(), 0);
    const std::vector<qint64> started { first.pid, second.pid, third.pid };
    const auto order = [&] {
        std::vector<qint64> pids;
        for (const LoggedBarItem& item : loggedBar(run.log()))
            if (std::find(started.begin(), started.end(), item.pid) != started.end())
                pids.push_back(item.pid);
        return pids;
    };
    ASSERT_TRUE(waitUntil([&] { return order().size() == 3; })) << run.log().toStdString();
    ASSERT_TRUE(barTakesInput(run)) << run.log().toStdString();
    const auto rectOf = [&](qint64 pid) {
        const auto item = waitForBarItem(
            run, [pid](const LoggedBarItem& i) { return i.pid == pid; },
            run.log().lastIndexOf(QLatin1String("bar rows of")));
        return item ? item->rect : QRect();
    };
    const auto main = waitForKind(run, LoggedBarItem::mainButton);
    ASSERT_TRUE(main);

    {
        SCOPED_TRACE("a press on one pinned button released on another");
        for (const QString& title : { QStringLiteral("xmessage"), QStringLiteral("(Untitled)") }) {
            const QString id = waitForWindow(title);
            ASSERT_FALSE(id.isEmpty()) << title.toStdString();
            ASSERT_NO_FATAL_FAILURE(keepAndQuit(run, id));
        }
        std::vector<QRect> pins;
        ASSERT_TRUE(waitUntil([&] { return (pins = pinnedButtons(run)).size() == 2; }))
            << run.log().toStdString();
        const qsizetype mark = run.log().size();
        movePointer(pins[0].center());
        xdotool({ "mousedown", "1" });
        for (int step = 1; step <= 5; ++step)
            movePointer(pins[0].center() + (pins[1].center() - pins[0].center()) * step / 5);
        xdotool({ "mouseup", "1" });
        // The bar handles clicks in order: with its menu up, the release
        // before was handled.
        EXPECT_FALSE(openBarMenu(run).titles.isEmpty());
        ASSERT_TRUE(closeMenus(run));
        EXPECT_FALSE(run.log().mid(mark).contains(QLatin1String("opening the pinned application")))
            << run.log().mid(mark).toStdString();
        EXPECT_EQ(pinnedButtons(run).size(), 2U);
    }

    // A drop reorders and brings nothing forward, not even the window of the
    // button it fell on.
    xdotool({ "windowactivate", "--sync", second.id });
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == second.id; }));
    const qsizetype beforeDrops = run.log().size();

    // The last one dropped on the first's trailing half: right after it.
    const std::vector<qint64> before = order();
    ASSERT_TRUE(drag(run, rectOf(before[2]).center(), rectOf(before[0]).center())) << run.log().toStdString();
    std::vector<qint64> expected { before[0], before[2], before[1] };
    EXPECT_TRUE(waitUntil([&] { return order() == expected; })) << run.log().toStdString();
    EXPECT_FALSE(openBarMenu(run).titles.isEmpty());
    ASSERT_TRUE(closeMenus(run));
    EXPECT_FALSE(run.log().mid(beforeDrops).contains(QLatin1String("window button clicked")))
        << run.log().mid(beforeDrops).toStdString();
    EXPECT_EQ(activeWindow(), second.id);

    // The last one on the first's leading half: before it, first of all.
    const QRect firstButton = rectOf(expected[0]);
    ASSERT_TRUE(drag(run, rectOf(expected[2]).center(),
        QPoint(firstButton.left() + firstButton.width() / 4, firstButton.center().y())))
        << run.log().toStdString();
    expected = { expected[2], expected[0], expected[1] };
    EXPECT_TRUE(waitUntil([&] { return order() == expected; })) << run.log().toStdString();

    // The last one on the main button: first again.
    ASSERT_TRUE(drag(run, rectOf(expected[2]).center(), main->rect.center())) << run.log().toStdString();
    expected = { expected[2], expected[0], expected[1] };
    EXPECT_TRUE(waitUntil([&] { return order() == expected; })) << run.log().toStdString();

    // Off the bar: refused, nothing moves. The bar's menu opens once the
    // drag has ended.
    const qsizetype mark = run.log().size();
    ASSERT_TRUE(drag(run, rectOf(expected[0]).center(), QPoint(960, 400))) << run.log().toStdString();
    EXPECT_FALSE(openBarMenu(run).titles.isEmpty());
    ASSERT_TRUE(closeMenus(run));
    EXPECT_EQ(order(), expected);
    EXPECT_FALSE(run.log().mid(mark).contains(QLatin1String("moving application")))
        << run.log().mid(mark).toStdString();

    // A plain click on a pinned button still starts its program.
    const qsizetype clickMark = run.log().size();
    click(pinnedButtons(run).at(0).center());
    EXPECT_TRUE(waitUntil([&] {
        return run.log().mid(clickMark).contains(QLatin1String("opening the pinned application"));
    })) << run.log().mid(clickMark).toStdString();
    movePointer(QPoint(960, 400));
}
