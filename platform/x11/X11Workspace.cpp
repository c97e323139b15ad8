#include "platform/x11/X11Workspace.h"

#include "platform/AppIdentity.h"
#include "platform/DesktopEntryWatch.h"
#include "platform/Logging.h"
#include "platform/x11/WindowReader.h"
#include "platform/x11/X11Accessibility.h"
#include "platform/x11/X11EndRequests.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <set>
#include <unistd.h>

namespace platform::x11 {
namespace {

bool alive(qint32 pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

WindowIdentityFacts identityFacts(const ServerWindow& w)
{
    return { w.id, w.instanceName, w.className, w.clientLeader, w.transientFor, w.modal };
}

// The windows of `pid` in a snapshot that show it on the bar, bottom to top:
// what names it and what it is drawn from.
std::vector<WindowIdentityFacts> windowsOf(const Snapshot& snap, qint32 pid, qint32 ownPid)
{
    const auto find = [&snap](quint32 id) { return snap.find(id); };
    std::vector<WindowIdentityFacts> out;
    for (const ServerWindow& w : snap.windows)
        if (w.pid == pid && showsApplication(w, ownPid, find))
            out.push_back(identityFacts(w));
    return out;
}

// A window of a program that may yet come to show it: one the list will
// show once it has a title, stops being modal or is no longer transient for
// a window with a button.
bool mayShowApplication(const ServerWindow& w, qint32 ownPid)
{
    return w.pid > 0 && w.pid != ownPid && (w.kind == WindowKind::normal || w.kind == WindowKind::dialog)
        && !w.skipTaskbar;
}

} // namespace

X11Workspace::X11Workspace(std::shared_ptr<X11Context> ctx)
    : m_ctx(std::move(ctx))
{
    QString error;
    m_events = XConnection::open(m_ctx->display(), &error);
    if (!m_events) {
        qCWarning(lcPlatform) << "launch and quit notices are off:" << error;
        return;
    }
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_events->raw(), m_events->root(), XCB_CW_EVENT_MASK, &mask);
    m_events->flush();
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_events->raw()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Workspace::readEvents);
    // The applications already running are known, not launched. Naming them
    // reads every desktop entry on the system; that waits until a name is
    // asked for, after the bar is on the screen.
    if (auto apps = listedApplications(Naming::later))
        m_known = std::move(*apps);
    m_entryWatch = new DesktopEntryWatch(DesktopEntryIndex::xdgDataDirs(), this);
    connect(m_entryWatch, &DesktopEntryWatch::entriesChanged, this, &X11Workspace::entriesChanged);
}

X11Workspace::~X11Workspace()
{
    delete m_notifier; // before the connection closes its socket
    m_notifier = nullptr;
}

void X11Workspace::readEvents()
{
    bool clientsChanged = false;
    const auto& a = m_events->atoms();
    while (xcb_generic_event_t* ev = xcb_poll_for_event(m_events->raw())) {
        Reply<xcb_generic_event_t> owned(ev, &free);
        if ((ev->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            continue;
        auto* p = reinterpret_cast<xcb_property_notify_event_t*>(ev);
        if (p->window == m_events->root()) {
            if (p->atom == a.netClientList)
                clientsChanged = true;
            continue;
        }
        // A window that did not show its program yet: what could make it
        // show it is read again. It stays followed until the reading finds
        // that it shows its program.
        const bool telling = p->atom == XCB_ATOM_WM_NAME || p->atom == a.netWmName || p->atom == a.netWmState
            || p->atom == XCB_ATOM_WM_TRANSIENT_FOR || p->atom == a.netWmPid || p->atom == a.netWmWindowType;
        if (telling && m_pending.contains(p->window)) {
            m_windowFacts.erase(p->window);
            clientsChanged = true;
        }
    }
    if (m_events->lost() && m_notifier->isEnabled()) {
        m_notifier->setEnabled(false);
        qCWarning(lcPlatform) << "the X connection of the launch and quit notices is lost";
        connectionBroke("the launch and quit notices");
    }
    if (clientsChanged)
        update();
}

RunningApplication X11Workspace::identify(qint32 pid, std::vector<WindowIdentityFacts> windows)
{
    // By id: raising a window changes nothing here.
    std::sort(windows.begin(), windows.end(),
        [](const WindowIdentityFacts& a, const WindowIdentityFacts& b) { return a.window < b.window; });
    // A window's class may change while it is managed: an office suite's
    // frame carries the suite's generic class until its document has loaded,
    // and its start center becomes the window of the document opened from it.
    if (auto it = m_identities.find(pid); it != m_identities.end() && it->second.windows == windows)
        return it->second.app;
    if (!m_index)
        m_index = DesktopEntryIndex::scan(DesktopEntryIndex::xdgDataDirs());

    RunningApplication app;
    app.processIdentifier = pid;
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!exe.isEmpty())
        app.executableURL = exe;
    const ProcessIdentity identity = resolveProcessIdentity(windows, processCommandLine(pid), *m_index);
    app.windowClass = identity.fallbackName;
    if (app.windowClass.isEmpty() && !windows.empty())
        app.windowClass = windows.front().wmClass;
    if (const auto& entry = identity.entry) {
        app.localizedName = entry->name;
        app.bundleIdentifier = entry->id;
        app.bundleURL = entry->path;
        app.iconName = entry->icon;
        app.iconFromEntry = !app.iconName.isEmpty();
    }
    for (const WindowEntry& w : identity.windows) {
        if (w.entry && (!identity.entry || w.entry->id != identity.entry->id) && !w.entry->icon.isEmpty())
            app.windowsOfOtherEntries.append({ w.window, w.entry->id, w.entry->name, w.entry->icon });
    }
    if (app.localizedName.isEmpty())
        app.localizedName
            = !identity.fallbackName.isEmpty() ? identity.fallbackName : QFileInfo(exe).fileName();
    // A process that shows nothing but dialogs has only their class to
    // look an icon up by (never to be named by).
    if (app.iconName.isEmpty())
        app.iconName = app.windowClass.toLower();
    if (const auto it = m_identities.find(pid);
        it != m_identities.end() && it->second.app.localizedName != app.localizedName)
        qCInfo(lcPlatform) << "process" << pid << "is now named" << app.localizedName << "after"
                           << it->second.app.localizedName;
    m_identities[pid] = { windows, app };
    return app;
}

void X11Workspace::entriesChanged()
{
    qCInfo(lcPlatform) << "the desktop entries changed: the applications are named again";
    m_index.reset();
    m_identities.clear();
    DesktopEntryIndex::forgetSystem();
    emit applicationEntriesChanged();
}

std::vector<RunningApplication> X11Workspace::fromSnapshot(const Snapshot& snap)
{
    std::vector<RunningApplication> apps;
    std::map<xcb_window_t, std::pair<QString, QString>> classes;
    const auto find = [&snap](quint32 id) { return snap.find(id); };
    for (const ServerWindow& w : snap.windows) {
        if (!showsApplication(w, m_ctx->ownPid(), find))
            continue;
        classes[w.id] = { w.instanceName, w.className };
        // The launch and quit notices read a window once; what the snapshot
        // read now is newer.
        if (const auto facts = m_windowFacts.find(w.id);
            facts != m_windowFacts.end() && facts->second.pid == w.pid)
            facts->second = w;
        const bool seen = std::any_of(apps.begin(), apps.end(),
                                      [&](const RunningApplication& a) { return a.processIdentifier == w.pid; });
        if (!seen && alive(w.pid))
            apps.push_back(identify(w.pid, windowsOf(snap, w.pid, m_ctx->ownPid())));
    }
    m_ctx->setClassesRead(std::move(classes));
    return apps;
}

std::optional<std::vector<RunningApplication>> X11Workspace::listedApplications(Naming naming)
{
    // A window's process, class and type do not change while it is managed,
    // so a change of the client list reads the list and the new windows
    // only: one window's worth of requests instead of every window's.
    const std::optional<RootState> root = readRootState(m_ctx->x());
    if (!root)
        return std::nullopt;
    std::vector<xcb_window_t> unseen;
    for (xcb_window_t id : root->stacking)
        if (!m_windowFacts.contains(id))
            unseen.push_back(id);
    bool failed = false;
    const std::vector<ServerWindow> read = readWindows(m_ctx->x(), unseen, *root, failed);
    if (failed)
        return std::nullopt;
    std::map<quint32, ServerWindow> unnamed; // asked again next time: the process may be named later
    for (const ServerWindow& w : read)
        (w.pid > 0 ? m_windowFacts : unnamed)[w.id] = w;
    // Windows no longer listed are forgotten (an id may be reused).
    const auto listed = [&](quint32 id) {
        return std::find(root->stacking.begin(), root->stacking.end(), id) != root->stacking.end();
    };
    std::erase_if(m_windowFacts, [&](const auto& entry) { return !listed(entry.first); });
    std::erase_if(m_pending, [&](quint32 id) { return !listed(id); });
    std::vector<RunningApplication> apps;
    auto factsOf = [&](quint32 id) -> const ServerWindow* {
        for (const auto* facts : { &m_windowFacts, &unnamed })
            if (const auto it = facts->find(id); it != facts->end())
                return &it->second;
        return nullptr;
    };
    const qint32 ownPid = m_ctx->ownPid();
    std::set<quint32> shows;
    for (xcb_window_t id : root->stacking) {
        const ServerWindow* w = factsOf(id);
        if (!w)
            continue; // vanished while being read
        const bool showing = showsApplication(*w, ownPid, factsOf);
        if (showing)
            shows.insert(id);
        const bool follow = !showing && mayShowApplication(*w, ownPid);
        if (follow ? m_pending.insert(id).second : m_pending.erase(id) > 0)
            watchForShowing(id, follow);
    }
    auto windowsOfPid = [&](qint32 pid) {
        std::vector<WindowIdentityFacts> windows;
        for (xcb_window_t id : root->stacking)
            if (const ServerWindow* w = factsOf(id); w && w->pid == pid && shows.contains(id))
                windows.push_back(identityFacts(*w));
        return windows;
    };
    for (xcb_window_t id : root->stacking) {
        if (!shows.contains(id))
            continue; // no window of an application the user sees
        const ServerWindow* facts = factsOf(id);
        const qint32 pid = facts->pid;
        const bool seen = std::any_of(
            apps.begin(), apps.end(), [pid](const RunningApplication& a) { return a.processIdentifier == pid; });
        if (!seen && alive(pid)) {
            if (naming == Naming::now) {
                apps.push_back(identify(pid, windowsOfPid(pid)));
            } else {
                RunningApplication unnamedApp;
                unnamedApp.processIdentifier = pid;
                unnamedApp.windowClass = facts->className;
                apps.push_back(std::move(unnamedApp));
                m_unnamed[pid] = windowsOfPid(pid);
            }
        }
    }
    return apps;
}

void X11Workspace::watchForShowing(quint32 window, bool on)
{
    // Only windows that do not show their program yet are followed, so a
    // title that changes all the time elsewhere wakes nothing here.
    const quint32 mask = on ? XCB_EVENT_MASK_PROPERTY_CHANGE : 0;
    xcb_change_window_attributes(m_events->raw(), window, XCB_CW_EVENT_MASK, &mask);
    m_events->flush();
}

void X11Workspace::update()
{
    const std::optional<std::vector<RunningApplication>> listed = listedApplications();
    if (!listed)
        return; // nothing is known; keep what we had
    const std::vector<RunningApplication>& now = *listed;
    auto has = [](const std::vector<RunningApplication>& list, qint32 pid) {
        return std::any_of(list.begin(), list.end(), [pid](const RunningApplication& a) { return a.processIdentifier == pid; });
    };
    std::vector<RunningApplication> launched, terminated;
    for (const RunningApplication& a : now)
        if (!has(m_known, a.processIdentifier))
            launched.push_back(a);
    for (const RunningApplication& a : m_known)
        if (!has(now, a.processIdentifier))
            terminated.push_back(a);
    std::erase_if(m_known, [&](const RunningApplication& a) { return !has(now, a.processIdentifier); });
    for (const RunningApplication& a : launched)
        m_known.push_back(a);
    for (RunningApplication a : terminated) {
        if (const auto unnamed = m_unnamed.find(a.processIdentifier); unnamed != m_unnamed.end()) {
            a = identify(a.processIdentifier, unnamed->second);
            m_unnamed.erase(unnamed);
        }
        m_identities.erase(a.processIdentifier); // a pid may come back as another program
        a.isTerminated = !alive(a.processIdentifier);
        emit applicationTerminated(a);
    }
    for (const RunningApplication& a : launched)
        emit applicationLaunched(a);
}

QList<RunningApplication> X11Workspace::runningApplications()
{
    std::optional<Snapshot> local;
    const Snapshot& snap = *batchedSnapshot(m_ctx, local);
    if (snap.failed)
        return {};
    const std::vector<RunningApplication> now = fromSnapshot(snap);
    QList<RunningApplication> ordered;
    // Known applications keep their first-seen place; new ones follow.
    for (const RunningApplication& k : m_known)
        for (const RunningApplication& a : now)
            if (a.processIdentifier == k.processIdentifier)
                ordered.append(a);
    for (const RunningApplication& a : now)
        if (std::none_of(ordered.begin(), ordered.end(),
                         [&](const RunningApplication& o) { return o.processIdentifier == a.processIdentifier; }))
            ordered.append(a);
    return ordered;
}

std::optional<RunningApplication> X11Workspace::frontmostApplication()
{
    const Snapshot snap = readSnapshot(m_ctx->x(), m_ctx->ownPid());
    if (snap.failed || !snap.root.active)
        return std::nullopt;
    const ServerWindow* w = snap.find(*snap.root.active);
    // A modal dialog in front is part of its window, whichever process shows it.
    if (w)
        if (const auto owner = sheetOwnerIn(snap, *w, m_ctx->ownPid()))
            w = snap.find(*owner);
    if (!w || w->pid <= 0)
        return std::nullopt;
    if (w->pid == m_ctx->ownPid())
        return currentApplication();
    return identify(w->pid, windowsOf(snap, w->pid, m_ctx->ownPid()));
}

RunningApplication X11Workspace::currentApplication()
{
    RunningApplication self;
    self.processIdentifier = m_ctx->ownPid();
    self.localizedName = QStringLiteral("orbitShelf");
    self.bundleIdentifier = QStringLiteral("orbitShelf.desktop");
    self.executableURL = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    self.iconName = QStringLiteral("orbitShelf");
    self.windowClass = QStringLiteral("orbitShelf");
    self.activationPolicy = ActivationPolicy::accessory;
    return self;
}

} // namespace platform::x11
