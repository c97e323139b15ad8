#pragma once

#include "apps/DockEdgeReserve.h"
#include "dock/windows/DockWindows.h"
#include "platform/DockWindowHints.h"
#include "platform/ScreenScale.h"

#include <QRect>
#include <QSize>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppState;
class QScreen;
class PlaceKeeper;

// The attached screens in dock space, keyed by their screen id.
std::vector<DockScreen> currentDockScreens();

// The real windows of the dock: frameless, above normal windows, on every
// desktop, out of taskbars and pagers, and taking input only where they draw.
// A strip is an InputStrip, which draws nothing; where the platform makes
// no such strip (no SHAPE extension, a desktop Qt scales) a window of ours.
std::unique_ptr<DockHostWindow> makeDockHostWindow(AppState& state, const DockWindowSpec& spec);

// The screens as the server has them at one moment, at Qt's scales, and
// its root (empty where the server cannot tell).
struct ScreensNow {
    QSize root;
    std::vector<platform::ScaledScreen> screens;
};

class DockView;
class FullScreenStepAside;
class ClearRootView;

class DockHostWidget final : public QWidget, public DockHostWindow {
    Q_OBJECT
public:
    DockHostWidget(AppState& state, const DockWindowSpec& spec);

    void setFrame(const DockFrame& frame) override;
    void orderFront() override;
    void close() override;
    // A dock window is ready a moment after its bar first painted where the
    // window was put (its edge is reserved as it maps, before that): the
    // moment lets the pixels reach the screen, through a compositor too.
    void whenReady(std::function<void()> ready) override;
    void retire(bool blank) override;

    const DockWindowSpec& spec() const { return m_spec; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // A leaving dock window takes the reserve its successor is about to set.
    void takeReserve(const std::optional<platform::ReservedEdge>& reserve);
    // The window's frame for its spec, dock space.
    DockFrame placedFrame() const;
    void place();
    // A strip's shape: it takes the pointer only on its screen's edge line
    // (one row or column of the server's), only while its dock is hidden
    // and no full-screen window in front keeps the edge, as an InputStrip
    // does; where something composites it shows whole (so that no
    // compositor shadows it), elsewhere it is cut down to that line.
    void applyStripShape();
    // The screens as the bar's window was placed on them (`now`), and the
    // part of the window on its own.
    void recordScreensPlacedOn(const ScreensNow& now);
    // What the bar's reserve is reckoned for: those screens, and `now`.
    ReserveScreens reserveScreens(const ScreensNow& now) const;
    // While the screens settle, a bar whose screen moved away from under it
    // takes no pointer and shows nothing (barStandsAside); once they
    // settled, it stands where the bars were rebuilt or left.
    void standAsideWhereMoved();
    // The bar's reserve reckoned for the screens as the server has them
    // now, which it returns: a reserve counts from the root's edge, and the
    // window manager fits every maximised window to the old figures as soon
    // as the root changed its size.
    ScreensNow followScreens();
    // A new window shows nothing and takes no pointer until the server has
    // it where it was put, once mapped: fluxbox takes a window made after a
    // change of the screens on at the root's corner, where it stands, drawn
    // and clicked, until it is placed again. One that a window manager
    // keeps elsewhere after every ask shows there, as before.
    void showOnceInPlace(bool keptElsewhere = false);

    AppState& m_state;
    DockWindowSpec m_spec;
    // Where the window was put, root coordinates: what the bar, its reserve
    // and its strip go by, whatever notice of its place comes in.
    QRect m_placed;
    // Puts the window back at m_placed where the server has it elsewhere.
    PlaceKeeper* m_placeKeeper = nullptr;
    std::optional<std::pair<QRegion, QRegion>> m_stripShape; // as last given: input, shown
    DockView* m_dockView = nullptr;
    std::vector<platform::ScaledScreen> m_screensPlacedOn; // server's pixels
    QString m_screenName; // Qt's name of the bar's screen, as placed
    QRect m_placeOnScreen; // server's pixels
    bool m_inPlace = false; // stood where it was put once mapped (or kept elsewhere)
    bool m_painted = false; // the bar painted at least once, in place
    std::function<void()> m_ready;
    // Calls `ready` a moment after the first paint, once the window stands
    // where it was put.
    void readyInPlace(std::function<void()> ready);
    static constexpr int kReadyAfterPaintMs = 100;
    ClearRootView* m_strip = nullptr;
    // The pointer came onto the strip past its view, as Qt rounds it.
    bool m_stripEnteredPast = false;
    FullScreenStepAside* m_stepAside = nullptr; // strips only
};
