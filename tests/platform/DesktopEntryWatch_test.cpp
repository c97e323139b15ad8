#include "platform/DesktopEntry.h"
#include "platform/DesktopEntryWatch.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using orbitshelf::test::waitUntil;
using platform::DesktopEntryWatch;
using platform::FolderWatchPlan;

namespace {

void write(const QString& path, const QByteArray& text = "[Desktop Entry]\nType=Application\nName=A\n")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

// Events for `ms`, counting nothing itself.
void runFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class EntryWatch : public ::testing::Test {
protected:
    // A short quiet time keeps the tests quick; a burst written at once
    // still falls well within it.
    void start(QStringList dataDirs,
        DesktopEntryWatch::Timing timing
        = { std::chrono::milliseconds(150), std::chrono::milliseconds(2000) })
    {
        watch = std::make_unique<DesktopEntryWatch>(dataDirs, timing);
        QObject::connect(watch.get(), &DesktopEntryWatch::entriesChanged, [this] { ++told; });
    }
    // Told (at least) once more than `before`, and then nothing for a while.
    bool toldOnceMore(int before)
    {
        if (!waitUntil([&] { return told > before; }, std::chrono::seconds(5)))
            return false;
        runFor(400);
        return told == before + 1;
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
    std::unique_ptr<DesktopEntryWatch> watch;
    int told = 0;
};

} // namespace

TEST(FolderWatchPlan, FollowsEachApplicationsFolderWithItsSubfoldersAndWaitsForMissingOnes)
{
    QTemporaryDir dir;
    const auto at = [&](const char* relative) { return dir.filePath(QString::fromLatin1(relative)); };
    QDir().mkpath(at("system/applications/kde"));
    QDir().mkpath(at("home/.local"));
    QDir().mkpath(at("empty"));

    const FolderWatchPlan plan = planFolderWatch(
        { at("system"), at("home/.local/share"), at("empty"), at("system"), at("gone/deeper") });
    EXPECT_EQ(plan.entryFolders, QStringList({ at("system/applications"), at("system/applications/kde") }))
        << "a data dir named twice is followed once";
    const std::map<QString, QStringList> awaited {
        { at("home/.local"), { "share" } }, // two folders missing: the nearest that is waits for the first
        { at("empty"), { "applications" } },
        { dir.path(), { "gone" } },
    };
    EXPECT_EQ(plan.awaited, awaited);
}

TEST(FolderWatchPlan, OnlyDesktopFilesAreEntries)
{
    const struct {
        const char* name;
        bool entry;
    } rows[] = {
        { "org.example.App.desktop", true },
        { "Upper.DESKTOP", true },
        { "org.example.App.desktop~", false }, // an editor's backup
        { ".org.example.App.desktop.swp", false }, // an editor's swap file
        { ".hidden.desktop", false }, // a temporary file renamed into place later
        { "mimeinfo.cache", false },
    };
    for (const auto& row : rows)
        EXPECT_EQ(platform::isDesktopEntryName(QString::fromLatin1(row.name)), row.entry) << row.name;
}

TEST_F(EntryWatch, ABurstOfAddedChangedAndRemovedEntriesIsToldOnceAndOtherFilesNever)
{
    write(path("data/applications/old.desktop"));
    write(path("data/applications/edited.desktop"));
    start({ path("data") });
    ASSERT_TRUE(watch->isWatching());

    // What a package leaves: several entries and a cache beside them.
    for (int i = 0; i < 20; ++i)
        write(path("data/applications/new%1.desktop").arg(i));
    write(path("data/applications/mimeinfo.cache"), "cache");
    EXPECT_TRUE(toldOnceMore(0)) << told;

    // Written in place: no folder's time changes, the file's write is told.
    write(path("data/applications/edited.desktop"), "[Desktop Entry]\nType=Application\nName=B\n");
    EXPECT_TRUE(toldOnceMore(1)) << told;

    ASSERT_TRUE(QFile::remove(path("data/applications/old.desktop")));
    EXPECT_TRUE(toldOnceMore(2)) << told;

    // An editor's backup and a cache are no entries.
    write(path("data/applications/edited.desktop~"));
    write(path("data/applications/mimeinfo.cache"), "cache again");
    runFor(500);
    EXPECT_EQ(told, 3);

    // A temporary file renamed into place, as careful writers do.
    write(path("data/applications/.tmp.desktop"));
    ASSERT_TRUE(
        QFile::rename(path("data/applications/.tmp.desktop"), path("data/applications/moved.desktop")));
    EXPECT_TRUE(toldOnceMore(3)) << told;
}

TEST_F(EntryWatch, FoldersMadeAfterTheStartAreFollowedAsSoonAsTheyAppear)
{
    QDir().mkpath(path("home"));
    start({ path("home/.local/share") });
    EXPECT_EQ(watch->followedFolders(), QStringList { path("home") });

    // mkdir -p and an entry written at once: the entry counts as added.
    write(path("home/.local/share/applications/mine.desktop"));
    EXPECT_TRUE(toldOnceMore(0)) << told;
    EXPECT_EQ(watch->followedFolders(), QStringList { path("home/.local/share/applications") });
    write(path("home/.local/share/applications/second.desktop"));
    EXPECT_TRUE(toldOnceMore(1)) << "the new folder is followed from then on";

    // A subfolder and an entry in it.
    write(path("home/.local/share/applications/vendor/third.desktop"));
    EXPECT_TRUE(toldOnceMore(2)) << told;
    write(path("home/.local/share/applications/vendor/fourth.desktop"));
    EXPECT_TRUE(toldOnceMore(3)) << told;

    // Moved away with its entries: they are gone, and it is no longer followed.
    ASSERT_TRUE(QDir().rename(path("home/.local/share/applications/vendor"), path("home/vendor")));
    EXPECT_TRUE(toldOnceMore(4)) << told;
    write(path("home/vendor/fifth.desktop"));
    runFor(500);
    EXPECT_EQ(told, 5);

    // The whole folder removed: its entries are gone, and it is waited for again.
    ASSERT_TRUE(QDir(path("home/.local/share/applications")).removeRecursively());
    EXPECT_TRUE(toldOnceMore(5)) << told;
    EXPECT_EQ(watch->followedFolders(), QStringList { path("home/.local/share") });
    write(path("home/.local/share/applications/back.desktop"));
    EXPECT_TRUE(toldOnceMore(6)) << told;
}

TEST_F(EntryWatch, ChangesThatNeverStopAreStillToldWithinTheLongestWait)
{
    write(path("data/applications/steady.desktop"));
    start({ path("data") }, { std::chrono::milliseconds(300), std::chrono::milliseconds(600) });
    // An entry rewritten every 100 ms for two seconds: never quiet for 300 ms.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000) {
        write(path("data/applications/steady.desktop"));
        runFor(100);
    }
    EXPECT_GE(told, 2) << "a stream of changes held the notice back";
}
