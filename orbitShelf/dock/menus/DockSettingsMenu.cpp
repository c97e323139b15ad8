/*
 * Builds the dock's settings menu (position, auto-hide, settings, update check, shortcuts, what's
 * new, restart, quit) as MenuEntry data and runs its action ids. dockSettingsMenuInput gathers one
 * screen's state into DockSettingsMenuInput, dockSettingsMenu renders it, and
 * performDockMenuAction maps a chosen id to its handler. Handlers reach outside only through
 * DockMenuServices, which standardDockMenuServices binds; the handlers call those services without
 * testing them, so every service an action uses must be set.
 */
#include "dock/menus/DockSettingsMenu.h"

#include "state/Alerts.h"
#include "state/AppState.h"
#include "state/KeyNames.h"
#include "state/UpdaterStandIn.h"
#include "state/VendorAddresses.h"
#include "apps/ActiveApp.h"
#include "apps/DockVisibility.h"
#include "apps/OpenApplication.h"
#include "apps/RunningApps.h"
#include "dock/DockHooks.h"
#include "dock/DockLog.h"
#include "dock/layout/DockEdges.h"
#include "dock/windows/DockWindows.h"
#include "network/Network.h"
#include "network/ServiceRequests.h"
#include "platform/KeyCodes.h"
#include "tools/PomodoroRun.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// Appended to the title of the current choice; the entry's checked flag carries the same state for
// menus that draw their own marks.
const QString checkMark = QStringLiteral(" \u2714\uFE0F");

} // namespace

QString dockMenuText(const QString& key)
{
    // Built once on first use; fixed English text per key, translated under the "DockSettingsMenu"
    // context. Keys absent from the table, such as "On" and "Off", serve as their own text.
    static const QHash<QString, QString> texts {
        { QStringLiteral("dockPosition"), QStringLiteral("Dock Position") },
        { QStringLiteral("dockLeft"), QStringLiteral("Left") },
        { QStringLiteral("dockRight"), QStringLiteral("Right") },
        { QStringLiteral("dockBottom"), QStringLiteral("Bottom") },
        { QStringLiteral("autoHide"), QStringLiteral("Auto Hide") },
        { QStringLiteral("openSettate"), QStringLiteral("Settings") },
        { QStringLiteral("hasNewVersion"), QStringLiteral("New Version Available") },
        { QStringLiteral("checkUpdate"), QStringLiteral("Check for Updates") },
        { QStringLiteral("Shortcuts"), QStringLiteral("Shortcuts") },
        { QStringLiteral("What's new"), QStringLiteral("What's New") },
        { QStringLiteral("restart"), QStringLiteral("Restart") },
        { QStringLiteral("quit"), QStringLiteral("Quit") },
    };
    return QCoreApplication::translate("DockSettingsMenu", qUtf8Printable(texts.value(key, key)));
}

std::vector<MenuEntry> dockSettingsMenu(const DockSettingsMenuInput& input)
{

    // Auto-hide counts as on only for the exact string "true"; a screen with no entry gets an
    // empty value and so shows Off.
    const bool autoHide = input.autoHideSpaceDock.value(input.screenID) == QLatin1String("true");
    MenuEntry on = MenuEntry::item(
        dockMenuText(QStringLiteral("On")) + (autoHide ? checkMark : QString()), DockMenuAction::autoHideOn);
    // Exactly one of On and Off is checked.
    on.checked = autoHide;
    MenuEntry off = MenuEntry::item(
        autoHide ? dockMenuText(QStringLiteral("Off")) : dockMenuText(QStringLiteral("Off") + checkMark),
        DockMenuAction::autoHideOff);
    off.checked = !autoHide;

    // The keys as the hot keys hold them, when the switcher told us; else
    // the keys a first start registers.
    const bool held = input.hotKeyLines.size() == 5;
    // Held lines are returned verbatim and `what` is ignored. Otherwise, for example index 1 gives
    // the Option+Tab combination followed by three spaces and the translated "(Fast Tab)"; a null
    // `what` gives the key alone, as in the auto-hide submenu.
    const auto keyLine = [&](int index, quint16 keyCode, quint64 flags, const char* what) {
        if (held)
            return input.hotKeyLines.at(index);
        const QString key = keyComboText(keyCode, flags);
        return what ? key + QStringLiteral("   (") + QCoreApplication::translate("HotKeyMenu", what)
                + QLatin1Char(')')
                    : key;
    };
    namespace keycode = platform::keycode;
    constexpr quint64 alt = platform::appkit::option;
    constexpr quint64 altShift = platform::appkit::option | platform::appkit::shift;

    // Only the title changes with needUpdate; both titles run the same checkUpdate action.
    const QString updateTitle = input.needUpdate
        ? QStringLiteral("\U0001F525") + dockMenuText(QStringLiteral("hasNewVersion"))
        : dockMenuText(QStringLiteral("checkUpdate"));

    // The bar's edge is marked as the auto-hide choice is.
    const auto edge = [&](const QString& key, const QString& position, const QString& action) {
        // Example: dockPosition "left" marks Left alone; a value other than the three positions
        // marks none.
        const bool current = input.dockPosition == position;
        MenuEntry entry = MenuEntry::item(dockMenuText(key) + (current ? checkMark : QString()), action);
        entry.checked = current;
        return entry;
    };

    return {
        MenuEntry::submenu(dockMenuText(QStringLiteral("dockPosition")),
            {
                edge(QStringLiteral("dockLeft"), QStringLiteral("left"), DockMenuAction::dockLeft),
                edge(QStringLiteral("dockRight"), QStringLiteral("right"), DockMenuAction::dockRight),
                edge(QStringLiteral("dockBottom"), QStringLiteral("bottom"), DockMenuAction::dockBottom),
            }),
        MenuEntry::separator(),
        MenuEntry::submenu(dockMenuText(QStringLiteral("autoHide")),
            { on, off, MenuEntry::text(keyLine(0, keycode::h, altShift, nullptr)) }),
        MenuEntry::separator(),
        MenuEntry::item(dockMenuText(QStringLiteral("openSettate")), DockMenuAction::openSettings),
        MenuEntry::separator(),
        MenuEntry::item(updateTitle, DockMenuAction::checkUpdate),
        MenuEntry::separator(),
        MenuEntry::submenu(dockMenuText(QStringLiteral("Shortcuts")),
            {
                MenuEntry::text(keyLine(1, keycode::tab, alt, "Fast Tab")),
                MenuEntry::text(keyLine(2, keycode::escape, alt, "Minimize Current Window")),
                MenuEntry::text(keyLine(3, keycode::h, altShift, "Show/Hide")),
                MenuEntry::text(keyLine(4, keycode::p, altShift, "Clipboard")),
            }),
        MenuEntry::separator(),
        MenuEntry::item(dockMenuText(QStringLiteral("What's new")), DockMenuAction::whatsNew),
        MenuEntry::separator(),
        MenuEntry::item(dockMenuText(QStringLiteral("restart")), DockMenuAction::restart),
        MenuEntry::separator(),
        MenuEntry::item(dockMenuText(QStringLiteral("quit")), DockMenuAction::quit),
    };
}

DockSettingsMenuInput dockSettingsMenuInput(const AppState& state, const QString& screenID)
{
    DockSettingsMenuInput input;
    input.screenID = screenID;
    input.autoHideSpaceDock = state.settings.autoHideSpaceDock();
    // The equality tells dockPositionForScreen whether this screen hosts the main dock.
    input.dockPosition = dockPositionForScreen(state, screenID == mainDockScreenID(), screenID);
    input.needUpdate = state.needUpdate;
    // Without the hook the lines stay empty, and dockSettingsMenu falls back to the default keys.
    if (dockHooks().hotKeyMenuLines)
        input.hotKeyLines = dockHooks().hotKeyMenuLines();
    return input;
}

DockMenuServices standardDockMenuServices()
{
    DockMenuServices s;
    s.restartDockWindows = [] { ::restartDockWindows(); };
    s.setSpaceDockShown
        = [](const QString& screenID, bool autoHide) { setSpaceDockAutoHide(screenID, autoHide); };
    s.openSettingsWindow = [](const QString& screenID) {
        if (dockHooks().openSettingsWindow)
            dockHooks().openSettingsWindow(screenID);
    };
    s.applicationVersion = [] {
        const QString set = QCoreApplication::applicationVersion();
        // Qt's application version wins when set; otherwise the version text is used, and an empty
        // result makes checkUpdateFromDock alert instead of asking.
        return set.isEmpty() ? applicationVersionText() : set;
    };
    s.checkUpdate = [](const QString& version, std::function<void(bool)> onReply,
                        std::function<void(const QString&)> onFailure) {
        // The client answers on the main thread, once, after this returns.
        Network::shared().checkUpdate(
            version,
            [onReply = std::move(onReply)](const CheckUpdateCodeResponse& reply) { onReply(reply.update); },
            std::move(onFailure));
    };
    s.showAlert
        = [](const QString& message, const QString& informative) { ::showAlert(message, informative); };
    s.ownBundleIdentifier = [] {
        const std::shared_ptr<ActiveApp>& own = placeholderApp();
        // An empty string when no placeholder application or no bundle identifier exists.
        return own && own->bundleIdentifier ? *own->bundleIdentifier : QString();
    };
    s.openApplication = [](const QString& bundleIdentifier) { ::openApplication(bundleIdentifier); };
    s.showUpdaterWindow = [] { ::showUpdaterWindow(); };
    // Through the launcher, which hands the session's environment on.
    s.openUrl = [](const QUrl& url) { return ::openURL(url); };
    s.saveAppOrdersCache = [] { ::saveAppOrdersCache(); };
    // False when the relaunch hook is unset, which restartFromMenu treats as a failed restart.
    s.relaunch = [] { return dockHooks().relaunch && dockHooks().relaunch(); };
    s.trackFeature = [](const QString& feature) { ::trackFeature(feature); };
    s.openQuitWindow = [] { runDockHook(dockHooks().openQuitWindow); };
    return s;
}

void setDockPosition(
    const QString& position, const DockMenuContext& dock, AppState& state, const DockMenuServices& services)
{
    // The main dock keeps a single position setting; other docks keep a map by screen id, where
    // insert replaces an earlier entry for the same screen.
    if (dock.enableListener) {
        state.settings.setMainDockPosition(position);
    } else {
        StringMap positions = state.settings.spaceDockPosition();
        positions.insert(dock.screenID, position);
        state.settings.setSpaceDockPosition(positions);
    }
    // Restarted only after the new position is stored, so the restarted windows read it.
    services.restartDockWindows();
}

void showDockUpdateResult(bool update, const DockMenuServices& services)
{
    // Up to date: an alert alone. Otherwise the program's own bundle is opened and the updater
    // window shown.
    if (!update) {
        services.showAlert(
            QStringLiteral("Congratulations\uFF01"), QStringLiteral("Your orbitShelf is up-to-date!"));
        return;
    }
    services.openApplication(services.ownBundleIdentifier());
    services.showUpdaterWindow();
}

void checkUpdateFromDock(const DockMenuServices& services)
{
    const QString version = services.applicationVersion();
    // A silent failure would leave the user waiting for an answer that
    // never comes: every failure gets an alert.
    auto failed = [services](const QString& message) {
        services.showAlert(QStringLiteral("Update check failed"), message);
    };
    if (version.isEmpty()) {
        failed(QStringLiteral("This build of orbitShelf does not know its own version."));
        return;
    }
    services.checkUpdate(
        version, [services](bool update) { showDockUpdateResult(update, services); }, failed);
}

QString whatsNewAddress()
{
    const QString site = vendorSiteAddress();
    // An empty site gives an empty address, which openWhatsNew reports with an alert.
    return site.isEmpty() ? QString() : site + QStringLiteral("/whatsnew");
}

void openURLString(const QString& text, const DockMenuServices& services)
{
    // Strict parsing; invalid text or text without a scheme is dropped silently.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    services.openUrl(url);
}

void openWhatsNew(const DockMenuServices& services)
{
    const QString address = whatsNewAddress();
    if (address.isEmpty()) {
        services.showAlert(QStringLiteral("No release notes page is configured for this build."), QString());
        return;
    }
    openURLString(address, services);
}

void restartFromMenu(AppState& state, const DockMenuServices& services)
{
    // The app order cache is saved and the restore flags set before relaunching, since the
    // relaunched program reads them.
    services.saveAppOrdersCache();
    state.setNeedRestoreOrderRestarted(true);
    const bool restoreBefore = markPomodoroForRestart(state);
    // If relaunch fails, the Pomodoro restore flag gets back the value markPomodoroForRestart
    // returned; needRestoreOrderRestarted stays set.
    if (!services.relaunch())
        state.setNeedRestorePomodoro(restoreBefore);
}

void quitFromMenu(const DockMenuServices& services)
{
    services.trackFeature(QStringLiteral("QuitButton"));
    // Opens the quit window rather than quitting directly.
    services.openQuitWindow();
}

bool performDockMenuAction(
    const QString& action, const DockMenuContext& dock, AppState& state, const DockMenuServices& services)
{

    // Exact string comparisons against the known ids; any other id returns false so the caller can
    // route it elsewhere.
    if (action == DockMenuAction::dockLeft)
        setDockPosition(QStringLiteral("left"), dock, state, services);
    else if (action == DockMenuAction::dockRight)
        setDockPosition(QStringLiteral("right"), dock, state, services);
    else if (action == DockMenuAction::dockBottom)
        setDockPosition(QStringLiteral("bottom"), dock, state, services);
    else if (action == DockMenuAction::autoHideOn)
        services.setSpaceDockShown(dock.screenID, true);
    else if (action == DockMenuAction::autoHideOff)
        services.setSpaceDockShown(dock.screenID, false);
    else if (action == DockMenuAction::openSettings)
        services.openSettingsWindow(dock.screenID);
    else if (action == DockMenuAction::checkUpdate)
        checkUpdateFromDock(services);
    else if (action == DockMenuAction::whatsNew)
        openWhatsNew(services);
    else if (action == DockMenuAction::restart)
        restartFromMenu(state, services);
    else if (action == DockMenuAction::quit)
        quitFromMenu(services);
    else
        return false;
    return true;
}
