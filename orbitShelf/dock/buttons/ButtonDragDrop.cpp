/*
 * Lets applications on the dock be reordered by dragging their buttons, acting as an event filter
 * on the view. A left press records where it happened and which item was under it. A move past the
 * drag distance turns an application item into a drag whose payload names its process id and whose
 * picture is its icon with a shadow. While a drag of that type passes over the view, the
 * application under it becomes the drop target. On a drop, appDropPlace picks the target and side,
 * and the order is changed.
 */
#include "dock/buttons/ButtonDragDrop.h"

#include "platform/DockWindowHints.h"

#include "state/AppState.h"
#include "apps/ActiveApp.h"
#include "apps/RunningApps.h"
#include "apps/Windows.h"
#include "dock/DockLog.h"
#include "dock/DockView.h"
#include "dock/buttons/AppButtonRules.h"
#include "dock/buttons/ButtonFacts.h"
#include "dock/drawing/DockIcons.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// A dragged icon as it follows the pointer: the icon with its shadow.
QPixmap appDragPreview(const QIcon& icon, const QSizeF& size)
{
    // Room for the shadow below and beside the icon.
    constexpr int margin = 6;
    // The preview is the icon plus a margin on each side: a 48-point icon gives a 60 by 60 picture
    // with the icon at (6, 6).
    QPixmap preview(QSizeF(size.width() + 2 * margin, size.height() + 2 * margin).toSize());
    preview.fill(Qt::transparent);
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Where nothing composites, Qt shapes the drag window by the picture's
    // mask and fills every partly transparent pixel: the soft shadow would
    // show as an opaque box around the icon.
    paintIconFilling(
        painter, icon, QRectF(QPointF(margin, margin), size), platform::dockTranslucencyAvailable());
    return preview;
}

// The dragged process id of a drop of our MIME type, when it is taken.
std::optional<int32_t> acceptedAppDrop(const AppState& state, const QMimeData* mime)
{
    // With no MIME data, or none of our type, an empty payload is passed on with the process ids
    // the state holds.
    const QString type = QString::fromLatin1(kAppButtonMimeType);
    std::optional<QByteArray> payload;
    if (mime && mime->hasFormat(type))
        payload = mime->data(type);
    return droppedProcessId(payload, state.allApps.keys());
}

// The application of each item of the picture the view shows now.
QList<int32_t> viewAppIds(const DockView& view)
{
    const std::vector<qint32>& ids = view.appIds();
    return QList<int32_t>(ids.begin(), ids.end());
}

} // namespace

std::optional<AppDropPlace> appDropPlace(
    const DockBarPicture& picture, const QList<int32_t>& pids, const QPointF& position)
{
    // A bar taller than wide counts as vertical, so a square bar splits its items on x.
    const bool vertical = picture.barRect.height() > picture.barRect.width();
    for (const DockBarItem& item : picture.items) {
        if (!item.rect.contains(position))
            continue;
        // The first item containing the point decides. On an application, the half the point is in
        // picks the side: an item spanning x 100 to 140 has its centre at 120, so a drop at x 110
        // is leading.
        if (const std::optional<int32_t> pid = itemProcessId(item, pids)) {
            const bool leading
                = vertical ? position.y() < item.rect.center().y() : position.x() < item.rect.center().x();
            return AppDropPlace { *pid, leading };
        }
        // The main button, launchpad, tools and pinned apps send the drop ahead of the first item
        // with a process id. Any other kind of item refuses the drop.
        switch (item.kind) {
        case DockBarItem::Kind::MainButton:
        case DockBarItem::Kind::Launchpad:
        case DockBarItem::Kind::Tool:
        case DockBarItem::Kind::PinnedApp:
            break;
        default:
            return std::nullopt;
        }
        // Ahead of the running applications: the first of them, wherever it is.
        for (const DockBarItem& later : picture.items)
            if (const std::optional<int32_t> pid = itemProcessId(later, pids))
                return AppDropPlace { *pid, true };
        return std::nullopt;
    }
    return std::nullopt;
}

// Parented to the view, so it goes with it. Without setAcceptDrops the view would get no drag
// events.
ButtonDragDrop::ButtonDragDrop(AppState& state, DockView& view)
    : QObject(&view)
    , m_state(state)
    , m_view(view)
{
    view.setAcceptDrops(true);
    view.installEventFilter(this);
}

std::optional<DockBarItem> ButtonDragDrop::itemAt(const QPointF& position) const
{
    const DockBarItem* item = m_view.itemAt(position);
    return item ? std::optional(*item) : std::nullopt;
}

void ButtonDragDrop::setDropTarget(std::optional<int32_t> target)
{
    // Drag moves arrive at every pointer step, so the view is repainted only when the target
    // changes.
    if (m_dropTarget == target)
        return;
    m_dropTarget = target;
    m_view.update();
}

bool ButtonDragDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_view)
        return false;
    const QString mimeType = QString::fromLatin1(kAppButtonMimeType);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressAt = mouse->position();
        // The item is looked up at the view's pointerPlace, while the raw position is kept for
        // measuring the drag distance.
        m_pressedItem = itemAt(m_view.pointerPlace(*mouse));
        // Not consumed, so the view still gets the press and a press that never moves stays a
        // click.
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_pressAt || !m_pressedItem || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // Distance is |dx| + |dy|, and anything under the platform's drag distance stays a click.
        if ((mouse->position() - *m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return false;
        // These are read before the press state is cleared. The state is cleared even when there
        // is no process id, so later moves of this press start no drag.
        const std::optional<int32_t> pid = itemProcessId(*m_pressedItem, viewAppIds(m_view));
        const double iconSide = m_pressedItem->iconRect.width();
        m_pressAt.reset();
        m_pressedItem.reset();
        if (!pid)
            return false;
        auto* mime = new QMimeData;
        mime->setData(mimeType, appButtonDragPayload(*pid));
        QDrag drag(&m_view);
        drag.setMimeData(mime);
        // The icon is at least 16 pixels: a 10-wide icon rect still gives a 16-point icon.
        const int side = std::max(16, int(iconSide));
        const QPixmap preview = appDragPreview(runningAppIcon(m_state, *pid), QSizeF(side, side));
        drag.setPixmap(preview);
        // The margins are equal, so the preview's centre is the icon's centre, and it sits under
        // the pointer.
        drag.setHotSpot(QPoint(preview.width() / 2, preview.height() / 2));
        qCDebug(lcDock) << "dragging application" << *pid;
        // Called before exec, which returns only when the drag ends.
        m_view.pressBecameDrag();
        drag.exec(Qt::MoveAction);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A press that ended without a drag was a click: the click router's.
        m_pressAt.reset();
        m_pressedItem.reset();
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Drags of other types are refused, and the event is consumed.
        if (!drag->mimeData()->hasFormat(mimeType)) {
            drag->ignore();
            return true;
        }
        const std::optional<DockBarItem> item = itemAt(drag->position());
        // Over a gap, or an item with no process id, the target is cleared. The drag is still
        // accepted, because the drop is checked on its own.
        setDropTarget(item ? itemProcessId(*item, viewAppIds(m_view)) : std::nullopt);
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        setDropTarget(std::nullopt);
        return false;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        setDropTarget(std::nullopt);
        // The highlight is cleared first, so it is gone whether the drop is taken or refused.
        const std::optional<int32_t> dragged = acceptedAppDrop(m_state, drop->mimeData());
        const std::optional<AppDropPlace> place
            = appDropPlace(m_view.picture(), viewAppIds(m_view), drop->position());
        if (!dragged.has_value() || !place.has_value()) {
            qCInfo(lcDock) << "drop refused: not an application of the bar dropped on the bar's buttons";
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        const int32_t draggedPid = dragged.value();
        // This branch is taken for the leading half, or for a button ahead of the applications.
        if (place->before) {
            qCDebug(lcDock) << "moving application" << draggedPid << "before" << place->target;
            moveAppOrderBefore(draggedPid, place->target);
        } else {
            qCDebug(lcDock) << "moving application" << draggedPid << "next to" << place->target;
            moveAppOrder(draggedPid, place->target);
        }
        return true;
    }
    default:
        return false;
    }
}
