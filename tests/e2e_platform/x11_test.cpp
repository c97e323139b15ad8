// What only the X11 layer has to get right: the name properties and their
// encodings, clients that leave out _NET_WM_PID, the cost of a batch of
// reads, applications already running at the start, withdrawn windows,
// pointer clicks and programs started from their desktop entries.
#include "tests/e2e_platform/X11Desktop.h"

#include "platform/AppLauncher.h"
#include "platform/x11/X11ClickMonitor.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/XConnection.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/X11TestTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

using namespace orbitshelf::test;
using platform::AXElement;
using platform::AXResult;

namespace {

// Reads the title attribute through the accessibility layer and gives nullopt when the read does
// not succeed; a successful read is assumed to hold a QString, since std::get throws otherwise.
std::optional<QString> titleOf(const AXElement& e)
{
    platform::AXValue value;
    if (x11().accessibility().copyAttributeValue(e, QString::fromLatin1(platform::ax::title), value)
        != AXResult::success)
        return std::nullopt;
    return std::get<QString>(value);
}

// The application of process `pid` as `workspace` lists it now.
std::optional<platform::RunningApplication> runningAs(platform::Workspace& workspace, qint64 pid)
{
    // The list is fetched again on every call, so callers see the names as they are now; the first
    // application with the pid wins.
    for (const auto& a : workspace.runningApplications())
        if (a.processIdentifier == pid)
            return a;
    return std::nullopt;
}

// Counts one notification about one window; armed once made.
struct Counted {
    // The handler ignores which element and notification it gets, so `count` totals every notice
    // this observer hears.
    Counted(const AXElement& e, const char* name)
        : observer(x11().accessibility().createObserver(
            e.pid, [this](const AXElement&, const QString&) { ++count; }))
    {
        EXPECT_EQ(observer->addNotification(e, QString::fromLatin1(name)), AXResult::success);
        observer->addToRunLoop(x11RunLoop());
        // A no-op queued on the reader's loop runs only after the registration queued before it,
        // so waiting for it means the observer is listening before the constructor returns; the
        // flag is shared so the lambda keeps it alive even if the wait gives up first.
        auto done = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            x11RunLoop(), [done] { *done = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(waitUntil([&] { return done->load(); }));
    }
    // Atomic because the handler bumps it on the reader's thread while the test reads it.
    std::atomic<int> count { 0 };
    // Declared after `count`, so `count` is already built when the observer and its handler are.
    std::unique_ptr<platform::AXObserver> observer;
};

AXElement elementOf(const Clients::Window& c)
{
    // The window id is parsed from its decimal text; text that does not parse gives window 0.
    return AXElement::windowElement(qint32(c.pid), c.id.toUInt());
}

void setProperty(const QString& id, const char* name, const char* format, const QString& value)
{
    // `format` is xprop's type code, such as "8u" for a UTF-8 string or "8s" for a Latin-1 one.
    runTool(QStringLiteral("xprop"), { "-id", id, "-f", name, format, "-set", name, value });
}

// Runs what the reader thread has queued so far, and waits for it.
void settleReader()
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        x11RunLoop(), [done] { *done = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(waitUntil([&] { return done->load(); }));
}

} // namespace

TEST(X11Titles, ARenameWritingBothNamesIsHeardOnceWithItsTitleAtHand)
{
    Clients clients;
    const auto c = clients.xterm(QStringLiteral("before"));
    ASSERT_FALSE(c.id.isEmpty());
    // Shared by the handler on the reader's thread and the test, so every access takes the mutex;
    // held through a shared pointer so the handler's copy keeps it alive.
    struct Heard {
        std::mutex mutex;
        QStringList titles;
        quint64 roundTrips = 0;
    };
    auto heard = std::make_shared<Heard>();
    auto observer
        = x11().accessibility().createObserver(qint32(c.pid), [heard](const AXElement& e, const QString&) {
              // What a handler does with the notice: read the new title.
              const quint64 before = platform::x11::x11RoundTrips();
              const QString title = titleOf(e).value_or(QStringLiteral("(none)"));
              std::lock_guard lock(heard->mutex);
              heard->roundTrips += platform::x11::x11RoundTrips() - before;
              heard->titles << title;
          });
    ASSERT_EQ(observer->addNotification(elementOf(c), QString::fromLatin1(platform::ax::titleChanged)),
        AXResult::success);
    observer->addToRunLoop(x11RunLoop());
    // The registration has to be in effect before the first rename, or that rename could go
    // unheard.
    settleReader();

    // As toolkits do: both names in one go, the EWMH one first.
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x));
    const auto atom = [x](const char* name) {
        auto* reply = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(strlen(name)), name), nullptr);
        // An atom whose lookup has no reply comes back as XCB_ATOM_NONE.
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    };
    const xcb_atom_t netWmName = atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const auto rename = [&](const QString& title) {
        const QByteArray net = title.toUtf8();
        // Every title used here can be written in Latin-1, so WM_NAME carries the same text as the
        // UTF-8 _NET_WM_NAME.
        const QByteArray plain = title.toLatin1();
        xcb_change_property(
            x, XCB_PROP_MODE_REPLACE, c.id.toUInt(), netWmName, utf8, 8, net.size(), net.data());
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, c.id.toUInt(), XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
            plain.size(), plain.data());
        xcb_flush(x);
    };
    const auto titles = [&] {
        std::lock_guard lock(heard->mutex);
        return heard->titles;
    };
    rename(QStringLiteral("Grüße 1"));
    // Each rename is waited for before the next, so the two renames are heard one after the other.
    ASSERT_TRUE(waitUntil([&] { return titles().size() >= 1; }));
    rename(QStringLiteral("Grüße 2"));
    ASSERT_TRUE(waitUntil([&] { return titles().size() >= 2; }));
    // Draining the reader lets any second notice from a rename's other property arrive before the
    // count is checked; exactly two titles means each two-property rename was heard once.
    settleReader();
    EXPECT_EQ(titles(), (QStringList { "Grüße 1", "Grüße 2" }));
    std::lock_guard lock(heard->mutex);
    EXPECT_EQ(heard->roundTrips, 0u) << "the title read for the notice answers the handler";
    xcb_disconnect(x);
}

TEST(X11Titles, BothNamePropertiesAndTheirEncodingsReadAlikeAloneAndInTheList)
{
    Clients clients;
    const auto c = clients.xterm(QStringLiteral("named"));
    ASSERT_FALSE(c.id.isEmpty());
    // A rename is answered by reading the two name properties only; the
    // answer must be the one the full read of the window gives.
    const auto fullRead
        = [&] { return x11().windowServer().window(c.id.toUInt()).value_or(platform::ServerWindow()).title; };
    Counted renames(elementOf(c), platform::ax::titleChanged);

    // The text includes characters outside Latin-1, so it survives only if _NET_WM_NAME is read as
    // UTF-8.
    setProperty(c.id, "_NET_WM_NAME", "8u", QStringLiteral("Grüße – 東京"));
    EXPECT_TRUE(waitUntil([&] { return titleOf(elementOf(c)) == QStringLiteral("Grüße – 東京"); }));
    EXPECT_EQ(titleOf(elementOf(c)), fullRead());

    // Without the EWMH name the ICCCM name (Latin-1) is the title, and a
    // client that writes only that one is heard too.
    runTool(QStringLiteral("xprop"), { "-id", c.id, "-remove", "_NET_WM_NAME" });
    // The fallback gives "named", the title xterm started with, which is still in WM_NAME.
    ASSERT_TRUE(waitUntil([&] { return titleOf(elementOf(c)) == QStringLiteral("named"); }));
    // Snapshot of the count, so the WM_NAME-only write below must raise it to pass.
    const int heard = renames.count;
    setProperty(c.id, "WM_NAME", "8s", QStringLiteral("plain"));
    EXPECT_TRUE(
        waitUntil([&] { return titleOf(elementOf(c)) == QStringLiteral("plain") && renames.count > heard; }));
    EXPECT_EQ(titleOf(elementOf(c)), fullRead());

    runTool(QStringLiteral("xprop"), { "-id", c.id, "-remove", "WM_NAME" });
    // With neither property left the title read fails, and the full read has no title either.
    EXPECT_TRUE(waitUntil([&] { return !titleOf(elementOf(c)); }));
    EXPECT_EQ(fullRead(), std::nullopt);
}

TEST(X11WindowList, AClientWithoutAPidPropertyStillNamesItsProcess)
{
    Clients clients;
    const auto c = clients.xterm(QStringLiteral("no pid"));
    ASSERT_FALSE(c.id.isEmpty());
    runTool(QStringLiteral("xprop"), { "-id", c.id, "-remove", "_NET_WM_PID" });
    // Once the property is gone, xprop's output no longer holds a "= " value.
    ASSERT_TRUE(waitUntil(
        [&] { return !property(c.id, QStringLiteral("_NET_WM_PID")).contains(QLatin1String("= ")); }));
    // Stays 0 if the window is missing from the list; the loop keeps the pid of the last entry
    // whose id matches.
    qint32 listedPid = 0;
    for (const platform::ServerWindow& w : x11().windowServer().windowList())
        listedPid = w.id == c.id.toUInt() ? w.pid : listedPid;
    EXPECT_EQ(listedPid, c.pid);
    // Both the list and the single lookup must find the process without the property.
    EXPECT_EQ(x11().windowServer().processOfWindow(c.id.toUInt()), c.pid);
}

TEST(X11WindowList, ABatchAnswersEveryReadOfARefreshInTwoRoundTrips)
{
    Clients clients;
    const auto a = clients.xterm(QStringLiteral("batch a"));
    const auto b = clients.xterm(QStringLiteral("batch b"), QStringLiteral("40x5+300+300"));
    ASSERT_FALSE(a.id.isEmpty() || b.id.isEmpty());
    auto& ax = x11().accessibility();
    // The counter keeps running across the whole process, so only its difference over this block
    // counts.
    const quint64 before = platform::x11::x11RoundTrips();
    {
        auto batch = ax.beginReadBatch();
        for (const auto& c : { a, b }) {
            platform::AXValue windows, value;
            ASSERT_EQ(ax.copyAttributeValue(AXElement::application(qint32(c.pid)), "AXWindows", windows),
                AXResult::success);
            for (const AXElement& e : std::get<platform::AXElementList>(windows))
                for (const char* attribute :
                    { "AXTitle", "AXSubrole", "AXPosition", "AXSize", "AXMinimized" })
                    EXPECT_EQ(
                        ax.copyAttributeValue(e, QString::fromLatin1(attribute), value), AXResult::success)
                        << attribute;
        }
        EXPECT_GE(x11().windowServer().windowList().size(), 2u);
        EXPECT_GE(x11().workspace().runningApplications().size(), 2);
    }
    EXPECT_EQ(platform::x11::x11RoundTrips() - before, 2u);
}

TEST(X11Atoms, ANameIsAskedForOncePerConnectionAndSeveralNamesInOneRoundTrip)
{
    using platform::x11::XConnection;
    auto x = XConnection::open(qgetenv("DISPLAY"), nullptr);
    ASSERT_TRUE(x);
    const quint64 before = XConnection::roundTrips();
    // Two new names and one predefined name, interned in a single round trip.
    const auto atoms = x->internAtoms({ "_ORBITSHELF_TEST_A", "WM_NAME", "_ORBITSHELF_TEST_B" });
    EXPECT_EQ(XConnection::roundTrips() - before, 1u);
    ASSERT_EQ(atoms.size(), 3u);
    EXPECT_EQ(atoms[1], xcb_atom_t(XCB_ATOM_WM_NAME)) << "in the order asked";
    EXPECT_NE(atoms[0], xcb_atom_t(XCB_ATOM_NONE));
    EXPECT_NE(atoms[2], xcb_atom_t(XCB_ATOM_NONE));
    EXPECT_NE(atoms[0], atoms[2]);
    // Asking again for a name already interned on this connection needs no request.
    EXPECT_EQ(x->atom("_ORBITSHELF_TEST_B"), atoms[2]);
    // Known names come back in the order asked, even when it differs from the first call's order.
    EXPECT_EQ(x->internAtoms({ "WM_NAME", "_ORBITSHELF_TEST_A" }), (std::vector { atoms[1], atoms[0] }));
    EXPECT_EQ(XConnection::roundTrips() - before, 1u) << "known names cost no round trip";

    // Another connection learns them for itself, and the server agrees.
    auto other = XConnection::open(qgetenv("DISPLAY"), nullptr);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->atom("_ORBITSHELF_TEST_A"), atoms[0]);
    // The counter is shared by all connections: opening the second one costs one round trip and
    // its first lookup of a name costs another, because each connection keeps its own known names,
    // which makes three since `before`.
    EXPECT_EQ(XConnection::roundTrips() - before, 3u) << "its set-up and the one name";
}

TEST(X11Workspace, AnApplicationRunningAtTheStartIsKnownAndNamedWhenItQuits)
{
    Clients clients;
    const auto c = clients.xterm(QStringLiteral("running before"));
    ASSERT_FALSE(c.id.isEmpty());
    // A layer of its own, made while the client runs and never asked for its
    // applications: what it hears of the client's end is all it learns.
    QString error;
    const std::unique_ptr<platform::Platform> own = platform::x11::createX11Platform(&error);
    ASSERT_TRUE(own) << error.toStdString();
    std::vector<platform::RunningApplication> launched, terminated;
    // Destroyed before `own`, being declared after it, so the lambdas that capture the local
    // vectors are disconnected before the platform goes.
    QObject context;
    QObject::connect(&own->workspace(), &platform::Workspace::applicationLaunched, &context,
        [&](const platform::RunningApplication& a) { launched.push_back(a); });
    QObject::connect(&own->workspace(), &platform::Workspace::applicationTerminated, &context,
        [&](const platform::RunningApplication& a) { terminated.push_back(a); });

    // The client's end is the only news this platform gets of it, yet the terminated application
    // must still carry its class and names.
    terminate(c.pid);
    ASSERT_TRUE(waitUntil([&] { return !terminated.empty(); }));
    EXPECT_EQ(terminated.front().processIdentifier, c.pid);
    EXPECT_EQ(terminated.front().windowClass, QStringLiteral("XTerm"));
    EXPECT_FALSE(terminated.front().localizedName.isEmpty());
    EXPECT_FALSE(terminated.front().iconName.isEmpty());
    for (const platform::RunningApplication& a : launched)
        EXPECT_NE(a.processIdentifier, c.pid) << "running before the start is not a launch";
}

TEST(X11Workspace, AWindowWhoseClassChangesRenamesItsApplication)
{
    // An office suite's frame carries the suite's generic class until its
    // document has loaded; the entries are the tests' own.
    const ScopedEnv dataDirs("XDG_DATA_DIRS", ORBITSHELF_TEST_DATA "/office");
    const ScopedEnv dataHome("XDG_DATA_HOME", ORBITSHELF_TEST_DATA "/office");
    QString error;
    const std::unique_ptr<platform::Platform> own = platform::x11::createX11Platform(&error);
    ASSERT_TRUE(own) << error.toStdString();
    Clients clients;
    const auto c = clients.xterm(QStringLiteral("suite loading"), QStringLiteral("40x5+50+50"),
        { "-name", "soffice", "-class", "Soffice" });
    ASSERT_FALSE(c.id.isEmpty());
    const auto named = [&] { return runningAs(own->workspace(), c.pid); };
    ASSERT_TRUE(named());
    // Without a matching entry, the application is named by its window class and has no bundle
    // identifier.
    EXPECT_EQ(named()->localizedName, "Soffice");
    EXPECT_FALSE(named()->bundleIdentifier);

    Counted changed(elementOf(c), platform::ax::classChanged);
    auto x = platform::x11::XConnection::open(qgetenv("DISPLAY"), nullptr);
    ASSERT_TRUE(x);
    // WM_CLASS holds the instance and then the class, each NUL-terminated; sizeof counts the
    // closing NUL, so 11 + 1 + 18 + 1 = 31 bytes: instance "libreoffice", class
    // "libreoffice-writer".
    static const char writer[] = "libreoffice\0libreoffice-writer";
    xcb_change_property(x->raw(), XCB_PROP_MODE_REPLACE, c.id.toUInt(), XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
        sizeof(writer), writer);
    x->flush();
    // Once the class-change notice is heard, the application is named from the entry for the new
    // class.
    EXPECT_TRUE(waitUntil([&] { return changed.count > 0; }));
    ASSERT_TRUE(named());
    EXPECT_EQ(named()->localizedName, "LibreOffice Writer");
    EXPECT_EQ(named()->bundleIdentifier, "libreoffice-writer.desktop");
    EXPECT_EQ(named()->iconName, "libreoffice-writer");
}

TEST(X11Workspace, AnEntryWrittenEditedAndRemovedWhileItRunsRenamesItsApplication)
{
    // The user's applications folder is made by the first entry written.
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("share/applications"));
    const ScopedEnv dataDirs("XDG_DATA_DIRS", ORBITSHELF_TEST_DATA "/office");
    const ScopedEnv dataHome("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toLocal8Bit());
    QString error;
    const std::unique_ptr<platform::Platform> own = platform::x11::createX11Platform(&error);
    ASSERT_TRUE(own) << error.toStdString();
    int told = 0;
    // `told` counts entry-change signals: one for each write or removal below.
    QObject::connect(&own->workspace(), &platform::Workspace::applicationEntriesChanged, [&] { ++told; });
    Clients clients;
    const auto c = clients.xterm(QStringLiteral("entry of mine"), QStringLiteral("40x5+50+50"),
        { "-name", "mine", "-class", "MineClass" });
    ASSERT_FALSE(c.id.isEmpty());
    const auto named = [&] { return runningAs(own->workspace(), c.pid); };
    ASSERT_TRUE(named());
    EXPECT_EQ(named()->localizedName, "MineClass");
    // ASSERT_TRUE inside this lambda returns only from the lambda, not from the test; Truncate
    // lets the second write edit the entry in place.
    const auto write = [&](const QByteArray& name) {
        QDir().mkpath(folder);
        QFile entry(folder + QStringLiteral("/org.example.Mine.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // StartupWMClass ties the entry to the window class MineClass that the client is started
        // with.
        entry.write("[Desktop Entry]\nType=Application\nName=" + name
            + "\nExec=xterm\nIcon=mine-icon\nStartupWMClass=MineClass\n");
    };

    write("Mine");
    ASSERT_TRUE(waitUntil([&] { return told == 1; })) << told;
    ASSERT_TRUE(named());
    EXPECT_EQ(named()->localizedName, "Mine");
    EXPECT_EQ(named()->bundleIdentifier, "org.example.Mine.desktop");
    EXPECT_EQ(named()->iconName, "mine-icon");
    EXPECT_TRUE(named()->iconFromEntry);

    write("Mine Edited");
    ASSERT_TRUE(waitUntil([&] { return told == 2; })) << "an entry edited in place";
    // value_or makes a missing application fail the comparison instead of dereferencing an empty
    // optional.
    EXPECT_EQ(named().value_or(platform::RunningApplication()).localizedName, "Mine Edited");

    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/org.example.Mine.desktop")));
    ASSERT_TRUE(waitUntil([&] { return told == 3; })) << told;
    ASSERT_TRUE(named());
    // With the entry removed, the application falls back to being named by its class, with no
    // entry identifier and no icon from an entry.
    EXPECT_EQ(named()->localizedName, "MineClass") << "named by its class again";
    EXPECT_FALSE(named()->bundleIdentifier);
    EXPECT_FALSE(named()->iconFromEntry);
}

TEST(X11Notifications, AWithdrawnWindowIsHeardAsDestroyedAndMappedAgainAsCreated)
{
    Clients clients;
    const auto c = clients.xterm(QStringLiteral("withdrawn"));
    ASSERT_FALSE(c.id.isEmpty());
    // Both counters are armed before the unmap, so neither notice can be missed.
    Counted destroyed(elementOf(c), platform::ax::uiElementDestroyed);
    Counted created(elementOf(c), platform::ax::windowCreated);
    xdotool({ "windowunmap", c.id });
    EXPECT_TRUE(waitUntil([&] { return destroyed.count > 0; }));
    xdotool({ "windowmap", c.id });
    EXPECT_TRUE(waitUntil([&] { return created.count > 0; }));
}

TEST(X11Scripts, BringingAProcessToTheFrontActivatesItsWindow)
{
    Clients clients;
    const auto a = clients.xterm(QStringLiteral("front a"));
    const auto b = clients.xterm(QStringLiteral("front b"), QStringLiteral("40x5+600+400"));
    // Starting from `a` active makes the later switch to `b` observable.
    ASSERT_TRUE(x11().windowServer().activate(a.id.toUInt()));
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == a.id; }));
    // The name is only a label: nothing of it reaches a shell.
    x11().scripts().bringProcessToFront(qint32(b.pid), QStringLiteral("front \"b\"; rm -rf"));
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == b.id; }));
    // openbox alone runs no other dock: nothing to hide, and no success claimed.
    EXPECT_TRUE(x11().scripts().otherDocks({ platform::ReservedEdge::Side::bottom }).empty());
    EXPECT_EQ(x11().scripts().hideSystemDock({ platform::ReservedEdge::Side::bottom }).outcome,
        platform::ScriptOutcome::notApplicable);
}

// A started click monitor and the primary clicks it reported.
struct PrimaryClicks {
    // `started` is kept so each test can assert that the monitor ran; the lambda captures `this`,
    // and the monitor it is connected to is a member, so the connection ends with the struct.
    PrimaryClicks()
        : monitor(platform::x11::createX11ClickMonitor())
    {
        started = monitor->start();
        QObject::connect(monitor.get(), &platform::ClickMonitor::primaryButtonReleased,
            [this](const platform::PointerClick& click) { clicks.push_back(click); });
    }
    std::unique_ptr<platform::ClickMonitor> monitor;
    bool started = false;
    std::vector<platform::PointerClick> clicks;
};

TEST(X11ClickMonitor, ReportsAPrimaryClickAsTheClientWindowUnderThePointer)
{
    PrimaryClicks reported;
    ASSERT_TRUE(reported.started);
    auto& clicks = reported.clicks;
    Clients clients;
    const auto c = clients.xterm(QStringLiteral("click target"), QStringLiteral("40x10+200+150"));
    ASSERT_FALSE(c.id.isEmpty());

    // Inside the client, not on openbox's frame around it.
    xdotool({ "mousemove", "--window", c.id, "60", "40", "click", "1" });
    ASSERT_TRUE(waitUntil([&] { return !clicks.empty(); }));
    EXPECT_EQ(clicks.front().window, c.id.toUInt());
    clicks.clear();

    // A right click is not a primary release; the click after it, on the
    // bare desktop, is the one reported.
    xdotool({ "click", "3" });
    xdotool({ "mousemove", "5", "5", "click", "1" });
    ASSERT_TRUE(waitUntil([&] { return !clicks.empty(); }));
    // Exactly one reported click shows that the right click before it was not reported.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NE(clicks.front().window, c.id.toUInt());
    EXPECT_EQ(clicks.front().rootPosition, QPoint(5, 5));
}

// One of our own menus, drawn without the toolkit so that the test decides
// when the monitor may read: an override-redirect window carrying our pid,
// which closes as it is pressed.
class OwnMenuWindow final {
public:
    // Override-redirect, so no window manager frames or moves it; it listens for presses and
    // exposure itself.
    explicit OwnMenuWindow(QRect at)
        : m_connection(xcb_connect(nullptr, nullptr))
        , m_window(xcb_generate_id(m_connection))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        // xcb takes values in ascending order of their mask bits, so the override-redirect flag
        // comes before the event mask.
        const uint32_t values[] = { 1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_EXPOSURE };
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(at.x()),
            int16_t(at.y()), uint16_t(at.width()), uint16_t(at.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            screen->root_visual, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        const QByteArray name("_NET_WM_PID");
        auto atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()), nullptr);
        // Marks the window as this process's own, the way a menu of ours would be marked.
        const uint32_t pid = uint32_t(getpid());
        xcb_change_property(
            m_connection, XCB_PROP_MODE_REPLACE, m_window, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        // The intern reply is used without a null check, so a failed lookup would crash here.
        std::free(atom);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    ~OwnMenuWindow() { xcb_disconnect(m_connection); }
    OwnMenuWindow(const OwnMenuWindow&) = delete;
    OwnMenuWindow& operator=(const OwnMenuWindow&) = delete;

    void waitUntilShown() { waitFor(XCB_EXPOSE); }

    // The press's server time, once the menu has closed on it.
    uint32_t closeOnPress()
    {
        const uint32_t time = waitFor(XCB_BUTTON_PRESS);
        xcb_unmap_window(m_connection, m_window);
        // Waits on a reply so the server has unmapped the menu before the press time is returned.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return time;
    }

private:
    // Events of other kinds are discarded; the high bit of the response type, set for events sent
    // by clients, is masked off before comparing; a lost connection gives 0.
    uint32_t waitFor(uint8_t type)
    {
        while (xcb_generic_event_t* event = xcb_wait_for_event(m_connection)) {
            const uint8_t got = event->response_type & 0x7f;
            const uint32_t time
                = got == XCB_BUTTON_PRESS ? reinterpret_cast<xcb_button_press_event_t*>(event)->time : 0;
            std::free(event);
            if (got == type)
                return time;
        }
        return 0;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_window;
};

TEST(X11ClickMonitor, APressOnOurMenuIsNoClickOnTheWindowBeneathThoughReadAfterItClosed)
{
    PrimaryClicks reported;
    ASSERT_TRUE(reported.started);
    auto& clicks = reported.clicks;
    Clients clients;
    const auto c = clients.xterm(QStringLiteral("under the menu"), QStringLiteral("60x20+200+150"));
    ASSERT_FALSE(c.id.isEmpty());
    // The xterm's frame, whose centre the menu covers.
    const QRect beneath = windowGeometry(c.id);

    // Nothing here serves the event loop until the menu has closed, as when
    // the toolkit's input is handled before the monitor's: by the time the
    // monitor reads the press, the pointer lies over the window beneath.
    OwnMenuWindow menu(QRect(beneath.center() - QPoint(60, 20), QSize(120, 40)));
    menu.waitUntilShown();
    click(beneath.center());
    const uint32_t pressTime = menu.closeOnPress();
    ASSERT_NE(pressTime, 0u);
    // What the toolkit hands our windows for that press.
    QWindow ownWindow;
    // The real press is replayed as a Qt event carrying the same server time, as the toolkit would
    // hand it to one of our windows.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    press.setTimestamp(pressTime);
    QCoreApplication::sendEvent(&ownWindow, &press);

    // A click on the window itself follows: it alone is reported.
    click(beneath.center() + QPoint(0, 60));
    ASSERT_TRUE(waitUntil([&] { return !clicks.empty(); }));
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks.back().rootPosition, beneath.center() + QPoint(0, 60));
}

TEST(OpenApplication, AnEntryStartsItsProgramOnTheDisplay)
{
    // The index is scanned from the tests' entries only, in the C locale.
    platform::DesktopAppLauncher launcher([] {
        return std::make_shared<const platform::DesktopEntryIndex>(
            platform::DesktopEntryIndex::scan({ QStringLiteral(ORBITSHELF_TEST_DATA "/e2e_platform") }, "C"));
    });
    ASSERT_TRUE(launcher.openApplication(QStringLiteral("orbitshelf-launch-check.desktop")));
    EXPECT_FALSE(waitForWindow(QStringLiteral("orbitShelf launch check")).isEmpty());
    // Not our child: the window manager closes it.
    runTool(QStringLiteral("wmctrl"), { "-c", "orbitShelf launch check" });
    EXPECT_TRUE(
        waitUntil([] { return visibleWindowsNamed(QStringLiteral("orbitShelf launch check")).isEmpty(); }));
}
