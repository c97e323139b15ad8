#include "platform/x11/XkbKeyboard.h"

#include "platform/x11/ShortcutKeysym.h"
#include "platform/x11/XConnection.h"

#include <QLoggingCategory>

// xkb.h names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <vector>

Q_LOGGING_CATEGORY(lcXkb, "orbitshelf.platform.keyboard")

namespace platform::x11 {

std::unique_ptr<XkbKeymap> XkbKeymap::fromLayouts(const char* layouts)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context)
        return nullptr;
    const xkb_rule_names names { "evdev", "pc105", layouts, nullptr, nullptr };
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_context_unref(context);
    return keymap ? std::make_unique<XkbKeymap>(keymap) : nullptr;
}

XkbKeymap::XkbKeymap(xkb_keymap* keymap)
    : m_keymap(keymap)
    , m_state(xkb_state_new(keymap))
{
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    if (shift != XKB_MOD_INVALID)
        m_shiftMask = 1u << shift;
}

XkbKeymap::~XkbKeymap()
{
    if (m_state)
        xkb_state_unref(m_state);
    xkb_keymap_unref(m_keymap);
}

quint32 XkbKeymap::shortcutKeysym(quint32 keycode, quint32 group, bool shifted) const
{
    if (!m_state || keycode < xkb_keymap_min_keycode(m_keymap) || keycode > xkb_keymap_max_keycode(m_keymap))
        return 0;
    const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(m_keymap, keycode);
    std::vector<quint32> perGroup;
    for (xkb_layout_index_t g = 0; g < groups; ++g) {
        // The level Shift picks differs between key types (a letter's
        // second level, none on Tab), and between a key's groups.
        xkb_state_update_mask(m_state, shifted ? m_shiftMask : 0, 0, 0, 0, 0, g);
        const xkb_level_index_t level = xkb_state_key_get_level(m_state, keycode, g);
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(m_keymap, keycode, g, level, &syms);
        perGroup.push_back(count == 1 ? syms[0] : 0);
    }
    // A key with fewer groups than the keymap wraps the group in use into
    // its own, as typing it does.
    xkb_state_update_mask(m_state, 0, 0, 0, 0, 0, group);
    const xkb_layout_index_t active = xkb_state_key_get_layout(m_state, keycode);
    const char* name = xkb_keymap_key_get_name(m_keymap, keycode);
    return platform::x11::shortcutKeysym(
        perGroup, active == XKB_LAYOUT_INVALID ? 0 : active, name ? name : "", shifted);
}

std::unique_ptr<XkbKeyboard> XkbKeyboard::open()
{
    std::unique_ptr<XkbKeyboard> keyboard(new XkbKeyboard);
    keyboard->m_x = XConnection::open(QByteArray(), nullptr);
    if (!keyboard->m_x) {
        qCWarning(lcXkb) << "keys are read in the keyboard's first layout: no X display";
        return nullptr;
    }
    xcb_connection_t* c = keyboard->m_x->raw();
    uint8_t firstError = 0;
    if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &keyboard->m_firstEvent, &firstError)) {
        qCWarning(lcXkb) << "keys are read in the keyboard's first layout: the X server has no XKB";
        return nullptr;
    }
    keyboard->m_device = xkb_x11_get_core_keyboard_device_id(c);
    keyboard->m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (keyboard->m_device < 0 || !keyboard->m_context) {
        qCWarning(lcXkb) << "keys are read in the keyboard's first layout: XKB names no keyboard";
        return nullptr;
    }
    // A new keymap is heard of as an event on this connection, read when a
    // key is next asked about.
    const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS
        | XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS
        | XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details {};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    xcb_xkb_select_events_aux(c, xcb_xkb_device_spec_t(keyboard->m_device),
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY, 0, 0, mapParts, mapParts,
        &details);
    keyboard->readKeymap();
    return keyboard;
}

XkbKeyboard::~XkbKeyboard()
{
    m_keymap.reset();
    if (m_context)
        xkb_context_unref(m_context);
}

void XkbKeyboard::readKeymap()
{
    xkb_keymap* keymap
        = xkb_x11_keymap_new_from_device(m_context, m_x->raw(), m_device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        // The last one read stays: closer to the truth than none.
        qCWarning(lcXkb) << "the keyboard's new keymap could not be read";
        return;
    }
    m_keymap = std::make_unique<XkbKeymap>(keymap);
    qCDebug(lcXkb) << "keymap read:" << xkb_keymap_num_layouts(keymap) << "layout(s)";
}

std::optional<quint32> XkbKeyboard::shortcutKeysym(quint32 keycode, bool shifted)
{
    if (m_x->lost())
        return std::nullopt;
    auto state = m_x->reply<xcb_xkb_get_state_reply_t>(
        xcb_xkb_get_state(m_x->raw(), xcb_xkb_device_spec_t(m_device)));
    // The reply comes after every event the server sent before it: a
    // keymap changed before this key is seen now.
    bool changed = false;
    while (xcb_generic_event_t* raw = xcb_poll_for_event(m_x->raw())) {
        auto event = owned(raw);
        if (event->response_type == m_firstEvent) {
            // The XKB event's own type follows the response type.
            const uint8_t type = reinterpret_cast<const uint8_t*>(event.get())[1];
            changed = changed || type == XCB_XKB_NEW_KEYBOARD_NOTIFY || type == XCB_XKB_MAP_NOTIFY;
        }
    }
    if (changed)
        readKeymap();
    if (!state || !m_keymap)
        return std::nullopt;
    return m_keymap->shortcutKeysym(keycode, state->group, shifted);
}

} // namespace platform::x11
