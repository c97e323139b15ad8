#include "state/SharedFilesWatch.h"

#include <QFileInfo>

namespace {

// SQLite in write-ahead mode commits into "<store>-wal"; the store itself
// changes only when that file is folded back into it.
QString writeAheadFile(const QString& store)
{
    return store + QStringLiteral("-wal");
}

} // namespace

SharedFilesWatch::SharedFilesWatch(const QString& settingsFile, const QString& storeFile, QObject* parent)
    : QObject(parent)
    , m_settingsFile(settingsFile)
    , m_storeFile(storeFile)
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
    for (const QString& file : { m_settingsFile, m_storeFile })
        if (!file.isEmpty())
            folders << QFileInfo(file).absolutePath();
    folders.removeDuplicates();
    if (!folders.isEmpty())
        m_watcher.addPaths(folders);
    watchFilesThatExist();
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &SharedFilesWatch::noticed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SharedFilesWatch::noticed);
}

void SharedFilesWatch::watchFilesThatExist()
{
    const QStringList watched = m_watcher.files();
    for (const QString& file :
        { m_settingsFile, m_storeFile, m_storeFile.isEmpty() ? QString() : writeAheadFile(m_storeFile) })
        if (!file.isEmpty() && !watched.contains(file) && QFileInfo::exists(file))
            m_watcher.addPath(file);
}

void SharedFilesWatch::noticed(const QString& path)
{
    watchFilesThatExist();
    const QString settingsFolder
        = m_settingsFile.isEmpty() ? QString() : QFileInfo(m_settingsFile).absolutePath();
    const QString storeFolder = m_storeFile.isEmpty() ? QString() : QFileInfo(m_storeFile).absolutePath();
    // A folder's notice may be either file's when both share it.
    if (path == m_settingsFile || path == settingsFolder)
        m_settingsLook.start();
    if (path == m_storeFile || path == writeAheadFile(m_storeFile) || path == storeFolder)
        m_storeLook.start();
}
