/*
 * Tests clipboard capture against a fake clipboard reader and fake platform services. Each capture
 * reads what is offered, trims text or decodes a picture, credits a source application, writes
 * files into the support folder and a Pasteboard record with a day category into the shared store.
 * It then signals finished with whether it stored anything. The Capture fixture points the data
 * home at a temporary folder once per suite. Before each test it installs the services, pins the
 * pasteboard clock and empties records, pasteboard files, apps and clicks. Thumbnail sizes and
 * copy gestures are checked in plain table tests.
 */
#include "tools/ClipboardCapture.h"

#include "apps/ActiveApp.h"
#include "apps/SupportFolder.h"
#include "apps/WindowClickTracking.h"
#include "platform/KeyCodes.h"
#include "platform/fake/FakeClipboardReader.h"
#include "platform/fake/FakeServices.h"
#include "state/AppState.h"
#include "state/Persistence.h"
#include "tools/FastFinderModel.h"
#include "tools/PasteboardQueries.h"

#include "tests/support/XvfbSession.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// The support folder's name has a space, as the stored paths must show.
QTemporaryDir* dataHome = nullptr;

// A fixed local time, so the clock hook gives every record a known day and tests can move it by
// hours across midnight.
const QDateTime kNoon = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::LocalTime);
// The category under which a record made at kNoon is filed.
const QString kNoonDay = QStringLiteral("2026-03-14");

// Runs one statement on the store's file through a second, named connection. The inner scope
// destroys the query and handle before removeDatabase, which warns while a connection is still in
// use.
void sqlOnStore(const QString& statement)
{
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("side"));
        db.setDatabaseName(PersistenceController::shared().path());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("side"));
}

// A flat 40 by 30 picture: one colour gives equal images, different colours give different ones.
QImage picture(QColor colour)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Runs one capture to its end: whether it stored a record; nothing when it
// did not end.
std::optional<bool> captureAndWait(int captures = 1)
{
    // Outcomes are kept in finish order and only the last is returned; earlier ones are only
    // counted.
    std::vector<bool> outcomes;
    const auto c = QObject::connect(&ClipboardCapture::shared(), &ClipboardCapture::finished,
        [&](bool stored) { outcomes.push_back(stored); });
    for (int i = 0; i < captures; ++i)
        captureClipboard();
    // The size check after the wait catches a wait that ended before every capture finished.
    orbitshelf::test::waitUntil([&] { return int(outcomes.size()) >= captures; });
    // Dropped before returning, since the lambda captures outcomes by reference.
    QObject::disconnect(c);
    if (int(outcomes.size()) < captures)
        return std::nullopt;
    return outcomes.back();
}

class Capture : public ::testing::Test {
protected:
    // XDG_DATA_HOME is set before the shared store opens, so the store and the support folder both
    // live under the folder with a space in its name.
    static void SetUpTestSuite()
    {
        dataHome = new QTemporaryDir;
        const QString home = dataHome->filePath(QStringLiteral("data home"));
        QDir().mkpath(home);
        qputenv("XDG_DATA_HOME", home.toUtf8());
        ASSERT_FALSE(PersistenceController::openShared());
    }
    // Table tests also call this at the start of each row, so it must clear whatever an earlier
    // row left. That covers services, clock, records, pasteboard files, apps, orders and clicks.
    // focusedWindow is not among them.
    void SetUp() override
    {
        platform::Services services = platform::fake::services();
        // The services read through the member reader, so tests change what is offered by changing
        // reader.
        services.clipboardReader = platform::fake::lent(reader);
        platform::install(std::move(services));
        now = kNoon;
        // Captures take their time from this hook, so record days follow now as tests move it.
        setPasteboardClock([this] { return now; });
        auto& store = PersistenceController::shared();
        for (Entity e : { Entity::Pasteboard, Entity::PasteboardCategory })
            for (const Record& r : store.fetchAll(e))
                store.remove(r);
        // The removals are saved before files are deleted, so every row starts from an empty
        // store.
        ASSERT_TRUE(store.save());
        QDir folder(*appSupportFolderPath());
        for (const QString& f : folder.entryList({ QStringLiteral("pasteboard-*") }))
            folder.remove(f);
        AppState::shared().allApps.clear();
        AppState::shared().appOrders.clear();
        windowClickOrder().clear();
    }
    void TearDown() override
    {
        // Cleared before uninstalling, so nothing calls the lambda that captures this fixture once
        // the test is gone.
        setPasteboardClock({});
        platform::uninstall();
    }

    // Runs one capture to its end; whether it stored a record.
    bool capture() { return captureAndWait().value_or(false); }
    bool copyText(const QString& text)
    {
        reader.setText(text);
        return capture();
    }
    // In the order stored.
    std::vector<Record> all() const { return PersistenceController::shared().fetchAll(Entity::Pasteboard); }
    // Needs at least one record: back() on an empty vector is undefined.
    Record latest() const { return all().back(); }
    QStringList supportFiles() const
    {
        return QDir(*appSupportFolderPath())
            .entryList({ QStringLiteral("pasteboard-*") }, QDir::Files, QDir::Name);
    }
    // An application with one window, clicked `age` ago.
    void clickedApp(int32_t pid, uint32_t window, const QString& name, const QIcon& icon, qint64 ageMs)
    {
        auto app = std::make_shared<ActiveApp>();
        app->appName = name;
        app->bundleIdentifier = QStringLiteral("org.example.") + name + QStringLiteral(".desktop");
        app->icon = icon;
        auto w = std::make_shared<Windows>();
        w->num = window;
        w->appId = pid;
        app->windows = std::vector<std::shared_ptr<Windows>> { w };
        AppState::shared().allApps.insert(pid, app);
        AppState::shared().appOrders.insert(pid, int(AppState::shared().appOrders.size()));
        WindowClickedOrder entry;
        entry.windowNum = int32_t(window);
        entry.time = now.addMSecs(-ageMs);
        appendWindowClick(entry);
    }

    platform::fake::FakeClipboardReader reader;
    QDateTime now;
};

} // namespace

// Duplicates collapse only against the day's newest record. So A, B, A keeps three records, and
// the same text a day later keeps two, under two categories.
TEST_F(Capture, TextsAreTrimmedAndTheDaysNewestIsNotRepeated)
{
    struct Copy {
        QString text;
        int hoursLater = 0;
    };
    struct Case {
        const char* name;
        std::vector<Copy> copies;
        QStringList kept; // in the order stored
        int categories;
    };
    // Non-breaking and ideographic spaces are trimmed like ASCII ones.
    const QString nbsp = QString(QChar(0x00A0)), ideographic = QString(QChar(0x3000));
    const std::vector<Case> cases = {
        { "same text twice a day", { { "a" }, { "a" } }, { "a" }, 1 },
        { "A, B, A", { { "A" }, { "B" }, { "A" } }, { "A", "B", "A" }, 1 },
        { "equal to yesterday's newest", { { "same" }, { "same", 24 } }, { "same", "same" }, 2 },
        { "midnight between two copies", { { "late", 11 }, { "early", 1 } }, { "late", "early" }, 2 },
        { "spaces around a letter", { { " x " } }, { "x" }, 1 },
        { "spaces and tabs only", { { " \t  \t" } }, {}, 0 },
        { "a single line break", { { "\n" } }, { "\n" }, 1 },
        { "wide spaces", { { nbsp + "y" + ideographic } }, { "y" }, 1 },
        { "canonically equal", { { QStringLiteral("e\u0301") }, { QStringLiteral("\u00e9") } },
            { QStringLiteral("e\u0301") }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from a clean store and the clock at noon, so rows share nothing.
        SetUp();
        for (const Copy& copy : c.copies) {
            // Each copy moves the clock by its hours plus one second. In the midnight row: noon,
            // then 23:00:01 for the late copy, then 00:00:02 next day for the early one, hence two
            // categories.
            now = now.addSecs(3600 * copy.hoursLater + 1);
            copyText(copy.text);
        }
        QStringList kept;
        for (const Record& r : all()) {
            kept << r.text(QStringLiteral("text")).value_or(QStringLiteral("<none>"));
            EXPECT_FALSE(r.flag(QStringLiteral("isImage")));
            // Every record carries a ten-character alphanumeric uuid and a category shaped as
            // year-month-day.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{10}$"))
                            .match(r.text(QStringLiteral("uuid")).value_or(QString()))
                            .hasMatch());
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"))
                            .match(r.text(QStringLiteral("category")).value_or(QString()))
                            .hasMatch());
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(PersistenceController::shared().fetchAll(Entity::PasteboardCategory).size(),
            size_t(c.categories));
    }
}

// Clicks 2000, 1000 and 100 ms old. The 100 ms one is younger than half a second, so the next
// newest, the window of pid 200 at 1000 ms, is credited.
TEST_F(Capture, TheSourceIsTheNewestClickHalfASecondOld)
{
    QPixmap iconPixels(32, 32);
    iconPixels.fill(Qt::red);
    const QIcon icon(iconPixels);
    clickedApp(100, 11, QStringLiteral("Editor"), icon, 2000);
    clickedApp(200, 22, QStringLiteral("Terminal"), icon, 1000);
    clickedApp(300, 33, QStringLiteral("Viewer"), icon, 100); // the gesture itself

    ASSERT_TRUE(copyText(QStringLiteral("one")));
    Record r = latest();
    EXPECT_EQ(r.text(QStringLiteral("fromAppName")), QStringLiteral("Terminal"));
    const QString iconPath = r.text(QStringLiteral("fromAppImage")).value_or(QString());
    // The icon file is named after the bundle identifier with .desktop dropped. The stored path
    // encodes the space as %20, and localPathFromStored turns it back. The 32 pixel icon is stored
    // at 64 by 64.
    EXPECT_TRUE(iconPath.endsWith(QStringLiteral("/pasteboard-app-icon-org.example.Terminal.png")))
        << iconPath.toStdString();
    EXPECT_TRUE(iconPath.contains(QStringLiteral("data%20home")));
    EXPECT_EQ(QImage(localPathFromStored(iconPath)).size(), QSize(64, 64));

    // The newest old-enough click's application has quit: kept, without source.
    AppState::shared().allApps.remove(200);
    ASSERT_TRUE(copyText(QStringLiteral("two")));
    r = latest();
    EXPECT_EQ(r.text(QStringLiteral("fromAppName")), QString());
    EXPECT_FALSE(r.text(QStringLiteral("fromAppImage")));

    // An application without an icon still names itself.
    clickedApp(400, 44, QStringLiteral("Plain"), QIcon(), 800);
    ASSERT_TRUE(copyText(QStringLiteral("three")));
    r = latest();
    EXPECT_EQ(r.text(QStringLiteral("fromAppName")), QStringLiteral("Plain"));
    EXPECT_FALSE(r.text(QStringLiteral("fromAppImage")));

    // No clicks at all.
    windowClickOrder().clear();
    ASSERT_TRUE(copyText(QStringLiteral("four")));
    r = latest();
    EXPECT_EQ(r.text(QStringLiteral("fromAppName")), QString());
    EXPECT_FALSE(r.text(QStringLiteral("fromAppImage")));
}

// Once the reader names the owner, the XTerm window clicked 2000 ms ago is never credited. A pid
// found among the apps wins first, then a class matching an app, as editor does Editor. Otherwise
// nothing is credited.
TEST_F(Capture, TheCopyIsCreditedToTheProgramOwningTheClipboard)
{
    QPixmap iconPixels(32, 32);
    iconPixels.fill(Qt::red);
    const QIcon icon(iconPixels);
    clickedApp(200, 22, QStringLiteral("Editor"), icon, 60000);
    clickedApp(100, 11, QStringLiteral("XTerm"), icon, 2000); // where the copy key was pressed
    reader.namesOwner = true;
    struct Row {
        const char* name;
        std::optional<qint64> pid;
        QString windowClass;
        QString credited;
    };
    const Row rows[] = {
        { "the owner's process", 200, QStringLiteral("whatever"), QStringLiteral("Editor") },
        { "its class when its process is none of the bar's", 4242, QStringLiteral("editor"),
            QStringLiteral("Editor") },
        { "a helper such as xclip", 4243, QString(), QString() },
        { "an owner that names nothing", std::nullopt, QString(), QString() },
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reader.ownerPid = row.pid;
        reader.ownerClass = row.windowClass;
        ASSERT_TRUE(copyText(QStringLiteral("copy %1").arg(++n)));
        EXPECT_EQ(latest().text(QStringLiteral("fromAppName")).value_or(QString()), row.credited);
        EXPECT_EQ(latest().text(QStringLiteral("fromAppImage")).has_value(), !row.credited.isEmpty());
    }
    // A record copied back from the panel: the clipboard is ours, and that
    // is no copy made elsewhere.
    reader.ownerPid = QCoreApplication::applicationPid();
    reader.ownerClass = QStringLiteral("orbitShelf");
    const size_t before = all().size();
    EXPECT_FALSE(copyText(QStringLiteral("copied back from the panel")));
    EXPECT_EQ(all().size(), before);
    // A reader that cannot name owners: the window clicked last.
    reader.namesOwner = false;
    ASSERT_TRUE(copyText(QStringLiteral("copy by click")));
    EXPECT_EQ(latest().text(QStringLiteral("fromAppName")), QStringLiteral("XTerm"));
}

// An office suite's one process shows Writer's window and, opened from it,
// Impress's: a copy is the entry's of the window it was made in, whichever
// was opened first, and the application's where a window names no entry of
// its own.
TEST_F(Capture, ACopyIsCreditedToTheEntryOfTheWindowItCameFrom)
{
    QPixmap writerPixels(32, 32), impressPixels(32, 32);
    writerPixels.fill(Qt::blue);
    impressPixels.fill(Qt::yellow);
    clickedApp(300, 31, QStringLiteral("Writer"), QIcon(writerPixels), 60000);
    auto& suite = *AppState::shared().allApps.value(300);
    auto slides = std::make_shared<Windows>();
    slides->num = 32;
    slides->appId = 300;
    slides->icon = QIcon(impressPixels);
    slides->entryIconName = QStringLiteral("impress");
    suite.windows->push_back(slides);
    RunningApp running;
    running.pid = 300;
    // Window 32 gets its own entry id, name and icon name. Window 31 has none, so it falls back to
    // the app's own name and icon.
    running.windowEntries[32] = { QStringLiteral("suite-impress.desktop"), QStringLiteral("Impress"),
        QStringLiteral("impress") };
    suite.app = running;
    reader.namesOwner = true;
    reader.ownerPid = 300;

    // With the owner's pid named, the focused window picks which of its windows the copy came
    // from.
    auto& focused = AppState::shared().focusedWindow;
    focused.clear();
    focused[WindowNumber(32)] = true;
    ASSERT_TRUE(copyText(QStringLiteral("from the slides")));
    EXPECT_EQ(latest().text(QStringLiteral("fromAppName")), QStringLiteral("Impress"));
    EXPECT_TRUE(latest().text(QStringLiteral("fromAppImage")).value_or(QString()).endsWith(
        QStringLiteral("-suite-impress.png")));
    const QImage credited(localPathFromStored(latest().text(QStringLiteral("fromAppImage")).value_or(QString())));
    // Yellow, not blue: the slides window's own icon was saved, not the app's.
    EXPECT_EQ(credited.pixelColor(32, 32), QColor(Qt::yellow));

    focused.clear();
    focused[WindowNumber(31)] = true;
    ASSERT_TRUE(copyText(QStringLiteral("from the letter")));
    EXPECT_EQ(latest().text(QStringLiteral("fromAppName")), QStringLiteral("Writer"));

    // Where the owner is not told, the window clicked last.
    reader.namesOwner = false;
    focused.clear();
    WindowClickedOrder click;
    click.windowNum = 32;
    click.time = now.addMSecs(-2000);
    appendWindowClick(click);
    ASSERT_TRUE(copyText(QStringLiteral("clicked into the slides")));
    EXPECT_EQ(latest().text(QStringLiteral("fromAppName")), QStringLiteral("Impress"));
    // Cleared here because focusedWindow lives in shared state and SetUp leaves it alone.
    AppState::shared().focusedWindow.clear();
}

// The scale is the smaller of 128/width and 100/height, rounded, with at least one pixel per side.
// For 200 by 320 it is 100/320 = 0.3125, and 200 × 0.3125 = 62.5 becomes 63. For 5000 by 2, 2 ×
// 0.0256 rounds to 0 and is raised to 1. A zero side gives an empty size.
TEST(ClipboardThumbnail, KeepsThePicturesShapeWithinOneHundredAndTwentyEightByOneHundred)
{
    const struct {
        QSize picture;
        QSize thumbnail;
    } rows[] = {
        { { 320, 200 }, { 128, 80 } }, // wide: the width decides
        { { 200, 320 }, { 63, 100 } }, // tall: the height decides
        { { 1920, 1080 }, { 128, 72 } },
        { { 128, 100 }, { 128, 100 } },
        { { 40, 30 }, { 128, 96 } }, // small ones grow to the box as well
        { { 5000, 2 }, { 128, 1 } }, // a sliver keeps a pixel
        { { 1, 4000 }, { 1, 100 } },
        { { 0, 30 }, {} },
    };
    for (const auto& row : rows)
        EXPECT_EQ(clipboardThumbnailSize(row.picture), row.thumbnail)
            << row.picture.width() << "x" << row.picture.height();
}

// Copying takes Ctrl with c or x (shifted too), Ctrl+Insert or Shift+Delete. Bare letters, Alt,
// the paste key and Delete alone do not copy. appkit::command and appkit::option are bound to ctrl
// and alt here.
TEST(CopyGesture, TheCopyAndCutKeysOfThisDesktop)
{
    using namespace platform;
    const quint64 ctrl = appkit::command, shift = appkit::shift, alt = appkit::option;
    struct Row {
        const char* text;
        quint16 key;
        quint64 flags;
        bool copies;
    } rows[] = {
        { "c", keycode::c, ctrl, true },
        { "x", keycode::x, ctrl, true },
        { "C", keycode::c, ctrl | shift, true }, // terminals
        { "X", keycode::x, ctrl | shift, true },
        { "", keycode::help, ctrl, true }, // Ctrl+Insert
        { "", keycode::forwardDelete, shift, true }, // Shift+Delete
        { "c", keycode::c, 0, false },
        { "c", keycode::c, alt, false },
        { "v", keycode::v, ctrl, false },
        { "", keycode::help, shift, false }, // Shift+Insert pastes
        { "", keycode::forwardDelete, 0, false },
    };
    for (const Row& r : rows)
        EXPECT_EQ(isCopyGesture(QString::fromLatin1(r.text), r.key, r.flags), r.copies)
            << r.text << " " << r.key << " " << r.flags;
}

TEST_F(Capture, ImagesAreKeptOnceWithTheirTwoFiles)
{
    const QImage copied = picture(Qt::blue);
    reader.setImage(copied);
    ASSERT_TRUE(capture());
    // An equal picture right after is seen as a repeat of the newest record and stores nothing.
    EXPECT_FALSE(capture()) << "the same picture again";
    ASSERT_EQ(all().size(), 1u);

    const Record r = all().front();
    EXPECT_TRUE(r.flag(QStringLiteral("isImage")));
    const QString stored = r.text(QStringLiteral("image")).value_or(QString());
    const QRegularExpressionMatch name
        = QRegularExpression(QStringLiteral("/pasteboard-([A-Za-z0-9]{10})\\.png$")).match(stored);
    ASSERT_TRUE(name.hasMatch()) << stored.toStdString();
    EXPECT_EQ(r.text(QStringLiteral("uuid")), name.captured(1));
    EXPECT_TRUE(stored.contains(QStringLiteral("data%20home")));
    EXPECT_EQ(QImage(localPathFromStored(stored)).convertToFormat(QImage::Format_ARGB32), copied);
    QFile full(localPathFromStored(stored));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    // The full file holds exactly the PNG bytes offered, not a re-encoding.
    EXPECT_EQ(full.readAll(), reader.offered.value(QStringLiteral("image/png"))) << "the PNG as offered";
    // What the user copied is theirs alone.
    EXPECT_EQ(full.permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(QFileInfo(*appSupportFolderPath()).permissions() & 0x0777,
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    const QString thumbnail
        = QString(stored).replace(QStringLiteral(".png"), QStringLiteral("_thumbnail.png"));
    EXPECT_EQ(QImage(localPathFromStored(thumbnail)).size(), QSize(128, 96)) << "40 x 30 keeps its shape";
    EXPECT_EQ(r.text(QStringLiteral("category")), kNoonDay);

    // A stored picture that cannot be read counts as different.
    QFile::remove(localPathFromStored(stored));
    EXPECT_TRUE(capture());
    reader.setImage(picture(Qt::green));
    EXPECT_TRUE(capture());
    EXPECT_EQ(all().size(), 3u);
}

TEST_F(Capture, APictureIsStoredWhileTheFolderBrowserWaitsOnAHungMount)
{
    // 64 folders on a mount that never answers, opened one after another.
    struct Hang {
        std::mutex mutex;
        std::condition_variable released;
        bool answering = false;
    };
    // Held by shared pointer, because the listing lambdas may outlive this frame.
    auto hang = std::make_shared<Hang>();
    FastFinderServices services;
    // Each listing blocks until answering is set, so all 64 opens leave a listing stuck.
    services.list = [hang](const QString& folder) {
        std::unique_lock lock(hang->mutex);
        hang->released.wait(lock, [&] { return hang->answering; });
        return listFolder(folder);
    };
    AppState browserState;
    FastFinderModel browser(browserState, services);
    for (int i = 0; i < 64; ++i)
        browser.openSidebarFolder(QStringLiteral("/hung/mount/%1").arg(i));

    reader.setImage(picture(Qt::darkCyan));
    EXPECT_TRUE(capture()) << "the copy waits for no folder";
    EXPECT_EQ(all().size(), 1u);
    {
        // Releases the stuck listings before the test ends, so none waits forever.
        std::lock_guard lock(hang->mutex);
        hang->answering = true;
        hang->released.notify_all();
    }
}

TEST_F(Capture, SecretTooLargeUnansweredAndUnreadableCopiesLeaveNothing)
{
    struct Case {
        const char* name;
        std::function<void(platform::fake::FakeClipboardReader&)> offer;
    };
    // Each case must leave no record and no pasteboard files.
    const std::vector<Case> cases = {
        { "marked secret",
            [](auto& r) {
                r.setText(QStringLiteral("hunter2"));
                r.offered.insert(QStringLiteral("x-kde-passwordManagerHint"), "secret");
            } },
        { "text over 4 MiB", [](auto& r) { r.setText(QString(4 * 1024 * 1024 + 1, u'a')); } },
        { "owner never answers",
            [](auto& r) {
                r.setText(QStringLiteral("lost"));
                r.answers = false;
            } },
        { "nothing offered", [](auto& r) { r.clear(); } },
        { "a picture that does not decode, nor text",
            [](auto& r) {
                r.offered = { { QStringLiteral("image/png"), QByteArray("not a png") } };
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each offer because one case turns answers off.
        reader.answers = true;
        c.offer(reader);
        EXPECT_FALSE(capture());
        EXPECT_TRUE(all().empty());
        EXPECT_TRUE(supportFiles().isEmpty()) << supportFiles().join(' ').toStdString();
    }
    reader.answers = true;

    // No support folder can be made (its parent is a file): nothing is kept.
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    QFile blocker(dataHome->filePath(QStringLiteral("a file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    qputenv("XDG_DATA_HOME", blocker.fileName().toUtf8() + "/data");
    EXPECT_FALSE(copyText(QStringLiteral("nowhere to go")));
    qputenv("XDG_DATA_HOME", home);
    EXPECT_TRUE(all().empty());

    EXPECT_TRUE(copyText(QStringLiteral("later")));
}

TEST_F(Capture, AFailedSaveLeavesNoRecordAndNoFilesAndTheNextCopyIsKept)
{
    // The trigger aborts every insert into Pasteboard. The picture's files, written before the
    // save, must be removed again, while the day category is saved on its own.
    sqlOnStore(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON \"Pasteboard\" BEGIN SELECT RAISE(ABORT, 'full'); END"));
    reader.setImage(picture(Qt::red));
    EXPECT_FALSE(capture());
    EXPECT_TRUE(all().empty());
    EXPECT_TRUE(supportFiles().isEmpty()) << supportFiles().join(' ').toStdString();
    EXPECT_EQ(fetchPasteboardCategoryNames(), QStringList { kNoonDay }) << "the day is still ensured";

    sqlOnStore(QStringLiteral("DROP TRIGGER refuse"));
    // The failed picture left no record, so the same picture is no repeat and is stored with its
    // full file and thumbnail.
    EXPECT_TRUE(capture());
    EXPECT_EQ(supportFiles().size(), 2);
    EXPECT_EQ(fetchPasteboardCategoryNames(), QStringList { kNoonDay });
}

TEST_F(Capture, TriggersDuringACaptureRunAfterIt)
{
    // The fake owner answers at once: the second trigger comes while the first
    // capture still waits for its queued answer, and reads the same text.
    reader.setText(QStringLiteral("first"));
    // Two triggers leave two outcomes; the last one belongs to the second capture.
    ASSERT_TRUE(captureAndWait(2).has_value());
    EXPECT_EQ(all().size(), 1u) << "the second capture saw the first one's record";
    // Both captures read the clipboard. The second runs after the first and sees its record, so it
    // stores nothing.
    EXPECT_EQ(reader.reads, 2);
}
