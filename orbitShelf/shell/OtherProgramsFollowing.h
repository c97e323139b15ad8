#pragma once

// The same user may run the bar on two displays at once, both programs on
// one settings file and one store: each follows what the other writes (its
// tools installed or removed, tools pinned, settings changed) within a
// moment, at no cost at rest. Called once the store is open.
void followOtherPrograms();
