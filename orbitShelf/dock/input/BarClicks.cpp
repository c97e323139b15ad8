/*
 * Routes a bar's mouse presses and releases to what the clicked item does. Each event is first
 * recorded in BarPresses under the identity of the item under the pointer; route then looks up
 * barClickRule for the item's kind and mouse button, and acts only when the rule's moment matches
 * the event. A release acts only when BarPresses reports that it completes an undragged click on
 * the same item. The tool hub and the stack window list are toggles held through QPointer members,
 * so a second click closes whichever one is open.
 */
#include "dock/input/BarClicks.h"

#include "apps/ActiveApp.h"
#include "apps/ScreenPlaces.h"
#include "apps/Windows.h"
#include "dock/DockLog.h"
#include "dock/DockView.h"
#include "dock/DockViewState.h"
#include "dock/buttons/ButtonFacts.h"
#include "dock/buttons/StackWindowList.h"
#include "dock/input/BarActions.h"
#include "dock/input/DockBarPointer.h"
#include "dock/layout/DockEdges.h"
#include "dock/menus/BarMenus.h"
#include "dock/tiles/DesktopLauncher.h"
#include "dock/tiles/DockMainButton.h"
#include "dock/tiles/ToolTiles.h"
#include "state/AppState.h"
#include "widgets/FloatingPanel.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

// Only the left and right buttons have rules; any other button, and a Pomodoro item, get the
// default rule {Release, None}, which route never acts on. For example, a right button on a Window
// item yields {release, WindowMenu}, and a right button on the main button yields {press,
// SettingsMenu}.
BarClickRule barClickRule(DockBarItem::Kind kind, Qt::MouseButton button)
{
    using Kind = DockBarItem::Kind;
    using enum BarClickAnswer;
    constexpr BarClickMoment press = BarClickMoment::Press;
    constexpr BarClickMoment release = BarClickMoment::Release;
    if (button == Qt::LeftButton) {
        switch (kind) {
        case Kind::MainButton:
            return { press, ToolHub };
        case Kind::Launchpad:
            return { release, Launcher };
        case Kind::Tool:
            return { release, ToolTile };
        case Kind::PinnedApp:
            return { release, OpenPinnedApp };
        case Kind::Window:
            return { release, ActivateWindow };
        case Kind::App:
            return { release, StackList };
        case Kind::Pomodoro:
            return {};
        }
    }
    if (button == Qt::RightButton) {
        switch (kind) {
        case Kind::MainButton:
        case Kind::Launchpad:
            return { press, SettingsMenu };
        case Kind::Tool:
            return { release, ToolTileMenu };
        case Kind::PinnedApp:
            return { release, PinnedAppMenu };
        case Kind::Window:
        case Kind::App:
            return { release, WindowMenu };
        case Kind::Pomodoro:
            return {};
        }
    }
    return {};
}

// Tool tiles are counted up to this item by address, so `item` must be the element stored in
// picture.items, not a copy of it. For example, the third tool tile gets index 2 and the third
// pinned tool name; with fewer names than tiles, it gets nullopt.
std::optional<QString> toolOfItem(
    const AppState& state, const DockBarPicture& picture, const DockBarItem& item)
{
    if (item.kind != DockBarItem::Kind::Tool)
        return std::nullopt;
    int index = 0;
    for (const DockBarItem& other : picture.items) {
        if (&other == &item)
            break;
        if (other.kind == DockBarItem::Kind::Tool)
            ++index;
    }
    const QStringList tools = pinnedToolNames(state);
    return index < tools.size() ? std::optional(tools[index]) : std::nullopt;
}

BarClicks::BarClicks(
    AppState& state, DockView& view, const BarActionServices& actions, PinnedLaunches& pinned)
    : m_state(state)
    , m_view(view)
    , m_actions(actions)
    , m_pinned(pinned)
{
}

BarClicks::~BarClicks() = default;

// The press is recorded before routing, so the release can be checked against it even when this
// press already triggered a press-moment answer.
bool BarClicks::pressed(const QMouseEvent& event)
{
    m_presses.pressed(event.button(), identityAt(event));
    return route(BarClickMoment::Press, event);
}

bool BarClicks::released(const QMouseEvent& event)
{
    // An unfinished click is logged only for items whose answer would have come on the release;
    // press-moment items never expected one. Returning false leaves the event untaken.
    if (!m_presses.released(event.button(), identityAt(event))) {
        const DockBarItem* hit = m_view.itemAt(m_view.pointerPlace(event));
        if (hit && barClickRule(hit->kind, event.button()).moment == BarClickMoment::Release)
            qCDebug(lcDock) << "release left alone: its press was on another item or became a drag";
        return false;
    }
    return route(BarClickMoment::Release, event);
}

// The bar row is used only when entryIndex falls inside barEntries; otherwise the identity falls
// back to the picture's app and window indices.
std::optional<BarItemIdentity> BarClicks::identityAt(const QMouseEvent& event) const
{
    const DockBarItem* hit = m_view.itemAt(m_view.pointerPlace(event));
    if (!hit)
        return std::nullopt;
    const std::vector<BarEntry>& entries = m_view.barEntries();
    const bool hasEntry = hit->entryIndex >= 0 && hit->entryIndex < int(entries.size());
    return barItemIdentity(*hit, hasEntry ? &entries[size_t(hit->entryIndex)] : nullptr);
}

bool BarClicks::route(BarClickMoment moment, const QMouseEvent& event)
{
    const DockBarItem* hit = m_view.itemAt(m_view.pointerPlace(event));
    if (!hit)
        return false;
    const BarClickRule rule = barClickRule(hit->kind, event.button());
    // For example, a right press on a pinned app stops here, and its menu waits for the release.
    if (rule.answer == BarClickAnswer::None || rule.moment != moment)
        return false;
    // Copies: an answer may publish, and the bar then rebuilds its picture.
    const DockBarItem item = *hit;
    const std::vector<BarEntry>& entries = m_view.barEntries();
    // Out-of-range indices give no entry, and the answers that need one then return false.
    const std::optional<BarEntry> entry = item.entryIndex >= 0 && item.entryIndex < int(entries.size())
        ? std::optional(entries[size_t(item.entryIndex)])
        : std::nullopt;
    const QPoint globalPos = event.globalPosition().toPoint();
    DockViewState& dock = m_view.viewState();

    switch (rule.answer) {
    case BarClickAnswer::None:
        return false;
    case BarClickAnswer::ToolHub:
        toggleToolHub(item.rect);
        return true;
    case BarClickAnswer::SettingsMenu:
        // The opened menu is handed to the view so the bar stays shown while the menu is open.
        m_view.keepShownWhileOpen(showSettingsMenu(m_state, dock, &m_view, globalPos));
        return true;
    case BarClickAnswer::ActivateWindow:
        // Without a row or a window, the click is not taken, so the event stays with the bar.
        if (!entry || !entry->window)
            return false;
        qCDebug(lcDock) << "window button clicked: window" << entry->window->num.value_or(0) << "of"
                        << entry->pid;
        windowButtonClicked(m_state, *entry->window, m_actions);
        return true;
    case BarClickAnswer::OpenPinnedApp:
        if (!entry || !entry->app)
            return false;
        m_pinned.openPinnedApp(*entry->app);
        return true;
    case BarClickAnswer::PinnedAppMenu: {
        if (!entry || !entry->app)
            return false;
        // The menu's callback runs after route has returned, so it holds its own shared_ptr to the
        // app and a pointer to the PinnedLaunches, which must outlive the menu.
        const std::shared_ptr<ActiveApp> app = entry->app;
        PinnedLaunches* pinned = &m_pinned;
        m_view.keepShownWhileOpen(popUpBarMenu(
            pinnedAppMenu(), &m_view, globalPos,
            [pinned, app](const QString& action) {
                if (action == BarMenuAction::removePinned)
                    pinned->removePinnedApp(*app);
            },
            QStringLiteral("pinned menu:")));
        return true;
    }
    case BarClickAnswer::WindowMenu: {
        // An application button stands for one window only while it has
        // just one; a stacked one has no menu.
        std::shared_ptr<Windows> window = dockBarWindow(m_state, m_view.appIds(), item);
        // No window here, such as on a stacked application button, leaves the release untaken.
        if (!window)
            return false;
        m_view.keepShownWhileOpen(showWindowMenu(dock, m_state, std::move(window), globalPos, &m_view));
        return true;
    }
    case BarClickAnswer::StackList:
        return toggleStackList(item);
    case BarClickAnswer::Launcher:
        launchLaunchpad();
        return true;
    case BarClickAnswer::ToolTile: {
        // This passes *hit, not the copy `item`, because toolOfItem matches the tile by address
        // inside the picture.
        const std::optional<QString> tool = toolOfItem(m_state, m_view.picture(), *hit);
        if (!tool)
            return false;
        // The tile on screen: the click's offset inside the bar moved to
        // where the click is on screen.
        toolTileClicked(*tool, dock, m_state, item.rect.translated(QPointF(globalPos) - event.position()));
        return true;
    }
    case BarClickAnswer::ToolTileMenu: {
        const std::optional<QString> tool = toolOfItem(m_state, m_view.picture(), *hit);
        if (!tool)
            return false;
        AppState* state = &m_state;
        // The tile's own tool, not the last one clicked on this bar.
        m_view.keepShownWhileOpen(popUpBarMenu(
            toolTileMenu(), &m_view, globalPos,
            [state, name = *tool](const QString& action) {
                if (action == BarMenuAction::unpinTool)
                    unpinTool(name, *state);
            },
            QStringLiteral("tool menu:")));
        return true;
    }
    }
    // This is only reached if rule.answer holds a value outside the enumerators.
    return false;
}

void BarClicks::toggleToolHub(const QRectF& button)
{
    // The panel deletes itself on close, and the QPointer then turns null, so the next click opens
    // a fresh panel instead of closing it.
    if (m_toolHub) {
        m_toolHub->close();
        return;
    }
    const DockViewState& dock = m_view.viewState();
    // Ownership of the content passes to the panel built below.
    QWidget* content = toolHubPopoverContent(m_state).release();
    // The panel is never smaller than 320x240. For example, a hint of 200x400 gives 320x400.
    const QSize size = content->sizeHint().expandedTo(QSize(320, 240));
    const QRectF global(m_view.toScreen(button));
    const QString edge = dockPositionForScreen(m_state, dock.enableListener, dock.screenID);
    // Centred on a button at the screen's end, or wider than a small (or
    // scaled) screen, the panel would start off it.
    const QScreen* screen = screenAtPoint(global.center().toPoint());
    const QRectF frame = toolHubPopoverFrame(global, QSizeF(size), QSizeF(content->minimumSizeHint()), edge,
        screen ? QRectF(screenAvailableGeometry(screen)) : QRectF());
    // A floating panel rather than a popup: it closes when another window
    // takes the focus, and that window still gets the click (a popup's
    // pointer grab would swallow it).
    auto* panel = new FloatingPanel(content, frame.toRect(), {});
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(QStringLiteral("orbitShelf tools"));
    m_toolHub = panel;
    m_view.keepShownWhileOpen(panel);
    panel->show();
    panel->activateWindow();
}

bool BarClicks::toggleStackList(const DockBarItem& item)
{
    const std::vector<qint32>& ids = m_view.appIds();
    // itemProcessId takes a QList, so the view's ids are copied into one.
    const std::optional<int32_t> pid = itemProcessId(item, QList<int32_t>(ids.begin(), ids.end()));
    const auto app = pid ? m_state.allApps.value(*pid) : nullptr;
    const int count = app && app->windows ? int(app->windows->size()) : 0;
    // The stacked test is repeated with the current window count, so a button that stopped being
    // stacked since it was drawn gets no list.
    if (!app || !showsStackedButton(count, m_state.settings.stackAppLimit()))
        return false;
    // A stacked button opens the list of its windows; a second click closes it.
    if (m_windowList) {
        m_windowList->close();
        return true;
    }
    const QRect anchor = m_view.toScreen(item.rect);
    // The list pointer is a QPointer, so once the list is gone the next click opens a new one.
    m_windowList = openStackWindowList(m_state, *app, anchor, activateStackedWindow);
    m_view.keepShownWhileOpen(m_windowList);
    qCDebug(lcDock) << "listing the windows of application" << *pid;
    return true;
}
