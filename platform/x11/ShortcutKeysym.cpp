/*
 * Chooses the keysym a key should count as for shortcuts. It tries the active group first, then
 * the key's other groups, and last a fixed US-layout table looked up by the key's XKB place name.
 */
#include "platform/x11/ShortcutKeysym.h"

#define XK_LATIN1
#include <X11/keysymdef.h>

#include <array>

namespace platform::x11 {
namespace {

struct Place {
    std::string_view name;
    quint32 keysym;
};

// The typing keys of a PC keyboard by XKB's names, with what a US layout
// gives them: the letters, digits and punctuation shortcuts are named by.
constexpr std::array kPlaces {
    Place { "TLDE", XK_grave },
    Place { "AE01", XK_1 },
    Place { "AE02", XK_2 },
    Place { "AE03", XK_3 },
    Place { "AE04", XK_4 },
    Place { "AE05", XK_5 },
    Place { "AE06", XK_6 },
    Place { "AE07", XK_7 },
    Place { "AE08", XK_8 },
    Place { "AE09", XK_9 },
    Place { "AE10", XK_0 },
    Place { "AE11", XK_minus },
    Place { "AE12", XK_equal },
    Place { "AD01", XK_q },
    Place { "AD02", XK_w },
    Place { "AD03", XK_e },
    Place { "AD04", XK_r },
    Place { "AD05", XK_t },
    Place { "AD06", XK_y },
    Place { "AD07", XK_u },
    Place { "AD08", XK_i },
    Place { "AD09", XK_o },
    Place { "AD10", XK_p },
    Place { "AD11", XK_bracketleft },
    Place { "AD12", XK_bracketright },
    Place { "AC01", XK_a },
    Place { "AC02", XK_s },
    Place { "AC03", XK_d },
    Place { "AC04", XK_f },
    Place { "AC05", XK_g },
    Place { "AC06", XK_h },
    Place { "AC07", XK_j },
    Place { "AC08", XK_k },
    Place { "AC09", XK_l },
    Place { "AC10", XK_semicolon },
    Place { "AC11", XK_apostrophe },
    Place { "AB01", XK_z },
    Place { "AB02", XK_x },
    Place { "AB03", XK_c },
    Place { "AB04", XK_v },
    Place { "AB05", XK_b },
    Place { "AB06", XK_n },
    Place { "AB07", XK_m },
    Place { "AB08", XK_comma },
    Place { "AB09", XK_period },
    Place { "AB10", XK_slash },
    Place { "BKSL", XK_backslash },
};

// A linear scan of the table. An unknown name gives 0, which shortcutKeysym reads as no match.
quint32 keysymOfPlace(std::string_view keyName, bool shifted)
{
    for (const Place& place : kPlaces) {
        if (place.name != keyName)
            continue;
        // Shift raises only the letters a to z, by the gap between the lowercase and uppercase
        // runs, so 'c' (0x63) becomes 'C' (0x43). Digits and punctuation keep their unshifted
        // symbol, so shifted AE01 still gives '1'.
        if (shifted && place.keysym >= XK_a && place.keysym <= XK_z)
            return place.keysym - (XK_a - XK_A);
        return place.keysym;
    }
    return 0;
}

} // namespace

bool isLatinKeysym(quint32 keysym)
{
    // Printable ASCII (0x20 to 0x7e) and the Latin-1 upper half (0xa0 to 0xff). Latin-1 keysyms
    // equal their character codes, and 0 is excluded, so an empty group slot never counts.
    return (keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff);
}

quint32 shortcutKeysym(
    const std::vector<quint32>& perGroup, quint32 activeGroup, std::string_view keyName, bool shifted)
{
    // An active group past the end of `perGroup` is treated as a group with no keysym (0).
    const quint32 active = activeGroup < perGroup.size() ? perGroup[activeGroup] : 0;
    if (isLatinKeysym(active))
        return active;
    // Groups are checked in index order, so the lowest-numbered Latin group wins.
    for (quint32 keysym : perGroup)
        if (isLatinKeysym(keysym))
            return keysym;
    // A keymap of non-Latin layouts only: the programs still take the key
    // by where it sits.
    if (const quint32 placed = keysymOfPlace(keyName, shifted))
        return placed;
    // The last resort can still be 0, when `activeGroup` is out of range.
    return active;
}

} // namespace platform::x11
