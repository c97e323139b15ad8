#pragma once

// Which parts of the top-level windows' pictures are their own. Under
// Composite a window's picture is a pixmap the server makes when the window
// is mapped, resized or redirected, and fills with whatever the screen
// showed there then: the desktop, or the windows above it. Only what the
// window has drawn since is its own. An application that paints late (GTK,
// browsers, any window without a background) leaves another window's pixels
// in its picture until it does. No X calls here: PictureWatch feeds it, in
// the order the server sent the events.

#include <QRect>
#include <QRegion>
#include <QSize>

#include <map>
#include <vector>

namespace platform::x11 {

class OwnPictures final {
public:
    // A top-level window seen from its creation on, not shown yet.
    void created(quint32 window, QSize size);
    // Seen already standing when the watch began: taken as drawn (what it
    // shows is what it drew), unless it is not shown. A frame (`framed`) is
    // kept at its client's size, as holds() says.
    void standing(quint32 window, QSize size, bool viewable, bool framed = false);
    // Its picture made now from the screen: what showed there (`visible`, in
    // the window's coordinates) is its own, the rest only once drawn (the
    // server paints the background there first, and reports that, then asks
    // the window to draw).
    void redirected(quint32 window, const QRegion& visible);
    // Shown again, or shown larger: a new picture (with `pictureMade`, as
    // under redirection), of which nothing new is its own.
    void mapped(quint32 window, bool pictureMade);
    void unmapped(quint32 window);
    // A top-level window's own size changed. A frame's size says nothing of
    // its client's picture: that follows its client's size (clientResized).
    void resized(quint32 window, QSize size, bool pictureMade);
    // `frame` holds a client of `clientSize`: from now on its state is kept
    // in the client's coordinates and at the client's size, as the client's
    // drawing is reported (the frame's decoration is never asked about);
    // nothing of it its own until the client draws it.
    void holds(quint32 frame, QSize clientSize);
    // The client `frame` holds has a new size: the new parts are not its
    // own until drawn (the frame's picture is made anew on the frame).
    void clientResized(quint32 frame, QSize clientSize);
    // The server reports a picture it made for a window shown or resized as
    // all of it drawn, before anything the window draws: the first report
    // after such a picture was made is not the window's.
    void drawn(quint32 window, const QRect& area);
    // DAMAGE's report of all a window shows, made as it begins to follow a
    // window already shown: no drawing (its pixels are whatever the picture
    // held), and a report due for a picture made before then never comes.
    void followedWhileShown(quint32 window);
    void forget(quint32 window);

    bool known(quint32 window) const { return m_windows.count(window) > 0; }
    // Shown, all its own, and no report pending: what it draws next changes
    // nothing until its picture is made again.
    bool settled(quint32 window) const;
    // Whether every pixel of `part` (in the window's coordinates) is the
    // window's own; never for a window not known or not mapped.
    bool isOwn(quint32 window, const QRect& part) const;

private:
    struct State {
        QSize size; // a frame's: its client's
        bool framed = false;
        bool mapped = false;
        bool pictureReportDue = false;
        QRegion foreign; // what is not its own, in its coordinates
        // A picture none of which is its own yet.
        void anew(bool shown, bool reportDue)
        {
            mapped = shown;
            pictureReportDue = reportDue;
            foreign = QRegion(QRect(QPoint(), size));
        }
    };
    void grow(State& state, QSize size);
    State* find(quint32 window);
    const State* find(quint32 window) const;
    std::map<quint32, State> m_windows;
};

// One top-level window as the server stacks them, bottom first.
struct StackedWindow {
    quint32 id = 0;
    QRect frame; // on the root, inside its border
    bool viewable = false;
};
// What of each viewable window shows on the screen `screen`, in its own
// coordinates: its rectangle less those of the viewable windows above it.
std::map<quint32, QRegion> visibleParts(const std::vector<StackedWindow>& bottomFirst, const QRect& screen);

} // namespace platform::x11
