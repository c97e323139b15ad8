#include "platform/x11/OwnPictures.h"

namespace platform::x11 {

void OwnPictures::created(quint32 window, QSize size)
{
    m_windows[window] = State { size, false, false, QRegion(QRect(QPoint(), size)) };
}

void OwnPictures::standing(quint32 window, QSize size, bool viewable)
{
    m_windows[window]
        = State { size, viewable, false, viewable ? QRegion() : QRegion(QRect(QPoint(), size)) };
}

void OwnPictures::redirected(quint32 window, const QRegion& visible)
{
    const auto it = m_windows.find(window);
    if (it == m_windows.end() || !it->second.mapped)
        return;
    it->second.foreign += QRegion(QRect(QPoint(), it->second.size)).subtracted(visible);
}

void OwnPictures::mapped(quint32 window, bool pictureMade)
{
    const auto it = m_windows.find(window);
    if (it == m_windows.end())
        return;
    it->second.mapped = true;
    it->second.pictureReportDue = pictureMade;
    it->second.foreign = QRegion(QRect(QPoint(), it->second.size));
}

void OwnPictures::unmapped(quint32 window)
{
    const auto it = m_windows.find(window);
    if (it == m_windows.end())
        return;
    it->second.mapped = false;
    it->second.pictureReportDue = false;
    it->second.foreign = QRegion(QRect(QPoint(), it->second.size));
}

void OwnPictures::resized(quint32 window, QSize size, bool pictureMade)
{
    const auto it = m_windows.find(window);
    if (it == m_windows.end() || it->second.size == size)
        return;
    State& state = it->second;
    const QRect now(QPoint(), size);
    state.foreign = (state.foreign + QRegion(now).subtracted(QRect(QPoint(), state.size))).intersected(now);
    state.size = size;
    if (state.mapped && pictureMade)
        state.pictureReportDue = true;
}

void OwnPictures::drawn(quint32 window, const QRect& area)
{
    const auto it = m_windows.find(window);
    if (it == m_windows.end() || !it->second.mapped)
        return;
    if (it->second.pictureReportDue) {
        it->second.pictureReportDue = false;
        return;
    }
    it->second.foreign -= area;
}

void OwnPictures::followedWhileShown(quint32 window)
{
    if (const auto it = m_windows.find(window); it != m_windows.end())
        it->second.pictureReportDue = false;
}

void OwnPictures::forget(quint32 window)
{
    m_windows.erase(window);
}

bool OwnPictures::settled(quint32 window) const
{
    const auto it = m_windows.find(window);
    return it != m_windows.end() && it->second.mapped && !it->second.pictureReportDue
        && it->second.foreign.isEmpty();
}

bool OwnPictures::isOwn(quint32 window, const QRect& part) const
{
    const auto it = m_windows.find(window);
    return it != m_windows.end() && it->second.mapped && !it->second.foreign.intersects(part);
}

std::map<quint32, QRegion> visibleParts(const std::vector<StackedWindow>& bottomFirst, const QRect& screen)
{
    std::map<quint32, QRegion> parts;
    QRegion covered;
    for (auto it = bottomFirst.rbegin(); it != bottomFirst.rend(); ++it) {
        if (!it->viewable)
            continue;
        parts[it->id]
            = QRegion(it->frame.intersected(screen)).subtracted(covered).translated(-it->frame.topLeft());
        covered += it->frame;
    }
    return parts;
}

} // namespace platform::x11
