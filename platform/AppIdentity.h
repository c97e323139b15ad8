#pragma once

// Which installed application a running process is. X11 knows a window's
// WM_CLASS and the process's command line; the rest of the system knows
// applications by bundle identifier (here: desktop-file id) and bundle URL
// (here: the desktop file's path).

#include "platform/DesktopEntry.h"

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

struct AppIdentityQuery final {
    QString wmInstance; // first part of WM_CLASS
    QString wmClass; // second part of WM_CLASS
    QStringList argv; // the process's command line, may be empty
};

enum class IdentityMatch {
    StartupWMClass,
    DesktopFileName,
    Name,
    Executable,
    ReverseDns,
};

struct ResolvedIdentity final {
    DesktopEntry entry;
    IdentityMatch matchedBy;
};

// Resolves a process to an application entry (Type=Application only), trying
// in order: StartupWMClass against either WM_CLASS part; the desktop-file
// name (id without ".desktop", case-insensitive); Name=; the executable's
// basename (argv[0] against Exec's program, a leading `env VAR=…` skipped);
// and last a reverse-DNS id whose final component equals a WM_CLASS part,
// taken only when exactly one entry fits. Within a step the first entry in
// index order wins. Pure: no file or process access.
std::optional<ResolvedIdentity> resolveAppIdentity(
    const AppIdentityQuery& query, const DesktopEntryIndex& index);

// One managed window of a process, as far as its identity goes.
struct WindowIdentityFacts final {
    quint32 window = 0;
    QString wmInstance; // first part of WM_CLASS
    QString wmClass; // second part of WM_CLASS
    quint32 leader = 0; // WM_CLIENT_LEADER, 0 for none
    quint32 transientFor = 0; // WM_TRANSIENT_FOR, 0 for none
    bool modal = false; // _NET_WM_STATE_MODAL

    friend bool operator==(const WindowIdentityFacts&, const WindowIdentityFacts&) = default;
};

struct WindowEntry final {
    quint32 window = 0;
    std::optional<DesktopEntry> entry;
};

struct ProcessIdentity final {
    // The application's entry: the one its oldest main window names.
    std::optional<DesktopEntry> entry;
    // What to call it when no entry matches: a main window's class.
    QString fallbackName;
    // Each window's own entry, in the order given.
    std::vector<WindowEntry> windows;
};

// Which entries a process's windows show. One process may show windows of
// several entries (an office suite's text and spreadsheet windows), and
// some of its windows name none of their own (its dialogs, or a frame whose
// class is still the suite's generic one while a document loads).
// - A main window (neither transient nor modal) names the entry its WM_CLASS
//   matches (resolveAppIdentity without the command line); one that matches
//   none shows the entry of its group (the main windows with the same client
//   leader), else the application's.
// - A transient window shows the entry of the window it is transient for
//   (and so on up the chain); a modal window of no window, or one transient
//   for a window not among them (the hidden client leader), shows the
//   application's. Their own class names nothing.
// - The application's entry is the one its oldest main window (lowest id)
//   that names one names; when none does, the one its executable matches.
//   Without main windows there is no entry, and no dialog's class is taken
//   for a name.
// The client leader's own class is never read. Pure: no file or process access.
ProcessIdentity resolveProcessIdentity(
    std::vector<WindowIdentityFacts> windows, const QStringList& argv, const DesktopEntryIndex& index);

// How a path on a command line is found: nothing there (or not known), a
// file or folder, or an executable file.
enum class PathKind { none, document, executable };

// The command that starts a program again as the user would start it, from
// the command line of a running instance: the program itself, the script an
// interpreter runs, and the options it was given, without the documents it
// was opening (absolute paths and URLs, and relative paths `pathKind` finds),
// an option right before such a document (it may be the option taking it),
// and the options that only meant something to that one start (a pipe or
// descriptor handed over, --splash-pipe=5). An absolute path stays when it
// names an executable. Empty for an empty argv.
QStringList relaunchCommand(
    const QStringList& argv, const std::function<PathKind(const QString& path)>& pathKind);

// PathKind of a path on this machine; a relative one against `workingDir`
// (absent: relative paths are not looked up).
PathKind pathKindOnDisk(const QString& path, const QString& workingDir = {});

// The program Exec starts, as a basename: "env A=1 /usr/bin/foo --x" → "foo".
QString execProgramName(const QString& exec);

// The command line of a running process from /proc/<pid>/cmdline; empty when
// the process is gone or unreadable.
QStringList processCommandLine(qint64 pid);

// The icon of an entry: the Icon= name through the current icon theme, else
// the file iconFilePath() finds (absolute paths included); a null icon when
// neither gives one (the caller then uses the window's own icon).
QIcon entryIcon(const DesktopEntry& entry);

// The same for an icon name alone.
QIcon iconNamed(const QString& icon);

} // namespace platform
