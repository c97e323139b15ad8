/*
 * Tests how running applications are pinned to the bar, unpinned, checked and listed again. Each
 * test registers fake ActiveApp entries by pid in the shared AppState.allApps map and passes them
 * to pinApp, unpinApp, isAppPinned and loadPinnedApps, which work on a PersistenceController
 * backed by a SQLite file in the fixture's directory. Pin icons are written as PNG files to a
 * support folder under XDG_DATA_HOME. loadPinnedApps fills AppState's pinnedAnNotRunning list with
 * the pins that no running application covers. Reopening the same store file plays the part of the
 * next start of the program.
 */
#include "tests/activation/ActivationFixture.h"

#include "apps/Pinning.h"
#include "apps/SupportFolder.h"
#include "platform/AppIdentity.h"
#include "tests/support/ChangeCounter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

using namespace orbitshelf::test;

namespace {

// The icon is 256 pixels square, so the tests can see that a stored icon is scaled down to 128 and
// still keeps its one colour.
QIcon solidIcon(QColor color)
{
    QPixmap pixmap(256, 256);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

// Redirects XDG_DATA_HOME into the fixture's directory so that icon files land in supportFolder()
// and not in the user's data.
class PinningTest : public ActivationTest {
protected:
    void SetUp() override
    {
        ActivationTest::SetUp();
        // The old value is kept so that TearDown can put it back for the tests that run after this
        // one.
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        openStore();
    }
    void TearDown() override
    {
        // The store is released before the environment is restored and before the base fixture's
        // TearDown runs.
        store.reset();
        qputenv("XDG_DATA_HOME", m_oldDataHome);
        ActivationTest::TearDown();
    }

    // Opening the same file again is what the next start of the app does.
    void openStore()
    {
        // The old controller is dropped before the same file is opened again, so two controllers
        // never hold it at once.
        store.reset();
        QString error;
        store = PersistenceController::open(m_dir.filePath("store.sqlite"), &error);
        // On failure, the message carries the error text that open reported.
        ASSERT_TRUE(store) << error.toStdString();
    }

    // For example, "My Editor" gives the name "My Editor App" and the identifier "org.example.My
    // Editor". With no bundle name the app is called "Nameless" and has no short name. The entry
    // goes into allApps so that pinApp can find it by pid.
    std::shared_ptr<ActiveApp> runningApp(
        int32_t pid, std::optional<QString> bundleName, QColor color = Qt::red)
    {
        auto app = std::make_shared<ActiveApp>();
        app->appId = pid;
        app->appName = bundleName ? *bundleName + " App" : QString("Nameless");
        app->appBundleName = bundleName;
        app->bundleIdentifier = "org.example." + bundleName.value_or("nameless");
        app->icon = solidIcon(color);
        AppState::shared().allApps.insert(pid, app);
        return app;
    }

    std::vector<Record> pins() { return store->fetchAll(Entity::PinnedApps); }

    // Matches the folder under the XDG_DATA_HOME set in SetUp, where pinApp writes its icons.
    QString supportFolder() const { return m_dir.filePath("data/io.orbitshelf.OrbitShelf"); }

    // Reset and reopened by openStore; every helper dereferences it, so it must be open while a
    // test runs.
    std::unique_ptr<PersistenceController> store;
    QByteArray m_oldDataHome;
};

TEST_F(PinningTest, PinningTwiceKeepsOneRecordWithA128PixelIcon)
{
    runningApp(100, QString("My Editor"));
    EXPECT_TRUE(pinApp(100, *store));
    EXPECT_FALSE(pinApp(100, *store));
    runningApp(200, QString("My Editor"), Qt::blue); // same short name, other process
    EXPECT_FALSE(pinApp(200, *store));

    const auto records = pins();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text("appBundleName"), "My Editor");
    EXPECT_EQ(records[0].text("appName"), "My Editor App");
    EXPECT_EQ(records[0].text("bundleIdentifier"), "org.example.My Editor");
    const QString stored = *records[0].text("appIcon");
    // The stored value is an absolute path with its space escaped as %20. localPathFromStored
    // turns it back into a file path.
    EXPECT_TRUE(stored.startsWith('/') && stored.endsWith("/io.orbitshelf.OrbitShelf/My%20Editor.png"))
        << "a path with its escapes, no file: in front: " << stored.toStdString();
    const QString iconPath = localPathFromStored(stored);
    QImage icon;
    ASSERT_TRUE(icon.load(iconPath, "PNG"));
    // The 256-pixel source is scaled to 128; the centre pixel at (64, 64) keeps the source's red.
    EXPECT_EQ(icon.size(), QSize(128, 128));
    EXPECT_EQ(icon.pixelColor(64, 64), QColor(Qt::red));
}

TEST_F(PinningTest, RefusesAnUnknownProcessAndLeavesNothingHalfMade)
{
    // Pid 4242 was never registered, so no application is found and nothing is stored.
    EXPECT_FALSE(pinApp(4242, *store));
    EXPECT_TRUE(pins().empty());

    // The icon cannot be written (a folder stands where the file must go):
    // no record without its icon.
    runningApp(100, QString("Editor"));
    // A directory named Editor.png makes the icon write fail.
    ASSERT_TRUE(QDir().mkpath(QDir(supportFolder()).filePath("Editor.png")));
    EXPECT_FALSE(pinApp(100, *store));
    EXPECT_TRUE(pins().empty());
    // The failed pin leaves no unsaved change, so the record is never left waiting in the store.
    EXPECT_FALSE(store->hasChanges());
}

TEST_F(PinningTest, AnApplicationWithoutNameOrIconGetsTheGenericPictureNotTheLaunchers)
{
    auto app = runningApp(100, std::nullopt);
    // A null icon together with no short name forces the fallback picture and the file name "app
    // icon.png".
    app->icon = QIcon();
    ASSERT_TRUE(pinApp(100, *store));
    EXPECT_FALSE(pins().at(0).text("appBundleName").has_value());
    const QString path = localPathFromStored(*pins().at(0).text("appIcon"));
    EXPECT_EQ(QFileInfo(path).fileName(), "app icon.png");
    QImage icon;
    ASSERT_TRUE(icon.load(path));
    // Both images are converted to the loaded file's format, so the comparison looks at pixels and
    // not at pixel formats.
    EXPECT_NE(icon, launchpadImage().convertToFormat(icon.format()));
    EXPECT_EQ(icon, genericApplicationImage().convertToFormat(icon.format()));
}

TEST_F(PinningTest, AProgramWithoutDesktopEntryKeepsItsCommandLineAndItsName)
{
    // This test program stands in for the pinned one: its command line is
    // what /proc shows for it.
    const auto pid = int32_t(QCoreApplication::applicationPid());
    auto app = runningApp(pid, QString("xclock"));
    // With no identifier and an empty name, pinApp takes the short name "xclock" as appName.
    app->bundleIdentifier.reset();
    app->appName = QString();
    ASSERT_TRUE(pinApp(pid, *store));
    EXPECT_EQ(pins().at(0).text("appName"), "xclock") << "the hover label needs a name";

    // Removing the process from allApps makes the pin count as not running, so loadPinnedApps
    // lists it.
    AppState::shared().allApps.remove(pid);
    loadPinnedApps(*store);
    ASSERT_EQ(AppState::shared().pinnedAnNotRunning.size(), 1);
    const auto command = AppState::shared().pinnedAnNotRunning.front()->launchCommand;
    ASSERT_TRUE(command);
    // Every argument, the ones the test framework took out of arguments() too.
    ASSERT_FALSE(command->isEmpty());
    EXPECT_EQ(command->first(), QCoreApplication::arguments().first());
    // At least as many parts as arguments(), since the test framework removed its own flags from
    // that list.
    EXPECT_GE(command->size(), QCoreApplication::arguments().size());
}

TEST_F(PinningTest, AnApplicationOfSeveralEntriesIsKeptAsTheEntryOfTheWindowItWasPinnedFrom)
{
    // The office suite with a text and a spreadsheet window and a Tip of
    // the Day, named as the workspace names it from the entries' fixtures.
    const auto index
        = platform::DesktopEntryIndex::scan({ QStringLiteral(ORBITSHELF_TEST_DATA "/office") }, "C");
    // Three windows of one suite process. The second names the first (0x4000ee) in its fifth
    // field, and the test later expects it to be kept as Writer.
    const platform::ProcessIdentity identity = platform::resolveProcessIdentity(
        { { 0x4000ee, "libreoffice", "libreoffice-writer", 0x400001, 0, false },
            { 0x400614, "soffice", "Soffice", 0x400001, 0x4000ee, false },
            { 0x400900, "libreoffice", "libreoffice-calc", 0x400001, 0, false } },
        { "/usr/lib/libreoffice/program/soffice.bin", "--writer", "/home/u/letter.txt", "--splash-pipe=5" },
        index);
    ASSERT_TRUE(identity.entry);
    // This test program stands in for the suite's process: were no entry
    // stored, its command line would be.
    const auto pid = int32_t(QCoreApplication::applicationPid());
    auto app = runningApp(pid, QString("soffice.bin"));
    app->appName = identity.entry->name;
    app->bundleIdentifier = identity.entry->id;
    app->app.emplace();
    // Only windows whose entry differs from the process's own entry are put in windowEntries;
    // windows of the main entry are left out of the map.
    for (const platform::WindowEntry& w : identity.windows)
        if (w.entry && w.entry->id != identity.entry->id)
            app->app->windowEntries[w.window] = { w.entry->id, w.entry->name, w.entry->icon };

    // Unpins first so that each call starts with no pin. It then pins from the given window and
    // returns "identifier name" of the one record.
    const auto pinnedFrom = [&](uint32_t window) {
        unpinApp("soffice.bin", *store);
        EXPECT_TRUE(pinApp(pid, *store, window));
        const Record record = pins().at(0);
        EXPECT_FALSE(readPinnedCommand(localPathFromStored(*record.text("appIcon"))))
            << "an entry starts it; no command line is kept";
        return record.text("bundleIdentifier").value_or("") + " " + record.text("appName").value_or("");
    };
    EXPECT_EQ(pinnedFrom(0x4000ee), "libreoffice-writer.desktop LibreOffice Writer");
    EXPECT_EQ(pinnedFrom(0x400614), "libreoffice-writer.desktop LibreOffice Writer") << "the Tip of the Day";
    EXPECT_EQ(pinnedFrom(0x400900), "libreoffice-calc.desktop LibreOffice Calc");

    // Calc kept: Writer's windows are not, and Writer is kept beside it,
    // each with an icon of its own.
    EXPECT_TRUE(isAppPinned(app.get(), *store, 0x400900).first);
    EXPECT_FALSE(isAppPinned(app.get(), *store, 0x4000ee).first) << "Writer's window would offer Remove Keep";
    EXPECT_TRUE(pinApp(pid, *store, 0x4000ee));
    EXPECT_FALSE(pinApp(pid, *store, 0x4000ee)) << "kept once";
    ASSERT_EQ(pins().size(), 2u);
    // Two entries of one process get separate icon files.
    EXPECT_NE(pins().at(0).text("appIcon"), pins().at(1).text("appIcon"));
    // Reloads the pins and joins their identifiers in sorted order, so the result does not depend
    // on load order.
    const auto shownPins = [&] {
        loadPinnedApps(*store);
        QStringList shown;
        for (const auto& pinned : AppState::shared().pinnedAnNotRunning)
            shown << pinned->bundleIdentifier.value_or(QString());
        shown.sort();
        return shown.join(u' ');
    };
    // The suite showing Writer alone: Calc's pin stands on the bar.
    app->app->windowEntries.clear();
    EXPECT_EQ(shownPins(), "libreoffice-calc.desktop");
    app->app->windowEntries[0x400900] = { "libreoffice-calc.desktop", "LibreOffice Calc", "libreoffice-calc" };
    // Calc's window is back, so the running process covers both pins and none is shown.
    EXPECT_EQ(shownPins(), "");
    AppState::shared().allApps.remove(pid);
    EXPECT_EQ(shownPins(), "libreoffice-calc.desktop libreoffice-writer.desktop");
    // With an identifier given, only the record with that identifier under "soffice.bin" is
    // removed; the count is 1.
    EXPECT_EQ(unpinApp("soffice.bin", *store, QString("libreoffice-calc.desktop")), 1);
    EXPECT_EQ(shownPins(), "libreoffice-writer.desktop");
}

TEST_F(PinningTest, APinKeptWithItsDocumentsStillLoadsAndStartsTheProgramAlone)
{
    // As pins without an entry were kept before: the whole command line of
    // that moment beside the icon.
    ASSERT_TRUE(QDir().mkpath(supportFolder()));
    const QString icon = QDir(supportFolder()).filePath("soffice.bin.png");
    ASSERT_TRUE(genericApplicationImage().save(icon));
    QFile command(QDir(supportFolder()).filePath("soffice.bin.command"));
    ASSERT_TRUE(command.open(QIODevice::WriteOnly));
    // Pins kept in this older form have a .command file of newline-separated arguments beside the
    // icon.
    command.write(
        "/usr/lib/libreoffice/program/soffice.bin\n--writer\n/home/u/letter.txt\n--splash-pipe=5\n");
    command.close();
    ASSERT_TRUE(store->insert(Entity::PinnedApps,
        { { "appBundleName", "soffice.bin" }, { "appName", "Soffice" }, { "appIcon", icon } }));
    ASSERT_TRUE(store->save());

    loadPinnedApps(*store);
    ASSERT_EQ(AppState::shared().pinnedAnNotRunning.size(), 1);
    const auto launch = AppState::shared().pinnedAnNotRunning.front()->launchCommand;
    ASSERT_TRUE(launch);
    // Only the program path is kept; the document and the flags saved beside it are dropped.
    EXPECT_EQ(launch->join(' '), "/usr/lib/libreoffice/program/soffice.bin");
}

TEST_F(PinningTest, UnpinRemovesEveryRecordOfTheNameAndOnlyThose)
{
    runningApp(100, QString("Editor"));
    runningApp(200, QString("Viewer"));
    ASSERT_TRUE(pinApp(100, *store));
    ASSERT_TRUE(pinApp(200, *store));
    // Adds a second Editor record and a record with no short name, to test matching by name.
    ASSERT_TRUE(store->insert(Entity::PinnedApps, { { "appBundleName", "Editor" } }));
    ASSERT_TRUE(store->insert(Entity::PinnedApps, { { "appName", "no short name" } }));
    ASSERT_TRUE(store->save());

    // Both Editor records go, and neither Viewer nor the nameless record.
    EXPECT_EQ(unpinApp("Editor", *store), 2);
    EXPECT_EQ(unpinApp("", *store), 0) << "a record without a name is not the empty name";
    const auto left = pins();
    ASSERT_EQ(left.size(), 2u);
    // The remaining records come back in the order they were inserted.
    EXPECT_EQ(left[0].text("appBundleName"), "Viewer");
    EXPECT_FALSE(left[1].text("appBundleName").has_value());
    EXPECT_FALSE(isAppPinned(AppState::shared().allApps.value(100).get(), *store).first);
    EXPECT_TRUE(isAppPinned(AppState::shared().allApps.value(200).get(), *store).first);
}

TEST_F(PinningTest, PinsSurviveARestartAndShowWhileNotRunning)
{
    runningApp(100, QString("Editor"));
    runningApp(200, QString("Viewer"));
    ASSERT_TRUE(pinApp(100, *store));
    ASSERT_TRUE(pinApp(200, *store));

    loadPinnedApps(*store);
    // Both applications are still in allApps, so their pins stay off the not-running list.
    EXPECT_TRUE(AppState::shared().pinnedAnNotRunning.isEmpty())
        << "running applications keep their own button";

    // Next start: nothing runs yet, the store is opened again from its file.
    AppState::shared().allApps.clear();
    openStore();
    // A null application is never reported as pinned.
    auto [pinned, record] = isAppPinned(nullptr, *store);
    EXPECT_FALSE(pinned);
    loadPinnedApps(*store);
    const auto& shown = AppState::shared().pinnedAnNotRunning;
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0]->appBundleName, "Editor");
    EXPECT_EQ(shown[0]->bundleIdentifier, "org.example.Editor");
    EXPECT_TRUE(shown[0]->appIconUrl->endsWith("Editor.png"));
    EXPECT_TRUE(QImage(pinnedIconPath(*shown[0])).size() == QSize(128, 128));
    // A loaded pin has no pid and an empty window list until its program runs.
    EXPECT_FALSE(shown[0]->appId.has_value());
    EXPECT_TRUE(shown[0]->windows && shown[0]->windows->empty());
    EXPECT_EQ(shown[1]->appBundleName, "Viewer");
}

TEST_F(PinningTest, PinnedListShowsEachNameOnceRedrawsOnlyOnChangeAndWaitsForALaunchFromTheBar)
{
    auto& state = AppState::shared();
    ASSERT_TRUE(store->insert(Entity::PinnedApps, { { "appBundleName", "Editor" } }));
    // Two records share one short name; the list must show that name once.
    ASSERT_TRUE(
        store->insert(Entity::PinnedApps, { { "appBundleName", "Editor" }, { "appName", "Second" } }));
    ASSERT_TRUE(store->save());
    orbitshelf::test::ChangeCounter changes(state);

    loadPinnedApps(*store);
    ASSERT_EQ(state.pinnedAnNotRunning.size(), 1);
    EXPECT_EQ(state.pinnedAnNotRunning[0]->appBundleName, "Editor");
    // A record without appIcon loads as an empty string, and pinnedIconPath gives an empty path
    // for it too.
    EXPECT_EQ(state.pinnedAnNotRunning[0]->appIconUrl, "") << "no icon reads as the empty text";
    EXPECT_EQ(pinnedIconPath(*state.pinnedAnNotRunning[0]), "");
    EXPECT_EQ(changes.count, 1);
    // Every launch and quit reloads the pins: the same pins keep their
    // buttons and draw nothing.
    const auto shown = state.pinnedAnNotRunning;
    loadPinnedApps(*store);
    EXPECT_EQ(changes.count, 1);
    // A reload that finds the same pins keeps the same shared pointers and raises no change.
    EXPECT_EQ(state.pinnedAnNotRunning, shown);

    ASSERT_TRUE(store->insert(Entity::PinnedApps, { { "appName", "nameless" } }));
    ASSERT_TRUE(store->save());
    loadPinnedApps(*store);
    EXPECT_EQ(changes.count, 2);
    ASSERT_EQ(state.pinnedAnNotRunning.size(), 2);
    // A record with no short name loads with an empty appBundleName.
    EXPECT_EQ(state.pinnedAnNotRunning[1]->appBundleName, "");

    // A running application without a short name hides the nameless pin,
    // but a launch from the bar only clears its flag.
    runningApp(300, std::nullopt);
    // With openFromPinbar set, a load only clears the flag and leaves the list as it was; the next
    // load hides the nameless pin behind the running nameless application.
    state.openFromPinbar = true;
    loadPinnedApps(*store);
    EXPECT_FALSE(state.openFromPinbar);
    EXPECT_EQ(state.pinnedAnNotRunning.size(), 2);
    loadPinnedApps(*store);
    ASSERT_EQ(state.pinnedAnNotRunning.size(), 1);
    EXPECT_EQ(state.pinnedAnNotRunning[0]->appBundleName, "Editor");
}
