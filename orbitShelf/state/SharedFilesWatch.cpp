#include "state/SharedFilesWatch.h"

#include <QFileInfo>

namespace {

// SQLite in write-ahead mode commits into "<store>-wal"; the store itself
// changes only when that file is folded back into it.
QString writeAheadFile(const QString& store)
{
    return store.isEmpty() ? QString() : store + QStringLiteral("-wal");
}

QString folderOf(const QString& file)
{
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

} // namespace

SharedFilesWatch::SharedFilesWatch(const QString& settingsFile, const QString& storeFile, QObject* parent)
    : QObject(parent)
    , m_settingsFile(settingsFile)
    , m_settingsFolder(folderOf(settingsFile))
    , m_storeFile(storeFile)
    , m_storeWriteAhead(writeAheadFile(storeFile))
    , m_storeFolder(folderOf(storeFile))
{
    for (QTimer* look : { &m_settingsLook, &m_storeLook }) {
        look->setSingleShot(true);
        look->setInterval(kSettleMs);
    }
    connect(&m_settingsLook, &QTimer::timeout, this, &SharedFilesWatch::settingsMayHaveChanged);
    connect(&m_storeLook, &QTimer::timeout, this, &SharedFilesWatch::storeMayHaveChanged);
    // The folders too: a file written whole is a new file renamed over the
    // old one, whose own watch ends with it, and the write-ahead file may
    // not exist yet.
    QStringList folders;
    for (const QString& folder : { m_settingsFolder, m_storeFolder })
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    if (!folders.isEmpty())
        m_watcher.addPaths(folders);
    watchFilesThatExist();
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &SharedFilesWatch::noticed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SharedFilesWatch::noticed);
}

void SharedFilesWatch::watchFilesThatExist()
{
    const QStringList watched = m_watcher.files();
    for (const QString& file : { m_settingsFile, m_storeFile, m_storeWriteAhead })
        if (!file.isEmpty() && !watched.contains(file) && QFileInfo::exists(file))
            m_watcher.addPath(file);
}

void SharedFilesWatch::noticed(const QString& path)
{
    watchFilesThatExist();
    // A folder's notice may be either file's when both share it.
    if (path == m_settingsFile || path == m_settingsFolder)
        m_settingsLook.start();
    if (path == m_storeFile || path == m_storeWriteAhead || path == m_storeFolder)
        m_storeLook.start();
}
