#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Tells when another program may have written the files this one shares
// with it: one user can run the bar on two displays at once (a remote
// session beside the local one), each program on the same settings file and
// the same store. Nothing is read at rest: the desktop's file notices wake
// it, and a burst of them (a write is a temporary file, a rename, a lock
// file) is one look, a moment after the last.
//
// What a look finds is the caller's to judge (UserDefaults::
// takeOutsideChanges, PersistenceController::takeOutsideChanges): the
// program's own writes wake the watch as well.
class SharedFilesWatch final : public QObject {
    Q_OBJECT
public:
    // The settings file and the store's file; either may be empty.
    SharedFilesWatch(const QString& settingsFile, const QString& storeFile, QObject* parent = nullptr);

    // How long after the last notice of a burst the look comes.
    static constexpr int kSettleMs = 300;

signals:
    void settingsMayHaveChanged();
    void storeMayHaveChanged();

private:
    void noticed(const QString& path);
    void watchFilesThatExist();

    // Each empty when its file is not followed.
    QString m_settingsFile;
    QString m_settingsFolder;
    QString m_storeFile;
    QString m_storeWriteAhead;
    QString m_storeFolder;
    QFileSystemWatcher m_watcher;
    QTimer m_settingsLook;
    QTimer m_storeLook;
};
