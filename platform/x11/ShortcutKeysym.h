#pragma once

#include <QtGlobal>

#include <string_view>
#include <vector>

namespace platform::x11 {

// Whether a keysym stands for a Latin-1 character, as the keys that
// shortcuts are named by do (letters, digits, punctuation).
bool isLatinKeysym(quint32 keysym);

// The keysym a key counts as for shortcuts, the way the toolkits match
// Ctrl+C: on a Cyrillic, Greek or Hebrew layout the C key types "с", "ψ"
// or "ב", and the programs still copy. `perGroup` holds the key's keysym in
// each group of the keymap at the level typed (0 where it has none),
// `activeGroup` the group in use, `keyName` XKB's name of the key's place
// ("AB03"), `shifted` whether Shift is held.
// The keysym of the active group when it is Latin; else the first Latin
// keysym of the key's other groups; else, when no group has one, the US
// symbol of the key's place on a PC keyboard; else the active group's.
quint32 shortcutKeysym(
    const std::vector<quint32>& perGroup, quint32 activeGroup, std::string_view keyName, bool shifted);

} // namespace platform::x11
