#pragma once

#include "apps/DockEdgeReserve.h"
#include "dock/DockTick.h"
#include "dock/DockViewState.h"
#include "dock/input/BarActions.h"
#include "dock/input/PointerPlace.h"
#include "dock/layout/BarEntries.h"
#include "dock/layout/DockBarGeometry.h"
#include "state/SerialQueue.h"

#include <QByteArray>
#include <QRectF>
#include <QRegion>

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppState;
class QPainter;
class BarClicks;
class BarEdgeCatch;
class ButtonDragDrop;
class PomodoroTile;

// The bar of one screen: paints the picture that dockBarPicture computes
// from AppState and this dock's state, and takes input only inside the bar.
// Repaints whenever AppState publishes.
class DockView final : public QWidget {
    Q_OBJECT
public:
    DockView(AppState& state, bool enableListener, double screenWidth, double screenHeight,
        const QString& screenID, QWidget* parent = nullptr);
    ~DockView() override;

    const DockViewState& viewState() const { return m_view; }
    DockViewState& viewState() { return m_view; }
    const DockBarPicture& picture() const { return m_picture; }
    // The process id of each running application of the picture, in bar
    // order; DockBarItem::appIndex points into it.
    const std::vector<qint32>& appIds() const { return m_appIds; }
    // The bar rows' items; DockBarItem::entryIndex points into it.
    const std::vector<BarEntry>& barEntries() const { return m_entries; }
    // The item a point of this widget acts as, if any: its button, or what
    // it draws past it (a badge over the panel, a grown icon). A point of
    // the pointer's is reckoned on the server's pixel it stands on, as the
    // window's shape is (barItemAt).
    const DockBarItem* itemAt(const QPointF& point) const;
    // Where the pointer of `event`, one this widget got, stands: exactly,
    // where Qt Widgets handed it over rounded (PointerPlace).
    QPointF pointerPlace(const QSinglePointEvent& event) const;

    // Where the program placed the bar's window, root coordinates, the part
    // of it that lies on its screen, window coordinates, and the edge of the
    // screen it placed the window for: the bar is laid out and reserves for
    // that edge. A setting that names another edge moves the bar only with
    // the window made anew for it; laid out in the old window, a bar on the
    // other side of the screen reserved everything between.
    // `screens` are those the window was placed on and the server's now,
    // which the bar's reserve is reckoned for; without them, Qt's screens
    // as they are at each reckoning.
    void setPlace(const QPoint& windowOrigin, const QRectF& screenArea, const QString& edge,
        std::optional<ReserveScreens> screens = std::nullopt);
    // The screens changed (a notice of the server's): the bar's reserve is
    // reckoned at once for them, standing aside or not, as its window
    // stands where it was placed until the bars are rebuilt
    // (barReserveOnScreensNow).
    void followScreens(const ReserveScreens& screens);
    // The edge the bar stands on: its window's, else the setting's.
    QString barEdge() const;

    // The bar's window is leaving (made anew elsewhere): the bar follows
    // nothing and tells the server nothing any more. Its window keeps what
    // it was last given.
    void leave();
    // The bar's window stands where its screen no longer is, while the
    // screens settle: it takes no pointer and shows nothing; its reserve
    // follows its screen (followScreens). The bar itself goes on as it was.
    void setStandingAside(bool aside);
    bool standingAside() const { return m_standingAside; }
    // The bar's window is not yet where it was put: a window manager can
    // take a new window on at the root's corner and place it a moment
    // later. Until then the window takes no pointer and shows nothing; its
    // reserve, reckoned from where it was put, is set as ever.
    void setAwaitingPlace(bool awaiting);
    bool awaitingPlace() const { return m_awaitingPlace; }
    // Called with each reserve the shown bar sets, just before it sets it.
    void setReserveHandOver(std::function<void(const std::optional<platform::ReservedEdge>&)> handOver)
    {
        m_reserveHandOver = std::move(handOver);
    }
    // A point of this widget on the screen. Taken from the window's place
    // as the program gave it, not from Qt's idea of where the window is:
    // that follows every ConfigureNotify, a stale one included, and once
    // put the whole bar's reserve and pop-ups hundreds of rows off.
    QPoint toScreen(const QPointF& point) const;
    QRect toScreen(const QRectF& rect) const;

    // Recomputes the picture from the state and repaints.
    void refreshPicture();

    // An auto-hidden bar stays while `popup` (its menu, tool hub or window
    // list) is open, and hides once it closes unless the pointer is on it.
    void keepShownWhileOpen(QWidget* popup);

    // The press held on the bar became a drag: its release is the drop's
    // alone, no click.
    void pressBecameDrag();

signals:
    // The bar's window came where it was put: the bar shows from now on.
    void shownInPlace();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Every click goes to the bar's click router (dock/input/BarClicks).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    DockBarGeometryInput geometryInput() const;
    bool pointerOverBar() const;
    // Schedules a repaint of the bar, where it was and where it is now.
    void updateBar();
    // What each item and the panel draw, to repaint only the items whose
    // look changed (an activation moves two indicators, not the bar).
    QByteArray itemLook(const DockBarItem& item, const QList<int32_t>& pids) const;
    QByteArray panelLook() const;
    void updateChangedItems();
    std::vector<QByteArray> currentLooks() const;
    // Where an item's drawing lands (glow, shadows, badges included).
    QRect itemReach(const DockBarItem& item, const QList<int32_t>& pids) const;
    void recordLooks(std::vector<QByteArray> looks);
    void forgetLooks();
    // How far past its item a button draws (hover growth, shadows, badges).
    double itemPaintMargin() const;
    QRect barPaintArea() const;
    QRect m_paintedArea;
    std::vector<QByteArray> m_itemLooks;
    std::vector<QRect> m_itemReaches; // of the recorded looks
    QByteArray m_panelLook;
    // What updateChangedItems asked to repaint since the last paint.
    QRegion m_requestedArea;
    bool m_looksPending = false;
    std::optional<std::pair<WId, BarWindowShape>> m_shape; // as last sent
    // Sends `shape` when it changed, the pixels it gives up painted clear first.
    void sendShape(QWindow* window, const BarWindowShape& shape, double ratio);
    std::vector<DockBarExtra> m_extras; // what the items draw past their own rectangles
    BarPixels m_pixels; // where the window takes the pointer and what for, with m_shape
    PointerPlace* m_pointerPlace = nullptr;
    // Whether the shape as last sent takes the pointer on the pixel of Qt's
    // at `point` (the window's coordinates).
    bool shapeTakes(QPoint point) const;
    std::optional<std::pair<WId, std::optional<platform::ReservedEdge>>> m_reservedEdge; // as last sent
    // The pixels the items `indices` paint at least half opaque inside
    // `area`; kept for as long as what they paint.
    QRegion opaquePaint(const std::vector<size_t>& indices, const QRect& area, const QList<int32_t>& pids);
    std::optional<std::pair<QByteArray, QRegion>> m_opaquePaint;
    void paintItem(QPainter& painter, const DockBarItem& item, const QList<int32_t>& pids);
    void applyInputRegion();
    void applyEdgeReserve(WId native);
    // The rows between the bar and its screen's edge, the bar's too; made
    // with the bar's first shape.
    BarEdgeCatch* m_edgeCatch = nullptr;
    void applyEdgeCatch();
    void clickFromEdge(const QPoint& onServer);

    AppState& m_state;
    DockViewState m_view;
    DockBarPicture m_picture;
    std::vector<qint32> m_appIds; // the process id of each running application of the picture
    QRectF m_screenArea;
    std::optional<PlacedDockWindow> m_placed;
    std::optional<ReserveScreens> m_reserveScreens;
    bool m_leaving = false;
    bool m_standingAside = false;
    bool m_awaitingPlace = false;
    // Nothing of the bar shows or takes the pointer.
    bool hiddenInWindow() const { return m_standingAside || m_awaitingPlace; }
    std::function<void(const std::optional<platform::ReservedEdge>&)> m_reserveHandOver;
    bool m_refreshedOnce = false;

    // Bar rows.
    void logPicture();
    void logButtons();
    MainQueue m_queue;
    BarActionServices m_actions;
    std::vector<BarEntry> m_entries;
    PinnedLaunches m_pinnedLaunches;
    std::unique_ptr<BarClicks> m_clicks;
    BarHoverHide m_hoverHide;
    DockTickServices m_tickServices;
    // The main dock's; the others do not tick.
    std::unique_ptr<DockTickClock> m_tickClock;
    int m_hoveredItem = -1;
    QString m_loggedPicture;
    QString m_loggedFocus; // the focused window as last logged
    // Window buttons: drag and drop, stacked buttons' window lists.
    ButtonDragDrop* m_dragDrop = nullptr;
    QString m_loggedButtons;
    // Hook: the break tile shown alone on the bar.
    PomodoroTile* m_pomodoroTile = nullptr;
};
