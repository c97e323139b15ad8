/*
 * Opens its own xcb connection or wraps Qt's, interns the fixed atom set into Atoms by position,
 * and waits for replies by polling against a deadline rather than blocking. ReplyBatch sends one
 * extra request after a batch and waits for its reply. Because the server answers in order, every
 * earlier reply is then queued, and get() reads them against the same deadline. The property
 * helpers turn get_property replies into text, cardinals and WM_CLASS pairs. They give absent or
 * empty results for null, missing or wrongly formatted replies. Round trips are counted per
 * calling thread.
 */
#include "platform/x11/XConnection.h"

#include <QGuiApplication>
#include <QList>

#include <xcb/res.h>
#include <xcb/shape.h>
#include <xcb/xcbext.h>

#include <poll.h>

#include <algorithm>
#include <cstring>

namespace platform::x11 {

quint64& XConnection::roundTrips()
{
    // Each thread has its own counter, and returning a reference lets callers increment it in
    // place.
    thread_local quint64 count = 0;
    return count;
}

std::unique_ptr<XConnection> XConnection::open(const QByteArray& display, QString* error)
{
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<XConnection> x(new XConnection);
    int screenNumber = 0;
    // An empty display passes null, so xcb reads DISPLAY itself; screenNumber receives the screen
    // the display string names.
    x->m_c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    if (xcb_connection_has_error(x->m_c)) {
        if (error) {
            // With no display given, the message names DISPLAY's value; when that is empty too, it
            // says DISPLAY is not set.
            const QByteArray shown = display.isEmpty() ? qgetenv("DISPLAY") : display;
            *error = shown.isEmpty()
                ? QStringLiteral("orbitShelf needs an X11 display, and DISPLAY is not set.")
                : QStringLiteral("orbitShelf cannot connect to the X11 display \"%1\".").arg(QString::fromLocal8Bit(shown));
        }
        return nullptr;
    }
    // On a failed setUp the returned null destroys the wrapper, and m_owned being true makes it
    // disconnect.
    if (!x->setUp(screenNumber)) {
        if (error)
            *error = QStringLiteral("The X11 display does not answer.");
        return nullptr;
    }
    return x;
}

XConnection* XConnection::ofApplication()
{
    // Both a missing application and a non-X11 application give a null connection here.
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    // The wrapper is shared across calls, and the lock guards it.
    static std::mutex mutex;
    static std::unique_ptr<XConnection> borrowed;
    std::lock_guard lock(mutex);
    // Dropping the old wrapper here means a later call with a new connection builds a fresh one
    // instead of reusing a stale one.
    if (!c) {
        borrowed.reset();
        return nullptr;
    }
    // Reusing the wrapper for the same connection avoids setUp's intern round trip.
    if (borrowed && borrowed->m_c == c)
        return borrowed.get();
    borrowed.reset(new XConnection);
    borrowed->m_c = c;
    // Not owned, so the destructor leaves Qt's connection open.
    borrowed->m_owned = false;
    // The application's windows live on the first screen, as Qt opens it.
    if (!borrowed->setUp(0))
        borrowed.reset();
    return borrowed.get();
}

bool XConnection::setUp(int screenNumber)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    // Walks the roots to the requested screen, e.g. screenNumber 1 takes one step from the first
    // root.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    m_screen = it.data;
    m_root = it.data->root;
    // Slots are filled by position through a pointer cast, so this order must match the field
    // order of Atoms. The static_assert checks only the count. For example, names[5] lands in the
    // sixth field, netWmPid.
    static const char* const names[] = {
        "_NET_CLIENT_LIST",
        "_NET_CLIENT_LIST_STACKING",
        "_NET_ACTIVE_WINDOW",
        "_NET_CURRENT_DESKTOP",
        "_NET_NUMBER_OF_DESKTOPS",
        "_NET_WM_PID",
        "_NET_WM_NAME",
        "UTF8_STRING",
        "_NET_WM_WINDOW_TYPE",
        "_NET_WM_STATE",
        "_NET_WM_DESKTOP",
        "_NET_FRAME_EXTENTS",
        "_NET_WM_WINDOW_OPACITY",
        "_NET_MOVERESIZE_WINDOW",
        "_NET_CLOSE_WINDOW",
        "_NET_WM_STATE_HIDDEN",
        "_NET_WM_STATE_FULLSCREEN",
        "_NET_WM_STATE_SKIP_TASKBAR",
        "_NET_WM_STATE_ABOVE",
        "_NET_WM_STATE_BELOW",
        "_NET_WM_STATE_MODAL",
        "WM_STATE",
        "WM_CHANGE_STATE",
        "WM_TRANSIENT_FOR",
        "_NET_WM_WINDOW_TYPE_NORMAL",
        "_NET_WM_WINDOW_TYPE_DIALOG",
        "_NET_WM_WINDOW_TYPE_UTILITY",
        "_NET_WM_WINDOW_TYPE_TOOLBAR",
        "_NET_WM_WINDOW_TYPE_MENU",
        "_NET_WM_WINDOW_TYPE_SPLASH",
        "_NET_WM_WINDOW_TYPE_DOCK",
        "_NET_WM_WINDOW_TYPE_DESKTOP",
        "_NET_WM_WINDOW_TYPE_NOTIFICATION",
        "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
        "_NET_WM_WINDOW_TYPE_POPUP_MENU",
        "_NET_WM_WINDOW_TYPE_TOOLTIP",
        "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_WINDOW_TYPE_DND",
        "COMPOUND_TEXT",
        "TEXT",
        "_ORBITSHELF_TIMESTAMP",
        "_NET_WM_ICON",
        "_NET_WM_STRUT",
        "_NET_WM_STRUT_PARTIAL",
        "WM_CLIENT_LEADER",
    };
    constexpr size_t count = sizeof(names) / sizeof(names[0]);
    static_assert(count == sizeof(Atoms) / sizeof(xcb_atom_t));
    // All intern requests go out before the batch waits, so the whole set costs one round trip.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char* n : names)
        cookies.push_back(xcb_intern_atom(m_c, 0, uint16_t(strlen(n)), n));
    xcb_atom_t* atomSlots = reinterpret_cast<xcb_atom_t*>(&m_atoms);
    ReplyBatch batch(*this);
    for (size_t i = 0; i < count; ++i) {
        auto r = batch.get<xcb_intern_atom_reply_t>(cookies[i]);
        // A null reply, from an X error or a failed batch, leaves XCB_ATOM_NONE in that slot.
        atomSlots[i] = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    // Once the batch failed, later replies were discarded, so the atoms cannot be trusted and
    // setUp reports failure.
    if (batch.failed())
        return false;
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(m_c, &xcb_res_id);
    m_hasResource = res && res->present;
    return true;
}

XConnection::~XConnection()
{
    if (m_c && m_owned)
        xcb_disconnect(m_c);
}

xcb_atom_t XConnection::atom(std::string_view name)
{
    // Goes through the shared cache, so a known name costs no round trip.
    return internAtoms({ name }).front();
}

std::vector<xcb_atom_t> XConnection::internAtoms(std::initializer_list<std::string_view> names)
{
    // Every slot starts as NONE. Cached names are filled under the lock, and the lock is dropped
    // while requests are sent and awaited.
    std::vector<xcb_atom_t> atoms(names.size(), XCB_ATOM_NONE);
    std::vector<size_t> unknown;
    {
        std::lock_guard lock(m_atomMutex);
        size_t i = 0;
        for (std::string_view name : names) {
            const auto known = m_atomCache.find(std::string(name));
            if (known != m_atomCache.end())
                atoms[i] = known->second;
            else
                unknown.push_back(i);
            ++i;
        }
    }
    if (unknown.empty())
        return atoms;
    // An initializer_list is one contiguous array, so names can be indexed by the positions saved
    // in unknown.
    const std::string_view* given = names.begin();
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (size_t i : unknown)
        cookies.push_back(xcb_intern_atom(m_c, 0, uint16_t(given[i].size()), given[i].data()));
    ReplyBatch batch(*this);
    std::lock_guard lock(m_atomMutex);
    for (size_t k = 0; k < unknown.size(); ++k) {
        auto r = batch.get<xcb_intern_atom_reply_t>(cookies[k]);
        // NONE is never cached, so a name that failed is asked for again next time.
        if (!r || r->atom == XCB_ATOM_NONE)
            continue;
        atoms[unknown[k]] = r->atom;
        // Two threads missing the same name may both intern it; emplace keeps the first entry, and
        // both hold the same atom.
        m_atomCache.emplace(std::string(given[unknown[k]]), r->atom);
    }
    return atoms;
}

void* XConnection::waitReply(unsigned int sequence, const QDeadlineTimer& deadline, bool& failed)
{
    failed = false;
    const int fd = xcb_get_file_descriptor(m_c);
    while (true) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // A nonzero return means the request is answered. An X error is freed here and leaves
        // reply null, with failed still false.
        if (xcb_poll_for_reply(m_c, sequence, &reply, &error)) {
            if (error)
                free(error);
            return reply; // null for an X error: the window is gone
        }
        if (xcb_connection_has_error(m_c) || deadline.hasExpired()) {
            // Discarding the reply stops xcb from keeping it for a reader that has given up.
            xcb_discard_reply(m_c, sequence);
            failed = true;
            return nullptr;
        }
        // Another thread may read our reply off the socket; never wait long on
        // the descriptor alone.
        pollfd p{fd, POLLIN, 0};
        // Each poll waits at most 1 ms, e.g. min(800, 1) = 1. A reply another thread already
        // pulled off the socket is then seen by the next xcb_poll_for_reply.
        poll(&p, 1, int(std::min<qint64>(deadline.remainingTime(), 1)));
    }
}

ReplyBatch::ReplyBatch(XConnection& connection, int timeoutMs)
    : m_x(connection), m_deadline(timeoutMs)
{
    // A batch counts as one round trip however many replies it holds. The deadline starts here and
    // is shared by every get().
    XConnection::roundTrips()++;
    // The server answers in order: once the answer to a request sent after
    // the batch is in, every reply of the batch is in xcb's queue, and
    // reading them costs no further wait or system call.
    const xcb_get_input_focus_cookie_t sync = xcb_get_input_focus(m_x.raw());
    m_x.flush();
    bool failed = false;
    // The focus reply itself is dropped at once. Only whether it arrived in time matters, and a
    // failure here marks the whole batch failed.
    free(m_x.waitReply(sync.sequence, m_deadline, failed));
    m_failed = failed;
}

xcb_get_property_cookie_t requestProperty(XConnection& x, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type, quint32 longLength)
{
    // Reads from offset 0 without deleting the property; longLength is in 32-bit units, as the
    // protocol counts it.
    return xcb_get_property(x.raw(), 0, window, property, type, 0, longLength);
}

namespace {
QByteArray bytesOf(const xcb_get_property_reply_t* reply)
{
    // Only 8-bit data is returned as bytes, and a negative length is clamped to zero.
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8)
        return {};
    const int n = xcb_get_property_value_length(reply);
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), std::max(0, n));
}
} // namespace

std::optional<QString> textProperty(const xcb_get_property_reply_t* reply, const Atoms& atoms)
{
    // Absent differs from empty: a present but empty property gives an empty string.
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8)
        return std::nullopt;
    QByteArray bytes = bytesOf(reply);
    // Some clients terminate their text; a title is the text up to the end mark.
    if (int nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    if (reply->type == atoms.utf8String)
        return QString::fromUtf8(bytes);
    // TEXT is a type to ask for rather than to write; what a client writes
    // under it anyway is read as COMPOUND_TEXT, which takes plain Latin-1
    // as it is.
    if (reply->type == atoms.compoundText || reply->type == atoms.text)
        return decodeCompoundText(bytes);
    // Any other type, such as STRING, is read as Latin-1.
    return QString::fromLatin1(bytes);
}

std::optional<QString> titleProperty(
    const xcb_get_property_reply_t* netWmName, const xcb_get_property_reply_t* wmName, const Atoms& atoms)
{
    // A present but empty _NET_WM_NAME still wins over WM_NAME.
    if (auto title = textProperty(netWmName, atoms))
        return title;
    return textProperty(wmName, atoms);
}

std::vector<quint32> cardinalsProperty(const xcb_get_property_reply_t* reply)
{
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32)
        return {};
    // The value length is in bytes, so dividing by four gives the count of 32-bit values.
    const int n = xcb_get_property_value_length(reply) / 4;
    const auto* v = static_cast<const quint32*>(xcb_get_property_value(reply));
    return std::vector<quint32>(v, v + std::max(0, n));
}

std::optional<quint32> cardinalProperty(const xcb_get_property_reply_t* reply)
{
    auto values = cardinalsProperty(reply);
    if (values.empty())
        return std::nullopt;
    return values.front();
}

std::pair<QString, QString> classProperty(const xcb_get_property_reply_t* reply, const Atoms& atoms)
{
    if (!reply)
        return {};
    // WM_CLASS holds two NUL-terminated strings, e.g. "xterm\0XTerm\0" splits into "xterm",
    // "XTerm", "". A non-8-bit reply gives one empty part, so both names come back empty.
    const QList<QByteArray> parts = bytesOf(reply).split('\0');
    const auto decode = [&](qsizetype i) {
        if (i >= parts.size())
            return QString();
        if (reply->type == atoms.utf8String)
            return QString::fromUtf8(parts[i]);
        if (reply->type == atoms.compoundText || reply->type == atoms.text)
            return decodeCompoundText(parts[i]);
        // STRING: programs put their name's bytes here as they have them,
        // in the locale's encoding, and launcher entries name the class
        // the same way.
        return QString::fromLocal8Bit(parts[i]);
    };
    return {decode(0), decode(1)};
}

bool XConnection::hasShapeExtension() const
{
    // Asked on every call: the result is not stored on the connection.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_c, &xcb_shape_id);
    return extension && extension->present;
}

} // namespace platform::x11
