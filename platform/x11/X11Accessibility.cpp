/*
 * Answers accessibility queries and commands about applications, windows and their close buttons
 * from X11 window state. Reads go through WindowReader: outside a read batch each query asks the
 * server itself, often in one small round trip, while inside a batch opened by beginReadBatch
 * every query on that thread is answered from one snapshot taken on first use, so answers within a
 * batch agree with each other. Changes and actions are passed to the X11WindowServer, and
 * observers are registered with a shared EventHub.
 */
#include "platform/x11/X11Accessibility.h"

#include "platform/ScreenScale.h"
#include "platform/x11/WindowReader.h"

#include <QSizeF>

#include <cerrno>
#include <csignal>

namespace platform::x11 {
namespace {

// The snapshot that answers reads while a batch is open on this thread.
struct BatchState {
    // Context the snapshot is read from; set only in the state of the batch that owns it.
    std::shared_ptr<X11Context> ctx;
    std::optional<Snapshot> snapshot;

    // Takes the snapshot on the first read of the batch and returns that same one afterwards, a
    // failed one included.
    const Snapshot& get()
    {
        if (!snapshot)
            snapshot = readSnapshot(ctx->x(), ctx->ownPid());
        return *snapshot;
    }
};
// Points to the state of the outermost open batch on this thread, or is null when none is open;
// each thread has its own.
thread_local BatchState* t_batch = nullptr;

class X11ReadBatch final : public AXReadBatch {
public:
    explicit X11ReadBatch(std::shared_ptr<X11Context> ctx)
    {
        // A batch opened while another is open on the same thread leaves the outer one in charge
        // and does nothing, so nested batches share one snapshot.
        if (!t_batch) {
            m_state.ctx = std::move(ctx);
            t_batch = &m_state;
            m_owner = true;
        }
    }
    ~X11ReadBatch() override
    {
        // Only the owning batch clears the pointer; a nested batch ending must not close the outer
        // one.
        if (m_owner)
            t_batch = nullptr;
    }

private:
    // Held inside the batch object, so t_batch points to live state exactly while the owning batch
    // exists.
    BatchState m_state;
    bool m_owner = false;
};

class X11Observer final : public AXObserver {
public:
    // The id is the one the hub handed out when this observer's callback was added.
    X11Observer(std::shared_ptr<EventHub> hub, quint64 id) : m_hub(std::move(hub)), m_id(id) {}
    // Removing the observer from the hub on destruction ends its notifications.
    ~X11Observer() override { m_hub->removeObserver(m_id); }
    AXResult addNotification(const AXElement& element, const QString& notification) override
    {
        return m_hub->addNotification(m_id, element, notification);
    }
    AXResult removeNotification(const AXElement& element, const QString& notification) override
    {
        return m_hub->removeNotification(m_id, element, notification);
    }
    void addToRunLoop(QObject* runLoop) override { m_hub->addToRunLoop(m_id, runLoop); }

private:
    std::shared_ptr<EventHub> m_hub;
    quint64 m_id;
};

bool processAlive(qint32 pid)
{
    // Signal 0 only checks that the process exists; EPERM means it exists but may not be signalled
    // by us. Zero and negative pids are refused, since kill would then address process groups.
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

} // namespace

// Inside a batch returns the shared snapshot; otherwise reads a fresh one into the caller's local,
// so the returned pointer lives only as long as that local.
const Snapshot* batchedSnapshot(const std::shared_ptr<X11Context>& ctx, std::optional<Snapshot>& local)
{
    if (t_batch)
        return &t_batch->get();
    local = readSnapshot(ctx->x(), ctx->ownPid());
    return &*local;
}

X11Accessibility::X11Accessibility(std::shared_ptr<X11Context> ctx, X11WindowServer& windows)
    : m_ctx(std::move(ctx)), m_windows(windows), m_hub(std::make_shared<EventHub>(m_ctx))
{
}

// Fills out and root for one window. In a batch, a failed snapshot fails the query instead of
// asking the server again.
AXResult X11Accessibility::readWindow(quint32 id, ServerWindow& out, RootState& root)
{
    if (t_batch) {
        const Snapshot& snap = t_batch->get();
        if (snap.failed)
            return AXResult::cannotComplete;
        if (const ServerWindow* w = snap.find(id)) {
            out = *w;
            root = snap.root;
            return AXResult::success;
        }
        // Not managed when the snapshot was taken: ask about it directly.
    }
    bool failed = false;
    // A direct read fills root as well, so root and the window come from the same round trip.
    auto w = x11::readWindow(m_ctx->x(), id, &root, failed);
    if (failed)
        return AXResult::cannotComplete;
    // A window that no longer exists is reported as an invalid element.
    if (!w)
        return AXResult::invalidUIElement;
    out = *w;
    return AXResult::success;
}

AXResult X11Accessibility::copyAttributeValue(const AXElement& e, const QString& attribute, AXValue& value)
{
    // Cleared first, so a path that does not succeed leaves no earlier value behind.
    value = std::monostate{};
    // A lost connection is answered at once, without sending anything.
    if (m_ctx->x().lost())
        return AXResult::cannotComplete;
    switch (e.kind) {
    case AXElement::Kind::systemWide: {
        if (attribute != QLatin1String(ax::focusedApplication))
            return AXResult::attributeUnsupported;
        std::optional<Snapshot> local;
        const Snapshot* snap = batchedSnapshot(m_ctx, local);
        if (snap->failed)
            return AXResult::cannotComplete;
        // The focused application is the process of the active window; an active window missing
        // from the snapshot, or with pid 0, gives no value.
        const ServerWindow* w = snap->root.active ? snap->find(*snap->root.active) : nullptr;
        if (!w || !w->pid)
            return AXResult::noValue;
        value = AXElement::application(w->pid);
        return AXResult::success;
    }
    case AXElement::Kind::application: return readApplication(e, attribute, value);
    case AXElement::Kind::closeButton: {
        ServerWindow w;
        RootState root;
        // The close button counts as existing while its window can be read, and role is its only
        // attribute.
        const AXResult r = readWindow(e.window, w, root);
        if (r != AXResult::success)
            return r;
        if (attribute == QLatin1String(ax::role)) {
            value = QStringLiteral("AXButton");
            return AXResult::success;
        }
        return AXResult::attributeUnsupported;
    }
    case AXElement::Kind::window: break;
    }

    // Outside a batch a title is read on its own; inside one it comes from the snapshot below like
    // every other attribute.
    if (attribute == QLatin1String(ax::title) && !t_batch) {
        // An answer from titleBeingDelivered is used without asking the server; an empty inner
        // value there means no title.
        if (const auto delivered = titleBeingDelivered(e.window)) {
            if (!*delivered)
                return AXResult::noValue;
            value = **delivered;
            return AXResult::success;
        }
        // A rename asks for the title alone: two properties, not the whole
        // window.
        bool failed = false;
        const auto title = readWindowTitle(m_ctx->x(), e.window, failed);
        if (failed)
            return AXResult::cannotComplete;
        // Absent outer value: the window is gone; empty inner value: it has no title.
        if (!title)
            return AXResult::invalidUIElement;
        if (!*title)
            return AXResult::noValue;
        value = **title;
        return AXResult::success;
    }
    ServerWindow w;
    RootState root;
    const AXResult r = readWindow(e.window, w, root);
    if (r != AXResult::success)
        return r;
    const QRect primary = m_ctx->primaryScreen();
    if (attribute == QLatin1String(ax::title)) {
        if (!w.title)
            return AXResult::noValue;
        value = *w.title;
    } else if (attribute == QLatin1String(ax::role)) {
        value = QStringLiteral("AXWindow");
    } else if (attribute == QLatin1String(ax::subrole)) {
        // The subrole follows from the kind that kindOf chose.
        value = subroleForKind(w.kind);
    } else if (attribute == QLatin1String(ax::minimized)) {
        value = w.minimized;
    } else if (attribute == QLatin1String(ax::fullScreen)) {
        value = w.fullScreen;
    } else if (attribute == QLatin1String(ax::position)) {
        // Places and sizes are the app's, in Qt's pixels, as everything it
        // lays out; the primary screen's corner is the same in both.
        value = QPointF(qtFromServer(w.frame).topLeft() - primary.topLeft());
    } else if (attribute == QLatin1String(ax::size)) {
        value = QSizeF(qtFromServer(w.frame).size());
    } else if (attribute == QLatin1String(ax::closeButton)) {
        // The close button element carries the window's pid and id, so processIdentifier can
        // answer for it without a read.
        value = AXElement::windowElement(w.pid, w.id).closeButton();
    } else if (attribute == QLatin1String(ax::main) || attribute == QLatin1String(ax::focused)) {
        // Main and focused are the same here: true only for the root's active window.
        value = bool(root.active && *root.active == w.id);
    } else {
        return AXResult::attributeUnsupported;
    }
    return AXResult::success;
}

AXResult X11Accessibility::readApplication(const AXElement& e, const QString& attribute, AXValue& value)
{
    std::optional<Snapshot> local;
    const Snapshot* snap = batchedSnapshot(m_ctx, local);
    if (snap->failed)
        return AXResult::cannotComplete;
    // The application's windows, front to back as the stacking order says.
    std::vector<const ServerWindow*> own;
    // Stacking runs bottom to top, so walking it backwards puts the frontmost window first. Docks
    // and desktop windows are left out, windows skipped by the taskbar are not.
    for (auto it = snap->windows.rbegin(); it != snap->windows.rend(); ++it)
        if (it->pid == e.pid && it->kind != WindowKind::dock && it->kind != WindowKind::desktop)
            own.push_back(&*it);
    // An application with no windows stays valid while its process is alive; only a windowless
    // process that has ended is an invalid element.
    if (own.empty() && !processAlive(e.pid))
        return AXResult::invalidUIElement;

    // A modal dialog over a window of the list is part of that window, as a
    // sheet is: it is no window of the application's list, and while it has
    // the focus its window counts as the focused one.
    const auto standingFor = [&](const ServerWindow* w) {
        // A modal dialog whose owner is missing from the snapshot stands for itself.
        const auto owner = sheetOwnerIn(*snap, *w, m_ctx->ownPid());
        const ServerWindow* found = owner ? snap->find(*owner) : nullptr;
        return found ? found : w;
    };
    if (attribute == QLatin1String(ax::windows)) {
        AXElementList list;
        for (const ServerWindow* w : own) {
            // Sheets are left out of the list and handed to the hub's watchModalDialog instead.
            if (!sheetOwnerIn(*snap, *w, m_ctx->ownPid()))
                list.push_back(AXElement::windowElement(e.pid, w->id));
            else
                m_hub->watchModalDialog(w->id); // should it stop being modal
        }
        value = std::move(list);
    } else if (attribute == QLatin1String(ax::role)) {
        value = QStringLiteral("AXApplication");
    } else if (attribute == QLatin1String(ax::title)) {
        if (own.empty())
            return AXResult::noValue;
        // The title is the class name of the application's frontmost window.
        value = own.front()->className;
    } else if (attribute == QLatin1String(ax::focusedWindow) || attribute == QLatin1String(ax::mainWindow)) {
        // X11 focuses one window on the whole desktop; an application that
        // does not hold it still has a window it would show first.
        const ServerWindow* pick = nullptr;
        // The active window wins when it is one of the application's, else the frontmost one not
        // minimized. Example: own windows [A minimized, B, C], front first, with another
        // application active, pick B.
        for (const ServerWindow* w : own)
            if (snap->root.active && w->id == *snap->root.active)
                pick = w;
        if (!pick)
            for (const ServerWindow* w : own)
                if (!w->minimized && !pick)
                    pick = w;
        if (!pick)
            return AXResult::noValue;
        pick = standingFor(pick);
        // The owner's pid is used when known; an owner with pid 0 takes the application's pid.
        value = AXElement::windowElement(pick->pid ? pick->pid : e.pid, pick->id);
    } else if (attribute == QLatin1String(ax::frontmost)) {
        bool front = false;
        // Frontmost means one of the application's windows, sheets included, is the active one.
        for (const ServerWindow* w : own)
            front = front || (snap->root.active && w->id == *snap->root.active);
        value = front;
    } else {
        return AXResult::attributeUnsupported;
    }
    return AXResult::success;
}

AXResult X11Accessibility::setAttributeValue(const AXElement& e, const QString& attribute, const AXValue& value)
{
    if (m_ctx->x().lost())
        return AXResult::cannotComplete;
    // Only windows take values; applications, close buttons and the system-wide element refuse
    // every attribute.
    if (e.kind != AXElement::Kind::window)
        return AXResult::attributeUnsupported;
    const quint32 id = e.window;
    // A false result from the window server is reported as an invalid element.
    auto sent = [](bool ok) { return ok ? AXResult::success : AXResult::invalidUIElement; };
    if (attribute == QLatin1String(ax::minimized)) {
        const bool* on = std::get_if<bool>(&value);
        if (!on)
            return AXResult::illegalArgument;
        return sent(*on ? m_windows.minimize(id) : m_windows.unminimize(id));
    }
    if (attribute == QLatin1String(ax::fullScreen)) {
        const bool* on = std::get_if<bool>(&value);
        if (!on)
            return AXResult::illegalArgument;
        return sent(m_windows.setFullScreen(id, *on));
    }
    if (attribute == QLatin1String(ax::main) || attribute == QLatin1String(ax::focused)) {
        const bool* on = std::get_if<bool>(&value);
        if (!on)
            return AXResult::illegalArgument;
        // Setting main or focused to false asks nothing of the server and still succeeds.
        return *on ? sent(m_windows.activate(id)) : AXResult::success;
    }
    if (attribute == QLatin1String(ax::position)) {
        const QPointF* p = std::get_if<QPointF>(&value);
        if (!p)
            return AXResult::illegalArgument;
        // The value is relative to the primary screen in Qt pixels; adding the primary's corner
        // back gives an absolute Qt point, which serverFromQt converts.
        return sent(m_windows.moveFrame(id, serverFromQt(*p + QPointF(m_ctx->primaryScreen().topLeft()))));
    }
    if (attribute == QLatin1String(ax::size)) {
        const QSizeF* s = std::get_if<QSizeF>(&value);
        if (!s)
            return AXResult::illegalArgument;
        // Scaled as the screen the window stands on.
        const std::optional<ServerWindow> window = m_windows.window(id);
        // The window's current Qt position places the rectangle, so the size is converted as on
        // the screen the window stands on; a window that cannot be read is placed at the origin.
        const QPointF at = window ? QPointF(qtFromServer(window->frame).topLeft()) : QPointF();
        return sent(m_windows.resizeFrame(id, serverFromQt(QRectF(at, *s)).size()));
    }
    return AXResult::attributeUnsupported;
}

AXResult X11Accessibility::performAction(const AXElement& e, const QString& action)
{
    if (m_ctx->x().lost())
        return AXResult::cannotComplete;
    // Raising a window activates it; pressing a close button closes its window.
    if (e.kind == AXElement::Kind::window && action == QLatin1String(ax::raise))
        return m_windows.activate(e.window) ? AXResult::success : AXResult::invalidUIElement;
    if (e.kind == AXElement::Kind::closeButton && action == QLatin1String(ax::press))
        return m_windows.close(e.window) ? AXResult::success : AXResult::invalidUIElement;
    return AXResult::actionUnsupported;
}

AXResult X11Accessibility::windowNumber(const AXElement& e, quint32& number)
{
    if (e.kind != AXElement::Kind::window)
        return AXResult::illegalArgument;
    if (!t_batch && windowBeingDelivered() == e.window) {
        // The notification being handled is this window's own report.
        number = e.window;
        return AXResult::success;
    }
    if (!t_batch) {
        // The number is the window's own id; only whether it still exists
        // is asked.
        bool failed = false;
        const bool exists = windowExists(m_ctx->x(), e.window, failed);
        if (failed)
            return AXResult::cannotComplete;
        if (!exists)
            return AXResult::invalidUIElement;
        number = e.window;
        return AXResult::success;
    }
    // Inside a batch the window must be found in the snapshot or read directly, so the answer
    // agrees with the batch's other reads.
    ServerWindow w;
    RootState root;
    const AXResult r = readWindow(e.window, w, root);
    if (r == AXResult::success)
        number = w.id;
    return r;
}

AXResult X11Accessibility::processIdentifier(const AXElement& e, qint32& pid)
{
    switch (e.kind) {
    // The system-wide element has no process.
    case AXElement::Kind::systemWide: return AXResult::illegalArgument;
    case AXElement::Kind::application:
        pid = e.pid;
        return AXResult::success;
    case AXElement::Kind::window:
    case AXElement::Kind::closeButton: {
        // A pid the element already carries is returned without a read.
        if (e.pid) {
            pid = e.pid;
            return AXResult::success;
        }
        ServerWindow w;
        RootState root;
        const AXResult r = readWindow(e.window, w, root);
        if (r != AXResult::success)
            return r;
        // A window that names no process, and whose owner the server could not report, gives
        // failure.
        if (!w.pid)
            return AXResult::failure;
        pid = w.pid;
        return AXResult::success;
    }
    }
    // Reached only for a kind value outside the switch.
    return AXResult::failure;
}

std::unique_ptr<AXObserver> X11Accessibility::createObserver(qint32 pid, AXObserverCallback callback)
{
    // The hub registers the callback and returns the id the observer then uses for every call.
    return std::make_unique<X11Observer>(m_hub, m_hub->addObserver(pid, std::move(callback)));
}

std::unique_ptr<AXReadBatch> X11Accessibility::beginReadBatch()
{
    // Inside an open batch on this thread the new batch is a nested one that does nothing.
    return std::make_unique<X11ReadBatch>(m_ctx);
}

} // namespace platform::x11
