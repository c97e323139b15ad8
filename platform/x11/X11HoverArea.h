#pragma once

#include "platform/HoverArea.h"

namespace platform::x11 {

// A hover area on the application's connection: an input-only,
// override-redirect window whose input shape is the area's input region,
// with Enter and Leave selected and button and motion events kept from its
// ancestors. Its crossings are taken out of the application's own events,
// so they come on the main thread, in order with the toolkit's. An area the
// pointer passes through keeps its window (tools find where it stands by
// its name) with no input shape at all: the pointer's arrival is read from
// the XInput 2 raw events of every device and a question of where the
// pointer stands, on a connection of its own, which the server never waits
// for. None without SHAPE.
std::unique_ptr<HoverArea> createX11HoverArea(const HoverAreaSpec& spec);

} // namespace platform::x11
