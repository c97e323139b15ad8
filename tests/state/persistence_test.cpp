/*
 * Tests PersistenceController against a real SQLite file in a temporary folder. Inserts, typed
 * attributes, updates and removals stay pending until save() commits them. fetch filters by
 * equality, sorts and limits, and wrong attribute names or types are refused. sqlOn's second
 * connection plays another program: it checks what is really on disk, injects triggers and locks,
 * and commits changes the store must notice. Further tests cover refusing foreign files, migrating
 * a version-1 schema, two programs creating the store at once, and exiting with the shared store
 * open.
 */
#include "state/Persistence.h"
#include "state/SaveFailures.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Runs one statement over a second connection, as another process would, and
// returns the first value of its answer.
QVariant sqlOn(const QString& path, const QString& statement)
{
    QVariant value;
    {
        // The fixed connection name is removed only after this block, once db and q are destroyed.
        // Removing it while they live would leave the connection in use.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        // If the statement fails or yields no row, an invalid QVariant comes back; countOnDisk
        // turns that into -1.
        if (q.exec(statement) && q.next())
            value = q.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    return value;
}

class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        store = PersistenceController::open(path(), &error);
        ASSERT_TRUE(store) << error.toStdString();
    }
    QString path() const { return dir.filePath(QStringLiteral("Favorite.sqlite")); }
    QDateTime at(int seconds) const
    {
        // A fixed base plus the given seconds plus 250 ms, so stored times carry milliseconds and
        // sort by the seconds argument: at(2) is later than at(1).
        return QDateTime::fromSecsSinceEpoch(1780000000 + seconds, Qt::UTC).addMSecs(250);
    }
    void addClip(const QString& text, const QString& category, int seconds, bool mark = false)
    {
        QVariantMap values { { "text", text }, { "category", category }, { "create", at(seconds) } };
        if (mark)
            values.insert("isMark", true);
        ASSERT_TRUE(store->insert(Entity::Pasteboard, values));
    }
    QStringList texts(const std::vector<Record>& records, const char* attribute = "text")
    {
        QStringList out;
        for (const auto& r : records)
            out << r.text(QString::fromLatin1(attribute)).value_or(QStringLiteral("<none>"));
        return out;
    }
    // Counts rows through the second connection, which sees only committed data. -1 means the
    // query failed, for example because the table is missing.
    int countOnDisk(const char* table) const
    {
        const QVariant n = sqlOn(path(), QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
        return n.isValid() ? n.toInt() : -1;
    }

    QTemporaryDir dir;
    std::unique_ptr<PersistenceController> store;
};

} // namespace

TEST_F(Store, InsertsFetchesAndDeletesWithEqualitySortAndLimit)
{
    addClip("one", "2026-05-01", 1);
    addClip("two", "2026-05-02", 2, true);
    addClip("three", "2026-05-01", 3);
    addClip("four", "2026-05-01", 4, true);
    ASSERT_TRUE(store->save());

    // The category filter gives one, three and four. Sorting descending by create with a limit of
    // 2 leaves four (4 s) and three (3 s).
    FetchRequest byDay { Entity::Pasteboard, { { "category", QStringLiteral("2026-05-01") } },
        { { "create", false } }, 2 };
    EXPECT_EQ(texts(*store->fetch(byDay)), (QStringList { "four", "three" }));

    // A limit of 0 returns every match: both marked clips come back.
    FetchRequest marked { Entity::Pasteboard, { { "isMark", true } }, { { "create", false } }, 0 };
    EXPECT_EQ(texts(*store->fetch(marked)), (QStringList { "four", "two" }));

    // one and three were inserted without isMark, so the false filter must also match rows where
    // the flag was never stored.
    FetchRequest unmarked { Entity::Pasteboard, { { "isMark", false } }, {}, 0 };
    EXPECT_EQ(texts(*store->fetch(unmarked)), (QStringList { "one", "three" }))
        << "never-set flags read false";

    const auto all = store->fetchAll(Entity::Pasteboard);
    EXPECT_EQ(texts(all), (QStringList { "one", "two", "three", "four" })) << "store order without a sort";
    // Removing the second record (two) only takes effect on disk after save.
    store->remove(all[1]);
    ASSERT_TRUE(store->save());
    EXPECT_EQ(texts(store->fetchAll(Entity::Pasteboard)), (QStringList { "one", "three", "four" }));
}

TEST_F(Store, AttributesKeepTheirTypesAcrossAReopen)
{
    const QUuid uuid = QUuid::createUuid();
    // The content mixes quotes, a newline and non-ASCII text. The date and the uuid check that
    // non-text types come back with their own types.
    ASSERT_TRUE(store->insert(Entity::Note,
        { { "content", QStringLiteral("line \"1\"\nzwei ✓") }, { "id", QStringLiteral("aB3dE9") },
            { "createAt", at(10) }, { "uuid", uuid } }));
    // The icon holds an embedded zero byte; the explicit length of 6 keeps the bytes after it.
    ASSERT_TRUE(store->insert(Entity::Favorite,
        { { "appName", QStringLiteral("Terminal") }, { "icon", QByteArray("\x89PNG\0\x01", 6) } }));
    ASSERT_TRUE(store->save());
    store.reset(); // what was saved is read back from the file
    QString error;
    store = PersistenceController::open(path(), &error);
    ASSERT_TRUE(store) << error.toStdString();
    const auto notes = store->fetchAll(Entity::Note);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].text("content"), QStringLiteral("line \"1\"\nzwei ✓"));
    EXPECT_EQ(notes[0].value("createAt").toDateTime(), at(10));
    EXPECT_EQ(notes[0].value("uuid").toUuid(), uuid);
    EXPECT_FALSE(notes[0].text("tag").has_value()) << "unset optional attributes are absent";
    EXPECT_FALSE(notes[0].value("updateAt").isValid());
    const auto favorites = store->fetchAll(Entity::Favorite);
    ASSERT_EQ(favorites.size(), 1u);
    EXPECT_EQ(favorites[0].value("icon").toByteArray(), QByteArray("\x89PNG\0\x01", 6));

    // A note without an id is still listed, and can be found by a missing id.
    ASSERT_TRUE(store->insert(Entity::Note, { { "content", QStringLiteral("no id") } }));
    ASSERT_TRUE(store->save());
    EXPECT_EQ(store->fetchAll(Entity::Note).size(), 2u);
    // A null QVariant as the filter value matches only rows whose id was never set.
    FetchRequest noId { Entity::Note, { { "id", QVariant() } }, {}, 0 };
    EXPECT_EQ(texts(*store->fetch(noId), "content"), QStringList { "no id" });
}

TEST_F(Store, UpdatesChangeOnlyTheGivenAttributes)
{
    ASSERT_TRUE(store->insert(Entity::Note,
        { { "id", QStringLiteral("n1") }, { "content", QStringLiteral("old") },
            { "tag", QStringLiteral("Default") } }));
    ASSERT_TRUE(store->save());
    FetchRequest byId { Entity::Note, { { "id", QStringLiteral("n1") } }, {}, 0 };
    const auto found = *store->fetch(byId);
    ASSERT_EQ(found.size(), 1u);
    // update receives only content, so tag must still read Default afterwards.
    ASSERT_TRUE(store->update(found[0], { { "content", QStringLiteral("new") } }));
    ASSERT_TRUE(store->save());
    const auto after = *store->fetch(byId);
    EXPECT_EQ(after[0].text("content"), QStringLiteral("new"));
    EXPECT_EQ(after[0].text("tag"), QStringLiteral("Default"));
}

TEST_F(Store, WrongAttributesAndTypesAreRefusedAndBadQueriesFail)
{
    // Each insert carries an unknown attribute or a value of the wrong type; each must fail and
    // leave no pending change.
    EXPECT_FALSE(store->insert(Entity::Tag, { { "colour", QStringLiteral("red") } }));
    EXPECT_FALSE(store->insert(Entity::Plugins, { { "installed", QStringLiteral("yes") } }));
    EXPECT_FALSE(store->insert(Entity::Note, { { "createAt", QStringLiteral("yesterday") } }));
    EXPECT_FALSE(store->hasChanges());
    // A filter key full of SQL and an unknown sort key both make fetch return no value. Tag
    // remains on disk and empty, so nothing in the key was executed.
    EXPECT_FALSE(store->fetch({ Entity::Tag, { { "\"; DROP TABLE Tag; --", 1 } }, {}, 0 }).has_value());
    EXPECT_FALSE(store->fetch({ Entity::Tag, {}, { { "nope", true } }, 0 }).has_value());
    EXPECT_EQ(countOnDisk("Tag"), 0);
}

TEST_F(Store, AFailedSaveIsRolledBackAndNeverWrittenLater)
{
    // Another writer's trigger refuses Tag inserts: the save fails half-way.
    sqlOn(path(),
        QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON \"Tag\" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Confirms through the second connection that the trigger exists before relying on it.
    ASSERT_EQ(sqlOn(path(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")), 1);

    // Plugins is queued before Tag, so the save writes Plugins and then hits the refused Tag
    // insert; the whole transaction must be undone.
    ASSERT_TRUE(
        store->insert(Entity::Plugins, { { "name", QStringLiteral("Pomodoro") }, { "installed", true } }));
    ASSERT_TRUE(store->insert(Entity::Tag, { { "text", QStringLiteral("work") } }));
    EXPECT_FALSE(store->save());
    // A failed save drops its pending changes instead of keeping them for the next save.
    EXPECT_FALSE(store->hasChanges());
    EXPECT_EQ(countOnDisk("Plugins"), 0) << "the part written before the failure was rolled back";

    // The next successful save writes only its own change.
    ASSERT_TRUE(
        store->insert(Entity::Plugins, { { "name", QStringLiteral("Note") }, { "installed", true } }));
    ASSERT_TRUE(store->save());
    EXPECT_EQ(texts(store->fetchAll(Entity::Plugins), "name"), QStringList { "Note" });
}

TEST_F(Store, ASaveRefusedByAnotherProgramIsToldByWhatItLostAndWhy)
{
    // Another test's failure may still stand.
    for (SaveKind kind : { SaveKind::Copies, SaveKind::Pins })
        SaveFailures::shared().succeeded(kind);
    std::vector<std::pair<SaveKind, SaveCause>> told;
    const QMetaObject::Connection heard = QObject::connect(&SaveFailures::shared(), &SaveFailures::toTell,
        [&told](SaveKind kind, SaveCause cause) { told.emplace_back(kind, cause); });
    const QString holder = QStringLiteral("holder");
    {
        auto other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
        other.setDatabaseName(path());
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        // BEGIN EXCLUSIVE on a second connection holds the file, so the store's commit fails as
        // busy until the COMMIT below.
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        addClip(QStringLiteral("copied"), QStringLiteral("day"), 1);
        // The clip and its category both belong to the clipboard history, so one Copies notice is
        // expected whichever table failed.
        ASSERT_TRUE(store->insert(Entity::PasteboardCategory, { { "name", QStringLiteral("day") } }));
        EXPECT_FALSE(store->save());
        EXPECT_EQ(told,
            (std::vector<std::pair<SaveKind, SaveCause>> { { SaveKind::Copies, SaveCause::HeldByAnother } }))
            << "one notice for the history, whichever of its tables failed";
        EXPECT_EQ(SaveFailures::shared().failing(SaveKind::Copies), SaveCause::HeldByAnother);
        EXPECT_FALSE(SaveFailures::shared().failing(SaveKind::Pins)) << "nothing of the pins was lost";
        ASSERT_TRUE(hold.exec(QStringLiteral("COMMIT")));
    }
    // Runs after the block, so the handle and the query are already destroyed.
    QSqlDatabase::removeDatabase(holder);

    addClip(QStringLiteral("copied again"), QStringLiteral("day"), 2);
    EXPECT_TRUE(store->save());
    EXPECT_FALSE(SaveFailures::shared().failing(SaveKind::Copies)) << "a save that works ends the failure";
    // Only the second clip is on disk; the first was discarded with the failed save.
    EXPECT_EQ(countOnDisk("Pasteboard"), 1) << "the refused copy never reaches the file later";
    // The shared tracker outlives this test, so the connection must not keep calling into the
    // captured vector.
    QObject::disconnect(heard);
}

TEST_F(Store, ReadsNeverCommitUnsavedChanges)
{
    ASSERT_TRUE(store->insert(Entity::Tag, { { "text", QStringLiteral("pending") } }));
    // Reads do not return the pending Tag, and fetching does not write it either.
    EXPECT_TRUE(store->fetchAll(Entity::Tag).empty());
    (void)store->fetch({ Entity::Tag, { { "text", QStringLiteral("pending") } }, {}, 1 });
    EXPECT_EQ(countOnDisk("Tag"), 0);
    // rollback discards the pending insert, so the following save has nothing to write.
    store->rollback();
    EXPECT_FALSE(store->hasChanges());
    ASSERT_TRUE(store->save());
    EXPECT_EQ(countOnDisk("Tag"), 0);
}

TEST_F(Store, ASuccessfulSaveAnnouncesEachTouchedEntityOnce)
{
    std::vector<Entity> seen;
    QObject::connect(
        store.get(), &PersistenceController::entityChanged, [&](Entity e) { seen.push_back(e); });
    ASSERT_TRUE(store->insert(Entity::Tag, { { "text", QStringLiteral("a") } }));
    ASSERT_TRUE(store->insert(Entity::Tag, { { "text", QStringLiteral("b") } }));
    ASSERT_TRUE(store->insert(Entity::Favorite, { { "appName", QStringLiteral("x") } }));
    ASSERT_TRUE(store->save());
    // Two Tag inserts yield a single Tag announcement. Favorite comes first even though it was
    // inserted last.
    EXPECT_EQ(seen, (std::vector<Entity> { Entity::Favorite, Entity::Tag }));
}

TEST(StoreOpening, FilesThatAreNotOurStoreAreRefusedAndLeftAsTheyWere)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        const char* message;
    };
    // Three files the store must refuse: 4096 bytes of one repeated value, a database holding only
    // table t, and one whose user_version is 99. The error must contain the given phrase, and the
    // file's bytes must be identical afterwards.
    const std::vector<Case> cases = {
        { "garbage",
            [](const QString& p) {
                QFile f(p);
                f.open(QIODevice::WriteOnly);
                f.write(QByteArray(4096, '\x5a'));
            },
            "file is not a database" },
        { "foreign database", [](const QString& p) { sqlOn(p, QStringLiteral("CREATE TABLE t (x)")); },
            "not ours" },
        { "newer schema", [](const QString& p) { sqlOn(p, QStringLiteral("PRAGMA user_version = 99")); },
            "newer version" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".sqlite"));
        c.make(path);
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        QString error;
        EXPECT_FALSE(PersistenceController::open(path, &error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.message))) << error.toStdString();
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
    }
}

TEST(StoreOpening, AVersionOneStoreIsMigratedWithItsDuplicateCategoriesFolded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Favorite.sqlite"));
    // A store as the first schema wrote it: the tables without the indexes.
    ASSERT_TRUE(PersistenceController::open(path, nullptr));
    for (const char* index : { "PasteboardByDay", "PasteboardByMark", "PasteboardCategoryByName" })
        sqlOn(path, QStringLiteral("DROP INDEX \"%1\"").arg(index));
    sqlOn(path, QStringLiteral("PRAGMA user_version = 1"));
    // Three rows named 2026-01-02 (create 20, 10 and 30), one Mark at 5, and two without a name at
    // 1 and 2.
    for (const char* row : { "('2026-01-02', 20)", "('2026-01-02', 10)", "('2026-01-02', 30)", "('Mark', 5)",
             "(NULL, 1)", "(NULL, 2)" })
        sqlOn(path,
            QStringLiteral("INSERT INTO \"PasteboardCategory\" (\"name\", \"create\") VALUES %1").arg(row));
    sqlOn(path,
        QStringLiteral("INSERT INTO \"Pasteboard\" (\"text\", \"category\") VALUES ('kept', '2026-01-02')"));

    QString error;
    auto store = PersistenceController::open(path, &error);
    ASSERT_TRUE(store) << error.toStdString();
    EXPECT_EQ(sqlOn(path, QStringLiteral("PRAGMA user_version")).toInt(), 2);
    FetchRequest days;
    days.entity = Entity::PasteboardCategory;
    days.sort = { { QStringLiteral("create"), true } };
    QStringList left;
    for (const Record& r : store->fetch(days).value_or(std::vector<Record>()))
        left << r.text(QStringLiteral("name")).value_or(QStringLiteral("-")) + QLatin1Char('@')
                + QString::number(r.value(QStringLiteral("create")).toDateTime().toSecsSinceEpoch());
    // Ascending by create: the two unnamed rows stay apart at 1 and 2, Mark at 5, and only the
    // earliest of the duplicate day, at 10, survives.
    EXPECT_EQ(left, (QStringList { "-@1", "-@2", "Mark@5", "2026-01-02@10" }));
    // The clip that points at the folded day is kept.
    EXPECT_EQ(store->fetchAll(Entity::Pasteboard).size(), 1u);
    // The migration recreates all three Pasteboard indexes and raises user_version to 2.
    EXPECT_EQ(sqlOn(path,
                  QStringLiteral(
                      "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'Pasteboard%'"))
                  .toInt(),
        3);
}

// exit() from anywhere (Qt's X11 back-end calls it when the display goes)
// runs the statics' destructors in an order nobody chose, Qt SQL's own among
// them: a shared store still open then is left to the system, never closed
// over a registry that is gone.
TEST(SharedStore, AnExitWithTheStoreOpenEndsWithItsStatus)
{
    // The threadsafe style re-executes the test binary for the death test instead of forking a
    // process that may hold threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (PersistenceController::openShared())
                std::_Exit(2);
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

// The bar on a second display of the same user saves into the same store:
// this program's lists hear of its commits, never of their own saves.
TEST_F(Store, AnotherProgramsCommitsAreToldAndOwnSavesAreNot)
{
    std::vector<Entity> told;
    QObject::connect(
        store.get(), &PersistenceController::entityChanged, [&](Entity e) { told.push_back(e); });
    // Nothing has happened yet, so there is nothing from outside to take.
    EXPECT_FALSE(store->takeOutsideChanges());
    ASSERT_TRUE(store->insert(Entity::Plugins, { { "name", "Pasteboard" }, { "installed", true } }));
    ASSERT_TRUE(store->save());
    told.clear();
    // The store's own commit must not count as an outside change, and it must announce nothing
    // further.
    EXPECT_FALSE(store->takeOutsideChanges()) << "its own save";
    EXPECT_TRUE(told.empty());

    // A delete committed by the second connection plays the other program.
    sqlOn(path(), QStringLiteral("DELETE FROM \"Plugins\""));
    // Taking the outside change announces Plugins, after which the store reads the emptied table.
    EXPECT_TRUE(store->takeOutsideChanges());
    EXPECT_NE(std::find(told.begin(), told.end(), Entity::Plugins), told.end());
    EXPECT_TRUE(store->fetchAll(Entity::Plugins).empty());
    EXPECT_FALSE(store->takeOutsideChanges()) << "nothing new";
}

// Two programs of the same user started at one moment (the bar on two
// displays, both at login) open a store neither has made yet: one makes it,
// the other finds it made. Each round starts both together; whether they
// overlap is the machine's to say, so a fault shows in some rounds, never
// a false one.
TEST(StoreCreation, TwoProgramsOpeningANewStoreAtOnceBothOpenIt)
{
    // Whether the two opens overlap varies from run to run, so twenty rounds give a fault repeated
    // chances to show.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Favorite.sqlite"));
        std::atomic<int> waiting { 2 };
        QString errors[2];
        // Each side decrements the counter, then spins until both have arrived, so the two open
        // calls start as close together as possible.
        const auto openAtOnce = [&](int program) {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) { }
            QString error;
            if (!PersistenceController::open(path, &error))
                errors[program] = error.isEmpty() ? QStringLiteral("(no reason)") : error;
        };
        // Program 1 runs on a second thread while program 0 runs on this one.
        std::thread other(openAtOnce, 1);
        openAtOnce(0);
        other.join();
        EXPECT_EQ(errors[0], QString());
        EXPECT_EQ(errors[1], QString());
    }
}
