#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <map>
#include <optional>

// How a resized window is kept clear of the dock bar on its screen. Plain
// math in the Accessibility coordinates (origin at the primary screen's top
// left, y downwards).

struct WindowResize {
    QSizeF size;
    std::optional<QPointF> position; // absent: the window stays where it is
};

// `position` is the bar's edge ("left", "right", "bottom"; anything else
// needs no room). `usableWidth` and `usableHeight` are the screen's room
// beside and above the bar (calibrated size minus the bar's thickness). The
// main dock's screen and the others differ in their margins. Absent when the
// window already fits, or already stands as the rule would put it.
std::optional<WindowResize> dockEdgeResize(const QString& position, bool mainDockScreen, QSizeF window,
    const QRectF& visibleFrame, double usableWidth, double usableHeight,
    std::optional<QPointF> windowPosition = std::nullopt);

// The resizes the rule answered, so that it answers each at most once and
// never the one it made itself. A window manager may answer a resize with
// one of its own (it fits a maximised window to the work area again, rounds
// to the client's size steps, or sizes it its own way): answered, that
// turned into a loop that grew a window without end. Main thread.
class DockEdgeAnswers final {
public:
    // Whether a resize of `window` to `size` is new to the rule: neither the
    // size it asked nor the one it answered last.
    bool isNew(quint32 window, QSizeF size) const;
    void answered(quint32 window, QSizeF from, QSizeF asked);
    void forget(quint32 window);

private:
    struct Answer {
        QSizeF from;
        QSizeF asked;
    };
    std::map<quint32, Answer> m_answers;
};
