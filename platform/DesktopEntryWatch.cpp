#include "platform/DesktopEntryWatch.h"

#include "platform/DesktopEntry.h"
#include "platform/Logging.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include <sys/inotify.h>
#include <unistd.h>

namespace platform {
namespace {

    // An entry folder: its files written, added, renamed, removed or made
    // unreadable, its subfolders coming and going, itself going.
    constexpr uint32_t kEntryFolderMask = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
        | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    // A folder above a missing one: only a child appearing matters (or the
    // folder itself going, when the plan is made anew).
    constexpr uint32_t kAwaitedFolderMask
        = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

    void addEntryFolders(const QString& root, QStringList& into)
    {
        into << root;
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable,
            QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext())
            into << it.next();
    }

} // namespace

FolderWatchPlan planFolderWatch(const QStringList& dataDirs)
{
    FolderWatchPlan plan;
    for (const QString& dataDir : dataDirs) {
        const QString apps = QDir::cleanPath(QDir(dataDir).filePath(QStringLiteral("applications")));
        if (QFileInfo(apps).isDir()) {
            addEntryFolders(apps, plan.entryFolders);
            continue;
        }
        // Up to the nearest folder there is; the root always is.
        QString missing = apps;
        QString parent = QFileInfo(missing).path();
        while (!QFileInfo(parent).isDir() && parent != missing) {
            missing = parent;
            parent = QFileInfo(missing).path();
        }
        if (parent == missing)
            continue;
        QStringList& names = plan.awaited[parent];
        const QString name = QFileInfo(missing).fileName();
        if (!names.contains(name))
            names << name;
    }
    plan.entryFolders.removeDuplicates();
    return plan;
}

DesktopEntryWatch::DesktopEntryWatch(const QStringList& dataDirs, QObject* parent)
    : DesktopEntryWatch(dataDirs, Timing {}, parent)
{
}

DesktopEntryWatch::DesktopEntryWatch(const QStringList& dataDirs, Timing timing, QObject* parent)
    : QObject(parent)
    , m_dataDirs(dataDirs)
    , m_timing(timing)
{
    m_quiet = new QTimer(this);
    m_quiet->setSingleShot(true);
    connect(m_quiet, &QTimer::timeout, this, [this] {
        m_pending = false;
        emit entriesChanged();
    });
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        qCWarning(lcPlatform) << "desktop entries are not followed (inotify:" << std::strerror(errno)
                              << "); they are read again at the next start";
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DesktopEntryWatch::readEvents);
    followFolders();
}

DesktopEntryWatch::~DesktopEntryWatch()
{
    delete m_notifier; // before its descriptor closes
    if (m_fd >= 0)
        ::close(m_fd);
}

bool DesktopEntryWatch::isWatching() const
{
    return m_fd >= 0 && !m_watches.empty();
}

QStringList DesktopEntryWatch::followedFolders() const
{
    QStringList out;
    for (const auto& [wd, watched] : m_watches)
        out << watched.path;
    out.sort();
    return out;
}

void DesktopEntryWatch::followFolders()
{
    const FolderWatchPlan plan = planFolderWatch(m_dataDirs);
    // A folder reached twice (a symbolic link, a data dir named twice) is one
    // watch: the kernel hands the same descriptor back.
    std::map<QString, uint32_t> masks;
    for (const QString& folder : plan.entryFolders)
        masks[folder] |= kEntryFolderMask;
    for (const auto& [folder, names] : plan.awaited)
        masks[folder] |= kAwaitedFolderMask;
    std::map<int, Watched> now;
    for (const auto& [folder, mask] : masks) {
        const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), mask);
        if (wd < 0) {
            // Gone since the plan was made (its parent's event comes), or no
            // watches left (the user's limit).
            if (errno != ENOENT && errno != ENOTDIR)
                qCWarning(lcPlatform)
                    << "cannot follow the desktop entries in" << folder << ":" << std::strerror(errno);
            continue;
        }
        Watched& watched = now[wd];
        watched.path = folder;
        watched.entries = watched.entries || plan.entryFolders.contains(folder);
        if (const auto awaited = plan.awaited.find(folder); awaited != plan.awaited.end())
            watched.awaited += awaited->second;
    }
    for (const auto& [wd, watched] : m_watches)
        if (!now.contains(wd))
            ::inotify_rm_watch(m_fd, wd);
    if (now.empty() && !m_watches.empty())
        qCInfo(lcPlatform) << "no applications folder is left to follow";
    m_watches = std::move(now);
    qCDebug(lcPlatform).noquote() << "following the desktop entries in" << followedFolders().join(u' ');
}

void DesktopEntryWatch::readEvents()
{
    // Large enough for many events at once; each is at most sizeof(event)
    // plus NAME_MAX + 1.
    alignas(inotify_event) char buffer[16 * 1024];
    bool entries = false;
    bool folders = false;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break; // EAGAIN: all read
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: anything may have changed.
                entries = folders = true;
                continue;
            }
            const auto watched = m_watches.find(event->wd);
            if (watched == m_watches.end())
                continue;
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                entries = entries || watched->second.entries;
                folders = true;
                continue;
            }
            if (watched->second.awaited.contains(name)) {
                // The way down to a missing applications folder grew; what it
                // holds already counts as added.
                entries = folders = true;
                continue;
            }
            if (!watched->second.entries)
                continue;
            if (event->mask & IN_ISDIR) {
                // A subfolder came or went with whatever it holds; one moved
                // away must not be followed where it went.
                entries = entries || (event->mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO));
                folders = true;
            } else if (isDesktopEntryName(name)) {
                entries = true;
            }
        }
    }
    // At once, before the burst is told: a file written into a new folder
    // right after it was made is then read with the rest.
    if (folders)
        followFolders();
    if (entries)
        changed();
}

void DesktopEntryWatch::changed()
{
    using namespace std::chrono;
    const auto now = steady_clock::now();
    if (!m_pending) {
        m_pending = true;
        m_burstStart = now;
    }
    const auto left = duration_cast<milliseconds>(m_timing.longest - (now - m_burstStart));
    m_quiet->start(std::clamp(left, milliseconds(0), m_timing.quiet));
}

} // namespace platform
