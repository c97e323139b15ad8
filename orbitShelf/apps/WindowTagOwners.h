#pragma once

#include "apps/AppsModel.h"

#include <QString>

#include <cstdint>
#include <optional>

class ModelSettings;

// A window's tag (its name and colour) is stored under the window's number,
// and the X server gives a closed window's number to the next window it
// makes. Each tag entry therefore keeps its window's owner beside it (the
// hot keys' owner check, state/WindowOwners), and an entry applies only to
// the window it was made for.

// Keeps the owner of the window `number` for its tag entry; nothing when
// the window is not there.
void keepWindowTagOwner(ModelSettings& settings, std::optional<uint32_t> number);

// Drops every tag entry (name, colour, owner) whose window is gone or is no
// longer the one it was made for, and clears the dropped tags of the
// windows of `apps`. Looked at are the entries of the windows of `apps` and
// every entry kept without an owner, or with `everyEntry` all of them. An
// entry kept before owners were (a number and a tag alone) is taken to be
// its window's while a window of that number is there, and learns that
// window's owner. Returns whether any entry was dropped.
bool dropTagsOfOtherWindows(const AppMap& apps, ModelSettings& settings, bool everyEntry);
