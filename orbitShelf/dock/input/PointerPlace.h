#pragma once

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <optional>

class QSinglePointEvent;
class QWidget;
class QWindow;

// Where the pointer of an event on the bar stands, exactly. Qt Widgets (6.4)
// hands a widget the pointer rounded to a whole point of Qt's: at 2 the
// server's last column of a 3840-wide screen, 3839, reaches the bar as
// 1920, not 1919.5, one past the bar that ends on the screen's edge, and a
// badge's right column as the pixel of Qt's past the badge. The window's
// own event, which Qt Widgets turns into the widget's, still holds the
// server's pixel divided by the scale: it is heard here first.
class PointerPlace final : public QObject {
public:
    explicit PointerPlace(QWidget& view);

    // Hears the pointer's events on `window`, the view's native window (a
    // new one when it is made anew).
    void watch(QWindow* window);
    // `event`'s place in the view's coordinates: the window's own, when
    // the view's event is that one rounded; else the event's.
    QPointF of(const QSinglePointEvent& event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Heard {
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        QPointF place; // the window's coordinates
    };
    QWidget& m_view;
    QPointer<QWindow> m_window;
    std::optional<Heard> m_heard;
};
