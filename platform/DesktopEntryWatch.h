#pragma once

// Following the applications folders while the program runs, as menus and
// launchers do: a program installed or removed, or an entry the user wrote
// or edited, is told within a moment of its folder changing.

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace platform {

// The folders to follow for a list of XDG data dirs: each <dir>/applications
// that exists with every folder below it (entries may lie in subfolders),
// and, for each that does not exist yet, the nearest folder above it that
// does, with the name of its child on the way down (a user's
// ~/.local/share/applications is often made by the first entry written).
struct FolderWatchPlan final {
    QStringList entryFolders;
    std::map<QString, QStringList> awaited; // existing folder → names of children leading on

    friend bool operator==(const FolderWatchPlan&, const FolderWatchPlan&) = default;
};
FolderWatchPlan planFolderWatch(const QStringList& dataDirs);

// Tells when desktop entries were added, changed or removed in the
// applications folders of `dataDirs`, once per burst: a package writes
// dozens of files, an editor a temporary file and a rename. The kernel's
// inotify wakes it only when something in those folders changes; at rest
// nothing runs. Lives on the thread that made it.
class DesktopEntryWatch final : public QObject {
    Q_OBJECT
public:
    struct Timing {
        // Told this long after the last change of a burst…
        std::chrono::milliseconds quiet { 400 };
        // …but never later than this after its first.
        std::chrono::milliseconds longest { 2000 };
    };

    explicit DesktopEntryWatch(const QStringList& dataDirs, QObject* parent = nullptr);
    DesktopEntryWatch(const QStringList& dataDirs, Timing timing, QObject* parent = nullptr);
    ~DesktopEntryWatch() override;

    // False (said once in the log) when the kernel gave no watch: entries
    // are then read again only at the next start.
    bool isWatching() const;
    // The folders followed now, entry folders and awaited ones alike, sorted.
    QStringList followedFolders() const;

signals:
    void entriesChanged();

private:
    void readEvents();
    void followFolders();
    void changed();

    struct Watched {
        QString path;
        bool entries = false;
        QStringList awaited;
    };
    QStringList m_dataDirs;
    Timing m_timing;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_quiet = nullptr;
    std::chrono::steady_clock::time_point m_burstStart;
    bool m_pending = false;
    std::map<int, Watched> m_watches; // by inotify watch descriptor
};

} // namespace platform
