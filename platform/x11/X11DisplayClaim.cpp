#include "platform/x11/X11DisplayClaim.h"

#include "platform/x11/XConnection.h"

#include <QDeadlineTimer>
#include <QThread>

namespace platform::x11 {

namespace {

int screenNumberOf(const XConnection& x)
{
    int number = 0;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x.raw())); it.rem;
         xcb_screen_next(&it), ++number) {
        if (it.data->root == x.root())
            return number;
    }
    return 0;
}

} // namespace

DisplayClaim::DisplayClaim(QByteArray prefix)
    : m_prefix(std::move(prefix))
{
}

DisplayClaim::~DisplayClaim()
{
    // Closing the connection destroys the window and so frees the selection.
    if (m_x && m_window && !m_x->lost()) {
        xcb_destroy_window(m_x->raw(), m_window);
        m_x->flush();
    }
}

DisplayClaim::Outcome DisplayClaim::claim(int waitMs)
{
    if (m_held)
        return Outcome::claimed;
    if (!m_x) {
        m_x = XConnection::open(qgetenv("DISPLAY"), &m_error);
        if (!m_x)
            return Outcome::failed;
        m_name = m_prefix + QByteArray::number(screenNumberOf(*m_x));
        m_selection = m_x->atom(std::string_view(m_name.constData(), size_t(m_name.size())));
        if (m_selection == XCB_ATOM_NONE) {
            m_error = QStringLiteral("The X11 display does not answer.");
            m_x.reset();
            return Outcome::failed;
        }
        // Never mapped: no window manager or compositor ever sees it.
        m_window = xcb_generate_id(m_x->raw());
        xcb_create_window(m_x->raw(), XCB_COPY_FROM_PARENT, m_window, m_x->root(), -1, -1, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        const std::optional<bool> owned = tryOnce();
        if (!owned)
            return Outcome::failed;
        if (*owned) {
            m_held = true;
            return Outcome::claimed;
        }
        if (deadline.hasExpired())
            return Outcome::heldByAnother;
        QThread::msleep(50);
    }
}

std::optional<bool> DisplayClaim::tryOnce()
{
    xcb_connection_t* c = m_x->raw();
    // Looking for an owner and becoming it are one step for the server: two
    // programs started together would otherwise both find none and the later
    // would take the selection from the earlier without either knowing.
    xcb_grab_server(c);
    const auto owner = m_x->reply<xcb_get_selection_owner_reply_t>(xcb_get_selection_owner(c, m_selection));
    // The grab serialises the claim; a time of our own would add nothing.
    if (owner && owner->owner == XCB_WINDOW_NONE)
        xcb_set_selection_owner(c, m_window, m_selection, XCB_CURRENT_TIME);
    xcb_ungrab_server(c);
    if (!owner) {
        m_x->flush();
        m_error = QStringLiteral("The X11 display does not answer.");
        return std::nullopt;
    }
    const auto now = m_x->reply<xcb_get_selection_owner_reply_t>(xcb_get_selection_owner(c, m_selection));
    if (!now) {
        m_error = QStringLiteral("The X11 display does not answer.");
        return std::nullopt;
    }
    return now->owner == m_window;
}

} // namespace platform::x11
