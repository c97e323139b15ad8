/*
 * Holds one program-wide flag for whether the screens are mid-change, tells of each start or end
 * through changed, and tells of every notice while changing through noticed.
 */
#include "dock/windows/ScreensSettling.h"

#include "dock/DockLog.h"

ScreensSettling& ScreensSettling::shared()
{
    static ScreensSettling settling;
    return settling;
}

void ScreensSettling::setSettling(bool settling)
{
    // A repeated true still emits noticed, so each notice of a burst is a moment to look again; a
    // repeated false stays silent.
    if (settling == m_settling) {
        if (settling)
            emit noticed();
        return;
    }
    m_settling = settling;
    qCDebug(lcDock) << (settling
            ? "the screens are changing: the bands under the bars and the auto-show strips "
              "take no pointer until they settle"
            : "the screens settled: the bands under the bars and the auto-show strips "
              "take the pointer again");
    emit changed();
    if (settling)
        emit noticed();
}
