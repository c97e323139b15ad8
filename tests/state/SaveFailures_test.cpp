// What a failed save tells the user: its causes from the system's and the
// store's codes, the words for each kind and cause, and when it is said.
#include "state/SaveFailures.h"
#include "state/UserDefaults.h"
#include "tests/support/TempStores.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

using Told = std::vector<std::pair<SaveKind, SaveCause>>;

// Records every toTell emission in order. The connection is dropped in the destructor because the
// tracker can outlive the test, as the shared one does.
struct Listener {
    explicit Listener(SaveFailures& failures)
    {
        connection = QObject::connect(&failures, &SaveFailures::toTell,
            [this](SaveKind kind, SaveCause cause) { told.emplace_back(kind, cause); });
    }
    ~Listener() { QObject::disconnect(connection); }
    Told told;
    QMetaObject::Connection connection;
};

} // namespace

TEST(SaveFailureCauses, SystemAndStoreCodesNameTheCauseTheUserCanActOn)
{
    struct Row {
        const char* name;
        SaveCause cause;
        SaveCause expected;
    };
    // Each row pairs a computed cause with the expected one. The extended store code 8 | (3 << 8)
    // has 8 in its low byte and must still give ReadOnly. With code 0 only the message text can
    // decide the cause. refinedByFolder must keep a cause that is already known, and adds nothing
    // for a writable temp folder with room.
    const Row rows[] = {
        { "no space", saveCauseFromErrno(ENOSPC), SaveCause::DiskFull },
        { "read-only mount", saveCauseFromErrno(EROFS), SaveCause::ReadOnly },
        { "busy", saveCauseFromErrno(EBUSY), SaveCause::HeldByAnother },
        { "input/output error", saveCauseFromErrno(EIO), SaveCause::Other },
        { "store full", saveCauseFromStore(13, QString()), SaveCause::DiskFull },
        { "store read-only (extended code)", saveCauseFromStore(8 | (3 << 8), QString()),
            SaveCause::ReadOnly },
        { "store busy", saveCauseFromStore(5, QString()), SaveCause::HeldByAnother },
        { "store table locked", saveCauseFromStore(6, QString()), SaveCause::HeldByAnother },
        { "commit without a code, full", saveCauseFromStore(0, "database or disk is full Unable to commit"),
            SaveCause::DiskFull },
        { "commit without a code, read-only", saveCauseFromStore(0, "attempt to write a readonly database"),
            SaveCause::ReadOnly },
        { "commit without a code, locked", saveCauseFromStore(0, "database is locked"),
            SaveCause::HeldByAnother },
        { "disk I/O error", saveCauseFromStore(10, "disk I/O error"), SaveCause::Other },
        { "a cause already known is kept", refinedByFolder(SaveCause::DiskFull, QDir::tempPath()),
            SaveCause::DiskFull },
        { "a writable folder with room tells nothing more",
            refinedByFolder(SaveCause::Other, QDir::tempPath()), SaveCause::Other },
    };
    // Each row's name goes into the failure message, so one wrong mapping is identified without
    // hiding the others.
    for (const Row& row : rows)
        EXPECT_EQ(row.cause, row.expected) << row.name;
}

TEST(SaveFailureTexts, EachKindNamesWhatWasNotKeptAndEachCauseWhy)
{
    struct Row {
        SaveKind kind;
        SaveCause cause;
        const char* title;
        const char* detail;
    };
    // Titles name what was lost for each kind. Details join the cause's sentence with a
    // consequence that differs by kind. For example, DiskFull gives "The disk is full." followed
    // by what happens to Settings in one row and to Tools in another.
    const Row rows[] = {
        { SaveKind::Settings, SaveCause::DiskFull, "Your settings could not be saved",
            "The disk is full. Changes last until OrbitShelf quits." },
        { SaveKind::Copies, SaveCause::HeldByAnother, "The clipboard history could not be saved",
            "Another program holds the store. New copies and changes to it are not kept." },
        { SaveKind::Pins, SaveCause::ReadOnly, "Pinned apps could not be saved",
            "The folder is read-only. The change was not kept." },
        { SaveKind::Favorites, SaveCause::HeldByAnother, "Favorites could not be saved",
            "Another program holds the store. The change was not kept." },
        { SaveKind::Notes, SaveCause::Other, "The note could not be saved",
            "The file could not be written. Its text stays in the editor." },
        { SaveKind::Tools, SaveCause::DiskFull, "Installed tools could not be saved",
            "The disk is full. The tool stays as it was." },
    };
    for (const Row& row : rows) {
        const SaveFailureText text = saveFailureText(row.kind, row.cause);
        EXPECT_EQ(text.title, QString::fromUtf8(row.title));
        EXPECT_EQ(text.detail, QString::fromUtf8(row.detail)) << row.title;
    }
}

TEST(SaveFailureTracker, ToldOnceWhileItLastsAndAgainAfterItWorked)
{
    SaveFailures failures;
    Listener listener(failures);
    // Three failures of one kind: only the first raises a notice, while failing() keeps following
    // the latest cause.
    failures.failed(SaveKind::Settings, SaveCause::DiskFull);
    failures.failed(SaveKind::Settings, SaveCause::DiskFull);
    failures.failed(SaveKind::Settings, SaveCause::ReadOnly);
    EXPECT_EQ(listener.told, (Told { { SaveKind::Settings, SaveCause::DiskFull } }));
    EXPECT_EQ(failures.failing(SaveKind::Settings), SaveCause::ReadOnly) << "the latest cause is kept";

    // Copies was not failing yet, so its first failure is told even though Settings still fails.
    failures.failed(SaveKind::Copies, SaveCause::DiskFull);
    EXPECT_EQ(listener.told.size(), 2u) << "each kind is told on its own";

    // Clearing Settings leaves Copies failing. The next Settings failure is therefore told again
    // and the repeated Copies failure is not, giving three notices in all.
    failures.succeeded(SaveKind::Settings);
    EXPECT_FALSE(failures.failing(SaveKind::Settings));
    EXPECT_EQ(failures.failing(SaveKind::Copies), SaveCause::DiskFull);
    failures.failed(SaveKind::Settings, SaveCause::ReadOnly);
    failures.failed(SaveKind::Copies, SaveCause::DiskFull);
    EXPECT_EQ(listener.told,
        (Told { { SaveKind::Settings, SaveCause::DiskFull }, { SaveKind::Copies, SaveCause::DiskFull },
            { SaveKind::Settings, SaveCause::ReadOnly } }));
}

TEST(SettingsWrites, AFailedWriteIsToldKeptAndWrittenWithTheNextThatCan)
{
    orbitshelf::test::TempUserDefaults defaults;
    QTemporaryDir dir;
    // A file where the settings' folder should be: no write can make it.
    const QString folder = dir.filePath(QStringLiteral("orbitShelf"));
    const QString path = folder + QStringLiteral("/orbitShelf.conf");
    {
        // An empty regular file at the folder's path, so the settings file beneath it can never be
        // created.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    UserDefaults::useFile(path);
    Listener listener(SaveFailures::shared());
    // Two writes while the folder is blocked both fail, but only one notice results because the
    // failure already stands.
    UserDefaults::setValue(QStringLiteral("dockPosition"), QStringLiteral("right"));
    UserDefaults::setValue(QStringLiteral("note_content"), QStringLiteral("draft"));
    EXPECT_EQ(listener.told.size(), 1u);
    ASSERT_TRUE(SaveFailures::shared().failing(SaveKind::Settings));
    EXPECT_EQ(UserDefaults::value(QStringLiteral("dockPosition")).toString(), QStringLiteral("right"))
        << "the change lasts while the program runs";
    // sync keeps failing as long as the blocker stays.
    EXPECT_FALSE(UserDefaults::sync());

    // Replacing the blocker with a real folder lets the next sync write both pending values and
    // end the failure.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(UserDefaults::sync());
    EXPECT_FALSE(SaveFailures::shared().failing(SaveKind::Settings));
    const QSettings written(path, QSettings::NativeFormat);
    EXPECT_EQ(written.value(QStringLiteral("dockPosition")).toString(), QStringLiteral("right"));
    EXPECT_EQ(written.value(QStringLiteral("note_content")).toString(), QStringLiteral("draft"));

    // Failing again after it worked is told again.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // The earlier success cleared the failure, so this one counts as new and raises a second
    // notice.
    UserDefaults::remove(QStringLiteral("dockPosition"));
    EXPECT_EQ(listener.told.size(), 2u);
    // Restores the temporary defaults file and clears the failure, so the shared tracker starts
    // clean for other tests.
    UserDefaults::useFile(defaults.path());
    SaveFailures::shared().succeeded(SaveKind::Settings);
}
