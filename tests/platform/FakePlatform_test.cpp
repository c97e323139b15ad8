/*
 * Runs the shared PlatformContract suite against the scripted fake desktop, then tests what only
 * the fake offers, along with the free functions `sheetOwner` and `showsApplication`.
 * `FakeDesktop` plays the window manager and the applications. It changes the fake's state and
 * fires the notices a real desktop would send. Requests made by the code under test are recorded
 * as FakeActions, and each later call to `eventually` answers them in order. The
 * FakePlatformScripting fixture covers scripted states such as subroles, unresponsive processes,
 * trust, docks and observers, and reads back the ordered record of requests.
 */
#include "platform/fake/FakePlatform.h"
#include "tests/support/PlatformContract.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

using namespace platform;
using platform::fake::FakeAction;
using platform::fake::FakePlatform;

namespace {

// The scripted desktop under the contract the X11 layer keeps too. It plays
// the window manager and the applications: what the code under test asks
// for is recorded by the fake, and the notices a real desktop would send
// about it are fired here.
class FakeDesktop final : public orbitshelf::test::DesktopDriver {
public:
    // Process id 1 marks our own process, whose windows the window list leaves out. The run-loop
    // object is moved to its own thread, so observers attached to it live on a thread other than
    // the test's.
    FakeDesktop()
    {
        fake.setOwnPid(1);
        m_runLoop.moveToThread(&m_thread);
        m_thread.start();
    }
    // Quitting and joining the thread in the body means it has stopped before the run-loop object
    // and the fake are destroyed.
    ~FakeDesktop() override
    {
        m_thread.quit();
        m_thread.wait();
    }

    Platform& platform() override { return fake; }
    QObject* runLoop() override { return &m_runLoop; }
    // Each opened window gets a new application with the next free process id, counting up from
    // 100, and a 400 by 300 frame at the given point. The contract tests refer to it by the
    // returned pid and window id.
    orbitshelf::test::OpenedWindow open(const QString& title, QPoint at) override
    {
        RunningApplication app;
        app.processIdentifier = m_nextPid++;
        app.localizedName = title;
        fake.addApp(app);
        return { app.processIdentifier,
            fake.addWindow(app.processIdentifier, title, QRect(at, QSize(400, 300))) };
    }
    // The state changes first and the notice follows, so a listener that reads the title on
    // hearing the notice sees the new one.
    void rename(const orbitshelf::test::OpenedWindow& w, const QString& title) override
    {
        fake.setTitle(w.id, title);
        fire(w.pid, w.id, ax::titleChanged);
    }
    // The client area is shifted by the same offset as the frame, keeping the decoration around
    // it. For example, a frame moved from (0,0) to (50,20) moves the client by (50,20).
    void drag(const orbitshelf::test::OpenedWindow& w, QPoint topLeft) override
    {
        fake.updateWindow(w.id, [&](ServerWindow& s) {
            s.client.translate(topLeft - s.frame.topLeft());
            s.frame.moveTopLeft(topLeft);
        });
        fire(w.pid, w.id, ax::windowMoved);
    }
    // The destroyed notice is fired while the application is still registered with the fake; only
    // afterwards is the application removed.
    void quit(const orbitshelf::test::OpenedWindow& w) override
    {
        fire(w.pid, w.id, ax::uiElementDestroyed);
        fake.removeApp(w.pid);
    }
    // Each poll first answers any newly recorded requests, so a condition that waits for the
    // effect of, say, a minimize can become true. Polling gives up after two seconds.
    bool eventually(const std::function<bool()>& condition) override
    {
        return orbitshelf::test::waitUntil(
            [&] {
                answerRequests();
                return condition();
            },
            std::chrono::seconds(2));
    }

    FakePlatform fake;

private:
    // Notices name the window's element of the given process, which is what observers of that
    // process receive.
    void fire(qint32 pid, quint32 window, const char* name)
    {
        fake.fire(AXElement::windowElement(pid, window), QString::fromLatin1(name));
    }
    // `m_answered` persists across polls, so each recorded action is answered exactly once,
    // however many times `eventually` polls.
    void answerRequests()
    {
        // The actions are taken as a copy before any notices are fired.
        const std::vector<FakeAction> actions = fake.actions();
        for (; m_answered < actions.size(); ++m_answered) {
            const FakeAction& a = actions[m_answered];
            switch (a.kind) {
            case FakeAction::Kind::activate:
                // Activation is answered as a real desktop would: the application becomes active,
                // then its focused window changes, in that order.
                fire(a.pid, a.window, ax::applicationActivated);
                fire(a.pid, a.window, ax::focusedWindowChanged);
                break;
            case FakeAction::Kind::minimize:
                fire(a.pid, a.window, ax::windowMiniaturized);
                break;
            case FakeAction::Kind::unminimize:
                fire(a.pid, a.window, ax::windowDeminiaturized);
                break;
            case FakeAction::Kind::move:
                fire(a.pid, a.window, ax::windowMoved);
                break;
            case FakeAction::Kind::resize:
                fire(a.pid, a.window, ax::windowResized);
                break;
            // Each application here has one window and ends with it.
            case FakeAction::Kind::close:
                quit({ a.pid, a.window });
                break;
            // Requests such as `bringProcessToFront` or `hideSystemDock` get no notice.
            default:
                break;
            }
        }
    }

    QThread m_thread;
    QObject m_runLoop;
    qint32 m_nextPid = 100;
    size_t m_answered = 0;
};

// A fresh desktop for each contract test, so no pids, windows or recorded actions leak between
// tests.
std::unique_ptr<orbitshelf::test::DesktopDriver> makeFakeDesktop()
{
    return std::make_unique<FakeDesktop>();
}

} // namespace

namespace orbitshelf::test {
INSTANTIATE_TEST_SUITE_P(Fake, PlatformContract, ::testing::Values(&makeFakeDesktop));
} // namespace orbitshelf::test

// What only the scripted desktop does: the states a test can script and the
// record of what was asked.
class FakePlatformScripting : public ::testing::Test {
protected:
    // One editor process, 100, with two windows. `front` is added after `back`, so the window list
    // puts it first.
    void SetUp() override
    {
        fake.setOwnPid(1);
        RunningApplication editor;
        editor.processIdentifier = 100;
        editor.localizedName = QStringLiteral("Editor");
        fake.addApp(editor);
        back = fake.addWindow(100, QStringLiteral("back"), QRect(0, 0, 400, 300));
        front = fake.addWindow(100, QStringLiteral("front"), QRect(100, 100, 400, 300));
    }
    // Only the result code matters to the callers; the value read is discarded.
    AXResult readTitle(quint32 window)
    {
        AXValue value;
        return fake.accessibility().copyAttributeValue(
            AXElement::windowElement(100, window), QStringLiteral("AXTitle"), value);
    }

    FakePlatform fake;
    quint32 back = 0, front = 0;
};

TEST_F(FakePlatformScripting, SubrolesFollowTheWindowKind)
{
    const struct {
        WindowKind kind;
        const char* subrole;
    } rows[] = {
        { WindowKind::normal, "AXStandardWindow" },
        { WindowKind::dialog, "AXDialog" },
        { WindowKind::utility, "AXFloatingWindow" },
        { WindowKind::splash, "AXUnknown" },
        { WindowKind::notification, "AXSystemDialog" },
    };
    // The same window is reused and its kind changed before each read, so each row sees the
    // subrole for its own kind.
    for (const auto& row : rows) {
        fake.updateWindow(front, [&](ServerWindow& w) { w.kind = row.kind; });
        AXValue value;
        ASSERT_EQ(fake.accessibility().copyAttributeValue(
                      AXElement::windowElement(100, front), QStringLiteral("AXSubrole"), value),
            AXResult::success);
        EXPECT_EQ(std::get<QString>(value), QString::fromLatin1(row.subrole));
    }
}

TEST_F(FakePlatformScripting, SilentApplicationsUntitledWindowsAndTrust)
{
    // An unresponsive process makes reads fail with cannotComplete. An absent title (nullopt) is
    // noValue rather than an empty string. Once trust is withdrawn, every read gives apiDisabled.
    fake.setUnresponsive(100, true);
    EXPECT_EQ(readTitle(back), AXResult::cannotComplete);
    fake.setUnresponsive(100, false);
    fake.setTitle(back, std::nullopt);
    EXPECT_EQ(readTitle(back), AXResult::noValue);
    EXPECT_TRUE(fake.accessibility().isProcessTrusted(false));
    fake.setTrusted(false);
    EXPECT_FALSE(fake.accessibility().isProcessTrusted(false));
    EXPECT_EQ(readTitle(front), AXResult::apiDisabled);
}

TEST_F(FakePlatformScripting, RequestsAreRecordedInOrder)
{
    const AXElement element = AXElement::windowElement(100, back);
    auto& ax = fake.accessibility();
    // Raising is recorded as an activate and moves `back` to the front of the window list.
    EXPECT_EQ(ax.performAction(element, QStringLiteral("AXRaise")), AXResult::success);
    EXPECT_EQ(fake.windowServer().windowList().front().id, back) << "raised to the front";
    EXPECT_EQ(ax.setAttributeValue(element, QStringLiteral("AXMinimized"), true), AXResult::success);
    EXPECT_EQ(
        ax.setAttributeValue(element, QStringLiteral("AXPosition"), QPointF(30, 40)), AXResult::success);
    // A size given as a point is refused with illegalArgument and is not recorded, so no resize
    // appears in the kinds below.
    EXPECT_EQ(
        ax.setAttributeValue(element, QStringLiteral("AXSize"), QPointF(1, 2)), AXResult::illegalArgument);
    fake.scripts().bringProcessToFront(100, QStringLiteral("Editor"));
    // Even a `hideSystemDock` that does not apply is recorded, as the last action.
    EXPECT_EQ(fake.scripts().hideSystemDock({}).outcome, ScriptOutcome::notApplicable);

    std::vector<FakeAction::Kind> kinds;
    for (const FakeAction& a : fake.actions())
        kinds.push_back(a.kind);
    EXPECT_EQ(kinds,
        (std::vector<FakeAction::Kind> { FakeAction::Kind::activate, FakeAction::Kind::minimize,
            FakeAction::Kind::move, FakeAction::Kind::bringProcessToFront,
            FakeAction::Kind::hideSystemDock }));
    // The third action is the move, carrying the position given as QPointF(30, 40).
    EXPECT_EQ(fake.actions()[2].point, QPoint(30, 40));
    EXPECT_EQ(fake.actions()[3].text, QStringLiteral("Editor"));
}

TEST_F(FakePlatformScripting, OtherDocksAreNamedAndHiddenAsScripted)
{
    const std::vector<ReservedEdge::Side> bottom { ReservedEdge::Side::bottom };
    // The first list names the other docks; the second names the ones that refuse to hide.
    fake.setOtherDocks({ QStringLiteral("Xfce panel 2"), QStringLiteral("plank (dock1)") },
        { QStringLiteral("plank (dock1)") });
    // Before hiding, both docks are still to hide.
    EXPECT_EQ(fake.scripts().otherDocks(bottom).toHide.size(), 2);
    const HideDocksReport report = fake.scripts().hideSystemDock(bottom);
    // A single refusing dock makes the whole outcome failed, while the dock that did hide is still
    // reported as hidden.
    EXPECT_EQ(report.outcome, ScriptOutcome::failed);
    EXPECT_EQ(report.hidden, QStringList { QStringLiteral("Xfce panel 2") });
    EXPECT_EQ(report.failed, QStringList { QStringLiteral("plank (dock1) (it refused)") });
    // The hidden one is named as hiding now; the refusing one is still to hide.
    EXPECT_EQ(fake.scripts().otherDocks(bottom),
        (OtherDocksFound { { QStringLiteral("plank (dock1)") }, { QStringLiteral("Xfce panel 2") } }));
}

TEST_F(FakePlatformScripting, TheWindowListLeavesOutOurOwnDocksDesktopsAndSkipTaskbarWindows)
{
    // A window of our own process (pid 1), a dock-kind window and a skip-taskbar window are all
    // left out, leaving only the editor's two windows, front first.
    fake.addWindow(1, QStringLiteral("our dock"));
    const quint32 dock = fake.addWindow(100, QStringLiteral("panel"));
    fake.updateWindow(dock, [](ServerWindow& w) { w.kind = WindowKind::dock; });
    const quint32 skip = fake.addWindow(100, QStringLiteral("tool"));
    fake.updateWindow(skip, [](ServerWindow& w) { w.skipTaskbar = true; });
    std::vector<quint32> ids;
    for (const ServerWindow& w : fake.windowServer().windowList())
        ids.push_back(w.id);
    EXPECT_EQ(ids, (std::vector<quint32> { front, back }));
}

// Which modal dialog stands for the window it is over, as a sheet of it,
// rather than being a window of the list itself.
TEST(SheetOwner, AModalDialogBelongsToTheListedWindowItIsOverThroughOtherSheets)
{
    // `listed` false is modelled as skip-taskbar, which the `listed` predicate below reads.
    auto window = [](quint32 id, bool modal, quint32 over, bool listed = true) {
        ServerWindow w;
        w.id = id;
        w.modal = modal;
        w.transientFor = over;
        w.skipTaskbar = !listed;
        return w;
    };
    const std::vector<ServerWindow> windows {
        window(10, false, 0), // an editor's window
        window(11, true, 10), // its Save As
        window(12, true, 11), // "Replace the file?" over the Save As
        window(13, false, 10), // a find dialog, not modal
        window(14, true, 13), // a modal question over the find dialog
        window(20, false, 0, false), // a window the list leaves out
        window(21, true, 20), // a modal dialog over it
        window(22, true, 21), // and a question over that dialog
        window(30, true, 0), // modal, transient for nothing
        window(31, true, 99), // over a window that is gone
        window(40, true, 41), // two dialogs over each other
        window(41, true, 40), // (either)
        window(50, true, 50), // over itself
    };
    // Unknown ids such as 99 give nullptr, which `sheetOwner` must accept as a window that is
    // gone.
    const auto find = [&](quint32 id) -> const ServerWindow* {
        for (const ServerWindow& w : windows)
            if (w.id == id)
                return &w;
        return nullptr;
    };
    const auto listed = [](const ServerWindow& w) { return !w.skipTaskbar; };
    // A modal dialog climbs through modal dialogs that are themselves sheets: 12 goes through 11
    // to 10. It stops at a listed non-modal window, so 14 belongs to 13. 21 sits over the unlisted
    // 20 and so has no owner; that leaves 21 as a window of its own, and 22 belongs to it. Dialogs
    // over nothing, over a gone window, over each other or over themselves have no owner, so
    // cycles end.
    const std::vector<std::pair<quint32, std::optional<quint32>>> expected {
        { 10, std::nullopt },
        { 11, 10 },
        { 12, 10 },
        { 13, std::nullopt },
        { 14, 13 },
        { 20, std::nullopt },
        { 21, std::nullopt },
        { 22, 21 },
        { 30, std::nullopt },
        { 31, std::nullopt },
        { 40, std::nullopt },
        { 41, std::nullopt },
        { 50, std::nullopt },
    };
    // `find` is dereferenced without a check; every expected id is in the windows.
    for (const auto& [id, owner] : expected)
        EXPECT_EQ(sheetOwner(*find(id), find, listed), owner) << "window " << id;
}

// Which windows make their process a running application on the bar: the
// ones the user sees as buttons, never a hidden or untitled one, and never a
// modal dialog that is part of another window, whoever shows it.
TEST(ShowsApplication, OnlyWindowsTheUserSeesAsButtonsShowTheirProgram)
{
    constexpr qint32 ownPid = 1;
    // Defaults make a titled, normal, unlisted-nowhere window that does not show. Each row sets
    // `shows` explicitly.
    struct Row {
        const char* what;
        quint32 id;
        qint32 pid;
        std::optional<QString> title;
        WindowKind kind = WindowKind::normal;
        bool modal = false;
        quint32 over = 0;
        bool skipTaskbar = false;
        bool shows = false;
    };
    const QString titled = QStringLiteral("a title");
    // A modal dialog over a window that shows never shows, whichever process owns it. Over an
    // untitled window (11) or a gone one (99) it has no window to belong to, so it shows its own
    // program. A non-modal dialog always counts as its own window.
    const std::vector<Row> rows {
        { "a document's window", 10, 100, titled, WindowKind::normal, false, 0, false, true },
        { "the same still untitled", 11, 100, std::nullopt, WindowKind::normal, false, 0, false, false },
        { "with an empty title", 12, 100, QString(), WindowKind::normal, false, 0, false, false },
        { "a splash screen", 13, 100, titled, WindowKind::splash, false, 0, false, false },
        { "a tool palette", 14, 100, titled, WindowKind::utility, false, 0, false, false },
        { "off the taskbar", 15, 100, titled, WindowKind::normal, false, 0, true, false },
        { "one naming no process", 16, 0, titled, WindowKind::normal, false, 0, false, false },
        { "one of ours", 17, ownPid, titled, WindowKind::normal, false, 0, false, false },
        { "a portal's file chooser over the document", 20, 200, titled, WindowKind::dialog, true, 10, false,
            false },
        { "the program's own Save As over it", 21, 100, titled, WindowKind::dialog, true, 10, false, false },
        { "a modal dialog over the untitled window", 22, 200, titled, WindowKind::dialog, true, 11, false, true },
        { "a modal dialog over a window gone", 23, 200, titled, WindowKind::dialog, true, 99, false, true },
        { "a dialog that is not modal", 24, 200, titled, WindowKind::dialog, false, 10, false, true },
    };
    std::vector<ServerWindow> windows;
    for (const Row& row : rows) {
        ServerWindow w;
        w.id = row.id;
        w.pid = row.pid;
        w.title = row.title;
        w.kind = row.kind;
        w.modal = row.modal;
        w.transientFor = row.over;
        w.skipTaskbar = row.skipTaskbar;
        windows.push_back(w);
    }
    const auto find = [&](quint32 id) -> const ServerWindow* {
        for (const ServerWindow& w : windows)
            if (w.id == id)
                return &w;
        return nullptr;
    };
    for (const Row& row : rows)
        EXPECT_EQ(showsApplication(*find(row.id), ownPid, find), row.shows) << row.what;
}

TEST_F(FakePlatformScripting, AWindowWithAModalDialogOfAnyProcessHasASheet)
{
    // The chooser belongs to another process (200) yet still gives the editor's front window a
    // sheet.
    const quint32 chooser = fake.addWindow(200, QStringLiteral("Save Page As"));
    fake.updateWindow(chooser, [this](ServerWindow& w) {
        w.kind = WindowKind::dialog;
        w.transientFor = front;
        w.modal = true;
    });
    EXPECT_TRUE(fake.windowServer().hasSheet(front));
    EXPECT_FALSE(fake.windowServer().hasSheet(back));
    // Without the modal flag the dialog is no longer a sheet.
    fake.updateWindow(chooser, [](ServerWindow& w) { w.modal = false; });
    EXPECT_FALSE(fake.windowServer().hasSheet(front));
}

TEST_F(FakePlatformScripting, AModalDialogOverAWindowIsInNeitherListButOtherDialogsAre)
{
    const quint32 saveAs = fake.addWindow(100, QStringLiteral("Save As"));
    const quint32 find = fake.addWindow(100, QStringLiteral("Find"));
    fake.updateWindow(saveAs, [this](ServerWindow& w) {
        w.kind = WindowKind::dialog;
        w.transientFor = front;
        w.modal = true;
    });
    fake.updateWindow(find, [this](ServerWindow& w) {
        w.kind = WindowKind::dialog;
        w.transientFor = front;
    });
    // Reads the window server's list and the application's AXWindows, and expects them to agree
    // before returning the server's order.
    const auto listed = [this] {
        std::vector<quint32> server, application;
        for (const ServerWindow& w : fake.windowServer().windowList())
            server.push_back(w.id);
        AXValue value;
        fake.accessibility().copyAttributeValue(
            AXElement::application(100), QStringLiteral("AXWindows"), value);
        for (const AXElement& e : std::get<AXElementList>(value))
            application.push_back(e.window);
        EXPECT_EQ(server, application);
        return server;
    };
    // The modal Save As over `front` is in neither list. The non-modal Find, added last, is listed
    // frontmost.
    EXPECT_EQ(listed(), (std::vector<quint32> { find, front, back }));
    // Over the root window (a dialog of the whole program), it is listed.
    fake.updateWindow(saveAs, [this](ServerWindow& w) { w.transientFor = 0xFFFF; });
    EXPECT_EQ(listed(), (std::vector<quint32> { find, saveAs, front, back }));
}

TEST_F(FakePlatformScripting, OnlyAttachedObserversHearAndOnlyTheirOwnProcess)
{
    QObject runLoop; // the test's own thread
    std::vector<quint32> heard;
    // The observer is for process 100; notices of other processes must not reach its callback.
    auto observer = fake.accessibility().createObserver(
        100, [&](const AXElement& e, const QString&) { heard.push_back(e.window); });
    observer->addNotification(AXElement::application(100), QStringLiteral("AXWindowCreated"));
    // Fired after registering but before attaching to a run loop: the notice counts as observed,
    // yet is never delivered.
    fake.fire(AXElement::windowElement(100, back), QStringLiteral("AXWindowCreated"));
    EXPECT_TRUE(fake.isObserved(AXElement::application(100), QStringLiteral("AXWindowCreated")));
    observer->addToRunLoop(&runLoop);
    fake.fire(AXElement::windowElement(100, front), QStringLiteral("AXWindowCreated"));
    fake.fire(AXElement::windowElement(200, 77), QStringLiteral("AXWindowCreated")); // another process
    fake.fire(AXElement::windowElement(100, front), QStringLiteral("AXWindowMoved")); // not registered
    // Delivery goes through the run loop's event queue, so processing events is what hands the
    // notices over.
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, std::vector<quint32> { front }) << "only what was fired after attaching arrives";
    // Destroying the observer unregisters it from the fake, leaving no observers.
    observer.reset();
    EXPECT_EQ(fake.observerCount(), 0);
}
