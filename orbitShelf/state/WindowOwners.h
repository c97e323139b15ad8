#pragma once

#include <QString>

#include <optional>

// What names a window beyond its number, kept beside whatever is stored
// for the window (its hot key, its tag): the X server hands a closed
// window's number to the next window it makes, so a number alone would
// carry a binding or a tag to another program's window.
struct WindowOwner {
    QString number;
    // A window that names no process (0) is told from a newcomer of its
    // program by nothing more than its number.
    qint32 pid = 0;
    QString application; // WM_CLASS's two parts, "xterm.XTerm"
    bool operator==(const WindowOwner&) const = default;
};

// The owner of the window `number` now; absent when there is no such
// window (or no window system).
std::optional<WindowOwner> currentWindowOwner(quint32 number);

// The kept text of an owner: "<number> <pid> <application>", or without the
// pid for a window that names none.
QString windowOwnerText(const WindowOwner& owner);
// A kept owner read back, the older form "<number> <application>" (kept
// before process ids were) as pid 0.
WindowOwner readWindowOwner(const QString& text);

enum class WindowOwnerMatch { Matches, Closed, OtherApplication, OtherWindowOfItsApplication };

// Whether the window `number`, owned by `now` (absent: closed), is still
// the one `kept` was written for. An owner kept for another number, or none
// at all, was written before owners were kept: it says nothing, and the
// window matches while it is there. One kept without a process matches
// every window of its application.
WindowOwnerMatch windowOwnerMatch(
    const QString& number, const QString& kept, const std::optional<WindowOwner>& now);
