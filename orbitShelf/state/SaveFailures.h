#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <optional>

// A write the user relies on that did not reach the disk: what was not kept,
// why, and the words the user is told.

enum class SaveKind { Settings, Copies, Pins, Favorites, Notes, Tools };
enum class SaveCause { DiskFull, ReadOnly, HeldByAnother, Other };

// The cause of a failed write by its errno.
SaveCause saveCauseFromErrno(int error);
// The cause of a failed store write by SQLite's result code (primary or
// extended; 0 when unknown) and, where the driver gives no code (a failed
// commit), by SQLite's own text for it.
SaveCause saveCauseFromStore(int code, const QString& text);
// What `folder` shows now: a read-only mount or a folder we may not write
// is ReadOnly, a file system without a free block DiskFull; nothing else
// can be told from outside.
std::optional<SaveCause> saveCauseOfFolder(const QString& folder);
// `cause`, or what the folder shows when the error itself told nothing
// (SQLite calls a write that found no space a "disk I/O error").
SaveCause refinedByFolder(SaveCause cause, const QString& folder);

// The cause in the user's words, as a sentence ("The disk is full.").
QString saveCauseSentence(SaveCause cause);

struct SaveFailureText {
    QString title; // what was not kept
    QString detail; // why, and what it means now
};
SaveFailureText saveFailureText(SaveKind kind, SaveCause cause);

// Which kinds of save fail now. A kind is told once when it starts to fail,
// not again while it keeps failing, and again when it fails after a save of
// it worked. Main thread only.
class SaveFailures final : public QObject {
    Q_OBJECT
public:
    static SaveFailures& shared();
    SaveFailures() = default;

    void failed(SaveKind kind, SaveCause cause);
    void succeeded(SaveKind kind);
    // The cause of the last failure while the kind fails; nothing when its
    // last save worked.
    std::optional<SaveCause> failing(SaveKind kind) const;

signals:
    // A kind that worked (or was not tried) failed.
    void toTell(SaveKind kind, SaveCause cause);

private:
    std::array<std::optional<SaveCause>, 6> m_failing;
};
