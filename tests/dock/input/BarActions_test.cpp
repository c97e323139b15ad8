// Clicks on the bar's buttons, pinned launches and the delayed hide.
#include "dock/input/BarActions.h"

#include "tests/dock/DockTestSupport.h"
#include "tests/support/ManualQueue.h"

#include <gtest/gtest.h>

namespace {

using orbitshelf::test::ManualQueue;
// The screen key shared by the auto-hide setting and state.showSpaceDock in the hover tests; its
// text only has to match between the two.
const QString kActionsScreen = QStringLiteral("Optional(S)");

// Replaces every BarActionServices callback with a recorder, so each test reads what the actions
// asked for: activated window numbers, opened identifiers, a refresh count, and a log of started
// commands, alerts, unpins and reloads in call order.
class BarActionsTest : public StateTest {
protected:
    void SetUp() override
    {
        // A window without a number is recorded as 0.
        services.activateWindow = [this](Windows& w) { activated.push_back(w.num.value_or(0)); };
        services.openApplication = [this](const QString& id) {
            opened << id;
            // openSucceeds also decides startCommand's result, so one flag makes both kinds of
            // launch fail.
            return openSucceeds;
        };
        services.refreshRunningApps = [this] { ++refreshes; };
        services.startCommand = [this](const QStringList& argv) {
            log << "start " + argv.join(' ');
            return openSucceeds;
        };
        // Only the message is logged; the second argument is ignored.
        services.alert = [this](const QString& message, const QString&) { log << "alert " + message; };
        services.unpinApp = [this](const QString& name, const std::optional<QString>&) { log << "unpin " + name; };
        services.scheduleDockReload = [this] { log << "reload"; };
        // The file manager's identifier carries a ".desktop" suffix that the test window's
        // bundleIdentifier lacks, yet that window still counts as the file manager once
        // replacement is on.
        services.fileManagerId = [] { return std::optional<QString>("org.example.Files.desktop"); };
    }

    // Appends to state.pinnedAnNotRunning and hands back the shared pointer, so a test can change
    // the app's fields after it is listed.
    std::shared_ptr<ActiveApp> pinned(const QString& id, const QString& name)
    {
        auto app = std::make_shared<ActiveApp>();
        app->bundleIdentifier = id;
        app->appBundleName = name;
        state.pinnedAnNotRunning.append(app);
        return app;
    }

    BarActionServices services;
    // Delayed work runs only when the test calls advance, so every delay is checked at exact
    // times.
    ManualQueue queue;
    std::vector<uint32_t> activated;
    QStringList opened;
    QStringList log;
    int refreshes = 0;
    // Starts true so launches succeed unless a test says otherwise.
    bool openSucceeds = true;
};

TEST_F(BarActionsTest, WindowClickActivatesUnlessTheFileManagerIsReplaced)
{
    Windows files;
    files.num = 7;
    files.bundleIdentifier = "org.example.Files";
    Windows other;
    other.num = 8;
    other.appBundleName = "xterm";

    // With replacement off, both windows are activated by number, the file manager's included.
    windowButtonClicked(state, files, services);
    windowButtonClicked(state, other, services);
    EXPECT_EQ(activated, (std::vector<uint32_t> { 7, 8 }));
    EXPECT_FALSE(state.popups[Tool::FastFinder]);

    // With replacement on, the file manager's window opens the FastFinder popup instead of being
    // activated.
    state.settings.setReplaceFinder(true);
    windowButtonClicked(state, files, services);
    EXPECT_TRUE(state.popups[Tool::FastFinder]);
    EXPECT_EQ(activated.size(), 2u) << "the folder browser opens instead; nothing is activated";

    // A window whose appBundleName is "Finder" is also treated as the file manager, even with no
    // bundle identifier.
    Windows finder;
    finder.num = 9;
    finder.appBundleName = "Finder";
    // Cleared first, so the next expectation proves this click set it again.
    state.popups[Tool::FastFinder] = false;
    windowButtonClicked(state, finder, services);
    EXPECT_TRUE(state.popups[Tool::FastFinder]);
    windowButtonClicked(state, other, services);
    EXPECT_EQ(activated.back(), 8u);
}

TEST_F(BarActionsTest, PinnedButtonGoesOnlyWhenTheApplicationRunsAndStaysWhenItsLaunchFails)
{
    PinnedLaunches launches(state, services, queue);
    auto notes = pinned("org.example.Notes.desktop", "notes");
    pinned("org.example.Mail.desktop", "mail");

    // A pinned app with an identifier is opened through openApplication, and openFromPinbar
    // records that the pin bar started it.
    launches.openPinnedApp(*notes);
    EXPECT_EQ(opened, QStringList { "org.example.Notes.desktop" });
    EXPECT_TRUE(state.openFromPinbar);
    // The running-app refresh is queued, not immediate: it has run once by 0.05 s.
    queue.advance(0.05);
    EXPECT_EQ(refreshes, 1);
    // Not running yet (slow start): a timer would have dropped the button here.
    queue.advance(1.0);
    EXPECT_EQ(state.pinnedAnNotRunning.size(), 2);

    // Only once a running app with the same identifier appears does settle drop the button; settle
    // returns true when it removed something.
    addRunningApp(state, 4242, 0)->bundleIdentifier = "org.example.Notes.desktop";
    EXPECT_TRUE(launches.settle());
    ASSERT_EQ(state.pinnedAnNotRunning.size(), 1);
    EXPECT_EQ(state.pinnedAnNotRunning.front()->appBundleName, "mail");
    EXPECT_EQ(launches.pendingCount(), 0);
    // With no launches pending, settle changes nothing and reports false.
    EXPECT_FALSE(launches.settle()) << "nothing left to do";

    // openFromPinbar is cleared first so the check below shows that a failed launch leaves it
    // unset.
    openSucceeds = false;
    state.openFromPinbar = false;
    launches.openPinnedApp(*state.pinnedAnNotRunning.front());
    // Five seconds pass with no removal, and the failed launch leaves nothing pending.
    queue.advance(5);
    EXPECT_EQ(state.pinnedAnNotRunning.size(), 1) << "a failed launch keeps the button";
    EXPECT_FALSE(state.openFromPinbar);
    EXPECT_EQ(launches.pendingCount(), 0);
}

TEST_F(BarActionsTest, APinnedProgramWithoutEntryStartsFromItsCommandOrSaysWhyNot)
{
    PinnedLaunches launches(state, services, queue);
    // With an empty identifier the app cannot go through openApplication, so its recorded
    // launchCommand is used instead.
    auto clock = pinned("", "xclock");
    clock->appName = "XClock";
    clock->launchCommand = QStringList { "/usr/bin/xclock", "-digital" };
    launches.openPinnedApp(*clock);
    EXPECT_EQ(log, QStringList { "start /usr/bin/xclock -digital" }) << "run as recorded, no shell";
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(state.openFromPinbar);

    log.clear();
    // With neither an identifier nor a command, the alert names the app by appName ("XClock"), not
    // appBundleName.
    clock->launchCommand.reset();
    launches.openPinnedApp(*clock);
    EXPECT_EQ(log, QStringList { "alert XClock could not be started." });

    log.clear();
    openSucceeds = false;
    // This app has no appName, so the alert for its failed open uses appBundleName ("notes").
    launches.openPinnedApp(*pinned("org.example.Notes.desktop", "notes"));
    EXPECT_EQ(log, QStringList { "alert notes could not be started." }) << "a failed start is said, too";
}

TEST_F(BarActionsTest, RemoveReloadsOnlyAfterTheUnpin)
{
    PinnedLaunches launches(state, services, queue);
    auto notes = pinned("org.example.Notes.desktop", "notes");
    // The log order shows the reload is requested only after the unpin.
    launches.removePinnedApp(*notes);
    EXPECT_EQ(log, (QStringList { "unpin notes", "reload" }));
}

TEST_F(BarActionsTest, LeavingAnAutoHiddenBarHidesItUnlessThePointerComesBack)
{
    state.settings.setAutoHideSpaceDock({ { kActionsScreen, "true" } });
    state.showSpaceDock[kActionsScreen] = true;
    BarHoverHide hide(state, kActionsScreen, queue);

    // Leaving queues a hide; coming back before it falls due cancels it.
    hide.hovering(false);
    queue.advance(0.2);
    hide.hovering(true); // back within 0.3 s
    queue.advance(1.0);
    EXPECT_TRUE(state.showSpaceDock[kActionsScreen]);

    // Shown at 0.29 s and hidden at 0.31 s, so the hide falls due about 0.3 s after the leave.
    hide.hovering(false);
    queue.advance(0.29);
    EXPECT_TRUE(state.showSpaceDock[kActionsScreen]);
    queue.advance(0.02);
    EXPECT_FALSE(state.showSpaceDock[kActionsScreen]);
}

TEST_F(BarActionsTest, ABarItsStripBroughtBackHidesWhenThePointerGoesElsewhere)
{
    state.settings.setAutoHideSpaceDock({ { kActionsScreen, "true" } });
    state.showSpaceDock[kActionsScreen] = true; // the strip brought it back
    BarHoverHide hide(state, kActionsScreen, queue);

    // Going from the strip onto the bar queues nothing: the bar's own leave will hide it.
    hide.stripLeft(true); // onto the bar: its own leave hides it later
    queue.advance(1.0);
    EXPECT_TRUE(state.showSpaceDock[kActionsScreen]);

    // Going elsewhere queues the same 0.3 s hide, since no leave from the bar will come.
    hide.stripLeft(false); // elsewhere: the bar is never crossed
    queue.advance(0.31);
    EXPECT_FALSE(state.showSpaceDock[kActionsScreen]);
}

TEST_F(BarActionsTest, APointerRestingNearTheBarIsLookedAtAgainUntilItGoes)
{
    state.settings.setAutoHideSpaceDock({ { kActionsScreen, "true" } });
    state.showSpaceDock[kActionsScreen] = true; // the strip brought it back
    BarHoverHide hide(state, kActionsScreen, queue);
    bool near = true; // on a panel past the strip: no leave will come
    int asked = 0;
    // While the bar is shown and no enter or leave has come, this check is polled; each true
    // answer puts the hide off.
    hide.setPointerCheck([&] {
        ++asked;
        return near;
    });

    hide.stripLeft(false);
    queue.advance(2.0);
    EXPECT_TRUE(state.showSpaceDock[kActionsScreen]);
    // At least five polls in two seconds: the check is repeated, not asked once.
    EXPECT_GE(asked, 5);
    near = false; // gone, and nothing told
    queue.advance(0.31);
    EXPECT_FALSE(state.showSpaceDock[kActionsScreen]);
    const int hidAfter = asked;
    queue.advance(2.0);
    // Once the bar is hidden, polling stops.
    EXPECT_EQ(asked, hidAfter) << "a hidden bar is not looked after";

    // Onto a bar that never hears the pointer come (its input area appeared
    // under it): looked at all the same.
    state.showSpaceDock[kActionsScreen] = true;
    near = true;
    // Going onto the bar starts polling too, for a bar that never receives the enter.
    hide.stripLeft(true);
    queue.advance(1.0);
    EXPECT_TRUE(state.showSpaceDock[kActionsScreen]);
    near = false;
    queue.advance(0.31);
    EXPECT_FALSE(state.showSpaceDock[kActionsScreen]);

    // Any enter or leave takes over from the look.
    state.showSpaceDock[kActionsScreen] = true;
    near = true;
    hide.stripLeft(false);
    queue.advance(0.31);
    // A real enter ends polling and keeps the bar shown.
    hide.hovering(true);
    const int before = asked;
    queue.advance(2.0);
    EXPECT_EQ(asked, before);
    EXPECT_TRUE(state.showSpaceDock[kActionsScreen]);
}

TEST_F(BarActionsTest, AnOpenMenuKeepsTheBarUntilItClosesAwayFromIt)
{
    state.settings.setAutoHideSpaceDock({ { kActionsScreen, "true" } });
    state.showSpaceDock[kActionsScreen] = true;
    BarHoverHide hide(state, kActionsScreen, queue);

    // This leave's hide is already queued when the menu opens; the hold must outlast it.
    hide.hovering(false); // a hide already on its way when the menu opens
    hide.hold();
    // Holds nest: each needs its own release before the bar can hide.
    hide.hold(); // a submenu's panel, say
    hide.stripLeft(false);
    queue.advance(1.0);
    EXPECT_TRUE(state.showSpaceDock[kActionsScreen]) << "hidden under its menu";
    hide.release(false);
    queue.advance(1.0);
    EXPECT_TRUE(state.showSpaceDock[kActionsScreen]) << "one menu is still open";

    // The last release, with the pointer on the bar, queues no hide.
    hide.release(true); // closed with the pointer on the bar
    queue.advance(1.0);
    EXPECT_TRUE(state.showSpaceDock[kActionsScreen]);
    hide.hold();
    // The last release, with the pointer away, queues the 0.3 s hide.
    hide.release(false); // closed with the pointer elsewhere
    queue.advance(0.31);
    EXPECT_FALSE(state.showSpaceDock[kActionsScreen]);

    // The menu's entry turned auto-hide on as it closed.
    state.settings.setAutoHideSpaceDock({ { kActionsScreen, "false" } });
    state.showSpaceDock[kActionsScreen] = true;
    // The release queues its hide even while auto-hide is off; the setting read when the hide
    // falls due decides, so turning it on afterwards still hides the bar.
    hide.hold();
    hide.release(false);
    state.settings.setAutoHideSpaceDock({ { kActionsScreen, "true" } });
    queue.advance(0.31);
    EXPECT_FALSE(state.showSpaceDock[kActionsScreen]);
}

TEST_F(BarActionsTest, LeavingABarThatIsNotAutoHiddenChangesNothing)
{
    state.settings.setAutoHideSpaceDock({ { kActionsScreen, "false" } });
    state.showSpaceDock[kActionsScreen] = true;
    {
        BarHoverHide hide(state, kActionsScreen, queue);
        // With auto-hide off, a leave queues nothing at all.
        hide.hovering(false);
        EXPECT_EQ(queue.pendingCount(), 0u);
        state.settings.setAutoHideSpaceDock({ { kActionsScreen, "true" } });
        // This hide is queued, but it must not act after its BarHoverHide is destroyed at the end
        // of the scope.
        hide.hovering(false);
    } // the bar goes before its hide is due
    queue.advance(1.0);
    EXPECT_TRUE(state.showSpaceDock[kActionsScreen]);
}

} // namespace
