/*
 * Reads window manager and window state from the X server in few round trips: each reader first
 * sends all its requests and keeps their cookies, then opens one ReplyBatch and takes the replies,
 * so the requests of every window share one wait. Root properties (stacking, active window,
 * desktops) go through requestRoot and readRoot, each window through requestWindow and
 * readReplies, and a later X-Resource query fills in process ids that windows do not name. The
 * snapshot, single-window, existence and title readers build on these pairs, and the sheet helpers
 * resolve a modal dialog to the window it belongs to.
 */
#include "platform/x11/WindowReader.h"

#include <xcb/res.h>

#include <algorithm>
#include <deque>

namespace platform::x11 {
namespace {

// Cookies of the five root property requests, sent together and read later from one batch.
struct RootCookies {
    xcb_get_property_cookie_t stacking, clients, active, current, count;
};

// Only sends the requests and waits for nothing; readRoot takes the replies, so a caller can queue
// window requests behind these in the same batch.
RootCookies requestRoot(XConnection& x)
{
    const Atoms& a = x.atoms();
    return {requestProperty(x, x.root(), a.netClientListStacking, XCB_ATOM_WINDOW, 65536),
            requestProperty(x, x.root(), a.netClientList, XCB_ATOM_WINDOW, 65536),
            requestProperty(x, x.root(), a.netActiveWindow, XCB_ATOM_WINDOW, 1),
            requestProperty(x, x.root(), a.netCurrentDesktop, XCB_ATOM_CARDINAL, 1),
            requestProperty(x, x.root(), a.netNumberOfDesktops, XCB_ATOM_CARDINAL, 1)};
}

RootState readRoot(ReplyBatch& batch, const RootCookies& c)
{
    RootState root;
    auto stacking = batch.get<xcb_get_property_reply_t>(c.stacking);
    auto clients = batch.get<xcb_get_property_reply_t>(c.clients);
    auto active = batch.get<xcb_get_property_reply_t>(c.active);
    auto current = batch.get<xcb_get_property_reply_t>(c.current);
    auto count = batch.get<xcb_get_property_reply_t>(c.count);
    // A manager without the stacking list still lists its clients (in
    // mapping order, the best order it offers).
    std::vector<quint32> ids = cardinalsProperty(stacking.get());
    if (ids.empty())
        ids = cardinalsProperty(clients.get());
    for (quint32 w : ids)
        root.stacking.push_back(w);
    // A zero active window means none is active, so it is left unset rather than stored as window
    // 0.
    if (auto a = cardinalProperty(active.get()); a && *a != 0)
        root.active = *a;
    // A missing current desktop reads as desktop 0.
    root.currentDesktop = cardinalProperty(current.get()).value_or(0);
    // At least one desktop: a missing property gives 1, and a stored 0 is raised to 1 by the max.
    root.desktopCount = std::max<quint32>(1, cardinalProperty(count.get()).value_or(1));
    return root;
}

// Cookies of every request for one window, kept with its id so the reply side can fill
// ServerWindow::id.
struct WindowCookies {
    xcb_window_t id;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
    xcb_get_property_cookie_t pid, wmClass, netName, name, type, state, wmState, desktop, extents, transient,
        leader, opacity, strut, strutPartial;
};

WindowCookies requestWindow(XConnection& x, xcb_window_t w)
{
    const Atoms& a = x.atoms();
    xcb_connection_t* c = x.raw();
    WindowCookies k;
    k.id = w;
    k.attributes = xcb_get_window_attributes(c, w);
    k.geometry = xcb_get_geometry(c, w);
    // Translating the window's own origin (0, 0) into root coordinates gives the client area's
    // absolute top-left, which the geometry reply alone gives relative to the parent.
    k.position = xcb_translate_coordinates(c, w, x.root(), 0, 0);
    k.pid = requestProperty(x, w, a.netWmPid, XCB_ATOM_CARDINAL, 1);
    k.wmClass = requestProperty(x, w, XCB_ATOM_WM_CLASS, XCB_ATOM_ANY, 256);
    // Asked for any type: some clients (xdotool among them) write the EWMH
    // title as STRING rather than UTF8_STRING; textProperty decodes by type.
    k.netName = requestProperty(x, w, a.netWmName, XCB_ATOM_ANY, 1024);
    k.name = requestProperty(x, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 1024);
    k.type = requestProperty(x, w, a.netWmWindowType, XCB_ATOM_ATOM, 32);
    k.state = requestProperty(x, w, a.netWmState, XCB_ATOM_ATOM, 32);
    // WM_STATE is asked for with its own atom as type; its first value is the ICCCM state checked
    // in readReplies.
    k.wmState = requestProperty(x, w, a.wmState, a.wmState, 2);
    k.desktop = requestProperty(x, w, a.netWmDesktop, XCB_ATOM_CARDINAL, 1);
    k.extents = requestProperty(x, w, a.netFrameExtents, XCB_ATOM_CARDINAL, 4);
    k.transient = requestProperty(x, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
    k.leader = requestProperty(x, w, a.wmClientLeader, XCB_ATOM_WINDOW, 1);
    k.opacity = requestProperty(x, w, a.netWmWindowOpacity, XCB_ATOM_CARDINAL, 1);
    k.strut = requestProperty(x, w, a.netWmStrut, XCB_ATOM_CARDINAL, 4);
    k.strutPartial = requestProperty(x, w, a.netWmStrutPartial, XCB_ATOM_CARDINAL, 12);
    return k;
}

// Maps the EWMH type list to a WindowKind. Example: types [popup menu, normal] give other, since
// the popup type comes first and matches.
WindowKind kindOf(const Atoms& a, const std::vector<quint32>& types, bool transient)
{
    // The first type the window names that we know wins, as EWMH orders them
    // by preference.
    for (quint32 t : types) {
        if (t == a.typeNormal) return WindowKind::normal;
        if (t == a.typeDialog) return WindowKind::dialog;
        if (t == a.typeUtility) return WindowKind::utility;
        if (t == a.typeToolbar) return WindowKind::toolbar;
        if (t == a.typeMenu) return WindowKind::menu;
        if (t == a.typeSplash) return WindowKind::splash;
        if (t == a.typeDock) return WindowKind::dock;
        if (t == a.typeDesktop) return WindowKind::desktop;
        if (t == a.typeNotification) return WindowKind::notification;
        if (t == a.typeDropdownMenu || t == a.typePopupMenu || t == a.typeTooltip || t == a.typeCombo
            || t == a.typeDnd)
            return WindowKind::other;
    }
    // No known type: a transient window (WM_TRANSIENT_FOR set) is taken for a dialog, any other
    // for a normal window.
    return transient ? WindowKind::dialog : WindowKind::normal;
}

// Reads every reply of one window; absent when the window is gone.
std::optional<ServerWindow> readReplies(XConnection& x, ReplyBatch& batch, const WindowCookies& k,
                                        const RootState& root)
{
    const Atoms& a = x.atoms();
    // Every reply is taken before the check below, so a vanished window's remaining cookies are
    // still claimed from the batch.
    auto attributes = batch.get<xcb_get_window_attributes_reply_t>(k.attributes);
    auto geometry = batch.get<xcb_get_geometry_reply_t>(k.geometry);
    auto position = batch.get<xcb_translate_coordinates_reply_t>(k.position);
    auto pid = batch.get<xcb_get_property_reply_t>(k.pid);
    auto wmClass = batch.get<xcb_get_property_reply_t>(k.wmClass);
    auto netName = batch.get<xcb_get_property_reply_t>(k.netName);
    auto name = batch.get<xcb_get_property_reply_t>(k.name);
    auto type = batch.get<xcb_get_property_reply_t>(k.type);
    auto state = batch.get<xcb_get_property_reply_t>(k.state);
    auto wmState = batch.get<xcb_get_property_reply_t>(k.wmState);
    auto desktop = batch.get<xcb_get_property_reply_t>(k.desktop);
    auto extents = batch.get<xcb_get_property_reply_t>(k.extents);
    auto transient = batch.get<xcb_get_property_reply_t>(k.transient);
    auto leader = batch.get<xcb_get_property_reply_t>(k.leader);
    auto opacity = batch.get<xcb_get_property_reply_t>(k.opacity);
    auto strut = batch.get<xcb_get_property_reply_t>(k.strut);
    auto strutPartial = batch.get<xcb_get_property_reply_t>(k.strutPartial);
    if (!attributes || !geometry || !position)
        return std::nullopt; // BadWindow: it vanished between the list and the read

    ServerWindow w;
    w.id = k.id;
    // A missing _NET_WM_PID leaves pid 0, which readWindows and readWindow then try to fill from
    // the server's client records.
    w.pid = qint32(cardinalProperty(pid.get()).value_or(0));
    std::tie(w.instanceName, w.className) = classProperty(wmClass.get(), a);
    w.title = titleProperty(netName.get(), name.get(), a);
    w.transientFor = cardinalProperty(transient.get()).value_or(0);
    w.clientLeader = cardinalProperty(leader.get()).value_or(0);
    w.kind = kindOf(a, cardinalsProperty(type.get()), w.transientFor != 0);
    // Only the six known state atoms set flags; any other atom is ignored. _NET_WM_STATE_HIDDEN
    // and IconicState below both count as minimized.
    for (quint32 s : cardinalsProperty(state.get())) {
        if (s == a.netWmStateHidden) w.minimized = true;
        else if (s == a.netWmStateFullscreen) w.fullScreen = true;
        else if (s == a.netWmStateSkipTaskbar) w.skipTaskbar = true;
        else if (s == a.netWmStateAbove) w.above = true;
        else if (s == a.netWmStateBelow) w.below = true;
        else if (s == a.netWmStateModal) w.modal = true;
    }
    // A window reserves an edge when any value of either strut property is non-zero; missing or
    // empty properties add nothing.
    for (const auto* reserve : { strut.get(), strutPartial.get() })
        for (quint32 edge : cardinalsProperty(reserve))
            w.reservesEdge = w.reservesEdge || edge != 0;
    // A missing WM_STATE defaults to 1 (NormalState) and so does not minimize.
    if (cardinalProperty(wmState.get()).value_or(1) == 3 /* IconicState */)
        w.minimized = true;
    w.desktop = cardinalProperty(desktop.get());
    // Opacity is scaled from the full 32-bit range: 0xFFFFFFFF gives 1.0 and 0x80000000 about 0.5.
    // Without the property the field is left untouched.
    if (auto o = cardinalProperty(opacity.get()))
        w.opacity = double(*o) / double(0xFFFFFFFFu);
    w.mapped = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    // A window counts as on the current desktop when it names no desktop, names 0xFFFFFFFF (all
    // desktops in EWMH) or names the current one.
    const bool onDesktop = !w.desktop || *w.desktop == 0xFFFFFFFFu || *w.desktop == root.currentDesktop;
    w.onScreen = w.mapped && !w.minimized && onDesktop;
    w.client = QRect(position->dst_x, position->dst_y, geometry->width, geometry->height);
    const auto e = cardinalsProperty(extents.get()); // left, right, top, bottom
    // Frame extents widen the client rectangle on each side. Example: a client at (100, 50) sized
    // 800x600 with extents 2, 2, 30, 2 gives a frame at (98, 20) sized 804x632. Any other length,
    // none included, keeps the frame equal to the client.
    if (e.size() == 4)
        w.frame = w.client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
    else
        w.frame = w.client;
    return w;
}

// Windows that do not name their process: the server knows which local
// process opened the client's connection. One more round trip, only when
// such windows exist.
bool fillMissingPids(XConnection& x, const std::vector<ServerWindow*>& windows)
{
    // With nothing to ask or no X-Resource extension the pids stay 0, and this still counts as
    // success.
    if (windows.empty() || !x.hasResourceExtension())
        return true;
    std::vector<xcb_res_query_client_ids_cookie_t> cookies;
    // One query per window, all sent before the first reply is read, so they share one round trip.
    for (ServerWindow* w : windows) {
        const xcb_res_client_id_spec_t spec{w->id, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        cookies.push_back(xcb_res_query_client_ids(x.raw(), 1, &spec));
    }
    ReplyBatch batch(x);
    for (size_t i = 0; i < windows.size(); ++i) {
        auto owner = batch.get<xcb_res_query_client_ids_reply_t>(cookies[i]);
        // A window whose query got no reply keeps pid 0 while the others go on.
        if (!owner)
            continue;
        // Takes the value of any returned id whose mask includes the local client pid and that
        // carries at least one value; a later match overwrites an earlier one.
        for (auto it = xcb_res_query_client_ids_ids_iterator(owner.get()); it.rem; xcb_res_client_id_value_next(&it))
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
                && xcb_res_client_id_value_value_length(it.data) >= 1)
                windows[i]->pid = qint32(*xcb_res_client_id_value_value(it.data));
    }
    // Only a failed batch reports failure; windows still without a pid do not.
    return !batch.failed();
}

} // namespace

// Linear search by id; the pointer stays valid only while windows is not changed.
const ServerWindow* Snapshot::find(quint32 id) const
{
    auto it = std::find_if(windows.begin(), windows.end(), [id](const ServerWindow& w) { return w.id == id; });
    return it == windows.end() ? nullptr : &*it;
}

// Left out are windows of this process (ownPid), docks, desktop windows and windows asking to be
// skipped by the taskbar.
bool isListed(const ServerWindow& w, qint32 ownPid)
{
    return w.pid != ownPid && w.kind != WindowKind::dock && w.kind != WindowKind::desktop && !w.skipTaskbar;
}

std::optional<quint32> sheetOwnerIn(const Snapshot& snap, const ServerWindow& w, qint32 ownPid)
{
    // Only a modal window can be a sheet, so any other is answered without looking at owners.
    if (!w.modal)
        return std::nullopt;
    return sheetOwner(
        w, [&snap](quint32 id) { return snap.find(id); },
        [ownPid](const ServerWindow& owner) { return ownsButton(owner, ownPid); });
}

quint32 windowStandingFor(XConnection& x, quint32 id, qint32 ownPid)
{
    std::deque<ServerWindow> read; // keeps the windows it handed out in place
    // Looks a window up among those already read, else reads it alone with readWindow; a failed
    // display and a vanished window both give nullptr, so the owner chain stops there.
    const auto find = [&x, &read](quint32 wanted) -> const ServerWindow* {
        for (const ServerWindow& w : read)
            if (w.id == wanted)
                return &w;
        bool failed = false;
        auto w = readWindow(x, wanted, nullptr, failed);
        if (!w)
            return nullptr;
        read.push_back(std::move(*w));
        return &read.back();
    };
    const ServerWindow* window = find(id);
    // A window that cannot be read, or is not modal, stands for itself.
    if (!window || !window->modal)
        return id;
    // Owners are read as sheetOwner asks for them, each new one in its own round trip; when no
    // owner is found the answer is id.
    return sheetOwner(*window, find, [ownPid](const ServerWindow& owner) {
        return ownsButton(owner, ownPid);
    }).value_or(id);
}

std::optional<RootState> readRootState(XConnection& x)
{
    // The requests go out before the batch is opened, so the batch waits on all five at once.
    const RootCookies rc = requestRoot(x);
    ReplyBatch batch(x);
    RootState root = readRoot(batch, rc);
    // Whatever readRoot made of the replies is dropped when the display failed.
    if (batch.failed())
        return std::nullopt;
    return root;
}

std::vector<ServerWindow> readWindows(
    XConnection& x, const std::vector<xcb_window_t>& ids, const RootState& root, bool& failed)
{
    failed = false;
    std::vector<ServerWindow> windows;
    // No ids: no request, no round trip, and failed stays false.
    if (ids.empty())
        return windows;
    std::vector<WindowCookies> cookies;
    cookies.reserve(ids.size());
    // All requests of every window are sent before any reply is read; this keeps the read to one
    // round trip for any number of windows.
    for (xcb_window_t w : ids)
        cookies.push_back(requestWindow(x, w));
    ReplyBatch batch(x);
    for (const WindowCookies& k : cookies)
        if (auto w = readReplies(x, batch, k, root))
            windows.push_back(std::move(*w));
    failed = batch.failed();
    // On failure everything read is dropped rather than returned in part.
    if (failed)
        return {};
    // Pointers into windows stay valid because the vector is not resized after this point.
    std::vector<ServerWindow*> unnamed;
    for (ServerWindow& w : windows)
        if (w.pid == 0)
            unnamed.push_back(&w);
    failed = !fillMissingPids(x, unnamed);
    // A failed pid query also drops all windows.
    return failed ? std::vector<ServerWindow>() : windows;
}

bool windowExists(XConnection& x, quint32 id, bool& failed)
{
    // The attributes serve only to tell whether a reply comes back: none means the window does not
    // exist.
    const auto cookie = xcb_get_window_attributes(x.raw(), id);
    ReplyBatch batch(x);
    const auto attributes = batch.get<xcb_get_window_attributes_reply_t>(cookie);
    failed = batch.failed();
    return !failed && attributes;
}

std::optional<std::optional<QString>> readWindowTitle(XConnection& x, quint32 id, bool& failed)
{
    const Atoms& a = x.atoms();
    // Attributes are asked for alongside the two names only to tell a vanished window from one
    // without a title.
    const auto attributesCookie = xcb_get_window_attributes(x.raw(), id);
    const auto netNameCookie = requestProperty(x, id, a.netWmName, XCB_ATOM_ANY, 1024);
    const auto nameCookie = requestProperty(x, id, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 1024);
    ReplyBatch batch(x);
    const auto attributes = batch.get<xcb_get_window_attributes_reply_t>(attributesCookie);
    const auto netName = batch.get<xcb_get_property_reply_t>(netNameCookie);
    const auto name = batch.get<xcb_get_property_reply_t>(nameCookie);
    failed = batch.failed();
    if (failed || !attributes)
        return std::nullopt;
    return titleProperty(netName.get(), name.get(), a);
}

Snapshot readSnapshot(XConnection& x, qint32 /*ownPid*/)
{
    Snapshot snap;
    const std::optional<RootState> root = readRootState(x);
    // Without root state there is no window list, so a failed snapshot carries no windows.
    if (!root) {
        snap.failed = true;
        return snap;
    }
    snap.root = *root;
    // Windows are read in the root's stacking order, and readWindows sets the failed flag itself.
    snap.windows = readWindows(x, snap.root.stacking, snap.root, snap.failed);
    return snap;
}

std::optional<ServerWindow> readWindow(XConnection& x, quint32 id, RootState* root, bool& failed)
{
    // Root and window requests share one batch, so whether the window is on the current desktop is
    // judged against root state from the same round trip.
    const RootCookies rc = requestRoot(x);
    const WindowCookies k = requestWindow(x, id);
    ReplyBatch batch(x);
    RootState state = readRoot(batch, rc);
    auto w = readReplies(x, batch, k, state);
    failed = batch.failed();
    // The root state is handed back even when the display failed, holding whatever readRoot made
    // of the missing replies.
    if (root)
        *root = state;
    if (failed)
        return std::nullopt;
    // A window without a pid costs one more round trip to the X-Resource extension.
    if (w && w->pid == 0)
        failed = !fillMissingPids(x, {&*w});
    return failed ? std::nullopt : w;
}

} // namespace platform::x11
