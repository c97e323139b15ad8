#pragma once

#include <QString>

// Every path of ours (settings, store, cache, autostart entry) and Qt's own
// hang off $HOME; without it Qt takes the file system's root for the home.
// When HOME is unset or empty it is set, for this process and the programs it
// starts, to the user's home from the password database. False, with the
// reason in `error`, when the user has none there; HOME is then left alone.
bool ensureHomeIsSet(QString* error);
