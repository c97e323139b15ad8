/*
 * Turns a failed write into one of four causes, from its errno, from a SQLite result code or
 * message, or from what its folder shows now, and turns a kind and cause into a title and a detail
 * sentence. A writer classifies its error and may call refinedByFolder when the error alone gave
 * Other. It then reports failed or succeeded to the one shared SaveFailures object. That object
 * keeps one slot per kind and emits toTell only when a kind moves from not failing to failing.
 */
#include "state/SaveFailures.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// SQLite's primary result codes (the low byte of an extended one).
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteFull = 13;

} // namespace

// No space or quota gives DiskFull, a read-only mount or refused permission gives ReadOnly, busy
// or try-again gives HeldByAnother, and any other value, 0 included, gives Other.
SaveCause saveCauseFromErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return SaveCause::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
        return SaveCause::ReadOnly;
    case EBUSY:
    case EAGAIN:
        return SaveCause::HeldByAnother;
    default:
        return SaveCause::Other;
    }
}

SaveCause saveCauseFromStore(int code, const QString& text)
{
    // Masking keeps the primary code of an extended one, e.g. 0x105 & 0xff = 5, which is
    // HeldByAnother.
    switch (code & 0xff) {
    case kSqliteFull:
        return SaveCause::DiskFull;
    case kSqliteReadOnly:
        return SaveCause::ReadOnly;
    case kSqliteBusy:
    case kSqliteLocked:
        return SaveCause::HeldByAnother;
    default:
        break;
    }
    // Qt's driver drops the code of a failed COMMIT and keeps SQLite's text.
    if (text.contains(QLatin1String("database or disk is full")))
        return SaveCause::DiskFull;
    if (text.contains(QLatin1String("readonly database")))
        return SaveCause::ReadOnly;
    if (text.contains(QLatin1String("is locked")))
        return SaveCause::HeldByAnother;
    return SaveCause::Other;
}

std::optional<SaveCause> saveCauseOfFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    struct statvfs info { };
    // When statvfs fails, for example on a folder that does not exist, nothing can be told.
    if (::statvfs(native.constData(), &info) != 0)
        return std::nullopt;
    // Read-only is tested first, so a read-only mount with no free blocks reports ReadOnly.
    if ((info.f_flag & ST_RDONLY) || ::access(native.constData(), W_OK) != 0)
        return SaveCause::ReadOnly;
    // f_bavail counts the blocks free to unprivileged users, so blocks kept for root do not
    // prevent DiskFull.
    if (info.f_bavail == 0)
        return SaveCause::DiskFull;
    return std::nullopt;
}

SaveCause refinedByFolder(SaveCause cause, const QString& folder)
{
    // A cause the error already gave wins over the folder, and Other stays Other when the folder
    // shows nothing.
    if (cause != SaveCause::Other)
        return cause;
    return saveCauseOfFolder(folder).value_or(SaveCause::Other);
}

QString saveCauseSentence(SaveCause cause)
{
    switch (cause) {
    case SaveCause::DiskFull:
        return QCoreApplication::translate("SaveFailures", "The disk is full.");
    case SaveCause::ReadOnly:
        return QCoreApplication::translate("SaveFailures", "The folder is read-only.");
    case SaveCause::HeldByAnother:
        return QCoreApplication::translate("SaveFailures", "Another program holds the store.");
    case SaveCause::Other:
        break;
    }
    return QCoreApplication::translate("SaveFailures", "The file could not be written.");
}

SaveFailureText saveFailureText(SaveKind kind, SaveCause cause)
{
    // The detail is the cause sentence, a space, then what it means for the kind, e.g. Notes with
    // DiskFull gives "The disk is full. Its text stays in the editor."
    const QString why = saveCauseSentence(cause);
    switch (kind) {
    case SaveKind::Settings:
        return { QCoreApplication::translate("SaveFailures", "Your settings could not be saved"),
            why + QLatin1Char(' ')
                + QCoreApplication::translate("SaveFailures", "Changes last until OrbitShelf quits.") };
    case SaveKind::Copies:
        return { QCoreApplication::translate("SaveFailures", "The clipboard history could not be saved"),
            why + QLatin1Char(' ')
                + QCoreApplication::translate("SaveFailures", "New copies and changes to it are not kept.") };
    case SaveKind::Pins:
        return { QCoreApplication::translate("SaveFailures", "Pinned apps could not be saved"),
            why + QLatin1Char(' ')
                + QCoreApplication::translate("SaveFailures", "The change was not kept.") };
    case SaveKind::Favorites:
        return { QCoreApplication::translate("SaveFailures", "Favorites could not be saved"),
            why + QLatin1Char(' ')
                + QCoreApplication::translate("SaveFailures", "The change was not kept.") };
    case SaveKind::Notes:
        return { QCoreApplication::translate("SaveFailures", "The note could not be saved"),
            why + QLatin1Char(' ')
                + QCoreApplication::translate("SaveFailures", "Its text stays in the editor.") };
    case SaveKind::Tools:
        return { QCoreApplication::translate("SaveFailures", "Installed tools could not be saved"),
            why + QLatin1Char(' ')
                + QCoreApplication::translate("SaveFailures", "The tool stays as it was.") };
    }
    // A value outside the enum gets an empty title and only the cause sentence.
    return { QString(), why };
}

SaveFailures& SaveFailures::shared()
{
    // Never destroyed: a save at the very end (the store closing after the
    // application object) may still report.
    static SaveFailures* failures = new SaveFailures;
    return *failures;
}

void SaveFailures::failed(SaveKind kind, SaveCause cause)
{
    // Each kind indexes its own entry of the six-slot array, in enum order.
    std::optional<SaveCause>& slot = m_failing[size_t(kind)];
    const bool wasFailing = slot.has_value();
    // The cause is replaced even while the kind is already failing, so failing() gives the latest
    // cause. Example: failed(Notes, DiskFull) then failed(Notes, ReadOnly) emits once, with
    // DiskFull, and failing(Notes) then gives ReadOnly.
    slot = cause;
    if (!wasFailing)
        emit toTell(kind, cause);
}

void SaveFailures::succeeded(SaveKind kind)
{
    // An empty slot makes the next failed() of this kind emit toTell again.
    m_failing[size_t(kind)].reset();
}

std::optional<SaveCause> SaveFailures::failing(SaveKind kind) const
{
    return m_failing[size_t(kind)];
}
