// The real orbitShelf's buttons under real pointer input: clicks that bring
// a window forward and minimise it, the window list of a stacked button, a
// drag that reorders the bar, and a pinned entry that launches.
#include "state/Persistence.h"
#include "tests/support/X11TestTools.h"

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orbitshelf::test;

namespace {

std::optional<LoggedBarItem> itemWhere(
    const DockRun& run, const std::function<bool(const LoggedBarItem&)>& wanted)
{
    for (const LoggedBarItem& item : loggedBar(run.log()))
        if (wanted(item))
            return item;
    return std::nullopt;
}

// The bar's item for this window, once the bar shows it.
std::optional<LoggedBarItem> buttonOf(const DockRun& run, const QString& window)
{
    std::optional<LoggedBarItem> item;
    waitUntil(
        [&] {
            return (item = itemWhere(run, [&](const auto& i) { return i.window == window; })).has_value();
        },
        std::chrono::seconds(10));
    return item;
}

// The window manager's stacking order as xprop prints it, lowest first.
QString stackingList()
{
    return runTool(QStringLiteral("xprop"), { "-root", "_NET_CLIENT_LIST_STACKING" });
}

// Where window `id` (decimal) stands in `stacking`; -1 where it is absent.
qsizetype placeIn(const QString& stacking, const QString& id)
{
    return stacking.indexOf(QStringLiteral("0x") + QString::number(id.toULongLong(), 16));
}

} // namespace

TEST(BarButtons, AClickBringsTheWindowForwardAndASecondOneMinimisesIt)
{
    Clients clients;
    const auto other = clients.xterm(QStringLiteral("rows other"));
    const auto clicked = clients.xterm(QStringLiteral("rows clicked"), QStringLiteral("40x5+600+300"));
    DockRun run;
    ASSERT_GT(run.start(), 0);
    const auto button = buttonOf(run, clicked.id);
    ASSERT_TRUE(button && buttonOf(run, other.id)) << run.log().toStdString();

    xdotool({ "windowactivate", "--sync", other.id });
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == other.id; }));
    click(button->rect.center());
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == clicked.id; })) << run.log().toStdString();
    click(button->rect.center());
    EXPECT_TRUE(waitUntil([&] {
        return property(clicked.id, QStringLiteral("_NET_WM_STATE"))
            .contains(QLatin1String("_NET_WM_STATE_HIDDEN"));
    })) << run.log().toStdString();
}

TEST(BarButtons, AfterAnotherProgramRestoredTheWindowTheFirstClickMinimisesIt)
{
    Clients clients;
    const auto other = clients.xterm(QStringLiteral("restore other"));
    const auto restored = clients.xterm(QStringLiteral("restored elsewhere"), QStringLiteral("40x5+600+300"));
    DockRun run;
    ASSERT_GT(run.start(), 0);
    const auto button = buttonOf(run, restored.id);
    ASSERT_TRUE(button && buttonOf(run, other.id)) << run.log().toStdString();
    const auto hidden = [&] {
        return property(restored.id, QStringLiteral("_NET_WM_STATE"))
            .contains(QLatin1String("_NET_WM_STATE_HIDDEN"));
    };

    // Brought forward and minimised from the bar.
    click(button->rect.center());
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == restored.id; })) << run.log().toStdString();
    click(button->rect.center());
    ASSERT_TRUE(waitUntil(hidden)) << run.log().toStdString();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Brought back by another program, as a pager or a script does.
        runTool(QStringLiteral("wmctrl"), { "-i", "-a", restored.id });
        ASSERT_TRUE(waitUntil([&] { return !hidden() && activeWindow() == restored.id; }));
        click(button->rect.center());
        EXPECT_TRUE(waitUntil(hidden)) << "the first click after the restore did not minimise\n"
                                       << run.log().toStdString();
        if (!hidden())
            return;
    }
}

TEST(BarButtons, AModalDialogIsPartOfItsWindowsButtonAndComesForwardFocusedWithIt)
{
    Clients clients;
    const auto other = clients.xterm(QStringLiteral("beside the editor"));
    const auto editor = clients.program(QStringLiteral("l3afpad"), {}, QStringLiteral("(Untitled)"));
    ASSERT_FALSE(editor.id.isEmpty());
    xdotool({ "windowactivate", "--sync", editor.id });
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == editor.id; }));
    xdotool({ "key", "ctrl+s" });
    QString saveAs;
    ASSERT_TRUE(waitUntil([&] {
        saveAs = activeWindow();
        return saveAs != editor.id
            && property(saveAs, QStringLiteral("_NET_WM_STATE"))
                   .contains(QLatin1String("_NET_WM_STATE_MODAL"));
    })) << "no modal Save As";
    // A dialog that is not modal keeps a button of its own; made modal once
    // shown, it becomes part of its window's.
    runTool(QStringLiteral("wmctrl"), { "-i", "-r", saveAs, "-b", "remove,modal" });
    DockRun run;
    ASSERT_GT(run.start(), 0);
    const auto editorButton = buttonOf(run, editor.id);
    ASSERT_TRUE(editorButton && buttonOf(run, saveAs)) << run.log().toStdString();
    runTool(QStringLiteral("wmctrl"), { "-i", "-r", saveAs, "-b", "add,modal" });
    EXPECT_TRUE(waitUntil([&] { return !itemWhere(run, [&](const auto& i) { return i.window == saveAs; }); },
        std::chrono::seconds(10)))
        << run.log().toStdString();

    // The editor's button brings the editor forward with its dialog focused.
    xdotool({ "windowactivate", "--sync", other.id });
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == other.id; }));
    const auto button = buttonOf(run, editor.id);
    ASSERT_TRUE(button);
    click(button->rect.center());
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == saveAs; })) << run.log().toStdString();
    const QString stacking = stackingList();
    EXPECT_GT(placeIn(stacking, saveAs), placeIn(stacking, editor.id)) << stacking.toStdString();
    EXPECT_GT(placeIn(stacking, editor.id), placeIn(stacking, other.id)) << stacking.toStdString();

    // Opened while the bar runs, it gets no button either: a window opened
    // after it has its button, the dialog none.
    xdotool({ "key", "Escape" });
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == editor.id; }));
    xdotool({ "key", "ctrl+s" });
    QString again;
    ASSERT_TRUE(waitUntil([&] { return (again = activeWindow()) != editor.id && !again.isEmpty(); }));
    const auto later = clients.xterm(QStringLiteral("after the dialog"), QStringLiteral("40x5+50+400"));
    EXPECT_TRUE(buttonOf(run, later.id)) << run.log().toStdString();
    EXPECT_FALSE(itemWhere(run, [&](const auto& i) { return i.window == again; })) << run.log().toStdString();
    // No longer modal, it is a window of its own.
    runTool(QStringLiteral("wmctrl"), { "-i", "-r", again, "-b", "remove,modal" });
    EXPECT_TRUE(buttonOf(run, again)) << run.log().toStdString();
}

TEST(BarButtons, AStackedButtonListsItsWindowsAndTheClickedOneComesForward)
{
    Clients clients;
    QTemporaryDir logs;
    // A program with two windows, the second a moment after the first.
    const auto stacked = clients.own(QStringLiteral("second-window"), QStringLiteral("stacked program"),
        logs.filePath(QStringLiteral("client.log")), QStringLiteral("stacked program 1"), { QStringLiteral("200") });
    const QString secondId = waitForWindow(QStringLiteral("stacked program 2"));
    ASSERT_FALSE(secondId.isEmpty());
    const auto other = clients.xterm(QStringLiteral("other terminal"), QStringLiteral("40x5+50+300"));
    // With a limit of two (the least a stack takes), an application with two
    // windows is one stacked button.
    DockRun run({ { QStringLiteral("stackAppLimit"), 2 } });
    ASSERT_GT(run.start(), 0);
    std::optional<LoggedBarItem> button;
    ASSERT_TRUE(waitUntil([&] {
        return (button = itemWhere(run, [&](const auto& i) {
            return i.pid == stacked.pid && i.kind == LoggedBarItem::stackButton;
        })).has_value();
    })) << run.log().toStdString();
    xdotool({ "windowactivate", "--sync", other.id });
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == other.id; }));

    click(button->rect.center());
    const QString list = waitForWindow(QStringLiteral("orbitShelf windows"));
    ASSERT_FALSE(list.isEmpty()) << run.log().toStdString();
    const QRect listRect = windowGeometry(list);
    EXPECT_EQ(listRect.width(), 300);
    // Its first row: one of the program's two windows.
    click(QPoint(listRect.center().x(), listRect.top() + 8));
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == stacked.id || activeWindow() == secondId; }))
        << run.log().toStdString();
    EXPECT_TRUE(
        waitUntil([] { return visibleWindowsNamed(QStringLiteral("orbitShelf windows")).isEmpty(); }));
}

TEST(BarButtons, DraggingAButtonOntoAnotherPutsItAfterThatOne)
{
    Clients clients;
    const auto first = clients.xterm(QStringLiteral("first terminal"));
    const auto second = clients.xterm(QStringLiteral("second terminal"), QStringLiteral("40x5+50+300"));
    DockRun run;
    ASSERT_GT(run.start(), 0);
    const auto order = [&] {
        std::vector<qint64> pids;
        for (const LoggedBarItem& item : loggedBar(run.log()))
            if (item.pid == first.pid || item.pid == second.pid)
                pids.push_back(item.pid);
        return pids;
    };
    ASSERT_TRUE(waitUntil([&] { return order().size() == 2; })) << run.log().toStdString();
    const std::vector<qint64> before = order();
    const QPoint from = itemWhere(run, [&](const auto& i) { return i.pid == before[0]; })->rect.center();
    const QPoint onto = itemWhere(run, [&](const auto& i) { return i.pid == before[1]; })->rect.center();

    // Far enough for a drag to begin, then over the target in a few steps
    // so that the drag sees it.
    movePointer(from);
    xdotool({ "mousedown", "1" });
    for (int step = 1; step <= 4; ++step)
        movePointer(from + QPoint(step * 6, -step));
    ASSERT_TRUE(waitUntil([&] { return run.log().contains(QLatin1String("dragging application")); }))
        << run.log().toStdString();
    for (int step = 1; step <= 5; ++step)
        movePointer(from + (onto - from) * step / 5);
    movePointer(onto + QPoint(1, 0));
    xdotool({ "mouseup", "1" });

    EXPECT_TRUE(waitUntil([&] {
        return order() == std::vector<qint64> { before[1], before[0] };
    })) << run.log().toStdString();
}

TEST(BarButtons, APinnedEntryLaunchesAndBecomesARunningApplication)
{
    Clients clients;
    const auto neighbour = clients.xterm(QStringLiteral("pin neighbour"));
    DockRun run;
    QDir().mkpath(run.dataHome() + QStringLiteral("/applications"));
    QFile entry(run.dataHome() + QStringLiteral("/applications/org.example.Pinned.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(
        "[Desktop Entry]\nType=Application\nName=Pinned\nExec=xmessage -geometry +900+300 pinned-launched\n");
    entry.close();
    {
        QDir().mkpath(QFileInfo(run.storePath()).absolutePath());
        QString error;
        auto store = PersistenceController::open(run.storePath(), &error);
        ASSERT_TRUE(store) << error.toStdString();
        ASSERT_TRUE(store->insert(Entity::PinnedApps,
            { { "appBundleName", "xmessage" }, { "appName", "Pinned" },
                { "bundleIdentifier", "org.example.Pinned.desktop" } }));
        ASSERT_TRUE(store->save());
    }
    ASSERT_GT(run.start(), 0);
    const auto isPinned = [](const LoggedBarItem& i) { return i.kind == LoggedBarItem::pinnedApp; };
    // Clicked only once the bar has settled with both buttons on it.
    ASSERT_TRUE(buttonOf(run, neighbour.id));
    std::optional<LoggedBarItem> pinned;
    ASSERT_TRUE(waitUntil([&] { return (pinned = itemWhere(run, isPinned)).has_value(); }))
        << run.log().toStdString();
    click(pinned->rect.center());

    const QString launched = waitForWindow(QStringLiteral("xmessage"));
    ASSERT_FALSE(launched.isEmpty()) << "the pinned entry did not start its program\n"
                                     << run.log().toStdString();
    EXPECT_TRUE(buttonOf(run, launched));
    EXPECT_TRUE(waitUntil([&] { return !itemWhere(run, isPinned); }))
        << "the pinned button stayed beside the running application";
    // The dock's child, not ours.
    xdotool({ "search", "--name", "^xmessage$", "windowkill" });
}

// A file chooser a desktop portal shows for a program: modal, transient for
// the program's window, but its process is the portal's. It is part of that
// window's button all the same; a click on the button brings the window
// with the dialog focused above it, and a second one leaves it so.
TEST(BarButtons, AModalDialogOfAnotherProcessIsPartOfTheWindowItIsOver)
{
    Clients clients;
    QTemporaryDir logs;
    const auto other = clients.xterm(QStringLiteral("beside the browser"));
    const auto browser = clients.xterm(QStringLiteral("browser window"), QStringLiteral("60x10+300+200"));
    DockRun run;
    ASSERT_GT(run.start(), 0);
    const auto button = buttonOf(run, browser.id);
    ASSERT_TRUE(button && buttonOf(run, other.id)) << run.log().toStdString();

    const auto portal = clients.own(QStringLiteral("modal-for"), QStringLiteral("Save Page As"),
        logs.filePath(QStringLiteral("portal.log")), QStringLiteral("Save Page As"), { browser.id });
    ASSERT_FALSE(portal.id.isEmpty());
    // A window opened after it has its button; the dialog and its process none.
    const auto later = clients.xterm(QStringLiteral("after the portal"), QStringLiteral("40x5+50+400"));
    ASSERT_TRUE(buttonOf(run, later.id)) << run.log().toStdString();
    EXPECT_FALSE(itemWhere(run, [&](const auto& i) { return i.window == portal.id || i.pid == portal.pid; }))
        << run.log().toStdString();

    xdotool({ "windowactivate", "--sync", other.id });
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == other.id; }));
    const auto browserButton = buttonOf(run, browser.id);
    ASSERT_TRUE(browserButton);
    click(browserButton->rect.center());
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == portal.id; })) << run.log().toStdString();
    const QString stacking = stackingList();
    EXPECT_GT(placeIn(stacking, portal.id), placeIn(stacking, browser.id)) << stacking.toStdString();
    EXPECT_GT(placeIn(stacking, browser.id), placeIn(stacking, other.id)) << stacking.toStdString();

    // Again: the window is not minimised from under its dialog.
    const qsizetype clicksBefore = run.log().count(QLatin1String("window button clicked"));
    click(browserButton->rect.center());
    ASSERT_TRUE(waitUntil(
        [&] { return run.log().count(QLatin1String("window button clicked")) > clicksBefore; }));
    // The bar acts on clicks in turn and the manager on requests in turn:
    // once a later click has brought its window, a minimise asked by the
    // second click would have been done.
    const auto laterButton = buttonOf(run, later.id);
    ASSERT_TRUE(laterButton);
    click(laterButton->rect.center());
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == later.id; })) << run.log().toStdString();
    EXPECT_FALSE(property(browser.id, QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("_NET_WM_STATE_HIDDEN")))
        << "minimised from under its dialog\n"
        << run.log().toStdString();
}
