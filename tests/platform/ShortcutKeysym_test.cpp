/*
 * Checks how a key's symbol for shortcuts is chosen from its keysym in each layout group, the
 * group in use, the key's xkb place name and the Shift state: first on tables built by hand, then
 * on keymaps xkb compiles from layout lists. The expected values show that a Latin symbol in any
 * group wins over a non-Latin one, and that the Latin symbol of the group in use is kept. A key
 * with no Latin group at all counts as what its place types.
 */
#include "platform/x11/ShortcutKeysym.h"
#include "platform/x11/XkbKeyboard.h"

#include <gtest/gtest.h>

using namespace platform::x11;

namespace {

// Keysym values from the X keysym table.
constexpr quint32 c = 0x63, C = 0x43, x = 0x78, z = 0x7a, y = 0x79, grave = 0x60, semicolon = 0x3b,
                  tab = 0xff09, cyrillicEs = 0x6d3, cyrillicIo = 0x6a3, greekPsi = 0x7f8,
                  hebrewBet = 0xce1, odiaeresis = 0xf6, deadCircumflex = 0xfe52;

} // namespace

TEST(ShortcutKeysym, TheKeyCountsAsItsLatinSymbolWhereverTheLayoutIsNot)
{
    // One case: the key's keysym in each group in order, the index of the group in use, the key's
    // place name, whether Shift is held, and the symbol expected back.
    struct Row {
        const char* meaning;
        std::vector<quint32> perGroup;
        quint32 active;
        const char* place;
        bool shifted;
        quint32 expected;
    };
    // The edge rows fix the rules at the limits: an empty place name leaves the keysym as it is, a
    // group index past the list's end (3 with two groups) still yields the Latin c, and an empty
    // group list yields 0.
    const Row rows[] = {
        { "ru,us, Russian in use: the C key is c", { cyrillicEs, c }, 0, "AB03", false, c },
        { "ru,us, US in use", { cyrillicEs, c }, 1, "AB03", false, c },
        { "us,ru, Russian in use: the first group's c", { c, cyrillicEs }, 1, "AB03", false, c },
        { "gr,us: psi's key is c", { greekPsi, c }, 0, "AB03", false, c },
        { "shifted, the second level's upper case", { 0x6f3, C }, 0, "AB03", true, C },
        { "ru,us: the key left of 1 is grave", { cyrillicIo, grave }, 0, "TLDE", false, grave },
        { "de,us, German in use: the key typing z is z, not the US y", { z, y }, 0, "AD06", false, z },
        { "de,us, US in use", { z, y }, 1, "AD06", false, y },
        { "a Latin-1 letter of the layout in use stays", { odiaeresis, semicolon }, 0, "AC10", false,
            odiaeresis },
        { "il,us: Hebrew's own semicolon stays", { semicolon, grave }, 0, "TLDE", false, semicolon },
        { "ru alone: c by the key's place", { cyrillicEs }, 0, "AB03", false, c },
        { "he alone, shifted: C by the key's place", { hebrewBet }, 0, "AB03", true, C },
        { "a dead key with no Latin group: its place", { deadCircumflex }, 0, "AD11", false, 0x5b },
        { "Tab is Tab in every group", { tab, tab }, 1, "TAB", false, tab },
        { "an unknown key keeps its symbol", { cyrillicEs }, 0, "", false, cyrillicEs },
        { "a group beyond the key's", { cyrillicEs, c }, 3, "AB03", false, c },
        { "no symbol at all", {}, 0, "I999", false, 0 },
    };
    // EXPECT rather than ASSERT, so every row is checked even after one fails, and each failure
    // prints the row's meaning.
    for (const Row& row : rows)
        EXPECT_EQ(shortcutKeysym(row.perGroup, row.active, row.place, row.shifted), row.expected)
            << row.meaning;
}

// Real keymaps as xkb compiles them, by the X key codes of a PC keyboard.
TEST(ShortcutKeysym, RealKeymapsGiveTheLatinKeyInEveryGroupAndLevel)
{
    // Keycodes as the compiled keymaps number them; code 52 in the last row is the key at place
    // AB01.
    constexpr quint32 keyC = 54, keyX = 53, keyTilde = 49, keyTab = 23, keyN = 57, controlL = 37;
    struct Row {
        const char* layouts;
        quint32 keycode, group;
        bool shifted;
        quint32 expected;
    };
    // Groups count from 0, so group 1 of "ru,us" is the US layout, and group 3 of "ru,us,de,fr" is
    // the fourth layout.
    const Row rows[] = {
        { "ru,us", keyC, 0, false, c },
        { "ru,us", keyC, 0, true, C },
        { "ru,us", keyX, 0, false, x },
        { "ru,us", keyTilde, 0, false, grave },
        { "ru,us", keyN, 0, false, 0x6e },
        { "ru,us", keyC, 1, false, c },
        { "gr,us", keyC, 0, false, c },
        { "il,us", keyX, 0, false, x },
        { "ua,us", keyC, 0, true, C },
        { "us,ru", keyC, 1, false, c },
        { "ru", keyC, 0, false, c },
        { "ru,us", keyTab, 0, false, tab },
        { "ru,us", keyTab, 0, true, 0xfe20 }, // ISO_Left_Tab, Tab's own second level
        { "ru,us", controlL, 0, false, 0xffe3 },
        { "ru,us,de,fr", keyC, 3, false, c }, // a fourth group
        { "de,us", 52, 0, false, y }, // AB01 types y in German
    };
    for (const Row& row : rows) {
        // Each row compiles its own keymap from the layout list. A null keymap makes ASSERT end
        // the whole test here, so the dereference on the next line never sees null.
        const auto keymap = XkbKeymap::fromLayouts(row.layouts);
        ASSERT_TRUE(keymap) << row.layouts;
        EXPECT_EQ(keymap->shortcutKeysym(row.keycode, row.group, row.shifted), row.expected)
            << row.layouts << " key " << row.keycode << " group " << row.group << " shifted " << row.shifted;
    }
    // Code 3 lies below the lowest keycode the keymap defines, and the lookup answers 0 rather
    // than any symbol.
    EXPECT_EQ(XkbKeymap::fromLayouts("ru,us")->shortcutKeysym(3, 0, false), 0u) << "below the keyboard's codes";
}
