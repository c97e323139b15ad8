#include "platform/x11/PictureWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <xcb/composite.h>
#include <xcb/damage.h>

namespace platform::x11 {

std::unique_ptr<PictureWatch> PictureWatch::start(const QByteArray& display)
{
    QString error;
    std::unique_ptr<XConnection> x = XConnection::open(display, &error);
    if (!x)
        return nullptr;
    xcb_connection_t* c = x->raw();
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present)
        return nullptr;
    {
        // The version the client speaks comes before any other request.
        auto cookie = xcb_damage_query_version(c, 1, 1);
        ReplyBatch batch(*x);
        if (!batch.get<xcb_damage_query_version_reply_t>(cookie))
            return nullptr;
    }
    std::unique_ptr<PictureWatch> watch(new PictureWatch);
    watch->m_damageNotify = quint8(damage->first_event + XCB_DAMAGE_NOTIFY);
    watch->m_x = std::move(x);
    const xcb_window_t root = watch->m_x->root();

    const xcb_query_extension_reply_t* composite = xcb_get_extension_data(c, &xcb_composite_id);
    if (!composite || !composite->present)
        return nullptr;
    {
        auto cookie = xcb_composite_query_version(c, 0, 4);
        ReplyBatch batch(*watch->m_x);
        if (!batch.get<xcb_composite_query_version_reply_t>(cookie))
            return nullptr;
    }
    // The windows as they stand, the pictures made from the screen as it
    // shows them, and every change after, with nothing between.
    xcb_grab_server(c);
    const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const std::vector<StackedWindow> stack = watch->stacked();
    const xcb_screen_t* screen = watch->m_x->screen();
    const std::map<quint32, QRegion> visible
        = visibleParts(stack, QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    // The managed clients, each in its frame.
    {
        auto cookie = requestProperty(
            *watch->m_x, root, watch->m_x->atoms().netClientList, XCB_ATOM_WINDOW, 1u << 16);
        std::vector<quint32> clients;
        {
            ReplyBatch batch(*watch->m_x);
            auto reply = batch.get<xcb_get_property_reply_t>(cookie);
            clients = cardinalsProperty(reply.get());
        }
        for (const quint32 client : clients) {
            watch->watchClient(client, true);
            if (const auto top = watch->topOf(client); top && top->top != client)
                watch->held(client, *top);
            else
                watch->watchClient(client, false);
        }
    }
    for (const StackedWindow& window : stack) {
        const auto holder = watch->m_clientOf.count(window.id)
            ? watch->m_holderOf.find(watch->m_clientOf[window.id])
            : watch->m_holderOf.end();
        const bool framed = holder != watch->m_holderOf.end();
        // A frame's state is kept in its client's coordinates.
        watch->m_pictures.standing(
            window.id, framed ? holder->second.size : window.frame.size(), window.viewable, framed);
        const QPoint offset = framed ? holder->second.offset : QPoint();
        const auto shown = visible.find(window.id);
        watch->m_pictures.redirected(
            window.id, shown != visible.end() ? shown->second.translated(-offset) : QRegion());
    }
    for (const StackedWindow& window : stack) {
        if (watch->m_pictures.settled(window.id))
            watch->unfollow(window.id);
        else
            watch->follow(window.id);
    }
    // Automatic redirection keeps every window's picture in its own pixmap
    // (also while covered) and leaves the screen as it was; any number of
    // clients may ask for it. It lasts as long as this connection.
    xcb_composite_redirect_subwindows(c, root, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_ungrab_server(c);
    watch->m_x->flush();

    // Read as they come on a thread of its own: a window is followed before
    // it draws however busy the application's thread is. It sleeps until the
    // server sends something or the watch ends.
    watch->m_wake = ::eventfd(0, EFD_CLOEXEC);
    PictureWatch* self = watch.get();
    watch->m_reader = std::thread([self] {
        pollfd fds[] { { xcb_get_file_descriptor(self->m_x->raw()), POLLIN, 0 },
            { self->m_wake, POLLIN, 0 } };
        while (!self->m_stopping.load()) {
            ::poll(fds, self->m_wake >= 0 ? 2 : 1, self->m_wake >= 0 ? -1 : 100);
            std::lock_guard lock(self->m_mutex);
            self->readEvents();
            if (xcb_connection_has_error(self->m_x->raw()))
                return;
        }
    });
    return watch;
}

PictureWatch::~PictureWatch()
{
    m_stopping = true;
    if (m_wake >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }
    if (m_reader.joinable())
        m_reader.join();
    if (m_wake >= 0)
        ::close(m_wake);
}

std::vector<StackedWindow> PictureWatch::stacked()
{
    xcb_connection_t* c = m_x->raw();
    std::vector<StackedWindow> stack;
    Reply<xcb_query_tree_reply_t> tree(nullptr, &free);
    {
        auto treeCookie = xcb_query_tree(c, m_x->root());
        ReplyBatch batch(*m_x);
        tree = batch.get<xcb_query_tree_reply_t>(treeCookie);
    }
    if (!tree)
        return stack;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    for (int i = 0; i < count; ++i) {
        attributes.push_back(xcb_get_window_attributes(c, children[i]));
        geometries.push_back(xcb_get_geometry(c, children[i]));
    }
    // The batch after its requests: it waits for them all at once.
    ReplyBatch batch(*m_x);
    for (int i = 0; i < count; ++i) {
        auto a = batch.get<xcb_get_window_attributes_reply_t>(attributes[size_t(i)]);
        auto g = batch.get<xcb_get_geometry_reply_t>(geometries[size_t(i)]);
        if (!a || !g || a->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        const int border = g->border_width;
        stack.push_back({ children[i], QRect(g->x + border, g->y + border, g->width, g->height),
            a->map_state == XCB_MAP_STATE_VIEWABLE });
    }
    return stack;
}

std::optional<PictureWatch::Holder> PictureWatch::topOf(xcb_window_t window)
{
    xcb_connection_t* c = m_x->raw();
    const xcb_window_t root = m_x->root();
    xcb_window_t top = window;
    for (int depth = 0; depth < 8; ++depth) {
        auto cookie = xcb_query_tree(c, top);
        ReplyBatch batch(*m_x);
        auto tree = batch.get<xcb_query_tree_reply_t>(cookie);
        if (!tree)
            return std::nullopt;
        if (tree->parent == root || tree->parent == XCB_NONE)
            break;
        top = tree->parent;
    }
    auto placeCookie = xcb_translate_coordinates(c, window, top, 0, 0);
    auto geometryCookie = xcb_get_geometry(c, window);
    ReplyBatch batch(*m_x);
    auto place = batch.get<xcb_translate_coordinates_reply_t>(placeCookie);
    auto geometry = batch.get<xcb_get_geometry_reply_t>(geometryCookie);
    if (!place || !geometry)
        return std::nullopt;
    return Holder { top, QPoint(place->dst_x, place->dst_y), QSize(geometry->width, geometry->height) };
}

void PictureWatch::watchClient(xcb_window_t client, bool on)
{
    const quint32 mask = on ? XCB_EVENT_MASK_STRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_x->raw(), client, XCB_CW_EVENT_MASK, &mask);
}

void PictureWatch::followDrawable(xcb_window_t window)
{
    if (m_damage.count(window))
        return;
    xcb_connection_t* c = m_x->raw();
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    // Each drawing reported by itself, in order with the structure events.
    const xcb_void_cookie_t made
        = xcb_damage_create(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // Of a window already shown, DAMAGE at once reports all it shows, under
    // the creating request's sequence; the request after it tells that report
    // from the drawing that follows.
    xcb_no_operation(c);
    m_damage[window] = damage;
    m_madeAt[damage] = made.sequence;
}

void PictureWatch::unfollowDrawable(xcb_window_t window)
{
    const auto it = m_damage.find(window);
    if (it != m_damage.end()) {
        xcb_damage_destroy(m_x->raw(), it->second);
        m_madeAt.erase(it->second);
        m_damage.erase(it);
    }
}

void PictureWatch::follow(xcb_window_t top)
{
    const auto client = m_clientOf.find(top);
    followDrawable(client != m_clientOf.end() ? client->second : top);
}

void PictureWatch::unfollow(xcb_window_t top)
{
    const auto client = m_clientOf.find(top);
    unfollowDrawable(client != m_clientOf.end() ? client->second : top);
}

void PictureWatch::held(xcb_window_t client, const Holder& place)
{
    // What the frame reports of itself is no longer asked: the client's
    // reports tell what was drawn.
    if (!m_clientOf.count(place.top))
        unfollowDrawable(place.top);
    m_holderOf[client] = place;
    m_clientOf[place.top] = client;
    m_pictures.holds(place.top, place.size);
    if (!m_pictures.settled(place.top))
        followDrawable(client);
}

void PictureWatch::forgetTop(xcb_window_t top)
{
    // The server freed the Damage objects of the windows it destroyed (a
    // frame goes with its client, or after it).
    const auto forgetDamage = [this](quint32 window) {
        if (const auto it = m_damage.find(window); it != m_damage.end()) {
            m_madeAt.erase(it->second);
            m_damage.erase(it);
        }
    };
    forgetDamage(top);
    const auto client = m_clientOf.find(top);
    if (client != m_clientOf.end()) {
        forgetDamage(client->second);
        m_holderOf.erase(client->second);
        m_clientOf.erase(client);
    }
    m_pictures.forget(top);
}

void PictureWatch::readEvents()
{
    xcb_connection_t* c = m_x->raw();
    const xcb_window_t root = m_x->root();
    while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
        const Reply<xcb_generic_event_t> event = owned(raw);
        const quint8 type = event->response_type & 0x7f;
        if (type == m_damageNotify) {
            const auto* e = reinterpret_cast<const xcb_damage_notify_event_t*>(raw);
            const QRect area(e->area.x, e->area.y, e->area.width, e->area.height);
            xcb_window_t top = e->drawable;
            if (const auto holder = m_holderOf.find(e->drawable); holder != m_holderOf.end())
                top = holder->second.top;
            else if (m_clientOf.count(e->drawable))
                continue; // a frame's own report, asked before its client was known
            if (const auto made = m_madeAt.find(e->damage); made != m_madeAt.end()) {
                if (event->full_sequence == made->second) {
                    // All the window showed as it began to be followed: the
                    // server showed it before this thread heard of it, and
                    // nothing was drawn now.
                    m_pictures.followedWhileShown(top);
                    continue;
                }
                m_madeAt.erase(made); // all later reports are drawing
            }
            m_pictures.drawn(top, area);
            if (m_pictures.settled(top))
                unfollow(top);
            continue;
        }
        switch (type) {
        case XCB_CREATE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(raw);
            if (e->parent != root)
                break;
            m_pictures.created(e->window, QSize(e->width, e->height));
            followDrawable(e->window);
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(raw);
            forgetTop(e->window);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(raw);
            if (e->event != root)
                break; // a held client's own copy of what the root tells
            if (e->parent != root) {
                // A window of the root taken into a frame: the frame's client.
                // Its size is followed from before it is read, so no change
                // goes unseen.
                m_pictures.forget(e->window);
                watchClient(e->window, true);
                if (const auto top = topOf(e->window); top && top->top != e->window) {
                    held(e->window, *top);
                } else {
                    watchClient(e->window, false);
                    unfollowDrawable(e->window);
                }
            } else {
                // Given back to the root (its manager let it go): a window of
                // its own again, not known to be drawn until shown anew.
                if (const auto holder = m_holderOf.find(e->window); holder != m_holderOf.end()) {
                    m_clientOf.erase(holder->second.top);
                    m_holderOf.erase(holder);
                    watchClient(e->window, false);
                }
                m_pictures.created(e->window, QSize());
                followDrawable(e->window);
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(raw);
            if (e->event != root)
                break;
            // A frame's new picture is reported on the frame alone; a window
            // without a frame reports it on itself, before its drawing.
            m_pictures.mapped(e->window, !m_clientOf.count(e->window));
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(raw);
            if (e->event != root)
                break;
            m_pictures.unmapped(e->window);
            // Followed again before it is shown again: nothing it draws then
            // goes unseen.
            follow(e->window);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(raw);
            if (const auto holder = m_holderOf.find(e->window);
                e->event == e->window && holder != m_holderOf.end()) {
                const quint32 top = holder->second.top;
                m_pictures.clientResized(top, QSize(e->width, e->height));
                if (m_pictures.known(top) && !m_pictures.settled(top))
                    follow(top);
                break;
            }
            if (e->event != root || !m_pictures.known(e->window))
                break;
            m_pictures.resized(e->window, QSize(e->width, e->height), !m_clientOf.count(e->window));
            if (!m_pictures.settled(e->window))
                follow(e->window);
            break;
        }
        default:
            break; // errors of requests about windows already gone
        }
    }
    m_x->flush();
}

bool PictureWatch::isOwn(quint32 window, const QRect& part)
{
    std::lock_guard lock(m_mutex);
    {
        // Every event sent before this answer is in (the batch's own round
        // trip), then read.
        ReplyBatch batch(*m_x);
        if (batch.failed())
            return false;
    }
    readEvents();
    // A frame's state is kept in its client's coordinates.
    return m_pictures.isOwn(window, m_clientOf.count(window) ? QRect(QPoint(), part.size()) : part);
}

} // namespace platform::x11
