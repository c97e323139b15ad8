// The window button's right-click menu: which items it offers under which
// titles, and what each action does to the window that was right-clicked.
#include "apps/Pinning.h"
#include "dock/DockViewState.h"
#include "dock/menus/AppContextMenu.h"
#include "dock/menus/Favorites.h"
#include "tests/dock/DockTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Flattens a menu to its titles and writes each separator as "-", so an expected list spells out
// the exact layout, separators included.
QStringList titlesOf(const std::vector<MenuEntry>& menu)
{
    QStringList titles;
    for (const MenuEntry& entry : menu)
        titles << (entry.kind == MenuEntry::Kind::Separator ? QStringLiteral("-") : entry.title);
    return titles;
}

} // namespace

TEST(AppContextMenuTitles, FollowTheWindowTheSettingsAndTheStore)
{
    // The layout when no name matches a special case: the "-", "-" after Binding Hotkey is where
    // the WeChat row shows "-", "Copy App", "-".
    const QStringList plain { "-", "Binding Hotkey", "-", "-", "Keep in Dock", "-", "Add to Favorite", "-",
        "Minimized Others", "-", "Quit" };
    // Hides both the main button and the launcher button; it is the only row that gets "More"
    // before Quit.
    const AppMenuInputs noButtons {
        .appBundleName = {}, .hideMainButton = true, .showLunchpadButton = false
    };
    // Each row pairs the inputs with the titles they must produce; `meaning` is streamed on
    // failure to name the row. Default inputs must show the launcher button and keep multitask on,
    // since the first Feishu row and the empty row rely on them.
    const struct {
        const char* meaning;
        AppMenuInputs inputs;
        QStringList expected;
    } rows[] = {
        { "no window name: the fixed items", {}, plain },
        { "Feishu with multitask on offers to disable it", { .appBundleName = "Feishu" },
            QStringList { "Disable MultiTask" } + plain },
        { "Feishu with multitask off offers to enable it",
            { .appBundleName = "Feishu", .enableFeishuMultipleTask = false },
            QStringList { "Enable MultiTask" } + plain },
        { "WeChat offers a second instance", { .appBundleName = "WeChat" },
            { "-", "Binding Hotkey", "-", "Copy App", "-", "Keep in Dock", "-", "Add to Favorite", "-",
                "Minimized Others", "-", "Quit" } },
        { "names are matched case-sensitively", { .appBundleName = "feishu-wechat" }, plain },
        { "a kept favourite offers both removals",
            { .appBundleName = "xterm", .pinned = true, .favorite = true },
            { "-", "Binding Hotkey", "-", "-", "Remove Keep", "-", "Remove Favorite", "-", "Minimized Others",
                "-", "Quit" } },
        { "no main and no launcher button: More before Quit", noButtons,
            { "-", "Binding Hotkey", "-", "-", "Keep in Dock", "-", "Add to Favorite", "-",
                "Minimized Others", "-", "More", "-", "Quit" } },
        { "the launcher button carries the settings menu", { .appBundleName = {}, .hideMainButton = true },
            plain },
    };
    // Titles only; the actions behind them are checked below.
    for (const auto& row : rows)
        EXPECT_EQ(titlesOf(appContextMenu(row.inputs)), row.expected) << row.meaning;

    // Every item but the submenu carries its action, one the menu runs
    // itself; "More" holds the settings menu it is given.
    const std::vector<MenuEntry> more = { MenuEntry::item("Settings", "openSettings") };
    // The second argument fills the "More" submenu, and it appears only because noButtons hides
    // both buttons.
    for (const MenuEntry& entry : appContextMenu(noButtons, more)) {
        // An id parses back to an AppMenuAction exactly when the entry is an action; separators
        // and the submenu carry none.
        EXPECT_EQ(appMenuActionFromId(entry.action).has_value(), entry.kind == MenuEntry::Kind::Action)
            << entry.title.toStdString();
        if (entry.kind == MenuEntry::Kind::Submenu) {
            EXPECT_EQ(menuOutline(entry.children), std::vector<QString> { "Settings" });
        }
    }
    // The id written for an action parses back to the same action.
    EXPECT_EQ(appMenuActionFromId(appMenuActionId(AppMenuAction::Quit)), AppMenuAction::Quit);
    // Ids from the supplied settings menu are not taken for dock actions.
    EXPECT_EQ(appMenuActionFromId("openSettings"), std::nullopt) << "the settings menu's own ids";
}

// Every service records a line in `log`, so each test checks the exact order of calls an action
// makes.
class AppMenuActions : public DockStoreTest {
protected:
    void SetUp() override
    {
        DockStoreTest::SetUp();
        // Stop if the base setup failed fatally, before the store is used.
        if (HasFatalFailure())
            return;
        // Builds a recorder that logs "what id" and returns true for success; `auto id` lets it
        // take whichever id type each service passes.
        const auto note = [this](const std::string& what) {
            return [this, what](auto id) {
                log.push_back(what + " " + std::to_string(id));
                return true;
            };
        };
        services.store = store.get();
        services.pinApp = [this](int32_t pid, uint32_t) { log.push_back("pin " + std::to_string(pid)); };
        services.scheduleDockReload = [this] { log.push_back("reload"); };
        services.addFavorite = note("favourite");
        services.startInstance
            = [this](const QString& path) { log.push_back("start " + path.toStdString()); };
        // operator[] gives an empty list for a window with no entry, so such a window is on no
        // desktop.
        services.spacesOfWindow = [this](uint32_t num) { return spaces[num]; };
        services.minimizeWindow = note("minimise");
        services.raiseWindow = note("raise");
        services.closeWindow = note("close");
        // Logs the delay, then runs the step at once, making deferred steps synchronous; one test
        // swaps this out to hold the step.
        services.later = [this](int ms, std::function<void()> step) {
            log.push_back("later " + std::to_string(ms));
            step();
        };
        // Logs the window's number (0 if it has none) and keeps the close callback so a test can
        // close the editor itself.
        services.openTagEditor = [this](std::shared_ptr<Windows> window, std::function<void()> onClose) {
            log.push_back("editor " + std::to_string(window->num.value_or(0)));
            closeEditor = std::move(onClose);
        };
    }
    // An application of `windows` windows numbered pid * 10 + i.
    std::shared_ptr<ActiveApp> addApp(int32_t pid, const QString& name, int windows)
    {
        // The name is set on the app and on each window, because inputsOf reads the menu inputs
        // from a window.
        auto app = addRunningApp(state(), pid, windows);
        app->appBundleName = name;
        for (const auto& window : *app->windows)
            window->appBundleName = name;
        return app;
    }
    std::shared_ptr<Windows> windowOf(int32_t pid, std::size_t index)
    {
        // Assumes the app was added and `index` is below its window count.
        return (*state().allApps.value(pid)->windows)[index];
    }
    void run(AppMenuAction action, const std::shared_ptr<Windows>& window)
    {
        // The target carries the window captured at right-click; the dock state is passed apart
        // from it.
        runAppMenuAction(action, AppMenuTarget { window }, dock, state(), services);
    }
    AppMenuInputs inputsOf(int32_t pid)
    {
        // Inputs come from the app's first window, with the store deciding pinned and favourite.
        return appMenuInputs(state(), windowOf(pid, 0).get(), store.get());
    }

    AppMenuServices services;
    std::vector<std::string> log;
    std::map<uint32_t, std::vector<uint64_t>> spaces;
    std::function<void()> closeEditor;
    DockViewState dock { true, 1920, 1080, "Optional(P)" };
};

using Log = std::vector<std::string>;

TEST_F(AppMenuActions, ActOnTheRightClickedWindowNotTheOneHoveredSince)
{
    addApp(1, "xterm", 1);
    addApp(2, "editor", 1);
    const auto rightClicked = windowOf(1, 0);
    dock.hoveredWindow = windowOf(2, 0); // the pointer moved on while the menu was up

    run(AppMenuAction::KeepInDock, rightClicked);
    run(AppMenuAction::AddFavorite, rightClicked);
    run(AppMenuAction::Quit, rightClicked);
    // Pin and favourite use pid 1; Quit closes window 10 (1 * 10 + 0), the app's only window, with
    // no raise first.
    EXPECT_EQ(log, (Log { "pin 1", "favourite 1", "close 10" }));

    log.clear();
    run(AppMenuAction::BindHotkey, rightClicked);
    EXPECT_TRUE(dock.showTagEditor);
    // The editor opens from a step deferred by 50 ms, hence "later" before "editor".
    EXPECT_EQ(log, (Log { "later 50", "editor 10" }));
    ASSERT_TRUE(closeEditor);
    closeEditor();
    EXPECT_FALSE(dock.showTagEditor) << "closing the editor lowers the flag again";

    log.clear();
    // A null target produces no service calls.
    run(AppMenuAction::Quit, nullptr);
    EXPECT_TRUE(log.empty()) << "no captured window: nothing at all";
}

TEST_F(AppMenuActions, BindingAHotKeyOpensTheEditorOfTheWindowAskedForAndNeverReachesADroppedBar)
{
    addApp(1, "xterm", 2);
    run(AppMenuAction::BindHotkey, windowOf(1, 0));
    // With the first editor open: the other window's, not a lowered flag.
    run(AppMenuAction::BindHotkey, windowOf(1, 1));
    EXPECT_TRUE(dock.showTagEditor);
    EXPECT_EQ(log, (Log { "later 50", "editor 10", "later 50", "editor 11" }));

    // The bar is rebuilt (a screen change) before the step is due.
    std::function<void()> due;
    // From here the step is held, not run, so the bar can be destroyed before it is due.
    services.later = [&due](int, std::function<void()> step) { due = std::move(step); };
    auto rebuilt = std::make_unique<DockViewState>(true, 1920, 1080, "Optional(P)");
    runAppMenuAction(
        AppMenuAction::BindHotkey, AppMenuTarget { windowOf(1, 0) }, *rebuilt, state(), services);
    // The view state the step was scheduled for is gone when the step runs.
    rebuilt.reset();
    log.clear();
    ASSERT_TRUE(due);
    due();
    EXPECT_TRUE(log.empty()) << "no editor for a bar that is gone";
}

TEST_F(AppMenuActions, QuitClosesOneOfSeveralWindowsAndOtherwiseAsksTheAppsWindowToClose)
{
    addApp(1, "xterm", 3);
    run(AppMenuAction::Quit, windowOf(1, 1));
    // With three windows, Quit raises and closes only the chosen window 11.
    EXPECT_EQ(log, (Log { "raise 11", "close 11" }));

    log.clear();
    addApp(3, "editor", 1);
    run(AppMenuAction::Quit, windowOf(3, 0));
    // A single-window app gets only a close request on that window.
    EXPECT_EQ(log, (Log { "close 30" })) << "asked through its window, never signalled";
    // It leaves the bar when the desktop reports it gone, not before: a
    // program that asks to save, or refuses, stays.
    EXPECT_TRUE(state().allApps.contains(3));

    log.clear();
    // appId 999 is not in allApps, so the app is unknown.
    auto stray = std::make_shared<Windows>();
    stray->appId = 999;
    stray->num = 5;
    run(AppMenuAction::Quit, stray);
    EXPECT_TRUE(log.empty()) << "an application no longer known is not asked";
}

TEST_F(AppMenuActions, MinimisedOthersTakesEveryOtherWindowShownOnAllTheChosenDesktops)
{
    addApp(1, "xterm", 4);
    addApp(2, "editor", 1);
    // Chosen window 10 is on desktop 1. Window 11 (on 1) and 13 (on 1 and 2) cover desktop 1 and
    // are minimised, as is the other app's window 20 (on 1); window 12 (on 2 only) stays.
    spaces = { { 10, { 1 } }, { 11, { 1 } }, { 12, { 2 } }, { 13, { 1, 2 } }, { 20, { 1 } } };
    run(AppMenuAction::MinimizeOthers, windowOf(1, 0));
    // Same desktop, sticky window, other application's window: minimised;
    // the window on another desktop and the chosen one stay.
    EXPECT_EQ(log, (Log { "minimise 11", "minimise 13", "minimise 20" }));

    log.clear();
    // With no desktops for the chosen window, no window is minimised at all.
    spaces[10] = {};
    run(AppMenuAction::MinimizeOthers, windowOf(1, 0));
    EXPECT_TRUE(log.empty()) << "the chosen window's desktops unreadable: nothing is minimised";
}

TEST_F(AppMenuActions, MultiTaskSwitchFlipsTheSettingAndTheTitle)
{
    addApp(1, "Feishu", 1);
    // The multitask toggle is the first entry for Feishu.
    EXPECT_EQ(appContextMenu(inputsOf(1))[0].title, "Disable MultiTask");
    run(AppMenuAction::ToggleMultiTask, windowOf(1, 0));
    // The action writes the setting itself, and the next menu built reads it back.
    EXPECT_FALSE(state().settings.enableFeishuMultipleTask());
    EXPECT_EQ(appContextMenu(inputsOf(1))[0].title, "Enable MultiTask");
}

TEST_F(AppMenuActions, CopyAppStartsTheSameExecutableAgainOnlyWhenItIsKnown)
{
    auto app = addApp(1, "WeChat", 1);
    // A fresh app has no executable path, so nothing is started.
    run(AppMenuAction::CopyApp, windowOf(1, 0));
    EXPECT_TRUE(log.empty()) << "no executable known: nothing started";

    RunningApp running;
    running.pid = 1;
    running.executablePath = "/opt/chat/bin/wechat";
    app->app = running;
    run(AppMenuAction::CopyApp, windowOf(1, 0));
    EXPECT_EQ(log, (Log { "start /opt/chat/bin/wechat" }));
}

TEST_F(AppMenuActions, RemovalsDeleteTheStoredRecordsAndTheTitlesTurnBack)
{
    addApp(1, "xterm", 1);
    ASSERT_TRUE(store->insert(Entity::PinnedApps, { { "appBundleName", "xterm" } }));
    ASSERT_TRUE(store->insert(Entity::Favorite, { { "appBundleName", "xterm" } }));
    ASSERT_TRUE(store->insert(Entity::Favorite, { { "appBundleName", "other" } }));
    // Saved before inputsOf reads pinned and favourite from the store.
    ASSERT_TRUE(store->save());
    EXPECT_TRUE(inputsOf(1).pinned);
    EXPECT_TRUE(inputsOf(1).favorite);

    run(AppMenuAction::RemoveKeep, windowOf(1, 0));
    // Removing the keep logs only a dock reload; no other service is called.
    EXPECT_EQ(log, (Log { "reload" }));
    run(AppMenuAction::RemoveFavorite, windowOf(1, 0));
    EXPECT_TRUE(store->fetchAll(Entity::PinnedApps).empty());
    ASSERT_EQ(store->fetchAll(Entity::Favorite).size(), 1u);
    // Only this app's favourite is deleted; the record for "other" stays.
    EXPECT_EQ(store->fetchAll(Entity::Favorite)[0].text("appBundleName"), "other");
    EXPECT_FALSE(inputsOf(1).pinned);
    EXPECT_FALSE(inputsOf(1).favorite);
}
