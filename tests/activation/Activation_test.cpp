/*
 * Drives window activation against a fake window server through the fixture's helpers. The tests
 * cover the repeat-click minimise flag, click sources, placeholders, focus notices, hot keys and
 * minimising other windows. Each test adds an application with named windows, acts through the
 * activation functions, and checks the fake's recorded actions, window states and the click
 * history. Some tests change shared singletons such as AppState settings, EventManager handlers
 * and the full-screen flags, and set them back at their end.
 */
#include "tests/activation/ActivationFixture.h"

#include "state/EventManager.h"
#include "apps/Activation.h"
#include "apps/DockVisibility.h"
#include "apps/ScreenIdentifier.h"
#include "apps/WindowActions.h"
#include "switcher/SwitcherCycle.h"
#include "switcher/SwitcherPopup.h"
#include "tests/support/ChangeCounter.h"

#include <QDeadlineTimer>
#include <QGuiApplication>

using namespace orbitshelf::test;
using Kind = platform::fake::FakeAction::Kind;

TEST_F(ActivationTest, RepeatClickWithTheFlagMinimisesAndTheNextClickOrOneWithoutItActivatesAgain)
{
    // Window 0 is the one clicked throughout; its number is the id the fake server knows it by.
    auto app = addApp(100, "Editor", { "one", "two" });
    Windows& window = *(*app->windows)[0];
    const quint32 id = *window.num;

    // The first click activates the window and starts the click history with it.
    activateWindow(window, kClickSourceDock, true);
    EXPECT_EQ(fake.windowServer().activeWindow(), id);
    EXPECT_EQ(clickOrder(), std::vector<int32_t> { int32_t(id) });
    EXPECT_EQ(window.opened, true);

    fake.clearActions();
    // This time the window is both active and last clicked, so the flag turns the click into a
    // minimise.
    activateWindow(window, kClickSourceDock, true);
    EXPECT_TRUE(fake.windowState(id)->minimized);
    EXPECT_EQ(window.opened, false);
    EXPECT_TRUE(actionsOf(Kind::activate).empty()) << "a minimising click activates nothing";
    EXPECT_EQ(clickOrder(), std::vector<int32_t> { int32_t(id) }) << "the history is unchanged";

    // The window is minimised now: the next click must show it again.
    fake.clearActions();
    activateWindow(window, kClickSourceDock, true);
    EXPECT_FALSE(fake.windowState(id)->minimized);
    EXPECT_EQ(fake.windowServer().activeWindow(), id);
    EXPECT_EQ(window.opened, true);
    const auto actions = fake.actions();
    // At least two actions are needed so the order of showing and activating can be checked.
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions[0].kind, Kind::unminimize) << "shown before it is activated";
    EXPECT_EQ(actions[1].kind, Kind::activate);

    // Without the flag a repeat click activates again.
    fake.clearActions();
    // Flag false: the window is in front again, yet the click activates rather than minimises.
    activateWindow(window, kClickSourceDock, false);
    EXPECT_TRUE(actionsOf(Kind::minimize).empty());
    EXPECT_EQ(actionsOf(Kind::activate).size(), 1u);
}

TEST_F(ActivationTest, ARepeatClickFollowsTheWindowsStateWhenSomethingElseChangedIt)
{
    auto app = addApp(100, "Editor", { "one" });
    Windows& window = *(*app->windows)[0];
    const quint32 id = *window.num;
    activateWindow(window, kClickSourceDock, true);
    activateWindow(window, kClickSourceDock, true);
    ASSERT_TRUE(fake.windowState(id)->minimized);

    // Restored by another program: the next click minimises it again.
    fake.windowServer().unminimize(id);
    fake.windowServer().activate(id);
    fake.clearActions();
    activateWindow(window, kClickSourceDock, true);
    EXPECT_TRUE(fake.windowState(id)->minimized);
    EXPECT_TRUE(actionsOf(Kind::activate).empty());

    // Shown by the bar, then minimised by the window manager: the next click
    // shows it, rather than minimising a minimised window.
    activateWindow(window, kClickSourceDock, true);
    ASSERT_FALSE(fake.windowState(id)->minimized);
    fake.windowServer().minimize(id);
    fake.clearActions();
    activateWindow(window, kClickSourceDock, true);
    EXPECT_FALSE(fake.windowState(id)->minimized);
    EXPECT_EQ(actionsOf(Kind::activate).size(), 1u);
}

TEST_F(ActivationTest, ARepeatClickMinimisesOnlyWhileTheDesktopHasTheWindowInFront)
{
    // The click order still names the window clicked last while one of our
    // own windows has the focus: what the desktop has in front decides.
    auto app = addApp(100, "Editor", { "clicked", "other" });
    Windows& window = *(*app->windows)[0];
    const quint32 id = *window.num;
    const quint32 other = *(*app->windows)[1]->num;
    // A window owned by the test's own process counts as one of the application's own windows.
    const quint32 ours
        = fake.addWindow(qint32(QCoreApplication::applicationPid()), QStringLiteral("Settings"));
    const struct {
        const char* what;
        std::optional<quint32> active;
        bool minimises;
    } rows[] = {
        { "the window itself", id, true },
        { "one of our own windows", ours, false },
        { "no window", std::nullopt, false },
        { "another program's window", other, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row first clicks without the flag, so the window is unminimised and last in the
        // history before the active window is set.
        activateWindow(window, kClickSourceDock, false);
        ASSERT_EQ(clickOrder().back(), int32_t(id));
        ASSERT_FALSE(fake.windowState(id)->minimized);
        // A null row value leaves no window active.
        fake.setActiveWindow(row.active);
        fake.clearActions();
        activateWindow(window, kClickSourceDock, true);
        EXPECT_EQ(fake.windowState(id)->minimized, row.minimises);
        EXPECT_EQ(actionsOf(Kind::activate).size(), row.minimises ? 0u : 1u);
        EXPECT_EQ(window.opened, !row.minimises);
        // A click that does not minimise must also have made the window active.
        if (!row.minimises) {
            EXPECT_EQ(fake.windowServer().activeWindow(), id);
        }
    }
}

// A file chooser shown by a desktop portal over the window, in front: the
// window's button brings the window with it and never minimises the window
// from under it; once it is gone the repeat click minimises again.
TEST_F(ActivationTest, ARepeatClickNeverMinimisesAWindowFromUnderItsModalDialog)
{
    auto app = addApp(100, "Browser", { "page" });
    Windows& window = *(*app->windows)[0];
    const quint32 id = *window.num;
    // The chooser belongs to another process (pid 200); it is a modal dialog transient for the
    // page window.
    const quint32 chooser = fake.addWindow(200, QStringLiteral("Save Page As"));
    fake.updateWindow(chooser, [id](platform::ServerWindow& w) {
        w.kind = platform::WindowKind::dialog;
        w.transientFor = id;
        w.modal = true;
    });
    activateWindow(window, kClickSourceDock, false);
    fake.setActiveWindow(chooser);
    // With the modal dialog active, the fake reports its parent as the active window.
    ASSERT_EQ(fake.windowServer().activeWindow(), id) << "the dialog in front stands for its window";

    fake.clearActions();
    // Even with the parent reported in front, the flag click activates instead of minimising while
    // the modal dialog is over it.
    activateWindow(window, kClickSourceDock, true);
    EXPECT_FALSE(fake.windowState(id)->minimized);
    EXPECT_TRUE(actionsOf(Kind::minimize).empty());
    EXPECT_EQ(actionsOf(Kind::activate).size(), 1u);

    fake.removeWindow(chooser);
    fake.clearActions();
    // Without the chooser the window itself is in front, so the same click minimises.
    activateWindow(window, kClickSourceDock, true);
    EXPECT_TRUE(fake.windowState(id)->minimized);
}

TEST_F(ActivationTest, ActivationMarksExactlyTheClickedWindowOpenedAndFocused)
{
    auto app = addApp(100, "Editor", { "a", "b", "c" });
    auto& windows = *app->windows;
    // No flag at all: the click only activates.
    activateWindow(*windows[1], kClickSourceDock, std::nullopt);

    EXPECT_EQ(windows[0]->opened, false);
    EXPECT_EQ(windows[1]->opened, true);
    EXPECT_EQ(windows[2]->opened, false);
    const auto& focused = AppState::shared().focusedWindow;
    // value(key, true) defaults to true for a missing key. EXPECT_FALSE therefore proves the other
    // windows are present and marked false, not merely absent.
    EXPECT_TRUE(focused.value(*windows[1]->num));
    EXPECT_FALSE(focused.value(*windows[0]->num, true));
    EXPECT_FALSE(focused.value(*windows[2]->num, true));
}

TEST_F(ActivationTest, ClickSourcesDecideActivationSwitcherClosingAndPointer)
{
    auto app = addApp(100, "Editor", { "a", "b" });
    // The expected pointer spot 350,400 is this frame's centre: 150 + 400/2 and 250 + 300/2.
    Windows& window = *(*app->windows)[1]; // frame 150,250 400x300: centre 350,400
    fake.setPointerPosition(QPoint(1, 1));
    int destroyed = 0;
    EventManager::shared().events[QStringLiteral("onDestroy")] = {};
    // Counting onDestroy events tells whether the switcher was closed.
    EventManager::shared().subscribe(QStringLiteral("onDestroy"), [&](const Event&) { ++destroyed; });

    struct Row {
        const char* source;
        bool activates;
        bool closesSwitcher;
        bool movesPointer;
    } rows[] = {
        { "Dock", true, false, false },
        { "FloatDock", true, true, true },
        { "StatusDock", false, false, false },
    };
    for (const Row& row : rows) {
        fake.clearActions();
        fake.setPointerPosition(QPoint(1, 1));
        destroyed = 0;
        // Each row holds a switcher modifier first, so the check after it can see activation reset
        // the modifier state to -1 for every source.
        switcherCycle().modifierChanged(58, true);
        activateWindow(window, QString::fromLatin1(row.source), false);
        EXPECT_EQ(!actionsOf(Kind::activate).empty(), row.activates) << row.source;
        EXPECT_EQ(destroyed == 1, row.closesSwitcher) << row.source;
        // Only FloatDock moves the pointer to the window's centre; the others leave it at 1,1.
        EXPECT_EQ(fake.pointer().position() == QPoint(350, 400), row.movesPointer) << row.source;
        EXPECT_EQ(switcherModifierState(), -1) << row.source;
        // Every source records the click.
        EXPECT_EQ(windowClickOrder().back().windowNum, int32_t(*window.num)) << row.source;
    }

    // With the setting off, the switcher source keeps the pointer where it is.
    AppState::shared().settings.setMouseMoveToWindowCenter(false);
    fake.setPointerPosition(QPoint(1, 1));
    activateWindow(window, kClickSourceSwitcher, false);
    EXPECT_EQ(fake.pointer().position(), QPoint(1, 1)) << "the setting keeps the pointer where it is";
    AppState::shared().settings.setMouseMoveToWindowCenter(true);
    // Once the window is gone its frame is unknown, so the pointer stays put even with the setting
    // on.
    fake.removeWindow(*window.num); // gone between the click and the move
    activateWindow(window, kClickSourceSwitcher, false);
    EXPECT_EQ(fake.pointer().position(), QPoint(1, 1)) << "a window whose place is unknown";
    // Clearing the handlers drops the lambda holding a reference to the local counter before the
    // test ends.
    EventManager::shared().events[QStringLiteral("onDestroy")] = {};
}

TEST_F(ActivationTest, AWindowWithoutProcessIsNeitherActivatedNorRecorded)
{
    auto app = addApp(100, "Editor", { "a" });
    Windows& window = *app->windows->front();
    // An appId of 0 is refused just like a missing one: no action and no history entry.
    window.appId = 0;
    activateWindow(window, kClickSourceDock, false);
    EXPECT_TRUE(fake.actions().empty());
    EXPECT_TRUE(windowClickOrder().empty());

    window.appId.reset();
    activateWindow(window, kClickSourceDock, false);
    EXPECT_TRUE(windowClickOrder().empty());
}

TEST_F(ActivationTest, AnApplicationShownWithoutWindowsIsOpenedThroughItsEntry)
{
    auto app = addApp(100, "Editor", {});
    auto placeholder = std::make_shared<Windows>();
    placeholder->num = 100;
    placeholder->appId = 100;
    placeholder->isPlaceholder = true;
    placeholder->bundleIdentifier = QStringLiteral("org.example.Editor");
    app->windows->push_back(placeholder);

    // A placeholder has no server window, so the click opens the application through its bundle
    // identifier instead.
    activateWindow(*placeholder, kClickSourceDock, true);
    EXPECT_EQ(source.opened, std::vector<QString> { "org.example.Editor" });
    EXPECT_TRUE(actionsOf(Kind::activate).empty());

    // A repeat click cannot minimise an application: nothing to act on.
    activateWindow(*placeholder, kClickSourceDock, true);
    EXPECT_TRUE(actionsOf(Kind::minimize).empty());
}

TEST_F(ActivationTest, FocusingTheFocusedWindowPublishesNothing)
{
    auto app = addApp(100, "Editor", { "a", "b" });
    const int32_t n = int32_t(*(*app->windows)[0]->num);
    ChangeCounter notices(AppState::shared());
    focusWindow(n);
    // The first focus publishes one notice, and focusing the same window again leaves the count at
    // 1.
    EXPECT_EQ(notices.count, 1);
    focusWindow(n);
    EXPECT_EQ(notices.count, 1);
}

TEST_F(ActivationTest, AFocusChangesFullScreenLookRunsAtItsTimeAlsoWhenAFlagIsSetMeanwhile)
{
    // Half a second after a focus change the main screen's bar is shown or
    // hidden by the full-screen flags as they stand then. A window that goes
    // full screen in that half second must still be taken into account.
    auto app = addApp(100, "Editor", { "a", "b" });
    const int32_t focused = int32_t(*(*app->windows)[0]->num);
    const int32_t fullScreen = int32_t(*(*app->windows)[1]->num);
    AppState& state = AppState::shared();
    state.settings.setEnableAutoHideWhenFullScreen(true);
    const QString screen = screenIdentifierKey(QGuiApplication::primaryScreen());
    fullScreenAutoHideFlags().dockHiddenFlags.clear();
    fullScreenAutoHideFlags().dockScreenFlags.clear();
    state.showSpaceDock.insert(screen, true);

    // The timer starts before the focus change, so the wait below runs past the half-second check.
    const QDeadlineTimer due(500);
    focusWindow(focused);
    // The other window goes full screen and hides the bar.
    fullScreenAutoHideFlags().dockHiddenFlags.insert(fullScreen, true);
    startWaitingFullScreenChecks();
    // The bar is hidden here; only the delayed check can bring it back.
    state.showSpaceDock.insert(screen, false);

    // Events are pumped until the half second has passed, then for up to two more seconds until
    // the bar flag turns true.
    while (!due.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QDeadlineTimer bound(2000);
    while (!state.showSpaceDock.value(screen, false) && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(state.showSpaceDock.value(screen, false))
        << "the focused window is not full screen: its look brings the bar back";
    // The flag is cleared and events are processed so later tests start without a hidden bar.
    fullScreenAutoHideFlags().dockHiddenFlags.clear();
    QCoreApplication::processEvents();
}

TEST_F(ActivationTest, PreviousWindowNeedsTwoClicks)
{
    auto app = addApp(100, "Editor", { "a", "b" });
    AppState::shared().previousAppWindow = 7;
    activateWindow(*(*app->windows)[0], kClickSourceDock, false);
    // After the first click there is no earlier clicked window to record, so 7 stays.
    EXPECT_EQ(AppState::shared().previousAppWindow, 7u);
    activateWindow(*(*app->windows)[1], kClickSourceDock, false);
    // The second click records the window clicked before it as the previous window.
    EXPECT_EQ(AppState::shared().previousAppWindow, *(*app->windows)[0]->num);
}

TEST_F(ActivationTest, HotKeysActivateTheirWindowAndIgnoreValuesThatAreNoNumber)
{
    auto app = addApp(100, "Editor", { "a", "b" });
    // This window has no number; a value that failed to parse as 0 must not match it.
    auto numberless = std::make_shared<Windows>(); // would match "window 0"
    numberless->appId = 100;
    app->windows->push_back(numberless);
    const quint32 b = *(*app->windows)[1]->num;

    AppState::shared().setWindowHotkeyCache(
        { { "k", QString::number(b) }, { "x", "not a number" }, { "e", "" } });
    // The binding is stored under "k" but looked up with "K"; the test expects it to match.
    activateWindowForHotkey("K");
    EXPECT_EQ(fake.windowServer().activeWindow(), b);
    EXPECT_EQ(clickOrder().back(), int32_t(b));

    fake.clearActions();
    const auto before = clickOrder();
    // A non-number, an empty value and an unbound key each do nothing and leave the history as it
    // was.
    activateWindowForHotkey("x");
    activateWindowForHotkey("e");
    activateWindowForHotkey("unbound");
    EXPECT_TRUE(fake.actions().empty());
    EXPECT_EQ(clickOrder(), before);
    EXPECT_NE(numberless->opened, std::optional<bool>(true)) << "window 0 must not be picked";
}

TEST_F(ActivationTest, MinimiseOthersActsOnWindowsSharingEveryChosenDesktop)
{
    fake.setDesktopCount(3);
    auto app = addApp(100, "Editor", { "chosen", "same", "elsewhere", "sticky" });
    auto& w = *app->windows;
    fake.updateWindow(*w[0]->num, [](platform::ServerWindow& s) { s.desktop = 1; });
    fake.updateWindow(*w[1]->num, [](platform::ServerWindow& s) { s.desktop = 1; });
    fake.updateWindow(*w[2]->num, [](platform::ServerWindow& s) { s.desktop = 2; });
    fake.updateWindow(*w[3]->num, [](platform::ServerWindow& s) { s.desktop = 0xFFFFFFFF; });

    // Window 0 is kept; window 1 on desktop 1 and the sticky window are minimised; window 2 on
    // desktop 2 is left alone.
    minimizeOtherWindows(100, *w[0], { 1 });
    EXPECT_FALSE(fake.windowState(*w[0]->num)->minimized);
    EXPECT_TRUE(fake.windowState(*w[1]->num)->minimized);
    EXPECT_FALSE(fake.windowState(*w[2]->num)->minimized);
    EXPECT_TRUE(fake.windowState(*w[3]->num)->minimized);

    // No chosen desktop, or an application the model does not hold: nothing.
    fake.clearActions();
    // An empty list of chosen desktops, or an application id the model does not hold, gives no
    // minimise at all.
    minimizeOtherWindows(100, *w[0], {});
    minimizeOtherWindows(555, *w[0], { 2 });
    EXPECT_TRUE(actionsOf(Kind::minimize).empty());
}
