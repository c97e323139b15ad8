/*
 * Tests refreshRunningApps, which rebuilds an AppsModel from a scripted list of running
 * applications and windows and returns whether the pass published. It also tests the lookups that
 * read the model afterwards: findWindowByNumber, windowIndexInApps, focusedWindowOfApp and
 * windowButtonIcon. Each test scripts the source (apps, windows, server-side windows, theme icons,
 * window owners), runs one or more refresh passes, and then checks model.allApps, model.appOrders,
 * the placeholder application and the tag maps in settings. Later passes reuse objects built by
 * earlier ones, so a test's order of edits and refreshes decides what it proves.
 */
#include "apps/ActiveApp.h"
#include "apps/AppIcons.h"
#include "apps/AppsModel.h"
#include "apps/ModelSettings.h"

#include "tests/apps/ScriptedAppsSource.h"
#include <QPixmap>

#include <gtest/gtest.h>

using orbitshelf::test::ScriptedAppsSource;

namespace {

// Fixture shared by every test; members are built in declaration order, so store exists before
// model is taken from it.
class Refresh : public ::testing::Test {
protected:
    ScriptedAppsSource source;
    InMemoryModelSettings settings;
    AppsModelStore store;
    // The model the refresh pass writes and the assertions read.
    AppsModel model = store.view();

    // excluded names a window number to leave out of the pass, and force makes the pass publish
    // even when no window came or went. The return value is whether the pass published;
    // settings.publishCount counts those publishes.
    bool refresh(std::optional<int32_t> excluded = std::nullopt, bool force = false)
    {
        return refreshRunningApps(model, source, settings, excluded, force, {});
    }

    // Window numbers of one application in model order. The result is empty when the pid is
    // unknown or its windows list is null, and a window without a number reads as 0. A placeholder
    // carries the pid as its number.
    std::vector<uint32_t> numbersOf(int32_t pid) const
    {
        std::vector<uint32_t> out;
        const auto app = model.allApps.value(pid);
        if (!app || !app->windows)
            return out;
        for (const auto& w : *app->windows)
            out.push_back(w->num.value_or(0));
        return out;
    }

    // The pid must be in the model with a windows list, since both are dereferenced unchecked;
    // returns nullptr only when no window has that number.
    std::shared_ptr<Windows> windowOf(int32_t pid, uint32_t num) const
    {
        for (const auto& w : *model.allApps.value(pid)->windows) {
            if (w->num == num)
                return w;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(Refresh, OnlyRegularApplicationsOtherThanThisProgramEnterTheModel)
{
    // 100 is a regular app; 200 is marked non-regular by the last argument; the third entry is
    // this program itself, given the source's own bundle identifier.
    source.addApp(100, "term");
    source.addWindow(100, 1001, "shell");
    source.addApp(200, "agent", {}, false);
    source.addWindow(200, 2001, "tray");
    source.addApp(source.ownPid, "orbitShelf", *source.ownBundle);
    source.addWindow(source.ownPid, 3001, "bar");

    EXPECT_TRUE(refresh());
    EXPECT_EQ(model.allApps.size(), 1u);
    EXPECT_TRUE(model.allApps.contains(100));
    EXPECT_FALSE(model.appOrders.contains(source.ownPid));
    // This program's own process is kept aside as placeholderApp instead of among allApps or
    // appOrders.
    EXPECT_EQ(model.placeholderApp->bundleIdentifier, source.ownBundle);
    ASSERT_TRUE(model.placeholderApp->app.has_value());
    EXPECT_EQ(model.placeholderApp->app->pid, source.ownPid);

    // Without identifiers on either side, nothing is taken for this program.
    source.ownBundle.reset();
    // With the own bundle identifier gone and app 100 also without one, the pass must not treat
    // 100 as this program.
    source.appOf(100)->info.bundleIdentifier.reset();
    refresh();
    EXPECT_TRUE(model.allApps.contains(100));
}

TEST_F(Refresh, PlaceholderOnlyWhenNoWindowIsUsable)
{
    source.addApp(100, "term");
    auto untitled = source.addWindow(100, 1001, "");
    auto dialog = source.addWindow(100, 1002, "System");
    // An untitled window and a system dialog are the two unusable kinds, so app 100 has no real
    // window.
    dialog->subrole = QStringLiteral("AXSystemDialog");
    refresh();
    // The lone placeholder is numbered with the pid (100), is titled with the app's name, gets no
    // observer and adds nothing to allOldWindows.
    ASSERT_EQ(numbersOf(100), std::vector<uint32_t> { 100 });
    const auto placeholder = model.allApps.value(100)->windows->front();
    EXPECT_TRUE(placeholder->isPlaceholder);
    EXPECT_EQ(placeholder->title, "term");
    EXPECT_FALSE(placeholder->axObserver);
    EXPECT_EQ(model.allOldWindows.size(), 0u);

    // Once the window has a title it replaces the placeholder, and the pass publishes because the
    // window set changed.
    untitled->title = QStringLiteral("now titled");
    EXPECT_TRUE(refresh());
    EXPECT_EQ(numbersOf(100), std::vector<uint32_t> { 1001 });
    EXPECT_TRUE(windowOf(100, 1001)->axObserver);
}

TEST_F(Refresh, SecondInstanceIsMultiAndThatIsDecidedOnEveryPass)
{
    source.addApp(100, "term");
    source.addWindow(100, 1001, "a");
    // Same name as pid 100, so the later process is the multi-instance one.
    source.addApp(200, "term");
    source.addWindow(200, 2001, "b");
    refresh();
    EXPECT_FALSE(model.allApps.value(100)->isMulti.value_or(false));
    EXPECT_TRUE(model.allApps.value(200)->isMulti.value_or(false));
    const auto survivor = model.allApps.value(200);

    // After 100 quits, the same object for 200 is reused and isMulti is recomputed; value_or(true)
    // makes the check fail if the flag were simply left unset.
    source.quit(100);
    refresh();
    EXPECT_FALSE(model.allApps.contains(100));
    EXPECT_EQ(model.allApps.value(200), survivor);
    EXPECT_FALSE(survivor->isMulti.value_or(true));
}

TEST_F(Refresh, OnlyWindowsComingAndGoingArePublished)
{
    source.addApp(100, "term");
    auto w = source.addWindow(100, 1001, "one");
    ASSERT_TRUE(refresh());
    // The first pass publishes once.
    EXPECT_EQ(settings.publishCount, 1);
    const AppMap before = model.allApps;

    w->title = QStringLiteral("renamed");
    // A title change alone neither publishes nor changes the map, yet the reused window object
    // shows the new title.
    EXPECT_FALSE(refresh());
    EXPECT_EQ(model.allApps, before);
    EXPECT_EQ(windowOf(100, 1001)->title, "renamed") << "the reused application carries the new title";
    EXPECT_TRUE(refresh(std::nullopt, true)) << "forced";

    source.addWindow(100, 1002, "two");
    EXPECT_TRUE(refresh());
    EXPECT_EQ(numbersOf(100), (std::vector<uint32_t> { 1001, 1002 }));
    source.removeWindow(100, 1001);
    EXPECT_TRUE(refresh());
    EXPECT_EQ(numbersOf(100), std::vector<uint32_t> { 1002 });
    source.quit(100);
    EXPECT_TRUE(refresh());
    EXPECT_TRUE(model.allApps.empty());
    // Five publishes: the first pass, the forced one, the added window, the removed window and the
    // quit.
    EXPECT_EQ(settings.publishCount, 5);
}

TEST_F(Refresh, ReopenedWindowNumberKeepsItsClickTime)
{
    source.addApp(100, "term");
    source.addWindow(100, 1001, "shell");
    refresh();
    const QDateTime clicked = QDateTime::fromSecsSinceEpoch(1'000'000);
    windowOf(100, 1001)->clickTime = clicked;
    // Removal and re-adding happen before a single pass, so number 1001 never leaves the model and
    // the new source window inherits the old clickTime.
    source.removeWindow(100, 1001);
    source.addWindow(100, 1001, "shell again");
    refresh();
    EXPECT_EQ(windowOf(100, 1001)->clickTime, clicked);
}

TEST_F(Refresh, UnresponsiveApplicationKeepsItsWindowsWithoutRepublishing)
{
    source.addApp(100, "term");
    source.addWindow(100, 1001, "one");
    auto second = source.addWindow(100, 1002, "two");
    refresh();
    const auto kept = windowOf(100, 1001);

    // A whole application reporting unresponsive keeps its previous window objects, observers
    // included, and the pass does not publish.
    source.appOf(100)->unresponsive = true;
    EXPECT_FALSE(refresh());
    EXPECT_EQ(windowOf(100, 1001), kept);
    EXPECT_TRUE(kept->axObserver);

    source.appOf(100)->unresponsive = false;
    // One unresponsive window is enough to keep the app's previous windows too.
    second->unresponsive = true;
    EXPECT_FALSE(refresh());
    EXPECT_EQ(windowOf(100, 1001), kept);
    EXPECT_TRUE(kept->axObserver);
}

TEST_F(Refresh, CarryOverKeepsOnlyTheApplicationsOwnWindowsButNotExcludedOrMenuBarOnes)
{
    source.addApp(100, "term");
    source.addWindow(100, 1001, "one");
    source.addWindow(100, 1002, "two");
    source.addWindow(100, 1003, "elsewhere");
    source.addApp(200, "edit");
    source.addWindow(200, 2001, "doc");
    refresh();
    const auto elsewhere = windowOf(100, 1003);

    // 1003 leaves the accessibility list but the server still shows it; the
    // server also claims 2001 (another application's) and 7777 (unknown)
    // for process 100.
    source.appOf(100)->windows.pop_back();
    // The server claims 2001 for pid 100, but 2001 belongs to app 200, and 7777 matches no known
    // window; neither may be carried over to 100.
    source.serverWindows.push_back({ QStringLiteral("term"), 100, 2001 });
    source.serverWindows.push_back({ QStringLiteral("term"), 100, 7777 });
    EXPECT_TRUE(refresh());
    // 1003 is carried over as the same object it was before, placed after the listed windows.
    EXPECT_EQ(numbersOf(100), (std::vector<uint32_t> { 1001, 1002, 1003 }));
    EXPECT_EQ(windowOf(100, 1003), elsewhere);
    EXPECT_EQ(numbersOf(200), std::vector<uint32_t> { 2001 });

    // A window put back makes every pass publish.
    EXPECT_TRUE(refresh());

    // Neither the window being closed nor one a menu bar host shows.
    EXPECT_TRUE(refresh(1003));
    // Passing 1003 as excluded drops the carried-over window.
    EXPECT_EQ(numbersOf(100), (std::vector<uint32_t> { 1001, 1002 }));
    source.addWindow(100, 1004, "four", false);
    refresh();
    source.appOf(100)->windows.pop_back();
    // Server windows whose owner name is a menu bar host are not carried over, so 1004 disappears.
    source.serverWindows.push_back({ QStringLiteral("SystemUIServer"), 100, 1004 });
    source.serverWindows.push_back({ QStringLiteral("Control Center"), 100, 1004 });
    refresh();
    EXPECT_EQ(numbersOf(100), (std::vector<uint32_t> { 1001, 1002 }));
}

TEST_F(Refresh, OrdersGoToFirstSeenApplicationsAfterTheRestartCacheOfTheFirstPass)
{
    source.addApp(100, "a");
    source.addApp(200, "b");
    // Cache keys and values are strings; 999 names no running app and is dropped.
    settings.ordersCache = { { "100", "40" }, { "200", "5" }, { "999", "1" } };
    settings.restoreOrders = true;
    refresh();
    EXPECT_EQ(model.appOrders, (AppOrders { { 100, 40 }, { 200, 5 } }));
    // The cache is read on the first pass only, and the flag is cleared afterwards.
    EXPECT_FALSE(settings.restoreOrders);

    // 200, the largest now, quits: the newcomer follows what is left.
    model.appOrders[100] = 2;
    source.quit(200);
    source.addApp(300, "c");
    refresh();
    // 100 keeps the order set by hand, and the newcomer 300 gets 7, which is above both the
    // remaining 2 and the departed 200's 5.
    EXPECT_EQ(model.appOrders, (AppOrders { { 100, 2 }, { 300, 7 } }));
}

TEST_F(Refresh, TagsOfAVanishedWindowDoNotPassToItsNumbersNextOwner)
{
    source.addApp(100, "term");
    source.addWindow(100, 1001, "one");
    source.addWindow(100, 1002, "two");
    refresh();
    windowOf(100, 1001)->setTagName(settings, QStringLiteral("build"));
    windowOf(100, 1001)->setTagColor(settings, QStringLiteral("ff0000"));
    windowOf(100, 1002)->setTagName(settings, QStringLiteral("keep"));

    // Unlike the click-time test, a pass runs between removal and re-adding, so the number really
    // vanishes from the model first.
    source.removeWindow(100, 1001);
    refresh();
    source.addWindow(100, 1001, "new window, old number");
    refresh();
    // With no tag left, displayTag falls back to the window's title and the colour to the default
    // 00cec9.
    EXPECT_EQ(windowOf(100, 1001)->displayTag(settings), "new window, old number");
    EXPECT_EQ(windowOf(100, 1001)->tagColorName(settings), "00cec9");
    EXPECT_EQ(windowOf(100, 1002)->displayTag(settings), "keep");
}

TEST_F(Refresh, FocusIsDecidedByWindowNumberNotTitle)
{
    source.addApp(100, "term");
    source.addWindow(100, 1001, "same");
    source.addWindow(100, 1002, "same");
    // Both windows share a title, so only the number can tell which one is focused.
    source.appOf(100)->focused = 1002;
    refresh();
    focusedWindowOfApp(model, source, 100);
    EXPECT_FALSE(windowOf(100, 1001)->focused.value_or(false));
    EXPECT_TRUE(windowOf(100, 1002)->focused.value_or(false));

    // When the app reports no focused window, the last known focus flag stays where it was.
    source.appOf(100)->focused.reset();
    focusedWindowOfApp(model, source, 100);
    EXPECT_TRUE(windowOf(100, 1002)->focused.value_or(false));
}

TEST_F(Refresh, LookupByNumberPrefersRealWindowsOverPlaceholders)
{
    source.addApp(100, "empty");
    source.addApp(200, "term");
    // App 100 has no windows and gets a placeholder numbered 100, which collides with app 200's
    // real window 100.
    source.addWindow(200, 300, "x");
    source.addWindow(200, 100, "window numbered like pid 100");
    refresh();
    const auto found = findWindowByNumber(model, 100);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->isPlaceholder);
    EXPECT_EQ(found->appId, 200);
    // The index is the window's position within its own app's list: 300 comes first, 100 second.
    EXPECT_EQ(windowIndexInApps(model, 100), 1);
    EXPECT_EQ(findWindowByNumber(model, 5), nullptr);
    EXPECT_EQ(windowIndexInApps(model, 5), -1);
    // The search only walks applications that have an order, so without 200's order only the
    // placeholder is found.
    model.appOrders.remove(200);
    EXPECT_TRUE(findWindowByNumber(model, 100)->isPlaceholder)
        << "an application without an order is not searched";
    model.appOrders[200] = 15;

    // With the real window gone, the placeholder is the only match for 100.
    source.removeWindow(200, 100);
    refresh();
    ASSERT_TRUE(findWindowByNumber(model, 100));
    EXPECT_TRUE(findWindowByNumber(model, 100)->isPlaceholder);
}

TEST_F(Refresh, FeishuWindowsFollowTheirSetting)
{
    source.addApp(100, "Feishu", QStringLiteral("com.bytedance.macos.feishu"));
    source.addWindow(100, 1001, "chat");
    // With the setting off, no window number for the app is listed, not even a placeholder.
    settings.feishuMultipleTask = false;
    refresh();
    EXPECT_TRUE(numbersOf(100).empty());
    settings.feishuMultipleTask = true;
    refresh();
    EXPECT_EQ(numbersOf(100), std::vector<uint32_t> { 1001 });
}

TEST_F(Refresh, WindowsComingAndGoingLeaveNoObserversOrEntriesBehind)
{
    source.addApp(100, "term");
    source.addWindow(100, 1001, "stays");
    refresh();
    // The second pass settles the model before the baselines are read.
    refresh();
    const int observersAtStart = WindowObservation::liveCount();
    const size_t oldWindowsAtStart = model.allOldWindows.size();

    for (uint32_t i = 0; i < 100; ++i) {
        source.addWindow(100, 5000 + i, "transient");
        refresh();
        // Each transient window adds exactly one live observation, and its removal frees it again.
        EXPECT_EQ(WindowObservation::liveCount(), observersAtStart + 1);
        source.removeWindow(100, 5000 + i);
        refresh();
    }
    EXPECT_EQ(WindowObservation::liveCount(), observersAtStart);
    EXPECT_EQ(numbersOf(100), std::vector<uint32_t> { 1001 });
    refresh();
    // The extra pass clears the last removed window from allOldWindows; 101 observations means one
    // for 1001 plus one per transient window.
    EXPECT_EQ(model.allOldWindows.size(), oldWindowsAtStart);
    // The window that stayed kept one subscription throughout.
    EXPECT_EQ(source.observationsMade, 101);
}

TEST_F(Refresh, AnApplicationsIconComesFromItsEntryThenItsWindowThenItsClass)
{
    QImage green(48, 48, QImage::Format_ARGB32);
    green.fill(QColor(32, 192, 64));
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QPixmap blue(48, 48);
    blue.fill(Qt::blue);
    const QIcon themed(blue);
    // The centre pixel at 48×48 identifies which picture an icon holds; a null icon gives an
    // invalid QColor.
    const auto colourOf = [](const QIcon& icon) {
        return icon.isNull() ? QColor() : icon.pixmap(48, 48).toImage().pixelColor(24, 24);
    };
    const struct {
        const char* meaning;
        const char* iconName;
        bool fromEntry;
        bool themeHasIt;
        bool windowHasPictures;
        QColor expected;
        bool fromWindow;
    } rows[] = {
        { "the entry's icon wins", "editor", true, true, true, Qt::blue, false },
        { "an entry icon that cannot load: the window's own, nearest size", "missing", true, false, true,
            QColor(32, 192, 64), true },
        { "no entry: the window's own before the class", "xclock", false, true, true, QColor(32, 192, 64),
            true },
        { "no entry, no pictures: the theme icon of the class", "xclock", false, true, false, Qt::blue,
            false },
        { "nothing: null, the bar draws the generic picture", "xclock", false, false, false, QColor(),
            false },
    };
    // Each row gets a fresh pid from 501 upward and window number pid×10, so rows do not share
    // state.
    int32_t pid = 500;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.meaning);
        ++pid;
        auto& app = source.addApp(pid, QStringLiteral("app%1").arg(pid));
        app.info.iconName = QString::fromLatin1(row.iconName);
        app.info.iconFromEntry = row.fromEntry;
        source.addWindow(pid, uint32_t(pid) * 10, "window");
        // Cleared on each row so a theme icon from an earlier row cannot satisfy a later one.
        source.themeIcons.clear();
        if (row.themeHasIt)
            source.themeIcons[QString::fromLatin1(row.iconName)] = themed;
        if (row.windowHasPictures)
            source.windowPictures[uint32_t(pid) * 10] = { red, green };
        refresh();
        const auto known = model.allApps.value(pid);
        ASSERT_TRUE(known);
        EXPECT_EQ(colourOf(known->icon), row.expected);
        // iconWindow is set only when the icon came from a window's own pictures.
        EXPECT_EQ(known->iconWindow.has_value(), row.fromWindow);
    }
}

namespace {

// The windows on the scripted server and the programs they belong to, as
// the owner check reads them.
struct ScriptedOwners {
    // Keyed by window number; each entry stores the number as text, the owning pid and the
    // application class.
    QMap<uint32_t, WindowOwner> windows;
    void put(uint32_t number, qint32 pid, const QString& application)
    {
        windows.insert(number, { QString::number(number), pid, application });
    }
    // The returned lookup captures this, so the ScriptedOwners must outlive every use of
    // settings.ownerOf; unknown numbers give nullopt.
    auto lookup()
    {
        return [this](uint32_t number) {
            const auto it = windows.constFind(number);
            return it == windows.constEnd() ? std::nullopt : std::optional(*it);
        };
    }
};

} // namespace

TEST_F(Refresh, ATagAppliesOnlyToTheWindowItWasMadeFor)
{
    ScriptedOwners owners;
    // The refresh pass checks tag owners through this lookup.
    settings.ownerOf = owners.lookup();
    source.addApp(100, "xterm");
    source.addApp(300, "l3afpad");
    for (uint32_t number : { 1001u, 1002u, 1003u }) {
        source.addWindow(100, number, QStringLiteral("term %1").arg(number));
        owners.put(number, 100, QStringLiteral("xterm.XTerm"));
    }
    refresh();
    for (uint32_t number : { 1001u, 1002u, 1003u }) {
        windowOf(100, number)->setTagName(settings, QStringLiteral("tag %1").arg(number));
        windowOf(100, number)->setTagColor(settings, QStringLiteral("ff0000"));
    }
    // Tags are keyed "Optional(n)", and the owner is recorded as "number pid class" when the tag
    // is set.
    EXPECT_EQ(settings.tagOwners.value("Optional(1001)"), "1001 100 xterm.XTerm") << "kept as the tag is set";

    // Between two looks 1001 closed and another program's window took its
    // number, and 1002's number went to a newer xterm process.
    source.removeWindow(100, 1001);
    source.addWindow(300, 1001, QStringLiteral("notes"));
    owners.put(1001, 300, QStringLiteral("l3afpad.L3afpad"));
    // 1001 now belongs to another program, and 1002 to a different pid of the same class; either
    // mismatch drops the tag.
    owners.put(1002, 101, QStringLiteral("xterm.XTerm"));
    ASSERT_TRUE(refresh()) << "the bar redraws the chips";
    EXPECT_EQ(windowOf(300, 1001)->displayTag(settings), "notes");
    EXPECT_EQ(windowOf(300, 1001)->tagColorName(settings), "00cec9");
    EXPECT_EQ(windowOf(100, 1002)->displayTag(settings), "term 1002");
    EXPECT_EQ(windowOf(100, 1003)->displayTag(settings), "tag 1003");
    EXPECT_EQ(windowOf(100, 1003)->tagColorName(settings), "ff0000");
    const QStringList left { QStringLiteral("Optional(1003)") };
    // Only 1003, whose recorded owner still matches, keeps entries in all three maps.
    EXPECT_EQ(settings.tagNames.keys(), left);
    EXPECT_EQ(settings.tagColors.keys(), left);
    EXPECT_EQ(settings.tagOwners.keys(), left);
}

TEST_F(Refresh, TagsKeptWithoutOwnersAreCheckedAtTheFirstLook)
{
    // Stored by a version that kept no owners: a window still there (the bar
    // restarted) keeps its tag and learns its owner; one that closed while
    // the bar was away leaves nothing for the next window of its number.
    ScriptedOwners owners;
    settings.ownerOf = owners.lookup();
    // The "nil" key matches no window number.
    settings.tagNames = { { "Optional(2001)", "mail" }, { "Optional(2002)", "gone" }, { "nil", "odd" } };
    settings.tagColors = { { "Optional(2002)", "00ff00" } };
    source.addApp(100, "xterm");
    source.addWindow(100, 2001, QStringLiteral("term"));
    owners.put(2001, 100, QStringLiteral("xterm.XTerm"));
    refresh();
    EXPECT_EQ(windowOf(100, 2001)->displayTag(settings), "mail");
    EXPECT_EQ(settings.tagOwners.value("Optional(2001)"), "2001 100 xterm.XTerm");
    EXPECT_FALSE(settings.tagNames.contains("Optional(2002)"));
    // 2002 is absent at the first look, so its name and colour are both removed, leaving no
    // colours at all.
    EXPECT_TRUE(settings.tagColors.isEmpty());
    EXPECT_EQ(settings.tagNames.value("nil"), "odd") << "a key that names no window is left alone";

    // A new window taking number 2002 finds no stale tag and shows its title.
    source.addWindow(100, 2002, QStringLiteral("new"));
    owners.put(2002, 100, QStringLiteral("xterm.XTerm"));
    refresh();
    EXPECT_EQ(windowOf(100, 2002)->displayTag(settings), "new");
    EXPECT_EQ(windowOf(100, 2001)->displayTag(settings), "mail");
}

TEST_F(Refresh, OneProcessOfSeveralEntriesIsRenamedWhenItsWindowChangesAndDrawsEachWindowsOwn)
{
    QPixmap blue(48, 48), green(48, 48), grey(48, 48);
    blue.fill(Qt::blue);
    green.fill(Qt::green);
    grey.fill(Qt::gray);
    source.themeIcons = { { "libreoffice-writer", QIcon(blue) }, { "libreoffice-calc", QIcon(green) },
        { "soffice", QIcon(grey) } };
    const auto colourOf = [](const QIcon& icon) {
        return icon.isNull() ? QColor() : icon.pixmap(48, 48).toImage().pixelColor(24, 24);
    };

    // The suite's frame before its document has loaded: nothing names it yet.
    auto& suite = source.addApp(700, "Soffice", "");
    // Without a bundle identifier, the app starts named after the process.
    suite.info.bundleIdentifier.reset();
    // The executable's file name later becomes appBundleName.
    suite.info.executablePath = "/usr/lib/libreoffice/program/soffice.bin";
    suite.info.iconName = "soffice";
    source.addWindow(700, 7001, "letter.txt - LibreOffice Writer");
    ASSERT_TRUE(refresh());
    // The pointer is kept to show that later passes rename this same object rather than replacing
    // it.
    const auto app = model.allApps.value(700);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->appName, "Soffice");

    // The document loaded: the same window now names the text entry.
    RunningApp& info = source.appOf(700)->info;
    info.localizedName = "LibreOffice Writer";
    info.bundleIdentifier = "libreoffice-writer.desktop";
    info.iconName = "libreoffice-writer";
    info.iconFromEntry = true;
    // Only the name, identifier and icon changed, yet the pass publishes.
    EXPECT_TRUE(refresh()) << "a new name alone reaches the views";
    EXPECT_EQ(app->appName, "LibreOffice Writer");
    EXPECT_EQ(app->bundleIdentifier, "libreoffice-writer.desktop");
    EXPECT_EQ(app->appBundleName, "soffice.bin") << "pins match by the executable, whatever entry shows";
    EXPECT_EQ(colourOf(app->icon), QColor(Qt::blue));

    // A spreadsheet opened in the same process draws its own entry's icon.
    info.windowEntries = { { 7002, { "libreoffice-calc.desktop", "LibreOffice Calc", "libreoffice-calc" } } };
    source.addWindow(700, 7002, "Untitled 1 - LibreOffice Calc");
    ASSERT_TRUE(refresh());
    EXPECT_EQ(colourOf(windowButtonIcon(app.get(), *windowOf(700, 7001))), QColor(Qt::blue));
    EXPECT_EQ(colourOf(windowButtonIcon(app.get(), *windowOf(700, 7002))), QColor(Qt::green));
    // The same script run again changes nothing, so the pass does not publish.
    EXPECT_FALSE(refresh()) << "nothing changed";
}
