/*
 * Builds identities of bar items and tracks held mouse presses for one bar. barItemIdentity fills
 * an identity from the item's bar row (pid, window number, tool or pinned name) or, without a row,
 * from its picture indices. BarPresses keeps at most one press per mouse button, marks them
 * dragged on dragBegan, and on release compares the stored identity with the release's.
 */
#include "dock/input/BarPress.h"

#include "apps/ActiveApp.h"
#include "apps/Windows.h"
#include "dock/layout/BarEntries.h"

#include <algorithm>

BarItemIdentity barItemIdentity(const DockBarItem& item, const BarEntry* entry)
{
    BarItemIdentity identity;
    identity.kind = item.kind;
    // Without a row, only kind and indices tell items apart. With a row the indices stay -1, so a
    // rebuilt picture that moves the button does not change its identity.
    if (!entry) {
        identity.appIndex = item.appIndex;
        identity.windowIndex = item.windowIndex;
        return identity;
    }
    identity.pid = entry->pid;
    // A pinned program's stand-in window has no number of its own.
    if (entry->window && entry->kind != BarEntry::Kind::PinnedApp)
        identity.window = entry->window->num;
    if (entry->kind == BarEntry::Kind::Tool)
        identity.name = entry->toolName;
    else if (entry->kind == BarEntry::Kind::PinnedApp && entry->app)
        identity.name = entry->app->appBundleName.value_or(entry->app->bundleIdentifier.value_or(QString()));
    return identity;
}

void BarPresses::pressed(Qt::MouseButton button, const std::optional<BarItemIdentity>& item)
{
    // A press of a button still held is a lost release's: the new one counts.
    std::erase_if(m_held, [button](const Press& press) { return press.button == button; });
    // Erasing first keeps at most one held press per button.
    m_held.push_back({ button, item, false });
}

void BarPresses::dragBegan()
{
    // Every held press is marked, not just the latest one.
    for (Press& press : m_held)
        press.dragged = true;
}

bool BarPresses::released(Qt::MouseButton button, const std::optional<BarItemIdentity>& item)
{
    const auto press
        = std::find_if(m_held.begin(), m_held.end(), [button](const Press& p) { return p.button == button; });
    if (press == m_held.end())
        return false;
    // A press or a release that landed on no item never completes a click.
    const bool completes = !press->dragged && press->item && item && *press->item == *item;
    m_held.erase(press);
    return completes;
}
