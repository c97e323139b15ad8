/*
 * Tracks, for each top-level window, which part of its composite picture is not yet its own, as a
 * foreign region in the window's coordinates. Every new picture (creation, map, unmap, holds)
 * marks the whole size foreign through anew, and each drawn area removes its part. The one
 * exception is the first report after a picture was made, which the pictureReportDue flag
 * swallows. Resizes add only the newly exposed strip. settled and isOwn answer from this state,
 * and visibleParts computes the regions handed to redirected.
 */
#include "platform/x11/OwnPictures.h"

namespace platform::x11 {

OwnPictures::State* OwnPictures::find(quint32 window)
{
    const auto it = m_windows.find(window);
    return it != m_windows.end() ? &it->second : nullptr;
}

const OwnPictures::State* OwnPictures::find(quint32 window) const
{
    const auto it = m_windows.find(window);
    return it != m_windows.end() ? &it->second : nullptr;
}

void OwnPictures::created(quint32 window, QSize size)
{
    // Replaces any earlier state kept for the same id; the window starts unmapped and wholly
    // foreign.
    State& state = m_windows[window] = State { size, false, false, false, {} };
    state.anew(false, false);
}

void OwnPictures::standing(quint32 window, QSize size, bool viewable, bool framed)
{
    State& state = m_windows[window] = State { size, framed, false, false, {} };
    state.anew(viewable, false);
    // anew marked everything foreign, but a window already shown is taken as fully drawn, so the
    // region is emptied.
    if (viewable)
        state.foreign = QRegion(); // what it shows is what it drew
}

void OwnPictures::redirected(quint32 window, const QRegion& visible)
{
    if (State* state = find(window); state && state->mapped)
        state->foreign += QRegion(QRect(QPoint(), state->size)).subtracted(visible);
}

void OwnPictures::mapped(quint32 window, bool pictureMade)
{
    if (State* state = find(window))
        state->anew(true, pictureMade);
}

void OwnPictures::unmapped(quint32 window)
{
    if (State* state = find(window))
        state->anew(false, false);
}

void OwnPictures::grow(State& state, QSize size)
{
    const QRect now(QPoint(), size);
    // Adds the part of the new rectangle outside the old one, then clips to the new one so a
    // shrink drops parts that no longer exist. Example: 100x100 growing to 150x100 adds the strip
    // at x 100..149.
    state.foreign = (state.foreign + QRegion(now).subtracted(QRect(QPoint(), state.size))).intersected(now);
    state.size = size;
}

void OwnPictures::resized(quint32 window, QSize size, bool pictureMade)
{
    State* state = find(window);
    // A frame follows its client's size through clientResized, so changes to its own size are
    // ignored here.
    if (!state || state->framed || state->size == size)
        return;
    grow(*state, size);
    if (state->mapped && pictureMade)
        state->pictureReportDue = true;
}

void OwnPictures::holds(quint32 frame, QSize clientSize)
{
    if (State* state = find(frame)) {
        state->framed = true;
        state->size = clientSize;
        // A report due for a picture made on the frame never comes: only
        // the client's drawing is followed.
        state->anew(state->mapped, false);
    }
}

void OwnPictures::clientResized(quint32 frame, QSize clientSize)
{
    if (State* state = find(frame); state && state->framed && state->size != clientSize)
        grow(*state, clientSize);
}

void OwnPictures::drawn(quint32 window, const QRect& area)
{
    State* state = find(window);
    if (!state || !state->mapped)
        return;
    // This report is the server's fill of the picture it made, so it removes nothing from the
    // foreign region.
    if (state->pictureReportDue)
        state->pictureReportDue = false;
    else
        state->foreign -= area;
}

void OwnPictures::followedWhileShown(quint32 window)
{
    if (State* state = find(window))
        state->pictureReportDue = false;
}

void OwnPictures::forget(quint32 window)
{
    m_windows.erase(window);
}

bool OwnPictures::settled(quint32 window) const
{
    const State* state = find(window);
    return state && state->mapped && !state->pictureReportDue && state->foreign.isEmpty();
}

bool OwnPictures::isOwn(quint32 window, const QRect& part) const
{
    const State* state = find(window);
    return state && state->mapped && !state->foreign.intersects(part);
}

std::map<quint32, QRegion> visibleParts(const std::vector<StackedWindow>& bottomFirst, const QRect& screen)
{
    std::map<quint32, QRegion> parts;
    QRegion covered;
    // Walks top first, so `covered` holds the frames of the windows above the current one.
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
