/*
 * Builds the right-click menu of a window button as a list of MenuEntry values and runs the chosen
 * entry's action on the window captured when the menu opened. appMenuInputs reads settings and the
 * persistence store into AppMenuInputs, appContextMenu turns those into entries whose ids come
 * from kActionIds, and appMenuActionFromId maps a chosen id back so that runAppMenuAction can
 * dispatch on it. Every effect outside the bar goes through AppMenuServices, which standard()
 * binds to the window server, the shell and Qt timers; each action checks that the service it
 * needs is set before calling it. minimizeOtherWindows and closeWindowOrQuitApp hold the logic
 * that spans several windows.
 */
#include "dock/menus/AppContextMenu.h"

#include "state/Persistence.h"
#include "state/AppState.h"
#include "state/ShellPipe.h"
#include "apps/ActiveApp.h"
#include "apps/Pinning.h"
#include "apps/Windows.h"
#include "dock/DockLog.h"
#include "dock/DockReload.h"
#include "dock/DockViewState.h"
#include "dock/menus/Favorites.h"
#include "dock/menus/WindowTagEditorForm.h"
#include "platform/Platform.h"
#include "platform/WindowServer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// Each entry's id is the action's string id, which appMenuActionFromId reads back when the entry
// is chosen.
MenuEntry item(const QString& title, AppMenuAction action)
{
    return MenuEntry::item(title, appMenuActionId(action));
}

MenuEntry divider()
{
    return MenuEntry::separator();
}

// The ids, in the order of AppMenuAction.
const char* const kActionIds[] = { "app:toggleMultiTask", "app:bindHotkey", "app:copyApp", "app:keepInDock",
    "app:removeKeep", "app:addFavorite", "app:removeFavorite", "app:minimizeOthers", "app:quit" };
// Derived from the table itself, so the count follows any entry added to kActionIds.
constexpr int kActionCount = int(sizeof(kActionIds) / sizeof(kActionIds[0]));
// appMenuActionId indexes this table by the enum's value, so the ids must keep the enum's order; a
// length mismatch fails to compile.
static_assert(kActionCount == int(AppMenuAction::Quit) + 1, "one id per action");

// Case-sensitive substring test; an absent name never matches, so a window without a bundle name
// gets none of the name-dependent entries.
bool nameContains(const std::optional<QString>& name, const QString& part)
{
    return name && name->contains(part, Qt::CaseSensitive);
}

// A window with no appId is looked up under 0; callers treat a null result as no application.
std::shared_ptr<ActiveApp> appOfWindow(const AppState& state, const Windows& window)
{
    return state.allApps.value(window.appId.value_or(0));
}

// Single-quoted for the shell, so any path is passed as one word.
QString shellQuoted(const QString& text)
{
    // Example: it's becomes 'it'\''s': each quote ends the quoted run, adds an escaped quote and
    // reopens it.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

QString appMenuActionId(AppMenuAction action)
{
    // Valid for every AppMenuAction, since the static_assert ties the table's length to the enum.
    return QString::fromLatin1(kActionIds[int(action)]);
}

std::optional<AppMenuAction> appMenuActionFromId(const QString& id)
{
    // Linear search over the nine ids; ids of the settings menu under "More" match none and give
    // nullopt.
    for (int i = 0; i < kActionCount; ++i)
        if (id == QLatin1String(kActionIds[i]))
            return AppMenuAction(i);
    return std::nullopt;
}

std::vector<MenuEntry> appContextMenu(const AppMenuInputs& in, std::vector<MenuEntry> settingsMenu)
{
    std::vector<MenuEntry> menu;
    // The first item is offered only when the bundle name contains this fixed text; its title
    // shows the opposite of the stored setting.
    if (nameContains(in.appBundleName, QStringLiteral("Feishu")))
        menu.push_back(item(in.enableFeishuMultipleTask ? QStringLiteral("Disable MultiTask")
                                                        : QStringLiteral("Enable MultiTask"),
            AppMenuAction::ToggleMultiTask));
    menu.push_back(divider());
    menu.push_back(item(QStringLiteral("Binding Hotkey"), AppMenuAction::BindHotkey));
    menu.push_back(divider());
    if (nameContains(in.appBundleName, QStringLiteral("WeChat")))
        menu.push_back(item(QStringLiteral("Copy App"), AppMenuAction::CopyApp));
    menu.push_back(divider());
    // Exactly one entry of each pair is shown, chosen by the current state, so the menu always
    // offers the action that reverses it.
    menu.push_back(in.pinned ? item(QStringLiteral("Remove Keep"), AppMenuAction::RemoveKeep)
                             : item(QStringLiteral("Keep in Dock"), AppMenuAction::KeepInDock));
    menu.push_back(divider());
    menu.push_back(in.favorite ? item(QStringLiteral("Remove Favorite"), AppMenuAction::RemoveFavorite)
                               : item(QStringLiteral("Add to Favorite"), AppMenuAction::AddFavorite));
    menu.push_back(divider());
    menu.push_back(item(QStringLiteral("Minimized Others"), AppMenuAction::MinimizeOthers));
    menu.push_back(divider());
    // Only when neither the main button nor the launcher button is on the bar
    // to carry the settings menu.
    if (in.hideMainButton && !in.showLunchpadButton) {
        menu.push_back(MenuEntry::submenu(QStringLiteral("More"), std::move(settingsMenu)));
        menu.push_back(divider());
    }
    menu.push_back(item(QStringLiteral("Quit"), AppMenuAction::Quit));
    return menu;
}

// The settings-derived fields are filled for every call; with no window the window-specific ones
// keep their defaults (no name, not pinned, not favourite).
AppMenuInputs appMenuInputs(const AppState& state, const Windows* window, PersistenceController* store)
{
    AppMenuInputs in;
    in.enableFeishuMultipleTask = state.settings.enableFeishuMultipleTask();
    in.hideMainButton = state.settings.hideMainButton();
    in.showLunchpadButton = state.settings.showLunchpadButton();
    if (!window)
        return in;
    in.appBundleName = window->appBundleName;
    if (store) {
        const std::shared_ptr<ActiveApp> app = appOfWindow(state, *window);
        // The pair's first member is the pinned flag; RemoveKeep uses its second, the record.
        // app.get() may be null when the window's application is unknown.
        in.pinned = isAppPinned(app.get(), *store, window->num).first;
        // The favourite test goes by the application's bundle name, not the window's.
        in.favorite = favoriteRecordFor(app ? app->appBundleName : std::nullopt, *store).has_value();
    }
    return in;
}

AppMenuServices AppMenuServices::standard(QWidget* editorParent)
{
    AppMenuServices s;
    // With no shared controller the store stays null, and RemoveKeep and RemoveFavorite then leave
    // records untouched.
    s.store = PersistenceController::hasShared() ? &PersistenceController::shared() : nullptr;
    s.pinApp = [](int32_t pid, uint32_t window) { startPinApp(pid, window); };
    s.scheduleDockReload = [] { ::scheduleDockReload(); };
    s.addFavorite = [](int32_t pid) { startAddFavorite(pid); };
    s.startInstance = [](const QString& executable) {
        // nohup, the output redirect and the trailing & detach the new instance from the shell;
        // the reply callback ignores whatever comes back.
        shellPipe({ QStringLiteral("nohup %1 > /dev/null 2>&1 &").arg(shellQuoted(executable)) },
            [](const QString&) {});
    };
    s.spacesOfWindow = [](uint32_t num) -> std::vector<uint64_t> {
        // Without a platform the result is empty, which minimizeOtherWindows takes as desktops
        // unknown and so minimises nothing.
        if (!platform::hasCurrent())
            return {};
        const std::vector<quint64> spaces = platform::current().windowServer().spacesOfWindow(num);
        return { spaces.begin(), spaces.end() };
    };
    s.minimizeWindow = [](uint32_t num) {
        if (platform::hasCurrent())
            platform::current().windowServer().minimize(num);
    };
    s.raiseWindow = [](uint32_t num) {
        if (platform::hasCurrent())
            platform::current().windowServer().activate(num);
    };
    s.closeWindow = [](uint32_t num) {
        // False both when no platform exists and when the window server could not send the
        // request.
        return platform::hasCurrent() && platform::current().windowServer().close(num);
    };
    s.later = [](int milliseconds, std::function<void()> step) {
        // qApp as context runs the step on the main thread's event loop.
        QTimer::singleShot(milliseconds, qApp, std::move(step));
    };
    // A QPointer turns null once the parent widget is destroyed, so a late call opens nothing
    // instead of using a dead parent.
    QPointer<QWidget> parent(editorParent);
    s.openTagEditor = [parent](std::shared_ptr<Windows> window, std::function<void()> onClose) {
        if (parent)
            showWindowTagEditor(std::move(window), std::move(onClose), parent);
    };
    return s;
}

void minimizeOtherWindows(const Windows& chosen, const std::vector<uint64_t>& spaces, AppState& state,
    const AppMenuServices& services)
{
    // Without the chosen window's desktops there is no "same desktop" to
    // compare with; minimising everything would be the wrong guess.
    if (spaces.empty() || !services.minimizeWindow)
        return;
    // Every window of every application is tested except the chosen one, placeholders and windows
    // without a number. Example: spaces {3}; a window shown on {3, 5} is minimised, one shown only
    // on {5} is not. With spacesOfWindow unset, shownOn is empty and no window qualifies.
    for (const std::shared_ptr<ActiveApp>& app : std::as_const(state.allApps)) {
        if (!app || !app->windows)
            continue;
        for (const std::shared_ptr<Windows>& w : *app->windows) {
            if (!w || w->num == chosen.num || w->isPlaceholder || !w->num)
                continue;
            const std::vector<uint64_t> shownOn
                = services.spacesOfWindow ? services.spacesOfWindow(*w->num) : std::vector<uint64_t> {};
            const bool onAll = std::all_of(spaces.begin(), spaces.end(), [&](uint64_t space) {
                return std::find(shownOn.begin(), shownOn.end(), space) != shownOn.end();
            });
            if (onAll)
                services.minimizeWindow(*w->num);
        }
    }
}

void closeWindowOrQuitApp(
    int32_t pid, const Windows& window, AppState& state, const AppMenuServices& services)
{
    const std::shared_ptr<ActiveApp> app = state.allApps.value(pid);
    // With two or more windows only the clicked one is closed; if it has no number or is a
    // placeholder nothing happens, with no fallback to quitting the whole application.
    if (app && app->windows && app->windows->size() >= 2) {
        if (!window.num || window.isPlaceholder)
            return;
        if (services.raiseWindow)
            services.raiseWindow(*window.num);
        if (!services.closeWindow || !services.closeWindow(*window.num))
            qCWarning(lcDock) << "Quit: window" << *window.num << "could not be asked to close";
        return;
    }
    if (!app)
        return;
    // Quitting is the program's own orderly end: each of its windows is asked
    // to close (the window manager passes that on as WM_DELETE_WINDOW), so a
    // program may ask to save or refuse. A signal would lose unsaved work.
    bool asked = false;
    if (app->windows) {
        for (const std::shared_ptr<Windows>& w : *app->windows) {
            if (!w || !w->num || w->isPlaceholder)
                continue;
            if (services.closeWindow && services.closeWindow(*w->num))
                asked = true;
            else
                qCWarning(lcDock) << "Quit: window" << *w->num << "could not be asked to close";
        }
    }
    if (!asked)
        qCWarning(lcDock) << "Quit: process" << pid << "shows no window that could be asked to close";
}

void runAppMenuAction(AppMenuAction action, const AppMenuTarget& target, DockViewState& dock, AppState& state,
    const AppMenuServices& services)
{
    // Without a captured window no action runs, not even the settings toggle.
    if (!target.window)
        return;
    const Windows& window = *target.window;
    // A window without appId gives pid 0, which is handed to pinApp, addFavorite and
    // closeWindowOrQuitApp as is.
    const int32_t pid = window.appId.value_or(0);
    switch (action) {
    case AppMenuAction::ToggleMultiTask:
        state.settings.setEnableFeishuMultipleTask(!state.settings.enableFeishuMultipleTask());
        // Publishing makes the views re-read the setting; the next menu shows the opposite title.
        state.publish();
        return;
    case AppMenuAction::BindHotkey: {
        if (!services.later || !services.openTagEditor)
            return;
        // The step holds the dock only weakly: the bar may be rebuilt in
        // the 50 ms before it runs.
        const std::weak_ptr<const void> alive = dock.lifetime();
        // Raw pointers are captured but bar is dereferenced only after checking alive.
        DockViewState* bar = &dock;
        AppState* shared = &state;
        services.later(50, [alive, bar, shared, open = services.openTagEditor, window = target.window] {
            if (alive.expired())
                return;
            // One editor, for the window asked for last: an editor open for
            // another window closes (and lowers the flag) as this one opens.
            open(window, [alive, bar] {
                if (!alive.expired())
                    bar->showTagEditor = false;
            });
            // Raised after open: open may first close another window's editor and run its onClose,
            // which lowers the flag, so setting it afterwards leaves it raised for the new editor.
            bar->showTagEditor = true;
            // The dock's views re-read their state on the change notice.
            emit shared->changed();
        });
        return;
    }
    case AppMenuAction::CopyApp: {
        const std::shared_ptr<ActiveApp> app = appOfWindow(state, window);
        // Both the application and its inner app may be missing; either way no executable is
        // known.
        const std::optional<QString> executable = app && app->app ? app->app->executablePath : std::nullopt;
        if (!executable || executable->isEmpty()) {
            qCWarning(lcDock) << "Copy App: the program's executable is not known; no instance started";
            return;
        }
        if (services.startInstance)
            services.startInstance(*executable);
        return;
    }
    case AppMenuAction::KeepInDock:
        // A window without a number is pinned with window number 0.
        if (services.pinApp)
            services.pinApp(pid, window.num.value_or(0));
        return;
    case AppMenuAction::RemoveKeep: {
        const std::shared_ptr<ActiveApp> app = appOfWindow(state, window);
        if (services.store) {
            // The pair's second member is the matching record; it is removed and the store saved
            // at once. The reload below is scheduled even when no record or store was found.
            if (const std::optional<Record> record
                = isAppPinned(app.get(), *services.store, window.num).second) {
                services.store->remove(*record);
                services.store->save();
            }
        }
        if (services.scheduleDockReload)
            services.scheduleDockReload();
        return;
    }
    case AppMenuAction::AddFavorite:
        if (services.addFavorite)
            services.addFavorite(pid);
        return;
    case AppMenuAction::RemoveFavorite: {
        const std::shared_ptr<ActiveApp> app = appOfWindow(state, window);
        if (!services.store)
            return;
        // Unlike RemoveKeep, removing a favourite schedules no dock reload.
        if (const std::optional<Record> record
            = favoriteRecordFor(app ? app->appBundleName : std::nullopt, *services.store)) {
            services.store->remove(*record);
            services.store->save();
        }
        return;
    }
    case AppMenuAction::MinimizeOthers: {
        // Spaces stay empty when the window has no number or the service is unset, and
        // minimizeOtherWindows then returns at once.
        const std::vector<uint64_t> spaces = window.num && services.spacesOfWindow
            ? services.spacesOfWindow(*window.num)
            : std::vector<uint64_t> {};
        minimizeOtherWindows(window, spaces, state, services);
        return;
    }
    case AppMenuAction::Quit:
        closeWindowOrQuitApp(pid, window, state, services);
        return;
    }
}
