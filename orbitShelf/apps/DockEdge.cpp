#include "apps/DockEdge.h"

#include <cmath>

namespace {

// Sizes and places read back from the server are whole pixels of the
// server's, and the rule's are points: within a point is the same.
bool near(double a, double b)
{
    return std::abs(a - b) < 1;
}

bool near(QSizeF a, QSizeF b)
{
    return near(a.width(), b.width()) && near(a.height(), b.height());
}

std::optional<WindowResize> keptClear(const QString& position, bool mainDockScreen, QSizeF window,
    const QRectF& visibleFrame, double usableWidth, double usableHeight)
{
    const double width = window.width();
    const double height = window.height();
    const QPointF origin = visibleFrame.topLeft();
    // Written as >= so that a NaN size never matches.
    if (position == QLatin1String("left")) {
        if (!(width >= usableWidth))
            return std::nullopt;
        // Beside a bar on the left: the window starts where the bar ends.
        const double x = origin.x() + visibleFrame.width() - usableWidth;
        const double newWidth = mainDockScreen ? usableWidth : usableWidth - 4;
        return WindowResize { QSizeF(newWidth, height), QPointF(x, origin.y()) };
    }
    if (position == QLatin1String("right")) {
        if (!(width >= usableWidth))
            return std::nullopt;
        return WindowResize { QSizeF(usableWidth - 3, height), origin };
    }
    if (position == QLatin1String("bottom")) {
        if (!(height >= usableHeight))
            return std::nullopt;
        return WindowResize { QSizeF(width, usableHeight - 4), std::nullopt };
    }
    return std::nullopt;
}

} // namespace

std::optional<WindowResize> dockEdgeResize(const QString& position, bool mainDockScreen, QSizeF window,
    const QRectF& visibleFrame, double usableWidth, double usableHeight,
    std::optional<QPointF> windowPosition)
{
    std::optional<WindowResize> resize
        = keptClear(position, mainDockScreen, window, visibleFrame, usableWidth, usableHeight);
    // A window that already stands as the rule would put it is asked nothing:
    // some window managers answer even a request that changes nothing.
    if (resize && near(resize->size, window)
        && (!resize->position
            || (windowPosition && near(resize->position->x(), windowPosition->x())
                && near(resize->position->y(), windowPosition->y()))))
        return std::nullopt;
    return resize;
}

bool DockEdgeAnswers::isNew(quint32 window, QSizeF size) const
{
    const auto it = m_answers.find(window);
    return it == m_answers.end() || (!near(size, it->second.asked) && !near(size, it->second.from));
}

void DockEdgeAnswers::answered(quint32 window, QSizeF from, QSizeF asked)
{
    m_answers[window] = Answer { from, asked };
}

void DockEdgeAnswers::forget(quint32 window)
{
    m_answers.erase(window);
}
