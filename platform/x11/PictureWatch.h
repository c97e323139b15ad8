#pragma once

#include "platform/x11/OwnPictures.h"
#include "platform/x11/XConnection.h"

#include <QRect>
#include <QSize>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform::x11 {

// Follows the root's children on a connection of its own, so
// that a picture is read only where the window has drawn it (OwnPictures):
// the structure events tell when a picture is made anew, the DAMAGE
// extension what is drawn, all in the order the server sent them. Drawing is
// followed on the client window a frame holds: the server reports a picture
// it makes as drawn on the frame, never on the client, and paints a client's
// background there as drawing of its own; so a frame's state is kept at its
// client's size, which the client's own structure events tell. A window that
// has drawn all of its picture is not followed (nothing of its drawing reaches
// us) until its picture is made anew. Events are
// read as they come on a thread of its own, and before each answer.
class PictureWatch final {
public:
    // Redirects the root's children (automatically, for as long as the
    // watch lives), noting what of each picture the screen gave, and follows
    // them from then on. Nothing without the Composite and DAMAGE
    // extensions. (Before the redirection DAMAGE also reports the server's
    // copies of the screen as drawing: a watch begins with it.)
    static std::unique_ptr<PictureWatch> start(const QByteArray& display);
    ~PictureWatch();

    // Whether `part` (in the top-level window's coordinates) of `window`'s
    // picture is all its own now. Any thread.
    bool isOwn(quint32 window, const QRect& part);

private:
    PictureWatch() = default;
    void readEvents(); // m_mutex held
    // The root's children, bottom first.
    std::vector<StackedWindow> stacked();
    // Reports of a top-level window's drawing from now on (its client's,
    // where it holds one), or no longer.
    void follow(xcb_window_t top);
    void unfollow(xcb_window_t top);
    void followDrawable(xcb_window_t window);
    void unfollowDrawable(xcb_window_t window);
    struct Holder {
        quint32 top = 0; // the root's child that holds the client
        QPoint offset; // the client's place in it
        QSize size; // the client's size
    };
    // `client` is held as `place` says.
    void held(xcb_window_t client, const Holder& place);
    // The root's child that holds `window`, where in it, and the window's
    // size; nothing when the server does not answer.
    std::optional<Holder> topOf(xcb_window_t window);
    // A client's own size changes (StructureNotify on it): a frame's says
    // nothing of the client's.
    void watchClient(xcb_window_t client, bool on);
    void forgetTop(xcb_window_t top);

    std::unique_ptr<XConnection> m_x;
    std::mutex m_mutex;
    OwnPictures m_pictures;
    std::map<quint32, quint32> m_damage; // window → its Damage object
    std::map<quint32, quint32> m_madeAt; // Damage object → the request that made it
    std::map<quint32, Holder> m_holderOf; // client → the frame that holds it
    std::map<quint32, quint32> m_clientOf; // frame → its client
    quint8 m_damageNotify = 0;
    std::atomic<bool> m_stopping { false };
    int m_wake = -1; // ends the reader's wait
    std::thread m_reader;
};

} // namespace platform::x11
