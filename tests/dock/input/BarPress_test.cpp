// Which releases complete a click on the bar: the item that took the press,
// told by what it stands for, and a press that did not become a drag.
#include "dock/input/BarPress.h"

#include "apps/ActiveApp.h"
#include "apps/Windows.h"
#include "dock/layout/BarEntries.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kind = DockBarItem::Kind;

// Both pinned entries carry the same window number 0, so only appBundleName can tell two of them
// apart.
BarItemIdentity pinned(const QString& name)
{
    BarEntry entry;
    entry.kind = BarEntry::Kind::PinnedApp;
    entry.app = std::make_shared<ActiveApp>();
    entry.app->appBundleName = name;
    entry.window = std::make_shared<Windows>();
    entry.window->num = 0;
    DockBarItem item;
    item.kind = Kind::PinnedApp;
    return barItemIdentity(item, &entry);
}

// entryIndex varies between calls to show that an item's position on the bar takes no part in its
// identity.
BarItemIdentity windowButton(int32_t pid, uint32_t number, int entryIndex)
{
    BarEntry entry;
    entry.kind = BarEntry::Kind::WindowButton;
    entry.pid = pid;
    entry.window = std::make_shared<Windows>();
    entry.window->num = number;
    DockBarItem item;
    item.kind = Kind::Window;
    item.entryIndex = entryIndex;
    return barItemIdentity(item, &entry);
}

TEST(BarItemIdentities, TellItemsByWhatTheyStandForNotWhereTheyStand)
{
    EXPECT_EQ(pinned("xcalc"), pinned("xcalc"));
    EXPECT_NE(pinned("xcalc"), pinned("l3afpad")) << "two pinned programs side by side";
    EXPECT_EQ(windowButton(10, 0x400001, 3), windowButton(10, 0x400001, 4))
        << "a window opened before it moved the button: still the same";
    EXPECT_NE(windowButton(10, 0x400001, 3), windowButton(10, 0x400002, 3)) << "two windows of one program";

    // Without bar rows, the picture's counts tell them.
    DockBarItem first;
    first.appIndex = 0;
    DockBarItem second;
    second.appIndex = 1;
    EXPECT_NE(barItemIdentity(first, nullptr), barItemIdentity(second, nullptr));
}

TEST(BarPresses, AReleaseCompletesAClickOnlyOnThePressedItemWithoutADrag)
{
    const BarItemIdentity calc = pinned("xcalc");
    const BarItemIdentity pad = pinned("l3afpad");
    const struct {
        const char* what;
        std::optional<BarItemIdentity> pressedOn;
        bool drag;
        std::optional<BarItemIdentity> releasedOn;
        bool completes;
    } rows[] = {
        { "press and release on one button", calc, false, calc, true },
        { "moved onto a neighbour", calc, false, pad, false },
        { "pressed beside the buttons, released on one", std::nullopt, false, pad, false },
        { "pressed on one, released off the buttons", calc, false, std::nullopt, false },
        { "a drag dropped on another button", calc, true, pad, false },
        { "a drag dropped back on its own button", calc, true, calc, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh BarPresses for each row, so no press carries over.
        BarPresses presses;
        // A nullopt identity is a press that landed on no item.
        presses.pressed(Qt::LeftButton, row.pressedOn);
        if (row.drag)
            presses.dragBegan();
        // Completes only when the release lands on the pressed item and no drag began in between.
        EXPECT_EQ(presses.released(Qt::LeftButton, row.releasedOn), row.completes);
        // The first release uses up the press, so a second one completes nothing.
        EXPECT_FALSE(presses.released(Qt::LeftButton, row.releasedOn)) << "a release without a press";
    }
}

TEST(BarPresses, EachButtonKeepsItsOwnPress)
{
    const BarItemIdentity calc = pinned("xcalc");
    const BarItemIdentity pad = pinned("l3afpad");
    BarPresses presses;
    presses.pressed(Qt::LeftButton, calc);
    presses.pressed(Qt::RightButton, pad);
    // Presses are tracked per mouse button: the right button's press on pad does not count for a
    // left release.
    EXPECT_FALSE(presses.released(Qt::LeftButton, pad)) << "the right button's press is not the left's";
    EXPECT_TRUE(presses.released(Qt::RightButton, pad));
}

} // namespace
