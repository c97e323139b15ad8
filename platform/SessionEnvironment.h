#pragma once

// The environment the session handed this program, as every program it
// starts must see it. The program changes its own environment for its own
// sake (it forces Qt's X11 platform, so that under Wayland it runs through
// the X11 display; it fills in a missing HOME for Qt; it drops the mark of a
// restart); a program started from the bar inherits none of that: a Qt
// program started from the bar in a Wayland session runs natively, as it
// would from the session's own launcher.

#include <QProcessEnvironment>
#include <QStringList>

namespace platform {

// Keeps the environment as it is now, less the variables named in
// `ownMarks` (set for this program alone by whoever started it, such as the
// mark of a restart), as the one handed to started programs. Called at
// start, before the program changes its own environment.
void rememberSessionEnvironment(const QStringList& ownMarks = {});

// What a started program gets: the remembered environment, or the current
// one when nothing was remembered (tests, tools that change nothing).
QProcessEnvironment sessionEnvironment();

// Back to handing on the current environment; for tests.
void forgetSessionEnvironment();

} // namespace platform
