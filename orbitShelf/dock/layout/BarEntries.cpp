/*
 * Builds the ordered entries the dock bar shows from the application state, together with helpers
 * for badge text, window hotkeys and the main button's icon. dockBarEntries returns either a lone
 * pomodoro tile or, in order, the main button, the launchpad, pinned tools sorted by name, pinned
 * apps that are not running, and then each running app in app order. For each app, appWindowEntry
 * chooses between one stack button, a mode-dependent layout from windowListByMode, and plain
 * window buttons, based on the stack limit and the window count. Window buttons carry their
 * owner's window count, the screen's button scale, a badge and a hotkey, all looked up when the
 * entry is built.
 */
#include "dock/layout/BarEntries.h"

#include "apps/ActiveApp.h"
#include "apps/AppOrder.h"
#include "apps/SupportFolder.h"
#include "apps/Windows.h"
#include "dock/DockHooks.h"
#include "dock/DockViewState.h"
#include "dock/layout/DockEdges.h"
#include "state/AppState.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

double screenScale(const AppState& state, const QString& screenID)
{
    // A screen with no stored scale gets 0.
    return state.spaceButtonScale.value(screenID, 0.0);
}

std::shared_ptr<ActiveApp> appOf(const AppState& state, int32_t pid)
{
    // constFind does not insert; an unknown pid gives null.
    const auto it = state.allApps.constFind(pid);
    return it == state.allApps.constEnd() ? nullptr : *it;
}

int windowCountOf(const std::shared_ptr<ActiveApp>& app)
{
    return app && app->windows ? int(app->windows->size()) : 0;
}

// A null app is replaced by an empty ActiveApp, so a stack button's app is never null; its window
// count is then 0.
BarEntry stackButton(const AppState& state, const BarContext& context, std::shared_ptr<ActiveApp> app,
    int32_t pid, bool enableWindowTag)
{
    BarEntry entry;
    entry.kind = BarEntry::Kind::StackButton;
    entry.app = app ? std::move(app) : std::make_shared<ActiveApp>();
    entry.pid = pid;
    entry.windowCount = windowCountOf(entry.app);
    entry.buttonScale = screenScale(state, context.screenID);
    entry.enableWindowTag = enableWindowTag;
    return entry;
}

BarEntry windowButton(const AppState& state, const BarContext& context, const std::shared_ptr<ActiveApp>& app,
    const std::shared_ptr<Windows>& window)
{
    BarEntry entry;
    entry.kind = BarEntry::Kind::WindowButton;
    entry.app = app;
    entry.window = window;
    // pid is 0 when the app or its appId is missing.
    entry.pid = app && app->appId ? *app->appId : 0;
    const std::shared_ptr<ActiveApp> owner = appOf(state, entry.pid);
    // -1 marks an owner that is absent from allApps or has no window list, unlike an owner with an
    // empty list, which gives 0.
    entry.windowCount = owner && owner->windows ? int(owner->windows->size()) : -1;
    entry.buttonScale = screenScale(state, context.screenID);
    // The window tag is shown only on horizontal bars.
    entry.enableWindowTag = !context.vertical;
    // window is dereferenced here and must not be null.
    entry.badge = badgeText(state, *window);
    entry.hotKey = windowHotkey(state, *window);
    return entry;
}

std::vector<std::shared_ptr<Windows>> sortedWindows(
    const AppState& state, const std::shared_ptr<ActiveApp>& app)
{
    // A null app yields no windows; otherwise the order depends on the replaceFinder setting.
    return app ? app->sortAppWindows(state.settings.replaceFinder())
               : std::vector<std::shared_ptr<Windows>>();
}

BarEntry simpleEntry(BarEntry::Kind kind)
{
    BarEntry entry;
    entry.kind = kind;
    return entry;
}

} // namespace

bool barIsVertical(const AppState& state, bool enableListener, const QString& screenID)
{
    // With the listener enabled, the main dock's orientation applies; otherwise the given
    // screen's.
    return enableListener ? isMainDockVertical(state) : isDockVertical(state, screenID);
}

// Splits windows into groups of n, treating n below 1 as 1; the last group may be shorter.
// Example: 5 windows with n = 2 give sizes 2, 2 and 1. A list no longer than n, including an empty
// one, comes back as a single group.
std::vector<std::vector<std::shared_ptr<Windows>>> chunked(
    const std::vector<std::shared_ptr<Windows>>& windows, int n)
{
    const size_t size = size_t(std::max(1, n));
    std::vector<std::vector<std::shared_ptr<Windows>>> groups;
    if (windows.size() <= size) {
        groups.push_back(windows);
        return groups;
    }
    for (size_t start = 0; start < windows.size(); start += size) {
        const size_t end = std::min(windows.size(), start + size);
        groups.emplace_back(windows.begin() + long(start), windows.begin() + long(end));
    }
    return groups;
}

std::vector<BarEntry> windowListByMode(
    const AppState& state, const BarContext& context, const std::shared_ptr<ActiveApp>& app)
{
    std::vector<BarEntry> entries;
    // The mode is kept per screen; a screen without one gets an empty string and therefore no
    // entries.
    const QString mode = state.spaceListmode.value(context.screenID);
    const int32_t pid = app && app->appId ? *app->appId : 0;
    if (mode == QLatin1String("list")) {
        for (const auto& window : sortedWindows(state, app))
            entries.push_back(windowButton(state, context, app, window));
    } else if (mode == QLatin1String("stack")) {
        entries.push_back(stackButton(state, context, app, pid, !context.vertical));
    } else if (mode == QLatin1String("grid")) {
        // An app marked in stackLayoutApp collapses to one stack button, with the tag forced on
        // even on a vertical bar.
        if (context.stackLayoutApp.value(pid, false)) {
            entries.push_back(stackButton(state, context, app, pid, true));
        } else {
            // Each pair of windows forms one column with gridRow 0 and then 1. Example: 3 windows
            // give rows 0, 1 and 0.
            for (const auto& column : chunked(sortedWindows(state, app), 2)) {
                int row = 0;
                for (const auto& window : column) {
                    BarEntry entry = windowButton(state, context, app, window);
                    entry.gridRow = row++;
                    entries.push_back(std::move(entry));
                }
            }
        }
    }
    // Any other mode, or none yet for the screen: nothing.
    return entries;
}

// Produces the entries for one running app.
std::vector<BarEntry> appWindowEntry(const AppState& state, const BarContext& context, int32_t pid)
{
    const std::shared_ptr<ActiveApp> app = appOf(state, pid);
    const int count = windowCountOf(app);
    // Reaching the stack limit gives a single stack button. Example: with a limit of 5, an app
    // with 5 windows stacks and one with 4 does not.
    if (count >= state.settings.stackAppLimit())
        return { stackButton(state, context, app, pid, !context.vertical) };
    const std::vector<std::shared_ptr<Windows>> sorted = sortedWindows(state, app);
    // A vertical bar counts the app's window list; a horizontal bar counts the sorted windows.
    const int shown = context.vertical ? count : int(sorted.size());
    // Two or more windows follow the screen's mode; one window becomes a plain button, and none
    // gives no entries.
    if (shown >= 2)
        return windowListByMode(state, context, app);
    std::vector<BarEntry> entries;
    for (const auto& window : sorted)
        entries.push_back(windowButton(state, context, app, window));
    return entries;
}

std::vector<BarEntry> dockBarEntries(const AppState& state, const BarContext& context)
{
    std::vector<BarEntry> entries;
    // A running pomodoro task replaces the whole bar.
    if (state.pomodoro.startPomodoroTask) {
        entries.push_back(simpleEntry(BarEntry::Kind::PomodoroTile));
        return entries;
    }
    if (!state.settings.hideMainButton())
        entries.push_back(simpleEntry(BarEntry::Kind::MainButton));
    if (state.settings.showLunchpadButton())
        entries.push_back(simpleEntry(BarEntry::Kind::Launchpad));

    QStringList tools = state.settings.pinedPlugins().keys();
    std::sort(tools.begin(), tools.end());
    for (const QString& tool : tools) {
        BarEntry entry = simpleEntry(BarEntry::Kind::Tool);
        entry.toolName = tool;
        entries.push_back(std::move(entry));
    }

    for (const std::shared_ptr<ActiveApp>& pinned : state.pinnedAnNotRunning) {
        // Null pinned apps are skipped.
        if (!pinned)
            continue;
        BarEntry entry = simpleEntry(BarEntry::Kind::PinnedApp);
        entry.app = pinned;
        // An app that is not running has no window, so a new Windows with the app's name, icon and
        // bundle identifier, numbered 0, gives the button what it draws.
        auto window = std::make_shared<Windows>();
        window->appBundleName = pinned->appBundleName.value_or(QString());
        window->appIconUrl = pinned->appIconUrl;
        window->bundleIdentifier = pinned->bundleIdentifier;
        window->num = 0;
        entry.window = std::move(window);
        entry.windowCount = 1;
        entry.enableWindowTag = !context.vertical;
        entry.isPinned = true;
        entries.push_back(std::move(entry));
    }

    for (const int32_t pid : pidsInAppOrder(state.appOrders)) {
        for (BarEntry& entry : appWindowEntry(state, context, pid))
            entries.push_back(std::move(entry));
    }
    return entries;
}

// Strips wrappers from a stored badge value. Examples: ` Optional("3") ` becomes `"3"` and then
// `3`; `Optional(nil)` becomes `nil` and then empty; `<null>` becomes empty.
QString cleanBadgeValue(const QString& stored)
{
    static const QRegularExpression optionalWrapper(
        QStringLiteral("^\\s*Optional\\((.*)\\)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    QString text = stored.trimmed();
    // Peel wrappers until none is left: Optional(...), a pair of quotes, and
    // the words for "no value" when they are the whole text.
    for (;;) {
        const QRegularExpressionMatch match = optionalWrapper.match(text);
        if (match.hasMatch()) {
            text = match.captured(1).trimmed();
            continue;
        }
        if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))) {
            text = text.mid(1, text.size() - 2);
            continue;
        }
        // Angle brackets end the peeling only when they hold nil or null; any other bracketed text
        // is kept as it is.
        if (text.size() >= 2 && text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>'))) {
            const QString inner = text.mid(1, text.size() - 2);
            if (inner.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0
                || inner.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
                return QString();
            }
        }
        break;
    }
    if (text.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
        return QString();
    }
    return text;
}

// A badge needs the dockBadge setting, an owning app with a bundle URL, and a stored badge under
// that URL; otherwise it is empty.
QString badgeText(const AppState& state, const Windows& window)
{
    if (!state.settings.dockBadge())
        return QString();
    const std::shared_ptr<ActiveApp> app = appOf(state, window.appId.value_or(0));
    if (!app || !app->bundleUrl)
        return QString();
    const auto it = state.appBadge.constFind(*app->bundleUrl);
    if (it == state.appBadge.constEnd())
        return QString();
    return cleanBadgeValue(*it);
}

QString windowHotkey(const AppState& state, const Windows& window)
{
    const StringMap cache = state.windowHotkeyCache();
    QString key;
    // A window without a number is looked up as 0.
    findWindowKeyForHotkey(cache.keys(), window.num.value_or(0), cache, key);
    // A key another program holds brings no window forward: not shown.
    if (!key.isEmpty() && dockHooks().windowHotKeyRefused && dockHooks().windowHotKeyRefused(key))
        return QString();
    return key;
}

MainButtonIcon mainButtonIcon(const AppState& state)
{
    MainButtonIcon icon;
    // A custom upload also sets the built-in name to Finder and an inset of 7; otherwise only the
    // built-in name from the settings is set.
    if (state.settings.isDockIconCustomUpload()) {
        // The stored text is a path with escapes ("%20" and others); all of
        // them are decoded, not only spaces.
        icon.file = localPathFromStored(state.settings.dockIconCustomUploadURL());
        icon.builtinName = QStringLiteral("Finder");
        icon.inset = 7;
    } else {
        icon.builtinName = state.settings.dockIcon();
    }
    return icon;
}

// The first app holding a window with this number decides: the title shows only if that app has
// two or more windows. An unknown number gives false.
bool barShowsTitleOf(const AppState& state, quint32 windowNumber)
{
    for (const auto& app : state.allApps) {
        if (!app || !app->windows)
            continue;
        for (const auto& window : *app->windows) {
            if (window && window->num == windowNumber)
                return app->windows->size() >= 2;
        }
    }
    return false;
}
