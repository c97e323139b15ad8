// Two screens on Xorg with the dummy driver (DUMMY0 1400x1050 primary,
// DUMMY1 1920x1080 right of it): how the X11 layer tells monitors apart, and
// the real orbitShelf's bar on each screen as the second one comes and goes.
#include "platform/x11/X11ScreenIdentity.h"
#include "tests/e2e_dock_input/BarInput.h"
#include "tests/support/OwnWindows.h"
#include "tests/support/X11TestTools.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QThread>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using namespace orbitshelf::test;

namespace {

QByteArray edid(char serial)
{
    QByteArray e(128, '\0');
    e[1] = char(0xff);
    e[12] = serial;
    return e;
}

// Monitors report EDID as an output property. The dummy outputs have none,
// so the test gives them one the way a driver would, and takes it back.
class Edid final {
public:
    Edid()
        : m_conn(xcb_connect(nullptr, nullptr))
    {
    }
    ~Edid()
    {
        for (const QString& output : { QStringLiteral("DUMMY0"), QStringLiteral("DUMMY1") })
            set(output, {});
        xcb_disconnect(m_conn);
    }
    // Empty data removes the property.
    void set(const QString& outputName, const QByteArray& data)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
            xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, 4, "EDID"), nullptr), &free);
        std::unique_ptr<xcb_randr_get_screen_resources_current_reply_t, decltype(&free)> resources(
            xcb_randr_get_screen_resources_current_reply(
                m_conn, xcb_randr_get_screen_resources_current(m_conn, root), nullptr),
            &free);
        ASSERT_TRUE(atom && resources);
        const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
        for (int i = 0; i < xcb_randr_get_screen_resources_current_outputs_length(resources.get()); ++i) {
            std::unique_ptr<xcb_randr_get_output_info_reply_t, decltype(&free)> info(
                xcb_randr_get_output_info_reply(m_conn,
                    xcb_randr_get_output_info(m_conn, outputs[i], resources->config_timestamp), nullptr),
                &free);
            const QString name
                = QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                    xcb_randr_get_output_info_name_length(info.get()));
            if (name != outputName)
                continue;
            if (data.isEmpty()) {
                xcb_randr_delete_output_property(m_conn, outputs[i], atom->atom);
                continue;
            }
            xcb_randr_configure_output_property(m_conn, outputs[i], atom->atom, 0, 0, 0, nullptr);
            xcb_randr_change_output_property(m_conn, outputs[i], atom->atom, XCB_ATOM_INTEGER, 8,
                XCB_PROP_MODE_REPLACE, uint32_t(data.size()), data.constData());
        }
        free(xcb_get_input_focus_reply(
            m_conn, xcb_get_input_focus(m_conn), nullptr)); // round trip: the change is in
    }

private:
    xcb_connection_t* m_conn;
};

// The frames of the visible windows of that title, left to right.
std::vector<QRect> framesOf(const QString& title)
{
    std::vector<QRect> frames;
    for (const QString& id : visibleWindowsNamed(title))
        frames.push_back(windowGeometry(id));
    std::sort(frames.begin(), frames.end(),
        [](const QRect& a, const QRect& b) { return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y()); });
    return frames;
}

// The arrangement every test starts from and leaves behind.
const QStringList kFirstArrangement { "--output", "DUMMY0", "--mode", "1400x1050", "--pos", "0x0",
    "--primary", "--output", "DUMMY1", "--mode", "1920x1080", "--pos", "1400x0" };

// Puts the screens back as they were for the next test, whatever way this
// one ends.
class ArrangementBack final {
public:
    ArrangementBack()
    {
        // Modes the dummy outputs do not carry from the start.
        runTool(QStringLiteral("xrandr"), { "--addmode", "DUMMY0", "1280x1024" });
        runTool(QStringLiteral("xrandr"), { "--addmode", "DUMMY1", "1680x1050" });
    }
    ~ArrangementBack() { runTool(QStringLiteral("xrandr"), kFirstArrangement); }
    ArrangementBack(const ArrangementBack&) = delete;
    ArrangementBack& operator=(const ArrangementBack&) = delete;
};

QString text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString text(const QRegion& region)
{
    QStringList rects;
    for (const QRect& r : region)
        rects << text(r);
    return QLatin1Char('[') + rects.join(QStringLiteral("; ")) + QLatin1Char(']');
}

// One of the bar's windows as the X server and the screen show it.
struct ShownDock {
    QRect geometry;
    QString strut; // _NET_WM_STRUT_PARTIAL as xprop prints it
    QRegion bounding, input; // the window's own coordinates
    QColor first, last; // the screen at both ends of the bar's row (or column)

    bool operator==(const ShownDock&) const = default;
    QString describe() const
    {
        return QStringLiteral("window %1, strut %2, bounding %3, input %4, bar's ends %5 %6")
            .arg(text(geometry), strut, text(bounding), text(input), first.name(), last.name());
    }
};

// Every screen's bar, its strip, and what is still leaving from a rebuild.
struct ShownBars {
    std::vector<ShownDock> docks; // left to right, top to bottom
    std::vector<QRect> strips;
    int leaving = 0;

    bool operator==(const ShownBars&) const = default;
    QString describe() const
    {
        QStringList lines;
        for (const ShownDock& dock : docks)
            lines << dock.describe();
        QStringList stripTexts;
        for (const QRect& strip : strips)
            stripTexts << text(strip);
        lines << QStringLiteral("strips %1; %2 dock windows leaving")
                     .arg(stripTexts.join(QStringLiteral(", ")))
                     .arg(leaving);
        return lines.join(QLatin1Char('\n'));
    }
};

ShownBars shownBars()
{
    ShownBars shown;
    for (const QString& id : visibleWindowsNamed(kDock)) {
        ShownDock dock;
        dock.geometry = windowGeometry(id);
        dock.strut
            = property(id, QStringLiteral("_NET_WM_STRUT_PARTIAL")).section(QLatin1Char('='), 1).trimmed();
        dock.bounding = boundingShape(id.toUInt()).value_or(QRegion());
        dock.input = inputShape(id.toUInt()).value_or(QRegion());
        // The bar is what its window shows: both ends of its middle row
        // along the edge it stands on, a few pixels in from its corners.
        const QRect bar = dock.bounding.boundingRect().translated(dock.geometry.topLeft());
        if (!bar.isEmpty()) {
            const bool along = bar.width() >= bar.height();
            const std::vector<QColor> ends = screenColours(
                { along ? QPoint(bar.left() + 3, bar.center().y()) : QPoint(bar.center().x(), bar.top() + 3),
                    along ? QPoint(bar.right() - 3, bar.center().y())
                          : QPoint(bar.center().x(), bar.bottom() - 3) });
            dock.first = ends[0];
            dock.last = ends[1];
        }
        shown.docks.push_back(dock);
    }
    std::sort(shown.docks.begin(), shown.docks.end(), [](const ShownDock& a, const ShownDock& b) {
        return std::pair(a.geometry.x(), a.geometry.y()) < std::pair(b.geometry.x(), b.geometry.y());
    });
    shown.strips = framesOf(QStringLiteral("orbitShelf auto-show strip"));
    shown.leaving = int(visibleWindowsNamed(QStringLiteral("orbitShelf dock, leaving")).size());
    return shown;
}

struct SettledBars {
    ShownBars bars;
    qint64 reachedMs = 0; // on the caller's clock, when they first stood so
};

// The bars once they have stood the same for a second, with a bar and a
// strip on each screen, nothing leaving and `ready` holding; nothing when
// they did not settle in time.
std::optional<SettledBars> settledBars(const std::function<bool()>& ready, const QElapsedTimer& clock)
{
    SettledBars settled;
    QElapsedTimer still;
    const bool done = waitUntil(
        [&] {
            const ShownBars now = ready() ? shownBars() : ShownBars();
            if (now.docks.size() != 2 || now.strips.size() != 2 || now.leaving != 0) {
                still.invalidate();
                return false;
            }
            if (!still.isValid() || now != settled.bars) {
                settled = { now, clock.elapsed() };
                still.start();
            }
            return still.elapsed() >= 1000;
        },
        std::chrono::seconds(15), std::chrono::milliseconds(200));
    return done ? std::optional(settled) : std::nullopt;
}

// The newest bar the log shows on the screen of `screenID`.
std::vector<LoggedBarItem> barOfScreen(const QString& log, const QString& screenID)
{
    const qsizetype start = log.lastIndexOf(QStringLiteral("bar rows of ") + screenID);
    const qsizetype end = log.indexOf(QStringLiteral("bar end"), start);
    return start < 0 || end < 0 ? std::vector<LoggedBarItem>() : loggedBar(log.mid(start, end - start + 7));
}

// A window's frame (defined with the tests of other panels below).
QRect frameOf(const QString& id);

const QString kHub = QStringLiteral("orbitShelf tools");

// The tool hub as its bar's main button opened it: its window, the main
// button and the sidebar's "Favorite" entry, in the server's pixels.
struct OpenedHub {
    QRect window, button, favorite;
};

// Clicks the main button of the bar on the screen of `screenID` (its corner
// at the root's, at `scale`) until the hub shows; nothing when it did not.
// The hub closes when another window takes the focus, which the window
// manager may hand over a moment late: a hub gone at once is opened again,
// a few pixels from the last click (a second one at its spot would be a
// double click).
std::optional<OpenedHub> openHub(const DockRun& run, const QString& screenID, qreal scale)
{
    const std::vector<LoggedBarItem> bar = barOfScreen(run.log(), screenID);
    const auto main = std::find_if(
        bar.begin(), bar.end(), [](const LoggedBarItem& i) { return i.kind == LoggedBarItem::mainButton; });
    if (main == bar.end())
        return std::nullopt;
    OpenedHub hub;
    hub.button = onServer(main->rect, scale);
    int clicks = 0;
    const bool shown = waitUntil(
        [&] {
            const qsizetype from = run.log().size();
            click(hub.button.center() + QPoint(clicks++ % 2 ? 8 : -8, 0));
            return waitUntil(
                [&] {
                    const QString id = visibleWindowsNamed(kHub).value(0);
                    const std::optional<QRect> entry
                        = loggedRectIn(run.log().mid(from), QStringLiteral("hub entry Favorite at "));
                    if (id.isEmpty() || !entry)
                        return false;
                    hub.window = windowGeometry(id);
                    hub.favorite = onServer(*entry, scale);
                    return true;
                },
                std::chrono::milliseconds(1500));
        },
        std::chrono::seconds(10));
    return shown ? std::optional(hub) : std::nullopt;
}

} // namespace

TEST(ScreenIdentity, OutputsWithoutEdidAreToldApartByName)
{
    auto identity = platform::x11::createX11ScreenIdentity();
    const auto first = identity->describe(QStringLiteral("DUMMY0"));
    const auto second = identity->describe(QStringLiteral("DUMMY1"));
    ASSERT_TRUE(first && second) << runTool(QStringLiteral("xrandr"), {}).toStdString();
    EXPECT_TRUE(first->edid.isEmpty());
    EXPECT_NE(platform::displayUuid(*first), platform::displayUuid(*second));
    EXPECT_FALSE(identity->describe(QStringLiteral("DUMMY9"))) << "not connected";
    EXPECT_FALSE(identity->describe(QStringLiteral("HDMI-1")));
}

TEST(ScreenIdentity, EdidIdentifiesTheMonitorWhereverItIsAndTwinsStayDistinct)
{
    auto identity = platform::x11::createX11ScreenIdentity();
    Edid edids;
    edids.set(QStringLiteral("DUMMY0"), edid(1));
    edids.set(QStringLiteral("DUMMY1"), edid(2));
    auto first = identity->describe(QStringLiteral("DUMMY0"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->edid, edid(1));
    EXPECT_FALSE(first->edidSharedWithAnotherOutput);
    EXPECT_EQ(platform::displayUuid(*first),
        platform::displayUuid({ QStringLiteral("elsewhere"), edid(1), false }));

    // Two identical monitors: the same EDID bytes on both outputs.
    edids.set(QStringLiteral("DUMMY1"), edid(1));
    first = identity->describe(QStringLiteral("DUMMY0"));
    const auto second = identity->describe(QStringLiteral("DUMMY1"));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->edidSharedWithAnotherOutput);
    EXPECT_NE(platform::displayUuid(*first), platform::displayUuid(*second));
}

// Where the server has each screen now, whatever Qt's screens still say
// after a mode switch.
TEST(ScreenIdentity, ThePlaceOfAScreenIsTheServersAfterAModeSwitch)
{
    auto identity = platform::x11::createX11ScreenIdentity();
    ArrangementBack back;
    runTool(QStringLiteral("xrandr"), kFirstArrangement);
    // Read at most once a tenth of a second.
    const auto placeBecomes = [&](const char* output, std::optional<QRect> place) {
        return waitUntil([&] { return identity->place(QLatin1String(output)) == place; });
    };
    EXPECT_TRUE(placeBecomes("DUMMY1", QRect(1400, 0, 1920, 1080)));
    runTool(QStringLiteral("xrandr"),
        { "--output", "DUMMY0", "--mode", "1280x1024", "--output", "DUMMY1", "--pos", "1280x0" });
    EXPECT_TRUE(placeBecomes("DUMMY0", QRect(0, 0, 1280, 1024)));
    EXPECT_TRUE(placeBecomes("DUMMY1", QRect(1280, 0, 1920, 1080)));
    runTool(QStringLiteral("xrandr"), { "--output", "DUMMY1", "--off" });
    EXPECT_TRUE(placeBecomes("DUMMY1", std::nullopt)) << "switched off";
    EXPECT_FALSE(identity->place(QStringLiteral("DUMMY9")));
}

// The second screen switched off and on: its bar goes and comes back with
// it, and a window maximised on the first screen keeps its size throughout.
TEST(DockOnTwoScreens, EachScreenHasABarAndTheSecondFollowsItsOutput)
{
    const QString dock = QStringLiteral("orbitShelf dock"),
                  strip = QStringLiteral("orbitShelf auto-show strip");
    DockRun run;
    ASSERT_GT(run.start(), 0);
    // Each screen's dock window stands along its own bottom edge (the
    // second reaches 30 below the primary's), each with a strip.
    const std::vector<QRect> both = { QRect(0, 550, 1400, 500), QRect(1400, 580, 1920, 500) };
    ASSERT_TRUE(waitUntil([&] { return framesOf(dock) == both; }, std::chrono::seconds(10)))
        << run.log().toStdString();
    EXPECT_TRUE(waitUntil([&] { return framesOf(strip).size() == 2; }));
    EXPECT_EQ(framesOf(strip).back(), QRect(1400, 1070, 1920, 10));

    // A window maximised on the first screen, which stays: it ends above
    // the bar, whose reserve counts from the root's bottom, 30 rows below
    // the first screen's while the second is on, and at it while it is off.
    Clients clients;
    const QString window = clients.xterm(QStringLiteral("MAXIMISED")).id;
    ASSERT_FALSE(window.isEmpty());
    runTool(QStringLiteral("wmctrl"), { "-r", "MAXIMISED", "-b", "add,maximized_vert,maximized_horz" });
    QRect maximised;
    ASSERT_TRUE(waitUntil([&] {
        maximised = windowGeometry(window);
        return maximised.width() == 1400 && maximised.bottom() < 1000;
    })) << text(maximised).toStdString();
    // Read every 0.2 s from each switch until a second after the bars were
    // rebuilt for it: any other size is the window manager fitting it to a
    // reserve that no longer holds the bar's rows. It hears of the root's
    // new size as the bar does, and fits the window to the old reserve for
    // the few milliseconds until the new one reaches it (two notices, the
    // same size again after them): the first read is 0.2 s on.
    QStringList resized;
    QElapsedTimer clock;
    const auto keptSizeUntil = [&](const std::function<bool()>& rebuilt) {
        clock.start();
        std::optional<qint64> done;
        while (!done || clock.elapsed() < *done + 1000) {
            QThread::msleep(200);
            if (const QRect now = windowGeometry(window); now != maximised)
                resized << QStringLiteral("%1 ms: %2").arg(clock.elapsed()).arg(text(now));
            if (!done && (rebuilt() || clock.elapsed() > 10000))
                done = clock.elapsed();
        }
        return clock.elapsed() < 11500;
    };

    // The bars are rebuilt six seconds after the last change of the screens.
    runTool(QStringLiteral("xrandr"), { "--output", "DUMMY1", "--off" });
    EXPECT_TRUE(keptSizeUntil([&] {
        return framesOf(dock) == std::vector<QRect> { both.front() } && framesOf(strip).size() == 1;
    })) << run.log().toStdString();
    EXPECT_TRUE(resized.isEmpty()) << "switched off, the window at " << text(maximised).toStdString()
                                   << " was resized: " << resized.join(QStringLiteral("; ")).toStdString();
    resized.clear();

    runTool(QStringLiteral("xrandr"), { "--output", "DUMMY1", "--mode", "1920x1080", "--pos", "1400x0" });
    EXPECT_TRUE(keptSizeUntil([&] { return framesOf(dock) == both && framesOf(strip).size() == 2; }))
        << run.log().toStdString();
    EXPECT_TRUE(resized.isEmpty()) << "switched on, the window at " << text(maximised).toStdString()
                                   << " was resized: " << resized.join(QStringLiteral("; ")).toStdString();
}

using WindowManager = XvfbSession::WindowManager;

namespace {

// The name of the window managers the two-screen tests run under.
std::string managerName(WindowManager manager)
{
    return manager == WindowManager::openbox ? "openbox" : "xfwm4";
}

} // namespace

// Two screens under `manager`: the program's own desktop for openbox, a
// second Xorg of the same set-up for another, for as long as it lives.
class TwoScreenDesktop final {
public:
    explicit TwoScreenDesktop(WindowManager manager, XvfbSession::Outputs outputs = XvfbSession::Outputs::two)
        : m_display(qgetenv("DISPLAY"))
    {
        if (manager != WindowManager::openbox)
            m_session = XvfbSession::start(outputs, manager);
        m_failed = manager != WindowManager::openbox && !m_session;
    }
    ~TwoScreenDesktop()
    {
        m_session.reset();
        qputenv("DISPLAY", m_display);
    }
    TwoScreenDesktop(const TwoScreenDesktop&) = delete;
    TwoScreenDesktop& operator=(const TwoScreenDesktop&) = delete;
    bool failed() const { return m_failed; }

private:
    QByteArray m_display;
    std::unique_ptr<XvfbSession> m_session;
    bool m_failed = false;
};

// Debian's tint2 in its stock configuration (a panel along each screen's
// bottom), in a home of the test's own, for as long as it lives.
class Panel final {
public:
    Panel()
    {
        m_pid = spawn(QStringLiteral("env"),
            { QStringLiteral("HOME=") + m_home.path(),
                QStringLiteral("XDG_CONFIG_HOME=") + m_home.path() + "/.config",
                QStringLiteral("XDG_CACHE_HOME=") + m_home.path() + "/.cache", QStringLiteral("tint2") });
    }
    ~Panel() { terminate(m_pid); }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

private:
    QTemporaryDir m_home;
    qint64 m_pid = 0;
};

class ScreensChange : public ::testing::TestWithParam<WindowManager> { };

namespace {

// The first screen widened again (the second moves right) under a window
// maximised on it, from the first screen's mode lowered with the second's
// bar on its left edge: where that bar stood is now the middle of the
// first screen, and the window there takes every click, one every 0.5 s
// from the program's notice of the change until the bars stand on the new
// arrangement and a second after. No window of the bar takes the pointer
// there meanwhile, and none shows there until the bars are rebuilt.
void clicksWhereTheSecondsBarStoodReachTheWindowThere(const DockRun& run, const QString& second)
{
    const std::vector<LoggedBarItem> bar = barOfScreen(run.log(), second);
    ASSERT_FALSE(bar.empty()) << run.log().toStdString();
    const QPoint there = bar.front().rect.center();
    ASSERT_TRUE(QRect(1280, 0, 1400 - 1280, 1024).contains(there)) << text(bar.front().rect).toStdString();
    Clients clients;
    const PressProbe probe(clients);
    ASSERT_FALSE(probe.id.isEmpty());
    xdotool({ "windowmove", probe.id, "100", "100" });
    runTool(QStringLiteral("wmctrl"), { "-r", "PROBE", "-b", "add,maximized_vert,maximized_horz" });
    ASSERT_TRUE(waitUntil([&] { return windowGeometry(probe.id).right() >= 1270; }))
        << text(windowGeometry(probe.id)).toStdString();
    movePointer(QPoint(700, 300));

    const qsizetype widened = run.log().size();
    runTool(QStringLiteral("xrandr"), kFirstArrangement);
    QElapsedTimer clock;
    clock.start();
    // From the program's notice of the change, once the window manager
    // maximised the window again over the wider screen and the window has
    // drawn its plain background there (the part the widening uncovered
    // shows black until then).
    ASSERT_TRUE(waitUntil([&] {
        if (!run.log().mid(widened).contains(QLatin1String("the screens are changing"))
            || !windowGeometry(probe.id).contains(there))
            return false;
        const std::vector<QColor> colours = screenColours({ there, there - QPoint(200, 0) });
        return colours[0] == QColor(Qt::white) && colours[1] == QColor(Qt::white);
    })) << text(windowGeometry(probe.id)).toStdString()
        << run.log().mid(widened).toStdString();
    const auto barsStand = [&] {
        const QString log = run.log().mid(widened);
        return log.contains(QLatin1String("dock window for")) && log.contains(QLatin1String("bar rows of "))
            && visibleWindowsNamed(QStringLiteral("orbitShelf dock, leaving")).isEmpty();
    };
    // A press the window has not written within 0.3 s is only slow (the
    // machine busy with the change); one that never comes went elsewhere.
    // Where the pointer stood over then is kept for the message.
    QStringList clicks, slow, shown;
    std::optional<qint64> stood;
    const int pressesBefore = probe.presses();
    for (qint64 next = clock.elapsed(); !stood || clock.elapsed() < *stood + 1000; next += 500) {
        if (clock.elapsed() > 20000)
            break;
        waitUntil([&] { return clock.elapsed() >= next; }, std::chrono::seconds(1));
        const qint64 at = clock.elapsed();
        fakeClick(there);
        clicks << QString::number(at);
        const auto pressed = qsizetype(pressesBefore) + clicks.size();
        if (!waitUntil([&] { return probe.presses() >= pressed; }, std::chrono::milliseconds(300)))
            slow << QStringLiteral("%1 ms (over %2)")
                        .arg(at)
                        .arg(xdotool({ "getmouselocation", "--shell" }).simplified());
        // The window's plain background, as it shows it 200 pixels left
        // once it stands drawn: just after the change the screen is drawn
        // anew, and that point shows the window unfinished too.
        const std::vector<QColor> colours = screenColours({ there, there - QPoint(200, 0) });
        if (colours[1] == QColor(Qt::white) && colours[0] != colours[1])
            shown << QStringLiteral("%1 ms: %2 where %3 should be")
                         .arg(at)
                         .arg(colours[0].name(), colours[1].name());
        for (const QString& id : visibleWindowsNamed(kDock)) {
            const QPoint inside = there - windowGeometry(id).topLeft();
            if (boundingShape(id.toUInt()).value_or(QRegion()).contains(inside)
                || inputShape(id.toUInt()).value_or(QRegion()).contains(inside))
                shown << QStringLiteral("%1 ms: %2 at %3").arg(at).arg(id, text(windowGeometry(id)));
        }
        if (!stood && barsStand())
            stood = clock.elapsed();
    }
    waitUntil([&] { return probe.presses() >= pressesBefore + clicks.size(); }, std::chrono::seconds(3));
    const qsizetype lost = pressesBefore + clicks.size() - probe.presses();
    std::cout << "clicks at " << there.x() << "," << there.y()
              << " after the first screen widened, ms: " << clicks.join(u' ').toStdString() << "; "
              << clicks.size() - lost << " of " << clicks.size() << " reached the window there"
              << (slow.isEmpty() ? QString()
                                 : QStringLiteral(", later than 0.3 s: ") + slow.join(QStringLiteral("; ")))
                     .toStdString()
              << "; the bars stood "
              << (stood ? QString::number(*stood) : QStringLiteral("never")).toStdString() << " ms after"
              << (compositorRuns() ? ", composited" : "") << std::endl;
    EXPECT_TRUE(stood) << run.log().mid(widened).toStdString();
    EXPECT_TRUE(lost <= 0 && shown.isEmpty())
        << lost << " presses lost; not there after 0.3 s: " << slow.join(QStringLiteral("; ")).toStdString()
        << "; a bar there: " << shown.join(QStringLiteral("; ")).toStdString() << "\n"
        << run.log().mid(widened).toStdString();
}

} // namespace

// However the screens change while the program runs, once the change has
// settled every screen's bar is what a fresh start on the new arrangement
// shows: its window, its reserve, its shapes, the bar drawn in it and its
// auto-show strip; a later notice that changes nothing (a panel coming and going) leaves it so. A change
// moves the other screen's bar, gives it a new place in dock space (measured up from the primary screen's
// bottom) or a new size; a bar on a side edge follows as one at the bottom does.
TEST_P(ScreensChange, EachBarIsWhatAFreshStartShows)
{
    const WindowManager manager = GetParam();
    TwoScreenDesktop desktop(manager);
    ASSERT_FALSE(desktop.failed()) << XvfbSession::lastError().toStdString();
    struct Change {
        const char* name;
        std::vector<QStringList> xrandr; // run one after the other
        bool secondOnTheLeft = false;
        // Under openbox only: each row takes 20 s, and these take the
        // paths of the others under xfwm4.
        bool openboxOnly = false;
    };
    const QStringList firstLowered { "--output", "DUMMY0", "--mode", "1280x1024", "--output", "DUMMY1",
        "--pos", "1280x0" };
    const std::vector<Change> changes {
        { "the first screen's mode lowered, the second moves left", { firstLowered } },
        { "the second moved right", { { "--output", "DUMMY1", "--pos", "1440x0" } } },
        { "the arrangement swapped",
            { { "--output", "DUMMY1", "--pos", "0x0", "--output", "DUMMY0", "--pos", "1920x0" } }, false,
            true },
        { "the second's own mode changed", { { "--output", "DUMMY1", "--mode", "1680x1050" } }, false, true },
        { "the primary changed", { { "--output", "DUMMY1", "--primary" } }, false, true },
        { "the second switched off and on",
            { { "--output", "DUMMY1", "--off" },
                { "--output", "DUMMY1", "--mode", "1920x1080", "--pos", "1400x0" } },
            false, true },
        { "the second's bar on the left, the first's mode lowered", { firstLowered }, true },
    };
    const QString first = screenKeyOfOutput(QStringLiteral("DUMMY0"));
    const QString second = screenKeyOfOutput(QStringLiteral("DUMMY1"));
    for (const Change& change : changes) {
        if (change.openboxOnly && manager != WindowManager::openbox)
            continue;
        SCOPED_TRACE(QStringLiteral("%1 under %2")
                         .arg(QLatin1String(change.name), QString::fromStdString(managerName(manager)))
                         .toStdString());
        ArrangementBack back;
        runTool(QStringLiteral("xrandr"), kFirstArrangement);
        movePointer(QPoint(700, 300)); // over no bar on any arrangement
        // Under openbox a compositor draws the row with the side bar, as
        // xfwm4's own does under xfwm4.
        std::unique_ptr<Picom> picom;
        if (change.secondOnTheLeft && manager == WindowManager::openbox) {
            picom = Picom::start();
            ASSERT_TRUE(picom) << Picom::lastError().toStdString();
        }
        DockRun run;
        QElapsedTimer clock;
        // Both screens' bars logged since `from`, and `more`.
        const auto barsSince = [&run, first, second](qsizetype from, std::function<bool()> more = {}) {
            return [&run, first, second, from, more] {
                const QString log = run.log().mid(from);
                return log.contains(QStringLiteral("bar rows of ") + first)
                    && log.contains(QStringLiteral("bar rows of ") + second) && (!more || more());
            };
        };
        // A rebuild logged since `from`: the main bar is made anew; a bar
        // whose screen stayed as it was stays, and logs nothing new.
        const auto rebuiltSince = [&run](qsizetype from) {
            return [&run, from] {
                const QString log = run.log().mid(from);
                return log.contains(QLatin1String("dock window for"))
                    && log.contains(QLatin1String("bar rows of "));
            };
        };
        // Chooses `keys` in the "Dock Position" submenu of the bar of
        // `screenID`, as a user does; where the log goes on from, or nothing.
        const auto choosePosition
            = [&](const QString& screenID, const QStringList& keys) -> std::optional<qsizetype> {
            const std::vector<LoggedBarItem> bar = barOfScreen(run.log(), screenID);
            const auto main = std::find_if(bar.begin(), bar.end(),
                [](const LoggedBarItem& item) { return item.kind == LoggedBarItem::mainButton; });
            if (main == bar.end())
                return std::nullopt;
            const std::optional<QRect> position
                = clickForMenu(run, main->rect.center(), 3, kSettingsMenuLine, int(kSettingsMenu.size()))
                      .place(QStringLiteral("Dock Position"));
            const qsizetype chosen = run.log().size();
            if (!position || !chooseInSubmenu(run, *position, keys))
                return std::nullopt;
            return chosen;
        };
        ASSERT_GT(run.start(), 0);
        clock.start();
        ASSERT_TRUE(settledBars(barsSince(0), clock))
            << shownBars().describe().toStdString() << run.log().toStdString();

        if (change.secondOnTheLeft) {
            // "Left" is the submenu's first entry.
            const std::optional<qsizetype> chosen = choosePosition(second, { "Down", "Return" });
            ASSERT_TRUE(chosen) << run.log().toStdString();
            const auto secondOnItsLeftEdge = [] {
                const std::vector<QRect> docks = framesOf(kDock);
                return docks.size() == 2 && docks.back() == QRect(1380, 0, 500, 1080);
            };
            ASSERT_TRUE(settledBars(barsSince(*chosen, secondOnItsLeftEdge), clock))
                << shownBars().describe().toStdString() << run.log().toStdString();
        }

        const qsizetype changed = run.log().size();
        for (const QStringList& arguments : change.xrandr)
            runTool(QStringLiteral("xrandr"), arguments);
        clock.restart();
        const std::optional<SettledBars> after = settledBars(rebuiltSince(changed), clock);
        ASSERT_TRUE(after) << shownBars().describe().toStdString() << run.log().toStdString();
        std::cout << change.name << ": settled " << after->reachedMs << " ms after the change" << std::endl;

        // A later notice that changes nothing: a panel that starts and
        // quits again before the bars would be rebuilt for it, 6 s after it
        // started. The screens are then as the bars stand on them: nothing
        // is made anew, and the bars stay as they are. The rows run under
        // openbox alone skip it (8 s a row): theirs would go the way of the
        // other rows'.
        const qsizetype rebuilt = run.log().size();
        if (!change.openboxOnly) {
            {
                Panel panel;
                ASSERT_TRUE(waitUntil([&] {
                    return run.log().mid(rebuilt).contains(QLatin1String("free part"));
                })) << run.log().mid(rebuilt).toStdString();
            }
            const std::optional<SettledBars> later = settledBars(
                [&] { return run.log().mid(rebuilt).contains(QLatin1String("nothing is rebuilt")); }, clock);
            ASSERT_TRUE(later) << shownBars().describe().toStdString()
                               << run.log().mid(rebuilt).toStdString();
            EXPECT_FALSE(run.log().mid(rebuilt).contains(QLatin1String("dock window for")))
                << run.log().mid(rebuilt).toStdString();
            EXPECT_TRUE(later->bars == after->bars)
                << "after the change:\n"
                << after->bars.describe().toStdString() << "\nafter a later notice:\n"
                << later->bars.describe().toStdString();
        }

        run.stop();
        const qsizetype restarted = run.log().size();
        ASSERT_GT(run.start(), 0);
        const std::optional<SettledBars> fresh = settledBars(barsSince(restarted), clock);
        ASSERT_TRUE(fresh) << shownBars().describe().toStdString() << run.log().toStdString();
        EXPECT_TRUE(after->bars == fresh->bars)
            << "after the change:\n"
            << after->bars.describe().toStdString() << "\na fresh start:\n"
            << fresh->bars.describe().toStdString() << "\nthe log after the change:\n"
            << run.log().mid(changed, rebuilt - changed).toStdString();

        if (change.secondOnTheLeft)
            clicksWhereTheSecondsBarStoodReachTheWindowThere(run, second);
    }
}

INSTANTIATE_TEST_SUITE_P(UnderEachWindowManager, ScreensChange,
    ::testing::Values(WindowManager::openbox, WindowManager::xfwm4),
    [](const ::testing::TestParamInfo<WindowManager>& info) { return managerName(info.param); });

namespace {

// The screens the server shows, by name, as xrandr lists them.
std::map<QString, QRect> monitorsShown()
{
    static const QRegularExpression line(
        QStringLiteral(R"(^\s*\d+: \S+ (\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+)\s+(\S+))"),
        QRegularExpression::MultilineOption);
    std::map<QString, QRect> monitors;
    for (auto it = line.globalMatch(runTool(QStringLiteral("xrandr"), { "--listmonitors" })); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        monitors[m.captured(5)] = QRect(
            m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    }
    return monitors;
}

// A bar as the server has it: its window, its reserve and the part drawn,
// root coordinates. Read without pixels: many times a second.
struct StandingBar {
    QRect window;
    std::vector<int> strut; // _NET_WM_STRUT_PARTIAL
    QRect bar;

    bool operator==(const StandingBar&) const = default;
};

std::vector<StandingBar> standingBars()
{
    std::vector<StandingBar> bars;
    for (const QString& id : visibleWindowsNamed(kDock)) {
        StandingBar bar;
        bar.window = windowGeometry(id);
        bar.strut = cardinals(property(id, QStringLiteral("_NET_WM_STRUT_PARTIAL")));
        bar.bar
            = boundingShape(id.toUInt()).value_or(QRegion()).boundingRect().translated(bar.window.topLeft());
        bars.push_back(bar);
    }
    std::sort(bars.begin(), bars.end(), [](const StandingBar& a, const StandingBar& b) {
        return std::pair(a.window.x(), a.window.y()) < std::pair(b.window.x(), b.window.y());
    });
    return bars;
}

QString describe(const std::vector<StandingBar>& bars)
{
    QStringList lines;
    for (const StandingBar& bar : bars) {
        QStringList strut;
        for (int n : bar.strut)
            strut << QString::number(n);
        lines << QStringLiteral("window %1, bar %2, strut %3")
                     .arg(text(bar.window), text(bar.bar), strut.join(u','));
    }
    return lines.isEmpty() ? QStringLiteral("no bar") : lines.join(QStringLiteral("; "));
}

// The screens shown without a bar whole along their bottom that reserves
// its rows: the part drawn inside the screen, its last row within a few of
// the screen's, and a reserve of those rows counted from the root's bottom
// over the bar's span. Empty when every screen has one.
QStringList screensWithoutAWholeBar(
    const std::vector<StandingBar>& bars, const std::map<QString, QRect>& screens)
{
    int rootHeight = 0;
    for (const auto& [name, place] : screens)
        rootHeight = std::max(rootHeight, place.bottom() + 1);
    QStringList without;
    for (const auto& [name, place] : screens) {
        const bool has = std::any_of(bars.begin(), bars.end(), [&](const StandingBar& bar) {
            return !bar.bar.isEmpty() && place.contains(bar.bar) && bar.bar.bottom() >= place.bottom() - 4
                && bar.strut.size() == 12 && bar.strut[3] == rootHeight - bar.bar.top()
                && bar.strut[10] == bar.bar.left() && bar.strut[11] == bar.bar.right();
        });
        if (!has)
            without << QStringLiteral("%1 at %2").arg(name, text(place));
    }
    return without;
}

} // namespace

class OwnScreenSwitched : public ::testing::TestWithParam<WindowManager> { };

// A laptop's lid closed and opened with a monitor beside it: the bar's own
// screen (the primary, the one carrying the main bar) switched off, the
// monitor moving to the origin, and on again with the monitor back beside
// it. From a second after each change every screen shown has a bar whole
// at its bottom reserving its rows, the bars are already what they stay
// (the rebuild after the burst finds nothing to change), and a window
// maximised on the monitor keeps its size. Switched off, the bars are
// what a fresh start shows; back on, they and the window are as before.
TEST_P(OwnScreenSwitched, EveryScreenHasItsWholeBarWithinASecondAndTheMonitorsWindowKeepsItsSize)
{
    const WindowManager manager = GetParam();
    TwoScreenDesktop desktop(manager);
    ASSERT_FALSE(desktop.failed()) << XvfbSession::lastError().toStdString();
    ArrangementBack back;
    runTool(QStringLiteral("xrandr"), kFirstArrangement);
    movePointer(QPoint(700, 300));
    DockRun run;
    ASSERT_GT(run.start(), 0);
    std::map<QString, QRect> screens = monitorsShown();
    ASSERT_EQ(screens.size(), 2u);
    // The bars once two readings half a second apart agree, each screen's
    // whole; nothing when they do not stand so in time.
    const auto barsStandingStill = [&screens] {
        std::vector<StandingBar> bars;
        const bool still = waitUntil(
            [&] {
                const std::vector<StandingBar> now = standingBars();
                if (now != bars || now.size() != screens.size()
                    || !screensWithoutAWholeBar(now, screens).isEmpty()) {
                    bars = now;
                    return false;
                }
                return true;
            },
            std::chrono::seconds(15), std::chrono::milliseconds(500));
        return still ? std::optional(bars) : std::nullopt;
    };
    ASSERT_TRUE(barsStandingStill()) << describe(standingBars()).toStdString() << run.log().toStdString();

    // A window maximised on the monitor, and the size one has on the laptop.
    Clients clients;
    const QString window = clients.xterm(QStringLiteral("MAXIMISED")).id;
    ASSERT_FALSE(window.isEmpty());
    const auto maximiseAt = [&](QPoint at, int width) {
        runTool(
            QStringLiteral("wmctrl"), { "-r", "MAXIMISED", "-b", "remove,maximized_vert,maximized_horz" });
        xdotool({ "windowmove", window, QString::number(at.x()), QString::number(at.y()) });
        // On the screen of `at` (the laptop's ends at 1400) before it is
        // maximised, so that the window manager maximises it there.
        waitUntil([&] { return (windowGeometry(window).left() >= 1400) == (at.x() >= 1400); });
        runTool(QStringLiteral("wmctrl"), { "-r", "MAXIMISED", "-b", "add,maximized_vert,maximized_horz" });
        QRect maximised;
        waitUntil([&] {
            const QRect now = windowGeometry(window);
            if (now.width() != width || now != maximised) {
                maximised = now;
                return false;
            }
            return true;
        });
        return maximised;
    };
    const QRect onTheLaptop = maximiseAt(QPoint(100, 100), 1400);
    ASSERT_EQ(onTheLaptop.width(), 1400) << text(onTheLaptop).toStdString();
    const QRect onTheMonitor = maximiseAt(QPoint(1500, 100), 1920);
    ASSERT_EQ(onTheMonitor.width(), 1920) << text(onTheMonitor).toStdString();
    ASSERT_EQ(onTheMonitor.left(), 1400) << text(onTheMonitor).toStdString();
    // With the window's button on them.
    const std::optional<std::vector<StandingBar>> before = barsStandingStill();
    ASSERT_TRUE(before) << describe(standingBars()).toStdString();

    // Read every 0.1 s from the change until a second after the look at
    // the burst's end, which finds the bars standing on the new screens;
    // from 1 s on, every reading counts.
    const auto followChange = [&](const QStringList& xrandr, const QString& name) {
        const qsizetype from = run.log().size();
        runTool(QStringLiteral("xrandr"), xrandr);
        QElapsedTimer clock;
        clock.start();
        QStringList faults, early;
        std::vector<std::pair<qint64, std::vector<StandingBar>>> readings;
        std::optional<qint64> settled;
        waitUntil(
            [&] {
                if (settled && clock.elapsed() >= *settled + 1000)
                    return true;
                const qint64 at = clock.elapsed();
                const std::vector<StandingBar> bars = standingBars();
                const std::map<QString, QRect> shown = monitorsShown();
                const QRect maximised = windowGeometry(window);
                if (at < 1000) {
                    // The window manager hears of the new screens as the bar
                    // does, and can fit the window to the bars' old reserves
                    // for the moment until their new ones reach it: told, not
                    // counted.
                    if (early.isEmpty() || !early.back().endsWith(text(maximised)))
                        early << QStringLiteral("%1 ms: %2").arg(at).arg(text(maximised));
                    return false;
                }
                readings.emplace_back(at, bars);
                if (const QStringList without = screensWithoutAWholeBar(bars, shown); !without.isEmpty())
                    faults << QStringLiteral("%1 ms: no whole bar on %2: %3")
                                  .arg(at)
                                  .arg(without.join(QStringLiteral(", ")), describe(bars));
                // On the monitor wherever it stands, or where the window
                // manager took it to the laptop's screen, as maximised there.
                const QRect monitor
                    = shown.count(QStringLiteral("DUMMY1")) ? shown.at(QStringLiteral("DUMMY1")) : QRect();
                if (maximised != onTheMonitor.translated(monitor.topLeft() - QPoint(1400, 0))
                    && maximised != onTheLaptop)
                    faults << QStringLiteral("%1 ms: the window at %2").arg(at).arg(text(maximised));
                // The look at the burst's end: the bars stood on the screens
                // by then, and it rebuilds nothing.
                if (!settled && run.log().mid(from).contains(QLatin1String("nothing is rebuilt")))
                    settled = at;
                return false;
            },
            std::chrono::seconds(20), std::chrono::milliseconds(100));
        std::cout
            << name.toStdString() << ": " << readings.size() << " readings from 1 s to "
            << (settled ? QString::number(*settled + 1000) : QStringLiteral("never settled")).toStdString()
            << " ms; the window in the first second: " << early.join(QStringLiteral(", ")).toStdString()
            << std::endl;
        EXPECT_TRUE(settled) << name.toStdString() << run.log().mid(from).toStdString();
        EXPECT_FALSE(run.log().mid(from).contains(QLatin1String("the bars are rebuilt on")))
            << name.toStdString() << run.log().mid(from).toStdString();
        for (const auto& [at, bars] : readings)
            if (bars != readings.back().second)
                faults << QStringLiteral("%1 ms: %2, later %3")
                              .arg(at)
                              .arg(describe(bars), describe(readings.back().second));
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n"
                                      << faults.join(u'\n').toStdString() << "\n"
                                      << run.log().mid(from).toStdString();
        return readings.empty() ? std::vector<StandingBar>() : readings.back().second;
    };

    const std::vector<StandingBar> off
        = followChange({ "--output", "DUMMY0", "--off" }, QStringLiteral("the laptop's screen switched off"));
    screens = monitorsShown();
    ASSERT_EQ(screens.size(), 1u);
    // The same as a fresh start on the monitor alone.
    run.stop();
    ASSERT_GT(run.start(), 0);
    const std::optional<std::vector<StandingBar>> fresh = barsStandingStill();
    ASSERT_TRUE(fresh) << describe(standingBars()).toStdString();
    EXPECT_EQ(describe(off).toStdString(), describe(*fresh).toStdString())
        << "switched off, and a fresh start";
    const QRect alone = onTheMonitor.translated(screens.begin()->second.topLeft() - QPoint(1400, 0));
    EXPECT_TRUE(waitUntil([&] { return windowGeometry(window) == alone; }))
        << text(windowGeometry(window)).toStdString() << " after a fresh start, not "
        << text(alone).toStdString();

    const std::vector<StandingBar> on
        = followChange(kFirstArrangement, QStringLiteral("the laptop's screen switched on again"));
    EXPECT_EQ(describe(on).toStdString(), describe(*before).toStdString())
        << "back on, and before the change";
    // Where the window manager left the window on the laptop's screen, back
    // on the monitor as the user takes it there: as maximised as before.
    if (windowGeometry(window) != onTheMonitor) {
        EXPECT_EQ(maximiseAt(QPoint(1500, 100), 1920), onTheMonitor);
    }
}

INSTANTIATE_TEST_SUITE_P(UnderEachWindowManager, OwnScreenSwitched,
    ::testing::Values(WindowManager::openbox, WindowManager::xfwm4),
    [](const ::testing::TestParamInfo<WindowManager>& info) { return managerName(info.param); });

// A scale per screen, set as a user sets it: Xft.dpi for every screen, or
// QT_SCREEN_SCALE_FACTORS naming each output's.
struct ScreenScales {
    const char* name;
    int dpi; // 0: the resources' own
    const char* factors; // QT_SCREEN_SCALE_FACTORS, empty for none
    qreal first, second; // DUMMY0's and DUMMY1's
    // The program's first start (its onboarding window shows), and
    // Settings opened from the second screen's bar.
    bool firstStart = false, settingsFromSecond = false;
};

// Where each screen's bar, reserve and strip stand against that screen
// (the server's pixels, left to right) at its scale; empty when all is as
// scale 1 shows it, times the scale.
QStringList offTheirScreens(
    const ShownBars& shown, const std::vector<QRect>& screens, const ScreenScales& scales)
{
    constexpr int barRows = 52; // at scale 1
    const int rootBottom = 1080;
    QStringList wrong;
    if (shown.docks.size() != screens.size() || shown.strips.size() != screens.size())
        return { QStringLiteral("%1 docks and %2 strips").arg(shown.docks.size()).arg(shown.strips.size()) };
    for (size_t i = 0; i < screens.size(); ++i) {
        const QRect& screen = screens[i];
        const qreal scale = i == 0 ? scales.first : scales.second;
        const int rows = int(std::lround(barRows * scale));
        const ShownDock& dock = shown.docks[i];
        const QString which = QStringLiteral("screen %1 (%2): ").arg(i).arg(text(screen));
        if (!screen.contains(dock.geometry))
            wrong << which + QStringLiteral("its dock window at ") + text(dock.geometry);
        // The bar drawn in its reserved rows, at its screen's bottom.
        const QRect bar = dock.bounding.boundingRect().translated(dock.geometry.topLeft());
        const int barTop = screen.bottom() + 1 - rows;
        if (!screen.contains(bar) || bar.top() < barTop || bar.top() > barTop + int(4 * scale))
            wrong << which + QStringLiteral("its bar drawn at ") + text(bar);
        std::vector<int> strut;
        for (const QString& n : dock.strut.split(QLatin1Char(','), Qt::SkipEmptyParts))
            strut.push_back(n.trimmed().toInt());
        // A screen shorter than the root reserves the rows below it too;
        // the columns are the bar's.
        const int reserve = rootBottom - screen.bottom() - 1 + rows;
        if (strut.size() != 12 || strut[3] != reserve || std::abs(strut[10] - bar.left()) > 1
            || std::abs(strut[11] - bar.right()) > 1)
            wrong << which
                    + QStringLiteral("its reserve %1, want bottom %2 over columns %3-%4")
                          .arg(dock.strut)
                          .arg(reserve)
                          .arg(bar.left())
                          .arg(bar.right());
        // At scale 1 a strip may stop two columns short of its screen's end;
        // scaled, a column more for the rounding.
        const QRect& strip = shown.strips[i];
        if (!screen.contains(strip) || strip.bottom() != screen.bottom() || strip.left() != screen.left()
            || strip.width() < screen.width() - int(std::ceil(2 * scale)) - 1)
            wrong << which + QStringLiteral("its auto-show strip at ") + text(strip);
    }
    return wrong;
}

// Each bar's window, reserve and drawn bar, and the strips, on one line.
QString figures(const ShownBars& shown)
{
    QStringList docks;
    for (const ShownDock& dock : shown.docks)
        docks << QStringLiteral("window %1, strut %2, bar drawn at %3")
                     .arg(text(dock.geometry), dock.strut,
                         text(dock.bounding.boundingRect().translated(dock.geometry.topLeft())));
    QStringList strips;
    for (const QRect& strip : shown.strips)
        strips << text(strip);
    return docks.join(QStringLiteral("; ")) + QStringLiteral("; strips ") + strips.join(QStringLiteral(", "));
}

void PrintTo(const ScreenScales& scales, std::ostream* out)
{
    *out << scales.name;
}

class ScaledScreens : public ::testing::TestWithParam<ScreenScales> { };

// At the scales a user sets, each screen's bar, reserve and auto-show strip
// stand on that screen, and the tool hub opens whole on the primary one;
// once the first screen's mode is lowered (the second moves left), the bars
// are where they are on the new arrangement, as a fresh start there shows
// them.
TEST_P(ScaledScreens, EachBarStandsOnItsScreenBeforeAndAfterAModeChange)
{
    const ScreenScales scales = GetParam();
    std::optional<DesktopDpi> dpi;
    if (scales.dpi)
        dpi.emplace(scales.dpi);
    ArrangementBack back;
    runTool(QStringLiteral("xrandr"), kFirstArrangement);
    movePointer(QPoint(700, 300));
    const QString first = screenKeyOfOutput(QStringLiteral("DUMMY0"));
    const QString second = screenKeyOfOutput(QStringLiteral("DUMMY1"));
    const std::unique_ptr<DockRun> made
        = scales.firstStart ? std::make_unique<DockRun>(DockRun::FirstRun {}) : std::make_unique<DockRun>();
    DockRun& run = *made;
    if (*scales.factors)
        run.setEnvironment(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QLatin1String(scales.factors));
    const auto barsSince = [&](qsizetype from) {
        return [&run, first, second, from] {
            const QString log = run.log().mid(from);
            return log.contains(QStringLiteral("bar rows of ") + first)
                && log.contains(QStringLiteral("bar rows of ") + second);
        };
    };
    const auto describe
        = [](const QStringList& wrong) { return wrong.join(QLatin1Char('\n')).toStdString(); };
    QElapsedTimer clock;
    ASSERT_GT(run.start(), 0);
    clock.start();
    const std::optional<SettledBars> started = settledBars(barsSince(0), clock);
    ASSERT_TRUE(started) << shownBars().describe().toStdString() << run.log().toStdString();
    const std::vector<QRect> before { QRect(0, 0, 1400, 1050), QRect(1400, 0, 1920, 1080) };
    EXPECT_EQ(describe(offTheirScreens(started->bars, before, scales)), "") << "at the start";
    std::cout << "at the start: " << figures(started->bars).toStdString() << std::endl;
    // Where each screen's bar is drawn: a window kept clear of it ends above.
    const auto barOn = [&](size_t i) {
        const ShownDock& dock = started->bars.docks[i];
        return dock.bounding.boundingRect().translated(dock.geometry.topLeft());
    };

    if (scales.firstStart) {
        // At 2 the primary screen is 700 by 525 of Qt's pixels, the
        // onboarding window 800 by 670: fitted to the screen above its bar,
        // title bar and all, and its page scrolled down as a user does,
        // Step 4 takes the click that closes it.
        SCOPED_TRACE("the onboarding window at the first start");
        const QString id = waitForWindow(QStringLiteral("Onboarding Window"));
        ASSERT_FALSE(id.isEmpty()) << run.log().toStdString();
        QRect frame;
        EXPECT_TRUE(waitUntil([&] {
            frame = frameOf(id);
            return before[0].contains(frame) && frame.bottom() < barOn(0).top();
        })) << "the onboarding window's frame at "
            << text(frame).toStdString() << ", the bar at " << text(barOn(0)).toStdString();
        std::cout << "the onboarding window's frame at " << text(frame).toStdString() << std::endl;
        std::optional<QRect> step4;
        EXPECT_TRUE(waitUntil([&] {
            const QRect window = windowGeometry(id);
            step4 = run.loggedRect(QStringLiteral("onboarding step 4 at "));
            if (step4 && window.adjusted(0, 0, 0, -40).contains(onServer(*step4, scales.first)))
                return true;
            click(window.center(), 5);
            return false;
        })) << run.log().toStdString();
        // The first click may come before the window takes input.
        EXPECT_TRUE(waitUntil([&] {
            click(onServer(*run.loggedRect(QStringLiteral("onboarding step 4 at ")), scales.first).center());
            return waitUntil(
                [] { return visibleWindowsNamed(QStringLiteral("Onboarding Window")).isEmpty(); },
                std::chrono::milliseconds(500));
        })) << run.log().toStdString();
    }

    if (scales.settingsFromSecond) {
        // At 2 the second screen is 960 by 540 of Qt's pixels, Settings 800
        // by 600: opened from that screen's bar, it stands there, whole
        // above the bar, and the General page scrolls to its last control.
        SCOPED_TRACE("Settings from the second screen's bar");
        const QRect screen = before[1];
        const std::vector<LoggedBarItem> bar = barOfScreen(run.log(), second);
        const auto main = std::find_if(bar.begin(), bar.end(),
            [](const LoggedBarItem& i) { return i.kind == LoggedBarItem::mainButton; });
        ASSERT_NE(main, bar.end()) << run.log().toStdString();
        const LoggedMenu menu
            = clickForMenu(run, onServer(main->rect, scales.second, screen.topLeft()).center(), 3,
                kSettingsMenuLine, int(kSettingsMenu.size()));
        const std::optional<QRect> entry = menu.place(QStringLiteral("Settings"));
        ASSERT_TRUE(entry) << run.log().toStdString();
        const qsizetype from = run.log().size();
        click(onServer(*entry, scales.second, screen.topLeft()).center());
        const QString id = waitForWindow(QStringLiteral("OrbitShelf Settings"));
        ASSERT_FALSE(id.isEmpty()) << run.log().toStdString();
        QRect frame;
        EXPECT_TRUE(waitUntil([&] {
            frame = frameOf(id);
            return screen.contains(frame) && frame.bottom() < barOn(1).top();
        })) << "Settings' frame at "
            << text(frame).toStdString() << ", the bar at " << text(barOn(1)).toStdString();
        std::cout << "Settings' frame at " << text(frame).toStdString() << std::endl;
        std::optional<QRect> quit;
        EXPECT_TRUE(waitUntil([&] {
            const QRect window = windowGeometry(id);
            const std::optional<QRect> logged
                = loggedRectIn(run.log().mid(from), QStringLiteral("general page button quitDock at "));
            quit = logged ? std::optional(onServer(*logged, scales.second, screen.topLeft())) : std::nullopt;
            if (quit && window.adjusted(0, 0, 0, -20).contains(*quit))
                return true;
            click(window.center(), 5);
            return false;
        })) << "Quit Dock at "
            << (quit ? text(*quit).toStdString() : "none") << "\n"
            << run.log().mid(from).toStdString();
        runTool(QStringLiteral("wmctrl"), { "-i", "-c", id });
        EXPECT_TRUE(
            waitUntil([] { return visibleWindowsNamed(QStringLiteral("OrbitShelf Settings")).isEmpty(); }));
    }

    {
        // At 2 the primary screen is 700 of Qt's pixels wide, the hub 800:
        // fitted to the screen, whole on it, and its sidebar takes a click.
        SCOPED_TRACE("the tool hub from the primary screen's main button");
        const qsizetype from = run.log().size();
        const std::optional<OpenedHub> hub = openHub(run, first, scales.first);
        ASSERT_TRUE(hub) << run.log().mid(from).toStdString();
        std::cout << "the hub at " << text(hub->window).toStdString() << ", its Favorite entry at "
                  << text(hub->favorite).toStdString() << std::endl;
        EXPECT_TRUE(before[0].contains(hub->window) && hub->window.bottom() < hub->button.top())
            << "the hub at " << text(hub->window).toStdString() << ", the main button at "
            << text(hub->button).toStdString();
        EXPECT_TRUE(before[0].contains(hub->favorite) && hub->window.contains(hub->favorite))
            << "the Favorite entry at " << text(hub->favorite).toStdString();
        // The hub starts with no entry chosen: a click on Favorite stores it.
        click(hub->favorite.center());
        EXPECT_TRUE(waitUntil([&] { return storedSetting(run, QStringLiteral("persistSelection")) == "1"; }))
            << "persistSelection " << storedSetting(run, QStringLiteral("persistSelection")).toStdString();
        click(hub->button.center());
        EXPECT_TRUE(waitUntil([] { return visibleWindowsNamed(kHub).isEmpty(); }));
    }

    const qsizetype changed = run.log().size();
    runTool(QStringLiteral("xrandr"),
        { "--output", "DUMMY0", "--mode", "1280x1024", "--output", "DUMMY1", "--pos", "1280x0" });
    clock.restart();
    const std::optional<SettledBars> after = settledBars(
        [&] {
            const QString log = run.log().mid(changed);
            return log.contains(QLatin1String("dock window for"))
                && log.contains(QLatin1String("bar rows of "));
        },
        clock);
    ASSERT_TRUE(after) << shownBars().describe().toStdString() << run.log().mid(changed).toStdString();
    const std::vector<QRect> lowered { QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080) };
    EXPECT_EQ(describe(offTheirScreens(after->bars, lowered, scales)), "") << "after the change";

    run.stop();
    const qsizetype restarted = run.log().size();
    ASSERT_GT(run.start(), 0);
    const std::optional<SettledBars> fresh = settledBars(barsSince(restarted), clock);
    ASSERT_TRUE(fresh) << shownBars().describe().toStdString() << run.log().mid(restarted).toStdString();
    EXPECT_EQ(describe(offTheirScreens(fresh->bars, lowered, scales)), "") << "a fresh start";
    std::cout << "the first screen's mode lowered: " << figures(after->bars).toStdString() << std::endl;
    EXPECT_TRUE(after->bars == fresh->bars) << "after the change:\n"
                                            << after->bars.describe().toStdString() << "\na fresh start:\n"
                                            << fresh->bars.describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(AsAUserSetsThem, ScaledScreens,
    ::testing::Values(ScreenScales { "XftDpi192", 192, "", 2, 2, true, false },
        ScreenScales { "SecondScreenAt2", 0, "DUMMY0=1;DUMMY1=2", 1, 2, false, true }),
    [](const ::testing::TestParamInfo<ScreenScales>& info) { return std::string(info.param.name); });

namespace {

// The arrangements with a screen above the other: the root is 1920x2130.
const QStringList kMonitorAboveLaptop { "--output", "DUMMY1", "--mode", "1920x1080", "--pos", "0x0",
    "--output", "DUMMY0", "--mode", "1400x1050", "--pos", "0x1080", "--primary" };
const QStringList kLaptopAboveMonitor { "--output", "DUMMY0", "--mode", "1400x1050", "--pos", "0x0",
    "--primary", "--output", "DUMMY1", "--mode", "1920x1080", "--pos", "0x1050" };

// The dock window standing on `screen` (by its middle), or nothing.
std::optional<QString> dockWindowOn(const QRect& screen)
{
    for (const QString& id : visibleWindowsNamed(kDock))
        if (screen.contains(windowGeometry(id).center()))
            return id;
    return std::nullopt;
}

// The bar a dock window shows, in root coordinates.
QRect barOf(const QString& dockWindow)
{
    return boundingShape(dockWindow.toUInt())
        .value_or(QRegion())
        .boundingRect()
        .translated(windowGeometry(dockWindow).topLeft());
}

// Whether the dock window on `screen` stands at the screen's bottom,
// reserving `reserve` rows from the root's, at every look over `span`, and
// no dock window is made meanwhile: once the bars stand, nothing the program
// sets itself (its reserves, its windows) rebuilds them.
::testing::AssertionResult staysAtItsBottom(
    const DockRun& run, const QRect& screen, int reserve, std::chrono::milliseconds span)
{
    const qsizetype mark = run.log().size();
    QStringList looks; // each as it first showed, with when
    QString last;
    bool wrong = false;
    QElapsedTimer clock;
    clock.start();
    waitUntil(
        [&] {
            const std::optional<QString> dock = dockWindowOn(screen);
            const QRect place = dock ? windowGeometry(*dock) : QRect();
            const QString strut = dock
                ? property(*dock, QStringLiteral("_NET_WM_STRUT_PARTIAL")).section(u'=', 1).trimmed()
                : QString();
            const QString look = QStringLiteral("window %1, strut %2").arg(text(place), strut);
            wrong
                |= !dock || place.bottom() != screen.bottom() || strut.section(u',', 3, 3).toInt() != reserve;
            if (look != last)
                looks << QStringLiteral("%1 ms: %2").arg(clock.elapsed()).arg(look);
            last = look;
            return clock.elapsed() >= span.count();
        },
        span + std::chrono::seconds(5), std::chrono::milliseconds(500));
    const QString log = run.log().mid(mark);
    if (!wrong && looks.size() == 1 && !log.contains(QLatin1String("dock window for"))
        && !log.contains(QLatin1String("is made anew")))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "over " << span.count() << " ms:\n"
                                         << looks.join(u'\n').toStdString() << "\nthe log then:\n"
                                         << log.toStdString();
}

// A window's frame: the window with what the window manager draws round it.
QRect frameOf(const QString& id)
{
    const QStringList extents = property(id, QStringLiteral("_NET_FRAME_EXTENTS"))
                                    .section(QLatin1Char('='), 1)
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto extent = [&](int i) { return extents.value(i).trimmed().toInt(); };
    return windowGeometry(id).adjusted(-extent(0), -extent(2), extent(1), extent(3));
}

// Fills `area` as a maximised window does: inside it and short of it by less
// than a character cell each way (a window manager may keep the terminal's
// size steps).
bool fills(const QRect& frame, const QRect& area)
{
    return area.contains(frame) && area.width() - frame.width() < 20 && area.height() - frame.height() < 20;
}

// A menu a bar opened, whole and by `bar`: each entry one under the other
// inside `screen`, the menu's window on the server holding them all, and
// the menu within reach of the bar.
::testing::AssertionResult wholeBy(
    const DockRun& run, const LoggedMenu& menu, qsizetype entries, const QRect& bar, const QRect& screen)
{
    if (menu.titles.size() < entries)
        return ::testing::AssertionFailure() << "entries logged: " << menu.titles.join(u',').toStdString();
    QRect all;
    for (size_t i = 0; i < menu.places.size(); ++i) {
        const QRect& place = menu.places[i];
        all |= place;
        if (!screen.contains(place) || place.width() < 60 || place.height() < 10 || place.height() > 80
            || (i > 0
                && (place.left() != menu.places[i - 1].left() || place.top() <= menu.places[i - 1].top())))
            return ::testing::AssertionFailure()
                << menu.titles.value(qsizetype(i)).toStdString() << " at " << text(place).toStdString();
    }
    QRect shown;
    for (const QString& id : openMenus(run))
        shown |= windowGeometry(id);
    if (!shown.contains(all))
        return ::testing::AssertionFailure() << "the menu's window " << text(shown).toStdString()
                                             << " for entries over " << text(all).toStdString();
    if (!all.adjusted(-300, -300, 300, 300).intersects(bar))
        return ::testing::AssertionFailure()
            << "the menu at " << text(all).toStdString() << ", the bar at " << text(bar).toStdString();
    return ::testing::AssertionSuccess();
}

// What a screen is expected to show: where a maximised window stands, and
// the edge its bar reserves (_NET_WM_STRUT_PARTIAL's first four values:
// left, right, top, bottom).
struct ScreenCase {
    const char* output;
    QRect place;
    QRect maximised;
    QString strut;
};

} // namespace

class SharedEdges : public ::testing::TestWithParam<WindowManager> { };

// A bar on an edge that another screen lies beyond reserves nothing there
// (a reserve counts from the root's edge: it would reach across that
// screen), and stays above its screen's windows; a bar on the root's edge
// keeps its reserve. On each screen a window maximised stays there and
// fills it less its own bar's reserve, and each bar's menus open whole by
// it. Reached by a change of the screens while the program runs, an
// arrangement ends as a fresh start shows it. Panels started after the
// program take space on their own screens only.
TEST_P(SharedEdges, NoScreenLosesItsSpaceOrItsMenusToAnotherScreensBar)
{
    const WindowManager manager = GetParam();
    TwoScreenDesktop desktop(manager);
    ASSERT_FALSE(desktop.failed()) << XvfbSession::lastError().toStdString();
    const QString none = QStringLiteral("0, 0, 0, 0");
    struct Arrangement {
        const char* name;
        QStringList xrandr;
        // From the screens side by side, under openbox only: the bars are
        // rebuilt 6 s after a change, and the rebuild takes the same path
        // under xfwm4 (ScreensChange).
        bool reachedByAChange = false;
        bool sideBars = false; // DUMMY1's bar to the left, DUMMY0's to the right, from their menus
        bool upperAutoHides = false; // the first screen's bar, Auto Hide on from its menu
        bool panelsAfterStart = false; // stock tint2 started after the program, then ended
        std::vector<ScreenCase> screens;
        bool lowerStaysPut = false; // under openbox: the lower screen's bar over 16 s
    };
    const Arrangement arrangements[] = {
        { "a monitor above the laptop", kMonitorAboveLaptop, true, false, true, true,
            { { "DUMMY1", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080), none },
                { "DUMMY0", QRect(0, 1080, 1400, 1050), QRect(0, 1080, 1400, 998),
                    QStringLiteral("0, 0, 0, 52") } } },
        { "the laptop above a monitor", kLaptopAboveMonitor, false, false, false, false,
            { { "DUMMY0", QRect(0, 0, 1400, 1050), QRect(0, 0, 1400, 1050), none },
                { "DUMMY1", QRect(0, 1050, 1920, 1080), QRect(0, 1050, 1920, 1028),
                    QStringLiteral("0, 0, 0, 52") } },
            true },
        { "side bars on the edge between the screens", kFirstArrangement, false, true, false, false,
            { { "DUMMY0", QRect(0, 0, 1400, 1050), QRect(0, 0, 1400, 1050), none },
                { "DUMMY1", QRect(1400, 0, 1920, 1080), QRect(1400, 0, 1920, 1080), none } } },
    };
    for (const Arrangement& arrangement : arrangements) {
        const bool byChange = arrangement.reachedByAChange && manager == WindowManager::openbox;
        SCOPED_TRACE(QStringLiteral("%1 under %2")
                         .arg(QLatin1String(arrangement.name), QString::fromStdString(managerName(manager)))
                         .toStdString());
        ArrangementBack back;
        runTool(QStringLiteral("xrandr"), byChange ? kFirstArrangement : arrangement.xrandr);
        movePointer(QPoint(700, 300)); // over no bar on any arrangement
        const QString first = screenKeyOfOutput(QStringLiteral("DUMMY0"));
        const QString second = screenKeyOfOutput(QStringLiteral("DUMMY1"));
        DockRun run;
        QElapsedTimer clock;
        const auto barsSince = [&run, first, second](qsizetype from) {
            return [&run, first, second, from] {
                const QString log = run.log().mid(from);
                return log.contains(QStringLiteral("bar rows of ") + first)
                    && log.contains(QStringLiteral("bar rows of ") + second);
            };
        };
        ASSERT_GT(run.start(), 0);
        clock.start();
        std::optional<SettledBars> settled = settledBars(barsSince(0), clock);
        ASSERT_TRUE(settled) << shownBars().describe().toStdString() << run.log().toStdString();
        if (byChange) {
            const qsizetype changed = run.log().size();
            runTool(QStringLiteral("xrandr"), arrangement.xrandr);
            const std::optional<SettledBars> after = settledBars(
                [&] {
                    return run.log().mid(changed).contains(QLatin1String("dock window for"))
                        && barsSince(changed)();
                },
                clock);
            ASSERT_TRUE(after) << shownBars().describe().toStdString() << run.log().toStdString();
            run.stop();
            const qsizetype restarted = run.log().size();
            ASSERT_GT(run.start(), 0);
            settled = settledBars(barsSince(restarted), clock);
            ASSERT_TRUE(settled) << shownBars().describe().toStdString() << run.log().toStdString();
            EXPECT_TRUE(after->bars == settled->bars)
                << "after the change:\n"
                << after->bars.describe().toStdString() << "\na fresh start:\n"
                << settled->bars.describe().toStdString();
        }
        if (arrangement.lowerStaysPut && manager == WindowManager::openbox) {
            EXPECT_TRUE(
                staysAtItsBottom(run, arrangement.screens.back().place, 52, std::chrono::seconds(16)));
        }
        if (arrangement.sideBars) {
            // "Left" and "Right" are the first two entries of "Dock Position".
            const struct {
                QString screenID;
                QStringList keys;
                std::function<bool(const QRect&)> at;
            } moves[] = {
                { second, { "Down", "Return" }, [](const QRect& r) { return r.right() < 1500; } },
                { first, { "Down", "Down", "Return" }, [](const QRect& r) { return r.left() > 1300; } },
            };
            for (const auto& move : moves) {
                const auto moved = [&] {
                    const std::vector<LoggedBarItem> bar = barOfScreen(run.log(), move.screenID);
                    return !bar.empty() && move.at(bar.front().rect);
                };
                ASSERT_TRUE(waitUntil(
                    [&] {
                        const std::vector<LoggedBarItem> bar = barOfScreen(run.log(), move.screenID);
                        if (bar.empty())
                            return false;
                        const std::optional<QRect> position = clickForMenu(run, bar.front().rect.center(), 3,
                            kSettingsMenuLine, int(kSettingsMenu.size()), std::chrono::seconds(3))
                                                                  .place(QStringLiteral("Dock Position"));
                        return position && chooseInSubmenu(run, *position, move.keys)
                            && waitUntil(moved, std::chrono::seconds(5));
                    },
                    std::chrono::seconds(20)))
                    << run.log().toStdString();
            }
            ASSERT_TRUE(settledBars(
                [&] {
                    const std::optional<QString> left = dockWindowOn(arrangement.screens[0].place);
                    const std::optional<QString> right = dockWindowOn(arrangement.screens[1].place);
                    return left && right && barOf(*left).right() > 1300 && barOf(*right).left() < 1500;
                },
                clock))
                << shownBars().describe().toStdString() << run.log().toStdString();
        }
        if (arrangement.panelsAfterStart) {
            // Stock tint2 puts a panel at each screen's bottom; the upper
            // one's reserve counts down to the root's bottom, over the lower
            // screen. Each bar stands right above its own screen's panel,
            // and goes back to its edge when the panels end.
            const auto endsAt = [&](const std::vector<int>& floors) {
                for (size_t i = 0; i < arrangement.screens.size(); ++i) {
                    const std::optional<QString> dock = dockWindowOn(arrangement.screens[i].place);
                    if (!dock || windowGeometry(*dock).bottom() != floors[i])
                        return false;
                }
                return true;
            };
            const qsizetype mark = run.log().size();
            std::vector<QRect> panels;
            {
                Panel panel;
                ASSERT_TRUE(waitUntil([&] {
                    return (panels = framesOf(QStringLiteral("tint2"))).size() == 2;
                })) << "tint2 shows no panel on each screen";
                std::vector<int> floors;
                for (const QRect& panelAt : panels) // the upper one first
                    floors.push_back(panelAt.top() - 1);
                const std::optional<SettledBars> beside = settledBars(
                    [&] {
                        return run.log().mid(mark).contains(QLatin1String("dock window for"))
                            && endsAt(floors);
                    },
                    clock);
                ASSERT_TRUE(beside) << shownBars().describe().toStdString()
                                    << run.log().mid(mark).toStdString();
                std::cout << arrangement.name << " under " << managerName(manager) << ", tint2 at "
                          << text(panels[0]).toStdString() << " and " << text(panels[1]).toStdString()
                          << ":\n"
                          << beside->bars.describe().toStdString() << std::endl;
                for (size_t i = 0; i < arrangement.screens.size(); ++i) {
                    const ScreenCase& screen = arrangement.screens[i];
                    SCOPED_TRACE(screen.output);
                    const QString dock = dockWindowOn(screen.place).value_or(QString());
                    EXPECT_TRUE(screen.place.contains(barOf(dock)) && barOf(dock).bottom() < panels[i].top())
                        << "the bar at " << text(barOf(dock)).toStdString();
                    const QString strut
                        = property(dock, QStringLiteral("_NET_WM_STRUT_PARTIAL")).section(u'=', 1);
                    EXPECT_EQ(strut.section(u',', 0, 3).trimmed().toStdString(),
                        (screen.strut == none ? none : QStringLiteral("0, 0, 0, 82")).toStdString());
                }
            }
            std::vector<int> edges;
            for (const ScreenCase& screen : arrangement.screens)
                edges.push_back(screen.place.bottom());
            const qsizetype ended = run.log().size();
            ASSERT_TRUE(settledBars(
                [&] {
                    return run.log().mid(ended).contains(QLatin1String("dock window for")) && endsAt(edges);
                },
                clock))
                << shownBars().describe().toStdString() << run.log().mid(ended).toStdString();
        }

        Clients clients;
        std::vector<Clients::Window> terminals;
        for (const ScreenCase& screen : arrangement.screens) {
            const QString title = QStringLiteral("maximised on ") + QLatin1String(screen.output);
            terminals.push_back(clients.xterm(
                title, QStringLiteral("40x5+%1+%2").arg(screen.place.x() + 100).arg(screen.place.y() + 100)));
            ASSERT_FALSE(terminals.back().id.isEmpty());
            runTool(QStringLiteral("wmctrl"), { "-r", title, "-b", "add,maximized_vert,maximized_horz" });
        }
        for (size_t i = 0; i < arrangement.screens.size(); ++i) {
            const ScreenCase& screen = arrangement.screens[i];
            SCOPED_TRACE(screen.output);
            const std::optional<QString> dock = dockWindowOn(screen.place);
            ASSERT_TRUE(dock) << shownBars().describe().toStdString();
            const QString strut = property(*dock, QStringLiteral("_NET_WM_STRUT_PARTIAL")).section(u'=', 1);
            const QString reserve = strut.section(u',', 0, 3).trimmed();
            QRect frame;
            waitUntil([&] { return fills(frame = frameOf(terminals[i].id), screen.maximised); },
                std::chrono::seconds(3));
            std::cout << arrangement.name << " under " << managerName(manager) << ", " << screen.output
                      << ": reserve " << strut.trimmed().toStdString() << "; maximised "
                      << text(frame).toStdString() << std::endl;
            EXPECT_EQ(reserve.toStdString(), screen.strut.toStdString());
            EXPECT_TRUE(fills(frame, screen.maximised)) << "maximised at " << text(frame).toStdString()
                                                        << ", not " << text(screen.maximised).toStdString();
        }
        // Each bar's menus: the main button's, and a window button's (each
        // bar shows every window). A click on the bar reaches it over a
        // maximised window.
        for (const ScreenCase& screen : arrangement.screens) {
            SCOPED_TRACE(screen.output);
            const QString screenID = screenKeyOfOutput(QLatin1String(screen.output));
            const QRect bar = barOf(dockWindowOn(screen.place).value_or(QString()));
            const std::vector<LoggedBarItem> items = barOfScreen(run.log(), screenID);
            const auto button = std::find_if(items.begin(), items.end(),
                [&](const LoggedBarItem& item) { return item.window == terminals.front().id; });
            ASSERT_TRUE(!items.empty() && button != items.end()) << run.log().toStdString();
            EXPECT_TRUE(wholeBy(run,
                clickForMenu(
                    run, items.front().rect.center(), 3, kSettingsMenuLine, int(kSettingsMenu.size())),
                kSettingsMenu.size(), bar, screen.place));
            EXPECT_TRUE(wholeBy(run,
                clickForMenu(run, button->rect.center(), 3, kWindowMenuLine, int(kWindowMenu.size())),
                kWindowMenu.size(), bar, screen.place));
            EXPECT_TRUE(closeMenus(run));
        }
        if (arrangement.upperAutoHides) {
            // Auto-hidden, the upper screen's bar comes back from that
            // screen's last row, though the root goes on below it.
            const ScreenCase& upper = arrangement.screens.front();
            const QString screenID = screenKeyOfOutput(QLatin1String(upper.output));
            const auto hidden = [&] { return barOfScreen(run.log(), screenID).empty(); };
            const qsizetype mark = run.log().size();
            ASSERT_TRUE(waitUntil(
                [&] {
                    const std::vector<LoggedBarItem> bar = barOfScreen(run.log(), screenID);
                    if (bar.empty())
                        return false;
                    const std::optional<QRect> entry = clickForMenu(run, bar.front().rect.center(), 3,
                        kSettingsMenuLine, int(kSettingsMenu.size()), std::chrono::seconds(3))
                                                           .place(QStringLiteral("Auto Hide"));
                    if (!entry || !chooseInSubmenu(run, *entry, { "Down", "Return" }))
                        return false;
                    movePointer(upper.place.center());
                    return waitUntil(
                        [&] {
                            return run.log().mid(mark).contains(QLatin1String("bar rows of")) && hidden();
                        },
                        std::chrono::seconds(3));
                },
                std::chrono::seconds(20)))
                << run.log().mid(mark).toStdString();
            movePointer(QPoint(upper.place.center().x(), upper.place.bottom()));
            EXPECT_TRUE(waitUntil([&] { return !hidden(); })) << run.log().mid(mark).toStdString();
            movePointer(QPoint(700, 300));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(UnderEachWindowManager, SharedEdges,
    ::testing::Values(WindowManager::openbox, WindowManager::xfwm4),
    [](const ::testing::TestParamInfo<WindowManager>& info) { return managerName(info.param); });

namespace {

// fluxbox's toolbar as it stands on `screen`: the manager's own unnamed
// window along the screen's bottom, border included; nothing when there is
// none.
std::optional<QRect> fluxboxToolbarOn(const QRect& screen)
{
    const QString tree = runTool(QStringLiteral("xwininfo"), { "-root", "-children" });
    const QRegularExpression child(
        QStringLiteral("^\\s*(0x[0-9a-f]+) \\(has no name\\): \\(\\)\\s+(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)"),
        QRegularExpression::MultilineOption);
    for (auto it = child.globalMatch(tree); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QRect inside(
            m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (inside.width() < 3 * inside.height() || !screen.contains(inside.center())
            || inside.bottom() < screen.bottom() - 40)
            continue;
        const QString info = runTool(QStringLiteral("xwininfo"), { "-id", m.captured(1) });
        if (!info.contains(QLatin1String("IsViewable")))
            continue;
        const int border
            = QRegularExpression(QStringLiteral("Border width:\\s+(\\d+)")).match(info).captured(1).toInt();
        return QRect(inside.x(), inside.y(), inside.width() + 2 * border, inside.height() + 2 * border);
    }
    return std::nullopt;
}

} // namespace

// fluxbox frames each window in one that stands on its own
// (override-redirect), as its toolbar does, and puts the toolbar along the
// primary's bottom: beside a taller monitor or above one, that is not the
// root's bottom. The laptop's bar stands right above the toolbar, which
// keeps its rows; beside the monitor it reserves its own rows and the
// toolbar's from the root's bottom, above the monitor nothing (that would
// reach over the monitor). With the laptop above the monitor, the
// monitor's dock window runs along the root's bottom in such a frame: its
// bar stands at its screen's bottom and stays there. fluxbox starts on each
// arrangement, as in a session begun with the monitor in.
TEST(DockOnTwoScreens, UnderFluxboxEachBarStandsOnItsOwnScreenClearOfTheToolbar)
{
    const QRect laptop(0, 0, 1400, 1050);
    const struct {
        const char* name;
        XvfbSession::Outputs outputs;
        QRect monitor;
        int laptopReserve; // rows from the root's bottom
        std::chrono::seconds monitorStaysFor;
    } arrangements[] = {
        { "the laptop above the monitor", XvfbSession::Outputs::twoStacked, QRect(0, 1050, 1920, 1080), 0,
            std::chrono::seconds(16) },
        { "the laptop beside a taller monitor", XvfbSession::Outputs::two, QRect(1400, 0, 1920, 1080),
            52 + 1080 - 1030, std::chrono::seconds(1) },
    };
    for (const auto& arrangement : arrangements) {
        SCOPED_TRACE(arrangement.name);
        TwoScreenDesktop desktop(WindowManager::fluxbox, arrangement.outputs);
        ASSERT_FALSE(desktop.failed()) << XvfbSession::lastError().toStdString();
        movePointer(QPoint(700, 300));
        std::optional<QRect> toolbar;
        ASSERT_TRUE(waitUntil([&] { return (toolbar = fluxboxToolbarOn(laptop)).has_value(); }))
            << runTool(QStringLiteral("xwininfo"), { "-root", "-children" }).toStdString();
        ASSERT_EQ(*toolbar, QRect(0, 1030, 1400, 20)) << "fluxbox's toolbar along the laptop's bottom";
        const QString first = screenKeyOfOutput(QStringLiteral("DUMMY0"));
        const QString second = screenKeyOfOutput(QStringLiteral("DUMMY1"));
        DockRun run;
        ASSERT_GT(run.start(), 0);
        QElapsedTimer clock;
        clock.start();
        const std::optional<SettledBars> settled = settledBars(
            [&] {
                const QString log = run.log();
                return log.contains(QStringLiteral("bar rows of ") + first)
                    && log.contains(QStringLiteral("bar rows of ") + second);
            },
            clock);
        ASSERT_TRUE(settled) << shownBars().describe().toStdString() << run.log().toStdString();
        std::cout << "under fluxbox, " << arrangement.name << ":\n"
                  << settled->bars.describe().toStdString() << std::endl;

        // The laptop's bar ends above the toolbar, a few rows up at most.
        const std::optional<QString> laptopDock = dockWindowOn(laptop);
        ASSERT_TRUE(laptopDock) << settled->bars.describe().toStdString();
        const QRect bar = barOf(*laptopDock);
        EXPECT_TRUE(bar.bottom() < toolbar->top() && bar.bottom() >= toolbar->top() - 8)
            << "the bar at " << text(bar).toStdString() << ", the toolbar at "
            << text(*toolbar).toStdString();
        const QString strut
            = property(*laptopDock, QStringLiteral("_NET_WM_STRUT_PARTIAL")).section(u'=', 1).trimmed();
        EXPECT_EQ(strut.section(u',', 3, 3).trimmed().toInt(), arrangement.laptopReserve)
            << strut.toStdString();
        if (arrangement.laptopReserve > 0) {
            EXPECT_EQ(arrangement.laptopReserve, 1080 - bar.top())
                << "the bar at " << text(bar).toStdString();
        }

        EXPECT_TRUE(staysAtItsBottom(run, arrangement.monitor, 52, arrangement.monitorStaysFor));
    }
}

// fluxbox reads a negative base size in a window's size hints as a huge
// one; with a scale per screen Qt would write one for every window, at 1 as
// at 2. Each screen's bar comes up, every window of the program fits its
// screen and carries hints no window manager misreads, ten seconds on
// the memory is what it was, and SIGTERM ends the program at once.
TEST(DockOnTwoScreens, UnderFluxboxWithAScalePerScreenEveryWindowFitsAndMemoryStaysFlat)
{
    TwoScreenDesktop desktop(WindowManager::fluxbox);
    ASSERT_FALSE(desktop.failed()) << XvfbSession::lastError().toStdString();
    movePointer(QPoint(700, 300));
    DockRun run;
    run.setEnvironment(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("DUMMY0=1;DUMMY1=2"));
    ASSERT_GT(run.start(), 0);
    QElapsedTimer started;
    started.start();
    EXPECT_TRUE(waitUntil([] { return visibleWindowsNamed(kDock).size() == 2; }, std::chrono::seconds(10)))
        << describe(windowsOfProcess(run.pid())).toStdString() << run.log().toStdString();
    expectSaneWindowsMemoryAndEnd(run, started, { QRect(0, 0, 1400, 1050), QRect(1400, 0, 1920, 1080) });
}

namespace {

// Where each screen's bar stands against its screen (root coordinates, the
// server's pixels, one bar a screen): its window on the screen and the bar
// drawn along the screen's bottom, above fluxbox's toolbar on the primary
// one. Empty when every bar stands so.
QStringList barsOffTheirBottoms(const std::vector<QRect>& screens)
{
    constexpr int toolbarRoom = 30; // fluxbox's toolbar is 20 rows high
    QStringList wrong;
    const QStringList docks = visibleWindowsNamed(kDock);
    if (docks.size() != qsizetype(screens.size()))
        wrong << QStringLiteral("%1 dock windows for %2 screens").arg(docks.size()).arg(screens.size());
    if (!visibleWindowsNamed(QStringLiteral("orbitShelf dock, leaving")).isEmpty())
        wrong << QStringLiteral("a dock window still leaving");
    for (const QRect& screen : screens) {
        const std::optional<QString> dock = dockWindowOn(screen);
        const QRect window = dock ? windowGeometry(*dock) : QRect();
        const QRect bar = dock ? barOf(*dock) : QRect();
        if (!dock || !screen.contains(window) || !screen.contains(bar) || bar.height() < 40
            || bar.bottom() < screen.bottom() - toolbarRoom)
            wrong << QStringLiteral("screen %1: its dock window at %2, its bar at %3")
                         .arg(text(screen), text(window), text(bar));
    }
    return wrong;
}

// The dock windows of the program, new or leaving, that take the pointer
// away from the bottom of every screen of `screens` (root coordinates, the
// server's pixels): where each stands and what it takes. Empty when every
// one takes it only along a screen's bottom, above fluxbox's toolbar, or
// nowhere. Read from the server in one go, quick enough to see a window
// that stands elsewhere for a few tenths of a second.
QStringList pointerAwayFromTheBottoms(const std::vector<QRect>& screens)
{
    constexpr int toolbarRoom = 30;
    QStringList wrong;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return { QStringLiteral("no connection to the display") };
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    for (const QString& title : { kDock, QStringLiteral("orbitShelf dock, leaving") }) {
        for (const QString& id : visibleWindowsNamed(title)) {
            const std::optional<QRegion> input = inputShape(id.toUInt());
            std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> origin(
                xcb_translate_coordinates_reply(
                    c, xcb_translate_coordinates(c, id.toUInt(), root, 0, 0), nullptr),
                &free);
            if (!input || input->isEmpty() || !origin)
                continue; // gone meanwhile, or taking nothing
            const QRect taken = input->boundingRect().translated(origin->dst_x, origin->dst_y);
            if (std::none_of(screens.begin(), screens.end(), [&](const QRect& screen) {
                    return screen.contains(taken) && taken.bottom() >= screen.bottom() - toolbarRoom;
                }))
                wrong << QStringLiteral("%1 at %2,%3 takes %4")
                             .arg(title)
                             .arg(origin->dst_x)
                             .arg(origin->dst_y)
                             .arg(text(taken));
        }
    }
    xcb_disconnect(c);
    return wrong;
}

// Each bar's window and drawn bar, for the test's output.
QString placesOfBars(const std::vector<QRect>& screens)
{
    QStringList places;
    for (const QRect& screen : screens) {
        const QString dock = dockWindowOn(screen).value_or(QString());
        places << QStringLiteral("window %1, bar %2").arg(text(windowGeometry(dock)), text(barOf(dock)));
    }
    return places.join(QStringLiteral("; "));
}

} // namespace

// fluxbox (Debian 12's), once the screens changed, can no longer frame a
// window of depth 32, as ours are: it leaves the window on the root and
// moves it to the root's corner. Through a mode change, the second screen
// off and on, the screens swapped and a change to the laptop above the
// monitor, each bar stands at its screen's bottom a few seconds after the
// change, stays there 10 s and takes a click; from the change until then
// no dock window, a new one at the root's corner included, takes the
// pointer anywhere but along a screen's bottom. The last arrangement is
// what a fresh start there shows. One start of the program serves every
// change.
TEST(DockOnTwoScreens, UnderFluxboxEachBarStandsAtItsScreensBottomAfterEveryChange)
{
    TwoScreenDesktop desktop(WindowManager::fluxbox);
    ASSERT_FALSE(desktop.failed()) << XvfbSession::lastError().toStdString();
    ArrangementBack back;
    movePointer(QPoint(700, 300));
    const QString first = screenKeyOfOutput(QStringLiteral("DUMMY0"));
    const QString second = screenKeyOfOutput(QStringLiteral("DUMMY1"));
    const std::vector<QRect> sideBySide { QRect(0, 0, 1400, 1050), QRect(1400, 0, 1920, 1080) };
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(
        waitUntil([&] { return barsOffTheirBottoms(sideBySide).isEmpty(); }, std::chrono::seconds(20)))
        << barsOffTheirBottoms(sideBySide).join(u'\n').toStdString() << run.log().toStdString();
    std::cout << "under fluxbox at the start: " << placesOfBars(sideBySide).toStdString() << std::endl;

    struct Change {
        const char* name;
        QStringList xrandr;
        std::vector<QRect> screens;
        bool heldAndClicked = true; // else only reached, on the way to the next
    };
    const Change changes[] = {
        { "the first screen's mode lowered",
            { "--output", "DUMMY0", "--mode", "1280x1024", "--output", "DUMMY1", "--pos", "1280x0" },
            { QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080) } },
        { "the second screen off", { "--output", "DUMMY1", "--off" }, { QRect(0, 0, 1280, 1024) }, false },
        { "the second screen on again", { "--output", "DUMMY1", "--mode", "1920x1080", "--pos", "1280x0" },
            { QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080) } },
        { "the screens swapped",
            { "--output", "DUMMY1", "--pos", "0x0", "--output", "DUMMY0", "--pos", "1920x0" },
            { QRect(1920, 0, 1280, 1024), QRect(0, 0, 1920, 1080) }, false },
        { "the laptop above the monitor", kLaptopAboveMonitor,
            { QRect(0, 0, 1400, 1050), QRect(0, 1050, 1920, 1080) } },
    };
    std::optional<ShownBars> last;
    std::vector<QRect> before = sideBySide;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const qsizetype changed = run.log().size();
        runTool(QStringLiteral("xrandr"), change.xrandr);
        QElapsedTimer clock;
        clock.start();
        // Along the bottom of a screen of the arrangement left or reached.
        std::vector<QRect> bottoms = before;
        bottoms.insert(bottoms.end(), change.screens.begin(), change.screens.end());
        before = change.screens;
        QStringList away;
        // The bars are rebuilt 6 s after the change.
        ASSERT_TRUE(waitUntil(
            [&] {
                if (away.size() < 5)
                    away << pointerAwayFromTheBottoms(bottoms);
                return run.log().mid(changed).contains(QLatin1String("dock window for"))
                    && barsOffTheirBottoms(change.screens).isEmpty();
            },
            std::chrono::seconds(20)))
            << barsOffTheirBottoms(change.screens).join(u'\n').toStdString() << "\n"
            << run.log().mid(changed).toStdString();
        EXPECT_TRUE(away.isEmpty()) << away.join(u'\n').toStdString() << "\n"
                                    << run.log().mid(changed).toStdString();
        const qint64 settled = clock.elapsed();
        std::cout << change.name << ": each bar at its screen's bottom " << settled
                  << " ms after the change: " << placesOfBars(change.screens).toStdString() << std::endl;
        if (!change.heldAndClicked)
            continue;
        const ShownBars standing = shownBars();

        // A click on each bar's main button opens the tool hub on its
        // screen; a second one closes it.
        for (size_t i = 0; i < change.screens.size(); ++i) {
            const QString& screenID = i == 0 ? first : second;
            const std::optional<OpenedHub> hub = openHub(run, screenID, 1.0);
            ASSERT_TRUE(hub) << "screen " << i << "\n" << run.log().mid(changed).toStdString();
            EXPECT_TRUE(change.screens[i].contains(hub->button) && change.screens[i].intersects(hub->window))
                << "the main button at " << text(hub->button).toStdString() << ", the hub at "
                << text(hub->window).toStdString();
            click(hub->button.center());
            EXPECT_TRUE(waitUntil([] { return visibleWindowsNamed(kHub).isEmpty(); }));
        }
        movePointer(QPoint(700, 300));

        // Still there 10 s after they first stood so, every look alike.
        QStringList wrong;
        std::optional<ShownBars> moved;
        waitUntil(
            [&] {
                wrong = barsOffTheirBottoms(change.screens);
                const ShownBars now = shownBars();
                if (!moved
                    && !(now.docks.size() == standing.docks.size()
                        && std::equal(now.docks.begin(), now.docks.end(), standing.docks.begin(),
                            [](const ShownDock& a, const ShownDock& b) { return a.geometry == b.geometry; })))
                    moved = now;
                return !wrong.isEmpty() || moved || clock.elapsed() >= settled + 10000;
            },
            std::chrono::seconds(25), std::chrono::milliseconds(500));
        EXPECT_TRUE(wrong.isEmpty() && !moved)
            << wrong.join(u'\n').toStdString() << (moved ? moved->describe().toStdString() : std::string())
            << "\n"
            << run.log().mid(changed).toStdString();
        last = shownBars();
    }

    // The last arrangement as a fresh start shows it.
    run.stop();
    const qsizetype restarted = run.log().size();
    ASSERT_GT(run.start(), 0);
    QElapsedTimer clock;
    clock.start();
    const std::optional<SettledBars> fresh = settledBars(
        [&] {
            const QString log = run.log().mid(restarted);
            return log.contains(QStringLiteral("bar rows of ") + first)
                && log.contains(QStringLiteral("bar rows of ") + second);
        },
        clock);
    ASSERT_TRUE(fresh) << shownBars().describe().toStdString() << run.log().mid(restarted).toStdString();
    EXPECT_TRUE(last && *last == fresh->bars)
        << "after the change:\n"
        << (last ? last->describe().toStdString() : std::string()) << "\na fresh start:\n"
        << fresh->bars.describe().toStdString();

    // The clipboard window, of depth 32 and placed by the window manager
    // too, stands where it was put: along the bottom of the free part of
    // the screen under the pointer, not at the root's corner.
    const qsizetype installed = run.log().size();
    ASSERT_TRUE(installTools(run, { "Pasteboard" }, false, installed, restarted))
        << run.log().mid(installed).toStdString();
    const QString clipboard = QStringLiteral("orbitShelf clipboard");
    const QRect laptop(0, 0, 1400, 1050);
    movePointer(QPoint(700, 300));
    ASSERT_TRUE(waitUntil(
        [&] {
            if (visibleWindowsNamed(clipboard).isEmpty())
                xdotool({ "key", "alt+shift+p" });
            return !visibleWindowsNamed(clipboard).isEmpty();
        },
        std::chrono::seconds(10)))
        << run.log().mid(installed).toStdString();
    QRect shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = windowGeometry(visibleWindowsNamed(clipboard).value(0));
        return laptop.contains(shown) && shown.bottom() > laptop.bottom() - 200;
    })) << "the clipboard window at "
        << text(shown).toStdString() << "\n"
        << run.log().mid(installed).toStdString();
    std::cout << "the clipboard window at " << text(shown).toStdString() << std::endl;
    xdotool({ "key", "Escape" });
}

// After a mode change that moved the second screen, its bar's hover title
// and its buttons' menus open by that bar, on that screen.
TEST(DockOnTwoScreens, AfterTheSecondScreenMovedItsBarsPopUpsStandByIt)
{
    ArrangementBack back;
    runTool(QStringLiteral("xrandr"), kFirstArrangement);
    movePointer(QPoint(700, 300));
    const QString first = screenKeyOfOutput(QStringLiteral("DUMMY0"));
    const QString second = screenKeyOfOutput(QStringLiteral("DUMMY1"));
    DockRun run;
    ASSERT_GT(run.start(), 0);
    Clients clients;
    const Clients::Window terminal = clients.xterm(QStringLiteral("on the first screen"));
    ASSERT_FALSE(terminal.id.isEmpty());
    const auto buttonOnSecond = [&] {
        const std::vector<LoggedBarItem> bar = barOfScreen(run.log(), second);
        const auto button = std::find_if(
            bar.begin(), bar.end(), [&](const LoggedBarItem& item) { return item.window == terminal.id; });
        return button == bar.end() ? std::nullopt : std::optional(button->rect);
    };
    ASSERT_TRUE(waitUntil([&] { return buttonOnSecond().has_value(); })) << run.log().toStdString();

    const qsizetype changed = run.log().size();
    runTool(QStringLiteral("xrandr"),
        { "--output", "DUMMY0", "--mode", "1280x1024", "--output", "DUMMY1", "--pos", "1280x0" });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(settledBars(
        [&] {
            const QString log = run.log().mid(changed);
            return log.contains(QStringLiteral("bar rows of ") + first)
                && log.contains(QStringLiteral("bar rows of ") + second);
        },
        clock))
        << shownBars().describe().toStdString() << run.log().toStdString();
    const QRect screen(1280, 0, 1920, 1080);
    const std::optional<QRect> button = buttonOnSecond();
    ASSERT_TRUE(button && screen.contains(*button)) << run.log().toStdString();
    // The bar as the screen shows it: the second screen's bar window's
    // bounding shape.
    QRect bar;
    for (const QString& id : visibleWindowsNamed(kDock)) {
        const QRect geometry = windowGeometry(id);
        if (screen.contains(geometry.center()))
            bar = boundingShape(id.toUInt())
                      .value_or(QRegion())
                      .boundingRect()
                      .translated(geometry.topLeft());
    }
    ASSERT_TRUE(bar.contains(*button))
        << text(bar).toStdString() << " does not hold the button at " << text(*button).toStdString();
    // Along the screen's bottom edge, as a fresh start draws it.
    EXPECT_GE(bar.bottom(), screen.bottom() - 8) << "the bar at " << text(bar).toStdString();

    // The hover title stands just above the bar, over the button.
    QRect title;
    int nudge = 0;
    EXPECT_TRUE(waitUntil([&] {
        movePointer(button->center() + QPoint(nudge++ % 2, 0));
        const QString id = visibleWindowsNamed(QStringLiteral("orbitShelf preview title")).value(0);
        title = id.isEmpty() ? QRect() : windowGeometry(id);
        return !title.isEmpty();
    })) << run.log().toStdString();
    EXPECT_LE(title.bottom(), bar.top()) << "the title at " << text(title).toStdString();
    EXPECT_GT(title.bottom(), bar.top() - 300) << "the title at " << text(title).toStdString();
    EXPECT_TRUE(title.left() <= button->center().x() && button->center().x() <= title.right())
        << "the title at " << text(title).toStdString();
    movePointer(QPoint(700, 300));

    // The button's menu opens by the bar, on its screen.
    const LoggedMenu menu = clickForMenu(run, button->center(), 3, kWindowMenuLine, int(kWindowMenu.size()));
    EXPECT_FALSE(menu.titles.isEmpty()) << run.log().toStdString();
    for (const QRect& entry : menu.places)
        EXPECT_TRUE(screen.contains(entry) && entry.top() > bar.top() - 400)
            << "a menu entry at " << text(entry).toStdString() << ", the bar at " << text(bar).toStdString();
    EXPECT_TRUE(closeMenus(run));
}

TEST(ScreensPage, TheSecondCardsSaveWritesUnderTheSecondScreensKey)
{
    DockRun run(std::map<QString, QVariant> {
        { QStringLiteral("spaceWidth"), QStringLiteral(R"j({"Optional(KEPT)":"640"})j") } });
    ASSERT_GT(run.start(), 0);
    const std::optional<QRect> tab = openSettingsTab(run, QStringLiteral("Screens"));
    ASSERT_TRUE(tab) << run.log().toStdString();
    std::optional<QRect> calibrate;
    ASSERT_TRUE(waitUntil([&] {
        click(tab->center());
        return waitUntil(
            [&] {
                return (calibrate = run.loggedRect(QStringLiteral("screens card 1 calibration at ")))
                    .has_value();
            },
            std::chrono::milliseconds(500));
    })) << run.log().toStdString();
    click(calibrate->center());
    std::optional<QRect> field, save;
    ASSERT_TRUE(waitUntil([&] {
        field = run.loggedRect(QStringLiteral("calibration width field at "));
        save = run.loggedRect(QStringLiteral("calibration save at "));
        return field && save;
    })) << run.log().toStdString();
    click(field->center());
    xdotool({ "key", "ctrl+a" });
    xdotool({ "type", "1440" });
    click(save->center());

    const QString conf = run.configHome() + QStringLiteral("/orbitShelf/orbitShelf.conf");
    const auto stored = [&](const char* key) {
        QSettings settings(conf, QSettings::IniFormat);
        return QJsonDocument::fromJson(settings.value(QLatin1String(key)).toString().toUtf8()).object();
    };
    const QString second = screenKeyOfOutput(QStringLiteral("DUMMY1"));
    // The width and the height are two settings, each written as it is set:
    // the file is read once both are there.
    ASSERT_TRUE(waitUntil([&] {
        return stored("spaceWidth").value(second).toString() == QLatin1String("1440")
            && stored("spaceHeight").contains(second);
    })) << readText(conf).toStdString()
        << run.log().toStdString();
    EXPECT_EQ(stored("spaceWidth").value(QStringLiteral("Optional(KEPT)")).toString(), QStringLiteral("640"));
    EXPECT_FALSE(stored("spaceWidth").contains(screenKeyOfOutput(QStringLiteral("DUMMY0"))));
    EXPECT_FALSE(stored("spaceHeight").value(second).toString().isEmpty());
}

// The user switches "Supports multiple screens" off and on again on the
// General page: after each switch every bar stands on its own screen's
// bottom edge, the taller screen's too (the shorter one's bar reserves the
// root's bottom 82 pixels on its side, which the window manager's one work
// area also cuts from the taller screen).
TEST(DockOnTwoScreens, SwitchedOffAndOnEachBarStandsOnItsOwnScreensEdge)
{
    const QString dock = QStringLiteral("orbitShelf dock");
    const std::vector<QRect> both = { QRect(0, 550, 1400, 500), QRect(1400, 580, 1920, 500) };
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(waitUntil([&] { return framesOf(dock) == both; }, std::chrono::seconds(10)))
        << run.log().toStdString();

    std::optional<QRect> item;
    ASSERT_TRUE(waitUntil([&] {
        std::optional<QRect> mainButton = run.loggedRect(QStringLiteral("main button at "));
        if (!mainButton)
            return false;
        click(mainButton->center(), 3);
        return waitUntil(
            [&] {
                return (item = run.loggedRect(QStringLiteral("settings menu opened.*\\bSettings@")))
                    .has_value();
            },
            std::chrono::milliseconds(500));
    })) << run.log().toStdString();
    click(item->center());
    std::optional<QRect> tab;
    ASSERT_TRUE(waitUntil([&] {
        return (tab = run.loggedRect(QStringLiteral("settings tab General at "))).has_value();
    })) << run.log().toStdString();
    const QString settings = waitForWindow(QStringLiteral("OrbitShelf Settings"));
    ASSERT_FALSE(settings.isEmpty());

    // The switch as the page shows it, scrolled into the window first.
    const auto everyScreenSwitch
        = [&] { return generalSwitchInView(run, settings, *tab, QStringLiteral("everyScreen")); };
    for (int flip = 0; flip < 2; ++flip) {
        const std::optional<QRect> box = everyScreenSwitch();
        ASSERT_TRUE(box) << run.log().toStdString();
        click(QPoint(box->left() + 8, box->center().y()));
        const std::vector<QRect> expected = flip == 0 ? std::vector<QRect> { both.front() } : both;
        EXPECT_TRUE(waitUntil([&] { return framesOf(dock) == expected; }, std::chrono::seconds(5)))
            << (flip == 0 ? "off" : "on") << ": " << run.log().right(3000).toStdString();
    }
}

// icewm on screens of different heights, side by side and the laptop above
// the monitor: its taskbar along the shorter primary's bottom reserves 26
// rows, which count from the root's bottom, under the other screen. Each
// bar goes by where the taskbar stands: the primary's right above it, the
// other's on its own screen's bottom, whose last row brings it back with
// Auto Hide; the taskbar keeps its clicks.
TEST(DockOnTwoScreens, UnderIcewmEachBarGoesByWhereTheTaskbarStands)
{
    QElapsedTimer clock;
    clock.start();
    TwoScreenDesktop desktop(WindowManager::icewm);
    ASSERT_FALSE(desktop.failed()) << XvfbSession::lastError().toStdString();
    movePointer(QPoint(700, 300));
    const QString taskbarId = waitForWindow(QStringLiteral("TaskBar"));
    ASSERT_FALSE(taskbarId.isEmpty());
    const QRect taskbar = windowGeometry(taskbarId);
    ASSERT_EQ(taskbar, QRect(0, 1024, 1400, 26)) << "icewm's taskbar along the primary's bottom";
    const QString first = screenKeyOfOutput(QStringLiteral("DUMMY0"));
    const QString second = screenKeyOfOutput(QStringLiteral("DUMMY1"));
    DockRun run;
    ASSERT_GT(run.start(), 0);
    const std::optional<SettledBars> settled = settledBars(
        [&] {
            const QString log = run.log();
            return log.contains(QStringLiteral("bar rows of ") + first)
                && log.contains(QStringLiteral("bar rows of ") + second);
        },
        clock);
    ASSERT_TRUE(settled) << shownBars().describe().toStdString() << run.log().toStdString();
    std::cout << "under icewm:\n" << settled->bars.describe().toStdString() << std::endl;

    // Where each bar may end: right above the taskbar, at the other
    // screen's last row. The bar is drawn a few rows above its window's end.
    const std::vector<QRect> screens { QRect(0, 0, 1400, 1050), QRect(1400, 0, 1920, 1080) };
    const std::vector<int> floors { taskbar.top() - 1, screens[1].bottom() };
    std::vector<QRect> bars;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "the primary's bar" : "the second screen's bar");
        const ShownDock& dock = settled->bars.docks[i];
        const QRect bar = dock.bounding.boundingRect().translated(dock.geometry.topLeft());
        bars.push_back(bar);
        EXPECT_EQ(dock.geometry.bottom(), floors[i]) << dock.describe().toStdString();
        EXPECT_TRUE(screens[i].contains(bar) && bar.bottom() <= floors[i] && bar.bottom() >= floors[i] - 8)
            << dock.describe().toStdString();
        // Its reserve keeps the rows from the root's bottom up to the bar,
        // over the bar's columns.
        const QStringList strut = dock.strut.split(QStringLiteral(", "));
        ASSERT_EQ(strut.size(), 12) << dock.describe().toStdString();
        EXPECT_EQ(strut[3].toInt(), 1080 - bar.top()) << dock.describe().toStdString();
        EXPECT_TRUE(strut[10].toInt() >= screens[i].left() && strut[11].toInt() <= screens[i].right())
            << dock.describe().toStdString();
    }

    // The taskbar's menu button opens icewm's menu.
    const QString menuButton = visibleWindowsNamed(QStringLiteral("TaskBarMenu")).value(0);
    ASSERT_FALSE(menuButton.isEmpty());
    click(windowGeometry(menuButton).center());
    EXPECT_TRUE(waitUntil([] { return !visibleWindowsNamed(QStringLiteral("IceMenu")).isEmpty(); }))
        << "the taskbar's menu button did not open its menu";
    xdotool({ "key", "Escape" });
    EXPECT_TRUE(waitUntil([] { return visibleWindowsNamed(QStringLiteral("IceMenu")).isEmpty(); }));

    // Auto Hide on from the second screen's bar's own menu.
    const std::vector<LoggedBarItem> secondBar = barOfScreen(run.log(), second);
    const auto main = std::find_if(secondBar.begin(), secondBar.end(),
        [](const LoggedBarItem& item) { return item.kind == LoggedBarItem::mainButton; });
    ASSERT_NE(main, secondBar.end()) << run.log().toStdString();
    qsizetype mark = run.log().size();
    const QString reservesNothing = QStringLiteral("bar of ") + second + QStringLiteral(" reserves nothing");
    ASSERT_TRUE(waitUntil(
        [&] {
            if (run.log().mid(mark).contains(reservesNothing))
                return true;
            const std::optional<QRect> autoHide
                = clickForMenu(run, main->rect.center(), 3, kSettingsMenuLine, int(kSettingsMenu.size()))
                      .place(QStringLiteral("Auto Hide"));
            return autoHide && chooseInSubmenu(run, *autoHide, { "Down", "Return" })
                && waitUntil(
                    [&] { return run.log().mid(mark).contains(reservesNothing); }, std::chrono::seconds(2));
        },
        std::chrono::seconds(20)))
        << run.log().mid(mark).toStdString();
    const QPoint onBar(bars[1].left() + 3, bars[1].center().y());
    movePointer(QPoint(2360, 400));
    ASSERT_TRUE(waitUntil([&] { return isBackground(pixelAt(onBar)); })) << "the bar stays\n"
                                                                         << run.log().mid(mark).toStdString();

    // Resting on the screen's last row, right of the bar, brings it back.
    mark = run.log().size();
    movePointer(QPoint(screens[1].right() - 20, screens[1].bottom()));
    EXPECT_TRUE(waitUntil([&] {
        return run.log().mid(mark).contains(
                   QStringLiteral("auto-show strip brings back the dock of \"%1\"").arg(second))
            && !isBackground(pixelAt(onBar));
    })) << run.log().mid(mark).toStdString();
    movePointer(QPoint(700, 300));

    // The laptop above the monitor, a fresh start there with the default
    // settings (Auto Hide above was the first run's): the taskbar stands
    // at the laptop's bottom and its reserve counts from the root's bottom,
    // on the monitor. The laptop's bar stands above the taskbar, the
    // monitor's on its own screen's bottom, and both stay there.
    run.stop();
    ArrangementBack back;
    runTool(QStringLiteral("xrandr"), kLaptopAboveMonitor);
    const std::vector<QRect> stacked { QRect(0, 0, 1400, 1050), QRect(0, 1050, 1920, 1080) };
    const std::vector<int> stackedFloors { taskbar.top() - 1, stacked[1].bottom() };
    ASSERT_TRUE(waitUntil([&] { return windowGeometry(taskbarId) == taskbar; }))
        << "icewm's taskbar at " << text(windowGeometry(taskbarId)).toStdString();
    DockRun fresh;
    ASSERT_GT(fresh.start(), 0);
    const std::optional<SettledBars> above = settledBars(
        [&] {
            for (size_t i = 0; i < stacked.size(); ++i) {
                const std::optional<QString> dock = dockWindowOn(stacked[i]);
                if (!dock || windowGeometry(*dock).bottom() != stackedFloors[i])
                    return false;
            }
            return fresh.log().contains(QStringLiteral("bar rows of ") + first)
                && fresh.log().contains(QStringLiteral("bar rows of ") + second);
        },
        clock);
    ASSERT_TRUE(above) << shownBars().describe().toStdString() << fresh.log().toStdString();
    std::cout << "under icewm, the laptop above the monitor:\n"
              << above->bars.describe().toStdString() << std::endl;
    const std::vector<QString> stackedStruts { QStringLiteral("0, 0, 0, 0"), QStringLiteral("0, 0, 0, 52") };
    for (size_t i = 0; i < stacked.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "the laptop's bar" : "the monitor's bar");
        const QString dock = dockWindowOn(stacked[i]).value_or(QString());
        const QRect bar = barOf(dock);
        EXPECT_TRUE(stacked[i].contains(bar) && bar.bottom() <= stackedFloors[i]) << text(bar).toStdString();
        const QString strut = property(dock, QStringLiteral("_NET_WM_STRUT_PARTIAL")).section(u'=', 1);
        EXPECT_EQ(strut.section(u',', 0, 3).trimmed().toStdString(), stackedStruts[i].toStdString());
    }
    click(windowGeometry(menuButton).center());
    EXPECT_TRUE(waitUntil([] { return !visibleWindowsNamed(QStringLiteral("IceMenu")).isEmpty(); }))
        << "the taskbar's menu button did not open its menu";
    xdotool({ "key", "Escape" });
    EXPECT_TRUE(waitUntil([] { return visibleWindowsNamed(QStringLiteral("IceMenu")).isEmpty(); }));
    // Over 7 s (a rebuild follows a change within 6 s), nothing moves and
    // no dock window is made anew.
    const qsizetype made = fresh.log().count(QLatin1String("dock window for"));
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 7000) {
        const ShownBars now = shownBars();
        ASSERT_EQ(now.docks.size(), above->bars.docks.size()) << now.describe().toStdString();
        for (size_t i = 0; i < now.docks.size(); ++i)
            ASSERT_EQ(now.docks[i].geometry, above->bars.docks[i].geometry) << now.describe().toStdString();
        QThread::msleep(500);
    }
    EXPECT_EQ(fresh.log().count(QLatin1String("dock window for")), made) << fresh.log().toStdString();
    std::cout << "the icewm arrangements took " << clock.elapsed() << " ms" << std::endl;
}
