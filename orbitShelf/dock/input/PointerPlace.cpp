#include "dock/input/PointerPlace.h"

#include <QSinglePointEvent>
#include <QWidget>
#include <QWindow>

#include <cmath>

PointerPlace::PointerPlace(QWidget& view)
    : QObject(&view)
    , m_view(view)
{
}

void PointerPlace::watch(QWindow* window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_heard.reset();
    if (window)
        window->installEventFilter(this);
}

bool PointerPlace::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Enter: {
        const auto* pointer = static_cast<const QSinglePointEvent*>(event);
        m_heard = Heard { event->type(), pointer->timestamp(), pointer->position() };
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QPointF PointerPlace::of(const QSinglePointEvent& event) const
{
    if (!m_heard || m_heard->type != event.type() || !m_view.window())
        return event.position();
    // An enter the widgets send on their own carries no time of its own.
    if (event.type() != QEvent::Enter && m_heard->timestamp != event.timestamp())
        return event.position();
    const QPointF place = m_view.mapFrom(m_view.window(), m_heard->place);
    // Rounded, it is at most half a point off on each axis; a place made
    // for the bar (its edge band's) is farther from the last one heard.
    const QPointF off = place - event.position();
    return std::abs(off.x()) <= 0.5 && std::abs(off.y()) <= 0.5 ? place : event.position();
}
