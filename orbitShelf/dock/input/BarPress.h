#pragma once

#include "dock/layout/DockBarGeometry.h"

#include <QString>
#include <QtCore/qnamespace.h>

#include <cstdint>
#include <optional>
#include <vector>

struct BarEntry;

// Which item of the bar a press or a release landed on, told by what the
// item stands for rather than by its place in the picture: the bar rebuilds
// its picture whenever the model changes, a press and its release may lie
// on either side of that, and a window opening in between moves every
// button after it.
struct BarItemIdentity {
    DockBarItem::Kind kind = DockBarItem::Kind::App;
    int32_t pid = 0;
    std::optional<uint32_t> window;
    QString name; // a tool's, a pinned program's
    // Only for an item without a bar row (a picture laid out from counts).
    int appIndex = -1;
    int windowIndex = -1;
    bool operator==(const BarItemIdentity&) const = default;
};

// `entry` is the item's bar row, when it has one.
BarItemIdentity barItemIdentity(const DockBarItem& item, const BarEntry* entry);

// The presses of the mouse's buttons on one bar, each until its release. A
// release completes a click only on the item that took its press, and only
// when the press did not become a drag: a press moved onto a neighbour (a
// pinned button has no drag) or a drag dropped on a button ends with
// nothing started or brought forward.
class BarPresses final {
public:
    // `item` is absent where the press took no item (the panel's ends).
    void pressed(Qt::MouseButton button, const std::optional<BarItemIdentity>& item);
    // A held press carried the pointer off as a drag.
    void dragBegan();
    // Whether the release of `button` on `item` completes a click; the
    // press is forgotten either way.
    bool released(Qt::MouseButton button, const std::optional<BarItemIdentity>& item);

private:
    struct Press {
        Qt::MouseButton button = Qt::NoButton;
        std::optional<BarItemIdentity> item;
        bool dragged = false;
    };
    std::vector<Press> m_held;
};
