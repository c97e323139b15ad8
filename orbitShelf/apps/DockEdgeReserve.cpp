/*
 * Works out the edge strip a shown bar reserves, measured from the root window's edge. A reserve
 * that would also cover another screen is refused, and the bar is moved to follow its screen when
 * the screens change. In-process maps keep, per screen key and for the life of the run, the
 * reserves our bars made and the margins seen before any of them. visibleArea combines these: it
 * gives back our own reserve, reapplies older margins that are shallower than it, and subtracts
 * other panels' reserves. recordMarginsBeforeOwnReserve keeps only its first call per key, so it
 * must run before the bar's reserve reaches the window manager.
 */
#include "apps/DockEdgeReserve.h"

#include <QObject>

#include <algorithm>

using platform::ReservedEdge;

// Thickness runs from the root's edge to the bar's far side, both included. For example, with root
// x 0..1919 and a left bar at x 0..63, thickness is 63+1-0 = 64 and the span is the bar's top to
// bottom. A right bar at x 1856..1919 gives 1919+1-1856 = 64.
std::optional<ReservedEdge> barEdgeReserve(
    const QRect& bar, const QString& edge, const QRect& root, const std::vector<QRect>& screens, bool keep)
{
    if (!keep || bar.isEmpty() || root.isEmpty())
        return std::nullopt;
    ReservedEdge reserve;
    // The strip reaches from the root's edge through the bar, so it is what other screens are
    // tested against.
    QRect covered; // what the reserve keeps windows out of, the bar included
    if (edge == QLatin1String("left")) {
        reserve.side = ReservedEdge::Side::left;
        reserve.thickness = bar.right() + 1 - root.left();
        reserve.start = bar.top();
        reserve.end = bar.bottom();
        covered = QRect(QPoint(root.left(), bar.top()), bar.bottomRight());
    } else if (edge == QLatin1String("right")) {
        reserve.side = ReservedEdge::Side::right;
        reserve.thickness = root.right() + 1 - bar.left();
        reserve.start = bar.top();
        reserve.end = bar.bottom();
        covered = QRect(bar.topLeft(), QPoint(root.right(), bar.bottom()));
    } else {
        reserve.side = ReservedEdge::Side::bottom;
        reserve.thickness = root.bottom() + 1 - bar.top();
        reserve.start = bar.left();
        reserve.end = bar.right();
        covered = QRect(bar.topLeft(), QPoint(bar.right(), root.bottom()));
    }
    // Zero or less when the bar lies wholly outside the root on that side.
    if (reserve.thickness <= 0)
        return std::nullopt;
    // The bar's own screen is the one it stands on; a screen that only
    // touches the strip at a corner or an edge shares no pixel with it.
    const QPoint centre = bar.center();
    // If no screen holds the centre, `own` is end and any screen touching the strip refuses the
    // reserve. For example, with screens at x 0..1919 and 1920..3839, a bar on the right edge of
    // the first covers up to x 3839 and meets the second, so the result is none.
    const auto own = std::find_if(
        screens.begin(), screens.end(), [&centre](const QRect& screen) { return screen.contains(centre); });
    for (auto screen = screens.begin(); screen != screens.end(); ++screen) {
        if (screen != own && screen->intersects(covered))
            return std::nullopt;
    }
    return reserve;
}

std::optional<ReservedEdge> placedBarReserve(const QRectF& bar, const std::optional<PlacedDockWindow>& placed,
    const std::vector<platform::ScaledScreen>& screens, bool keep)
{
    if (!placed)
        return std::nullopt;
    QRect root;
    std::vector<QRect> places;
    for (const platform::ScaledScreen& screen : screens) {
        root |= screen.place;
        places.push_back(screen.place);
    }
    // toAlignedRect rounds outward to whole pixels before the shift onto the root and the
    // conversion through platform::serverFromQt with these screens.
    const QRect onRoot = bar.toAlignedRect().translated(placed->origin);
    return barEdgeReserve(platform::serverFromQt(QRectF(onRoot), screens), placed->edge, root, places, keep);
}

namespace {

const platform::ScaledScreen* screenNamed(
    const std::vector<platform::ScaledScreen>& screens, const QString& name)
{
    // An empty name matches no screen, so a bar with no own screen name stays where it was placed.
    if (name.isEmpty())
        return nullptr;
    const auto it = std::find_if(screens.begin(), screens.end(),
        [&name](const platform::ScaledScreen& screen) { return screen.name == name; });
    return it == screens.end() ? nullptr : &*it;
}

// `bar`, placed on `was`, where the same bar stands on `is`: as deep from
// the screen's `edge`, its span about the same middle, held to the screen.
QRect barFollowingItsScreen(const QRect& bar, const QString& edge, const QRect& was, const QRect& is)
{
    QRect moved = bar;
    if (edge == QLatin1String("left") || edge == QLatin1String("right")) {
        // The bar keeps its distance from its edge. For example, a left bar at x 0 on `was`
        // 0..1919 lands at 0-0+1920 = 1920 when `is` starts at 1920.
        moved.moveLeft(edge == QLatin1String("left") ? bar.left() - was.left() + is.left()
                                                     : bar.left() - was.right() + is.right());
        // The span shifts by the move of the screen's middle, then is clipped to it. For example,
        // with `was` y 0..1079 (centre 539) and `is` 0..1199 (centre 599), a top of 400 becomes
        // 460.
        moved.moveTop(bar.top() + is.center().y() - was.center().y());
        moved.setTop(std::max(moved.top(), is.top()));
        moved.setBottom(std::min(moved.bottom(), is.bottom()));
    } else {
        moved.moveTop(bar.top() - was.bottom() + is.bottom());
        moved.moveLeft(bar.left() + is.center().x() - was.center().x());
        moved.setLeft(std::max(moved.left(), is.left()));
        moved.setRight(std::min(moved.right(), is.right()));
    }
    return moved;
}

} // namespace

std::optional<ReservedEdge> barReserveOnScreensNow(
    const QRect& bar, const QString& edge, const ReserveScreens& screens, bool keep)
{
    // The root is the server's size at the origin, or, when that size is empty, the union of the
    // current screens.
    QRect root(QPoint(0, 0), screens.root);
    std::vector<QRect> places;
    for (const platform::ScaledScreen& screen : screens.now) {
        places.push_back(screen.place);
        if (screens.root.isEmpty())
            root |= screen.place;
    }
    QRect standing = bar;
    const platform::ScaledScreen* was = screenNamed(screens.placedOn, screens.own);
    if (was) {
        const platform::ScaledScreen* is = screenNamed(screens.now, screens.own);
        // The bar's screen was known when it was placed and is gone now, so nothing is reserved.
        if (!is)
            return std::nullopt;
        standing = barFollowingItsScreen(bar, edge, was->place, is->place);
    }
    return barEdgeReserve(standing, edge, root, places, keep);
}

std::optional<ReservedEdge> placedBarReserve(const QRectF& bar, const std::optional<PlacedDockWindow>& placed,
    const ReserveScreens& screens, bool keep)
{
    if (!placed)
        return std::nullopt;
    const QRect onRoot = bar.toAlignedRect().translated(placed->origin);
    return barReserveOnScreensNow(
        platform::serverFromQt(QRectF(onRoot), screens.placedOn), placed->edge, screens, keep);
}

namespace {

std::map<QString, std::vector<ReservedEdge>>& reservesByScreen()
{
    static std::map<QString, std::vector<ReservedEdge>> reserves;
    return reserves;
}

// A QObject exists only to carry the changed signal. Because Q_OBJECT is declared in this .cpp,
// the moc include at the end is required.
class OwnReservesNotice final : public QObject {
    Q_OBJECT
public:
    static OwnReservesNotice& shared()
    {
        static OwnReservesNotice notice;
        return notice;
    }
signals:
    void changed();
};

} // namespace

std::vector<ReservedEdge>& ownEdgeReserves(const QString& screenKey)
{
    // operator[] adds an empty list for a key not seen before.
    return reservesByScreen()[screenKey];
}

std::vector<ReservedEdge> allOwnEdgeReserves()
{
    std::vector<ReservedEdge> merged;
    // The result holds one entry per side, with the largest thickness. start, end and within come
    // from the first reserve met for that side, in key order.
    for (const auto& [key, reserves] : reservesByScreen()) {
        for (const ReservedEdge& reserve : reserves) {
            const auto same = std::find_if(merged.begin(), merged.end(),
                [&reserve](const ReservedEdge& kept) { return kept.side == reserve.side; });
            if (same == merged.end())
                merged.push_back(reserve);
            else
                same->thickness = std::max(same->thickness, reserve.thickness);
        }
    }
    return merged;
}

void recordOwnReserve(const QString& screenKey, const ReservedEdge& reserve)
{
    std::vector<ReservedEdge>& kept = ownEdgeReserves(screenKey);
    for (ReservedEdge& edge : kept) {
        if (edge.side == reserve.side) {
            // A record never shrinks, and a deeper one changes only the thickness: the kept start
            // and end stay. The notice fires only for a new side or a deeper cut.
            if (reserve.thickness <= edge.thickness)
                return;
            edge.thickness = reserve.thickness;
            emit OwnReservesNotice::shared().changed();
            return;
        }
    }
    kept.push_back(reserve);
    emit OwnReservesNotice::shared().changed();
}

QMetaObject::Connection watchOwnReserves(QObject* context, std::function<void()> changed)
{
    return QObject::connect(
        &OwnReservesNotice::shared(), &OwnReservesNotice::changed, context, std::move(changed));
}

QRect withOwnReserve(
    const QRect& available, const QRect& screen, const QRect& root, const std::vector<ReservedEdge>& reserves)
{
    // An empty available area is returned as it is.
    if (available.isEmpty())
        return available;
    // An edge cut no deeper than the bar's own reserve was cut for the bar;
    // a deeper cut is another panel's, and stays. A reserve is measured from
    // the root's edge; some window managers (xfwm4) cut it from the edge of
    // the screen instead, which lies inside the root's where the screens
    // differ in size: a cut that deep is the bar's too.
    QRect out = available;
    for (const ReservedEdge& reserve : reserves) {
        switch (reserve.side) {
        case ReservedEdge::Side::left:
            // A cut counts as the bar's when it is no deeper than the reserve, measured from the
            // root's edge or the screen's, whichever lies further in. For example, with root x
            // from 0, screen 1920..3839 and thickness 64, a left at 1984 or less is reset to 1920,
            // while 2000 stays.
            if (available.left() <= std::max(root.left(), screen.left()) + reserve.thickness)
                out.setLeft(screen.left());
            break;
        case ReservedEdge::Side::right:
            if (available.right() >= std::min(root.right(), screen.right()) - reserve.thickness)
                out.setRight(screen.right());
            break;
        case ReservedEdge::Side::top:
            if (available.top() <= std::max(root.top(), screen.top()) + reserve.thickness)
                out.setTop(screen.top());
            break;
        case ReservedEdge::Side::bottom:
            if (available.bottom() >= std::min(root.bottom(), screen.bottom()) - reserve.thickness)
                out.setBottom(screen.bottom());
            break;
        }
    }
    return out;
}

QRect freeOfReserves(const QRect& area, const QRect& root, const std::vector<ReservedEdge>& reserves)
{
    // Each reserve can only move an edge inward. The reserves apply in turn to what earlier ones
    // left.
    QRect out = area;
    for (const ReservedEdge& reserve : reserves) {
        if (reserve.thickness <= 0)
            continue;
        // The reserved strip in root coordinates, on the screens it counts on.
        QRect strip;
        switch (reserve.side) {
        case ReservedEdge::Side::left:
            strip = QRect(
                QPoint(root.left(), reserve.start), QPoint(root.left() + reserve.thickness - 1, reserve.end));
            break;
        case ReservedEdge::Side::right:
            strip = QRect(QPoint(root.right() - reserve.thickness + 1, reserve.start),
                QPoint(root.right(), reserve.end));
            break;
        case ReservedEdge::Side::top:
            strip = QRect(
                QPoint(reserve.start, root.top()), QPoint(reserve.end, root.top() + reserve.thickness - 1));
            break;
        case ReservedEdge::Side::bottom:
            strip = QRect(QPoint(reserve.start, root.bottom() - reserve.thickness + 1),
                QPoint(reserve.end, root.bottom()));
            break;
        }
        // An empty `within` lets the strip count across the whole root.
        if (!reserve.within.isEmpty())
            strip &= reserve.within;
        // A strip that misses the area leaves it alone. One that touches it moves the near edge
        // just past it. For example, a right reserve of 64 on root right 1919 gives strip x
        // 1856..1919, so out's right becomes 1855.
        if (!strip.intersects(out))
            continue;
        switch (reserve.side) {
        case ReservedEdge::Side::left:
            out.setLeft(strip.right() + 1);
            break;
        case ReservedEdge::Side::right:
            out.setRight(strip.left() - 1);
            break;
        case ReservedEdge::Side::top:
            out.setTop(strip.bottom() + 1);
            break;
        case ReservedEdge::Side::bottom:
            out.setBottom(strip.top() - 1);
            break;
        }
    }
    return out;
}

namespace {

std::map<QString, QMargins>& marginsByScreen()
{
    static std::map<QString, QMargins> margins;
    return margins;
}

} // namespace

void recordMarginsBeforeOwnReserve(const QString& screenKey, const QRect& available, const QRect& screen,
    const QRect& root, const std::vector<ReservedEdge>& others)
{
    // An area that is empty or reaches outside the screen is not recorded.
    if (available.isEmpty() || !screen.contains(available))
        return;
    QMargins margins(available.left() - screen.left(), available.top() - screen.top(),
        screen.right() - available.right(), screen.bottom() - available.bottom());
    // A side where other panels alone already cut as deep is zeroed. For example, an available
    // left of 48 with a panel's left reserve of 48 makes byPanels.left 48, so the margin is 0.
    if (!others.empty() && !root.isEmpty()) {
        const QRect byPanels = freeOfReserves(screen, root, others);
        if (byPanels.left() >= available.left())
            margins.setLeft(0);
        if (byPanels.top() >= available.top())
            margins.setTop(0);
        if (byPanels.right() <= available.right())
            margins.setRight(0);
        if (byPanels.bottom() <= available.bottom())
            margins.setBottom(0);
    }
    // try_emplace keeps the first record for a key, and later calls change nothing.
    marginsByScreen().try_emplace(screenKey, margins);
}

std::optional<QMargins> marginsBeforeOwnReserve(const QString& screenKey)
{
    const auto it = marginsByScreen().find(screenKey);
    if (it == marginsByScreen().end())
        return std::nullopt;
    return it->second;
}

QRect visibleArea(const QString& screenKey, const QRect& available, const QRect& screen, const QRect& root,
    const std::vector<ReservedEdge>& others)
{
    const std::vector<ReservedEdge> own = allOwnEdgeReserves();
    QRect out = withOwnReserve(available, screen, root, own);
    // Without a record, only other panels' reserves are taken off.
    if (std::optional<QMargins> margins = marginsBeforeOwnReserve(screenKey)) {
        // Only a cut shallower than the bar's own reserve needs the record
        // (a deeper one stays in the available area). One as deep is taken
        // for a bar of ours that had not let go yet when the record was made
        // (a relaunch), not for a panel.
        const auto ownDepth = [&own](ReservedEdge::Side side) {
            int depth = 0;
            for (const ReservedEdge& edge : own)
                if (edge.side == side)
                    depth = std::max(depth, edge.thickness);
            return depth;
        };
        const auto kept
            = [&](int margin, ReservedEdge::Side side) { return margin < ownDepth(side) ? margin : 0; };
        margins = QMargins(kept(margins->left(), ReservedEdge::Side::left),
            kept(margins->top(), ReservedEdge::Side::top), kept(margins->right(), ReservedEdge::Side::right),
            kept(margins->bottom(), ReservedEdge::Side::bottom));
        out &= screen.marginsRemoved(*margins);
    }
    // Other panels' reserves are taken off last, after our own reserve is given back, so they
    // cannot be undone by it.
    out = freeOfReserves(out, root, others);
    // Panels that leave nothing would leave the bar nowhere: the screen then.
    return out.isEmpty() ? screen : out;
}

#include "DockEdgeReserve.moc"
