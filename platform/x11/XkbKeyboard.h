#pragma once

#include <QtGlobal>

#include <memory>
#include <optional>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform::x11 {

class XConnection;

// One keymap with all its groups (layouts), as XKB describes it: what each
// key types in each group and at each level, and the name of its place.
class XkbKeymap final {
public:
    // Compiled from rule names ("ru,us"), without a display; null when xkb
    // cannot compile them.
    static std::unique_ptr<XkbKeymap> fromLayouts(const char* layouts);
    // Takes over `keymap`.
    explicit XkbKeymap(xkb_keymap* keymap);
    ~XkbKeymap();
    XkbKeymap(const XkbKeymap&) = delete;
    XkbKeymap& operator=(const XkbKeymap&) = delete;

    // The keysym the toolkits match shortcuts by for X key code `keycode`
    // typed in `group`, with Shift or without (ShortcutKeysym.h); 0 for a
    // key the keymap does not have.
    quint32 shortcutKeysym(quint32 keycode, quint32 group, bool shifted) const;

private:
    xkb_keymap* m_keymap;
    xkb_state* m_state; // only for the level of a key under Shift
    quint32 m_shiftMask = 0;
};

// The X server's keyboard through XKB, on a connection of its own: the core
// keyboard map has no notion of the group in use, and only the first two
// groups of a keymap in fixed places. Main thread only.
class XkbKeyboard final {
public:
    // Null (with a logged reason) without a display or XKB.
    static std::unique_ptr<XkbKeyboard> open();
    ~XkbKeyboard();
    XkbKeyboard(const XkbKeyboard&) = delete;
    XkbKeyboard& operator=(const XkbKeyboard&) = delete;

    // The keysym shortcuts match `keycode` by in the group in use now, read
    // with one round trip, after any new keymap (setxkbmap) sent before it;
    // none when the server does not answer.
    std::optional<quint32> shortcutKeysym(quint32 keycode, bool shifted);

private:
    XkbKeyboard() = default;
    void readKeymap();

    std::unique_ptr<XConnection> m_x;
    xkb_context* m_context = nullptr;
    std::unique_ptr<XkbKeymap> m_keymap;
    int32_t m_device = -1;
    uint8_t m_firstEvent = 0;
};

} // namespace platform::x11
