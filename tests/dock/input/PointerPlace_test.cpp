// The pointer's place on the bar as Qt Widgets delivers it: a window's
// event at a fractional point (the server's pixel over the scale) reaches
// a widget rounded, and PointerPlace gives the widget back the exact one.
#include "dock/input/PointerPlace.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace {

class Recording final : public QWidget {
public:
    using QWidget::QWidget;
    PointerPlace* place = nullptr;
    std::optional<QPointF> handed, exact;

protected:
    void mousePressEvent(QMouseEvent* event) override { heard(*event); }
    void mouseReleaseEvent(QMouseEvent* event) override { heard(*event); }
    void mouseMoveEvent(QMouseEvent* event) override { heard(*event); }

private:
    void heard(const QMouseEvent& event)
    {
        handed = event.position();
        exact = place->of(event);
    }
};

} // namespace

// A press, a move and a release on the window at the server's last column
// at 2 (489.5) and at 1.75 (the server's 857 of a window at 0): Qt Widgets
// hands them rounded, the bar reads them exact; an event made for the bar
// (its edge band's) keeps its own place.
TEST(PointerPlace, GivesBackThePlaceQtWidgetsRounded)
{
    QWidget top;
    top.resize(500, 300);
    auto* view = new Recording(&top);
    view->setGeometry(0, 0, 500, 300);
    view->setMouseTracking(true);
    view->place = new PointerPlace(*view);
    top.show();
    ASSERT_TRUE(top.windowHandle());
    view->place->watch(top.windowHandle());

    struct Row {
        const char* what;
        QEvent::Type type;
        QPointF at;
    };
    const Row rows[] = {
        { "a press at 2", QEvent::MouseButtonPress, { 489.5, 120.5 } },
        { "its release", QEvent::MouseButtonRelease, { 489.5, 120.5 } },
        { "a move at 1.75", QEvent::MouseMove, { 857 / 1.75, 1090 / 1.75 - 500 } },
    };
    ulong time = 1000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        view->handed.reset();
        const bool press = row.type == QEvent::MouseButtonPress;
        QMouseEvent event(row.type, row.at, row.at, row.at,
            row.type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        event.setTimestamp(time += 10);
        QApplication::sendEvent(top.windowHandle(), &event);
        ASSERT_TRUE(view->handed);
        EXPECT_EQ(*view->handed, row.at.toPoint()) << "Qt Widgets no longer rounds: this can go";
        EXPECT_EQ(*view->exact, row.at);
    }

    // Sent to the bar itself, as its edge band does: nothing to give back.
    const QPointF above(300.5, 200.5);
    QMouseEvent made(QEvent::MouseButtonPress, above, above, above, Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(view, &made);
    EXPECT_EQ(*view->exact, above);
}
