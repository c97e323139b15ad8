/*
 * Holds the X11 state shared across threads, built once by create: the request connection, the
 * display name, this process's pid, the primary screen rectangle and a hidden window used to get
 * server timestamps. Separate mutexes guard four groups of state: event reading (serverTime,
 * drainEvents), Composite state (ensureComposite, releasePictures, pictureIsOwn), the icon cache
 * and the class map. Each group can therefore be used from any thread without blocking the others.
 * ensureComposite prefers a PictureWatch and falls back to automatic redirection on this
 * connection, while releasePictures only ends the former.
 */
#include "platform/x11/X11Context.h"

#include "platform/Logging.h"

#include <xcb/composite.h>
#include <xcb/randr.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace platform::x11 {
namespace {

// Follows RandR from the primary output to its CRTC. It falls back to the whole root screen when
// RandR is absent, no primary output is set, the output has no CRTC, a reply is missing or the
// CRTC has zero size. For example, a primary CRTC at 1920,0 sized 2560x1440 gives QRect(1920, 0,
// 2560, 1440).
QRect readPrimary(XConnection& x)
{
    const QRect whole(0, 0, x.screen()->width_in_pixels, x.screen()->height_in_pixels);
    xcb_connection_t* c = x.raw();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
    if (!ext || !ext->present)
        return whole;
    Reply<xcb_randr_get_output_primary_reply_t> primary(nullptr, &free);
    {
        // Each request needs an id from the previous reply, so the three lookups run one after
        // another.
        auto cookie = xcb_randr_get_output_primary(c, x.root());
        ReplyBatch batch(x);
        primary = batch.get<xcb_randr_get_output_primary_reply_t>(cookie);
    }
    if (!primary || primary->output == XCB_NONE)
        return whole;
    Reply<xcb_randr_get_output_info_reply_t> output(nullptr, &free);
    {
        auto cookie = xcb_randr_get_output_info(c, primary->output, XCB_CURRENT_TIME);
        ReplyBatch batch(x);
        output = batch.get<xcb_randr_get_output_info_reply_t>(cookie);
    }
    if (!output || output->crtc == XCB_NONE)
        return whole;
    auto cookie = xcb_randr_get_crtc_info(c, output->crtc, XCB_CURRENT_TIME);
    ReplyBatch batch(x);
    auto crtc = batch.get<xcb_randr_get_crtc_info_reply_t>(cookie);
    if (!crtc || crtc->width == 0 || crtc->height == 0)
        return whole;
    return QRect(crtc->x, crtc->y, crtc->width, crtc->height);
}

} // namespace

std::shared_ptr<X11Context> X11Context::create(const QByteArray& display, QString* error)
{
    auto x = XConnection::open(display, error);
    if (!x)
        return nullptr;
    std::shared_ptr<X11Context> ctx(new X11Context);
    ctx->m_x = std::move(x);
    ctx->m_display = display;
    ctx->m_ownPid = qint32(getpid());
    ctx->m_primary = readPrimary(*ctx->m_x);

    xcb_connection_t* c = ctx->m_x->raw();
    // Override-redirect keeps window managers from managing the window, and the property-change
    // mask lets serverTime receive the PropertyNotify that its own append causes.
    ctx->m_timeWindow = xcb_generate_id(c);
    const quint32 values[] = {1 /* override-redirect */, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, ctx->m_timeWindow, ctx->m_x->root(), -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    ctx->m_x->flush();
    return ctx;
}

X11Context::~X11Context()
{
    // A zero id means the window was never created.
    if (m_x && m_timeWindow)
        xcb_destroy_window(m_x->raw(), m_timeWindow);
}

xcb_timestamp_t X11Context::serverTime()
{
    std::lock_guard lock(m_eventMutex);
    xcb_connection_t* c = m_x->raw();
    // Appending zero elements leaves the property as it was, yet the server still sends a
    // PropertyNotify stamped with its current time.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, m_timeWindow, m_x->atoms().orbitTimestamp, XCB_ATOM_CARDINAL, 32,
                        0, nullptr);
    m_x->flush();
    XConnection::roundTrips()++;
    QDeadlineTimer deadline(kReplyTimeoutMs);
    const int fd = xcb_get_file_descriptor(c);
    while (!m_x->lost() && !deadline.hasExpired()) {
        // Every other event read while waiting is freed and lost, as drainEvents would discard it
        // anyway.
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
            Reply<xcb_generic_event_t> owned(ev, &free);
            // Masking with 0x7f clears the bit marking events sent by SendEvent, so those match
            // too.
            if ((ev->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                auto* p = reinterpret_cast<xcb_property_notify_event_t*>(ev);
                if (p->window == m_timeWindow)
                    return p->time;
            }
        }
        pollfd p{fd, POLLIN, 0};
        // Sleeps at most 5 ms per pass, so the deadline and the lost-connection check are tested
        // again often.
        poll(&p, 1, int(std::min<qint64>(deadline.remainingTime(), 5)));
    }
    // Reached when the connection is lost or the deadline passes with no matching event.
    return XCB_CURRENT_TIME;
}

void X11Context::sendRootMessage(xcb_window_t window, xcb_atom_t type, quint32 d0, quint32 d1, quint32 d2,
                                 quint32 d3, quint32 d4)
{
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = type;
    ev.data.data32[0] = d0;
    ev.data.data32[1] = d1;
    ev.data.data32[2] = d2;
    ev.data.data32[3] = d3;
    ev.data.data32[4] = d4;
    // Propagate is false and the substructure masks are set so that whoever selects them on the
    // root, such as the window manager, receives the message.
    xcb_send_event(m_x->raw(), 0, m_x->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ev));
    m_x->flush();
}

void X11Context::drainEvents()
{
    std::lock_guard lock(m_eventMutex);
    while (xcb_generic_event_t* ev = xcb_poll_for_event(m_x->raw()))
        free(ev);
}

bool X11Context::ensureComposite()
{
    std::lock_guard lock(m_compositeMutex);
    // Repeated calls return at once while Composite stays set up.
    if (m_composite)
        return true;
    xcb_connection_t* c = m_x->raw();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_composite_id);
    if (!ext || !ext->present)
        return false;
    {
        // Without a reply to the 0.4 version query, Composite counts as unavailable.
        auto cookie = xcb_composite_query_version(c, 0, 4);
        ReplyBatch batch(*m_x);
        if (!batch.get<xcb_composite_query_version_reply_t>(cookie))
            return false;
    }
    // The watch redirects on its own connection, noting what of each
    // picture the screen gave, and follows them from then on.
    if ((m_pictureWatch = PictureWatch::start(m_display))) {
        qCDebug(lcPlatform) << "picture watch started";
        m_composite = true;
        return true;
    }
    // Automatic redirection keeps every window's picture in its own
    // pixmap (also while covered) and leaves the screen as it was; any
    // number of clients may ask for it. Asking again is harmless.
    xcb_composite_redirect_subwindows(c, m_x->root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    m_x->flush();
    m_composite = true;
    return true;
}

void X11Context::releasePictures()
{
    std::lock_guard lock(m_compositeMutex);
    // Without the watch the redirection is this connection's, which costs
    // this process nothing while nobody asks.
    if (!m_pictureWatch)
        return;
    m_pictureWatch.reset();
    // Clearing the flag makes pictureIsOwn answer false until ensureComposite runs again.
    m_composite = false;
    qCDebug(lcPlatform) << "picture watch ended";
}

bool X11Context::pictureIsOwn(xcb_window_t top, const QRect& part)
{
    std::lock_guard lock(m_compositeMutex);
    if (!m_composite)
        return false; // released since the picture was asked for
    // With automatic redirection and no watch, every part counts as the window's own.
    return !m_pictureWatch || m_pictureWatch->isOwn(top, part);
}

std::optional<std::vector<QImage>> X11Context::cachedIcons(xcb_window_t window)
{
    std::lock_guard lock(m_iconMutex);
    auto it = m_icons.find(window);
    if (it == m_icons.end())
        return std::nullopt;
    // The optional holds a copy, so later cacheIcons or forgetIcons calls do not affect it.
    return it->second;
}

void X11Context::cacheIcons(xcb_window_t window, std::vector<QImage> icons)
{
    std::lock_guard lock(m_iconMutex);
    // Replaces any list cached earlier for the window.
    m_icons[window] = std::move(icons);
}

void X11Context::forgetIcons(xcb_window_t window)
{
    std::lock_guard lock(m_iconMutex);
    m_icons.erase(window);
}

void X11Context::setClassesRead(std::map<xcb_window_t, std::pair<QString, QString>> classes)
{
    std::lock_guard lock(m_classMutex);
    // Replaces the whole map, so windows missing from the new map yield nullopt afterwards.
    m_classes = std::move(classes);
}

std::optional<std::pair<QString, QString>> X11Context::classRead(xcb_window_t window)
{
    std::lock_guard lock(m_classMutex);
    const auto it = m_classes.find(window);
    if (it == m_classes.end())
        return std::nullopt;
    return it->second;
}

} // namespace platform::x11
