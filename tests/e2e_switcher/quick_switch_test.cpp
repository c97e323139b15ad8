// The switcher and the hot keys as a user meets them: Alt+Tab typed at
// machine speed and held, on an idle and on a busy machine; the window in
// front as the current one; keys given back when nothing needs them.
#include "tests/support/X11TestTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace orbitshelf::test;

namespace {

const QString kSwitcher = QStringLiteral("orbitShelf switcher");
constexpr xcb_keysym_t kTab = 0xff09, kK = 0x6b, kW = 0x77, kSpace = 0x20, kEscape = 0xff1b;

// A connection of the test's own: a third client beside the bar and the
// window manager.
class ThirdClient final {
public:
    ThirdClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~ThirdClient() { xcb_disconnect(m_connection); }
    ThirdClient(const ThirdClient&) = delete;
    ThirdClient& operator=(const ThirdClient&) = delete;

    // Whether this client can take the whole keyboard (it gives it back).
    bool keyboardFree()
    {
        std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&free)> reply(
            xcb_grab_keyboard_reply(m_connection,
                xcb_grab_keyboard(
                    m_connection, 0, m_root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                nullptr),
            &free);
        const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        if (free)
            xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        return free;
    }

    xcb_keycode_t keycode(xcb_keysym_t keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> mapping(
            xcb_get_keyboard_mapping_reply(m_connection,
                xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count)), nullptr),
            &free);
        if (!mapping)
            return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int per = mapping->keysyms_per_keycode;
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < per && j < 2; ++j)
                if (syms[i * per + j] == keysym)
                    return xcb_keycode_t(setup->min_keycode + i);
        return 0;
    }

    // Whether another client holds the key with exactly Alt (and `more`).
    bool heldByAnother(xcb_keysym_t keysym, uint16_t more = 0)
    {
        const xcb_keycode_t code = keycode(keysym);
        const uint16_t mask = XCB_MOD_MASK_1 | more;
        std::unique_ptr<xcb_generic_error_t, decltype(&free)> error(
            xcb_request_check(m_connection,
                xcb_grab_key_checked(
                    m_connection, 0, m_root, mask, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
            &free);
        if (!error)
            xcb_ungrab_key(m_connection, code, m_root, mask);
        xcb_flush(m_connection);
        return error != nullptr;
    }

    // The window manager's active window, read without starting a program
    // (on a busy machine starting one takes longer than what is measured).
    QString activeWindow()
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
            xcb_intern_atom_reply(
                m_connection, xcb_intern_atom(m_connection, 0, 18, "_NET_ACTIVE_WINDOW"), nullptr),
            &free);
        if (!atom)
            return QString();
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(m_connection,
                xcb_get_property(m_connection, 0, m_root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr),
            &free);
        if (!reply || xcb_get_property_value_length(reply.get()) < 4)
            return QString();
        const quint32 id = *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
        return id ? QString::number(id) : QString();
    }

    // A window straight under the root (as the switcher, which the window
    // manager leaves alone) titled `title`; empty when none.
    QString topLevelNamed(const QString& title)
    {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr), &free);
        if (!tree)
            return QString();
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> name(
                xcb_get_property_reply(m_connection,
                    xcb_get_property(m_connection, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256),
                    nullptr),
                &free);
            if (name
                && QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                       xcb_get_property_value_length(name.get()))
                    == title)
                return QString::number(children[i]);
        }
        return QString();
    }

    bool mapped(const QString& id)
    {
        if (id.isEmpty())
            return false;
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> reply(
            xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, id.toUInt()), nullptr),
            &free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // A small window that notes the keys typed into it.
    QString openKeyLogger(const QString& title)
    {
        m_logger = xcb_generate_id(m_connection);
        const uint32_t values[] = { 0xffffff, XCB_EVENT_MASK_KEY_PRESS };
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_logger, m_root, 700, 400, 300, 200, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
            values);
        const QByteArray name = title.toUtf8();
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_logger, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
            8, uint32_t(name.size()), name.constData());
        xcb_map_window(m_connection, m_logger);
        xcb_flush(m_connection);
        return waitForWindow(title);
    }

    // Whether the logger received a press of `keysym` since the last call.
    bool loggerReceived(xcb_keysym_t keysym)
    {
        const xcb_keycode_t code = keycode(keysym);
        bool seen = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS
                && reinterpret_cast<xcb_key_press_event_t*>(event)->detail == code)
                seen = true;
            free(event);
        }
        return seen;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_window_t m_logger = 0;
};

// Bounded busy loops, one per core, ended by their process ids.
class BusyCores final {
public:
    BusyCores()
    {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            auto* p = new QProcess;
            p->start(QStringLiteral("timeout"), { "120", "sh", "-c", "while :; do :; done" });
            m_processes.emplace_back(p);
        }
    }
    ~BusyCores()
    {
        // SIGTERM, which timeout passes on to its loop; a SIGKILL would end
        // timeout alone and leave the loop spinning for good.
        for (auto& p : m_processes) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// Two xterms after the bar, each clicked once; the bar's log is returned
// through `run`.
struct TwoWindows {
    Clients clients;
    Clients::Window a, b;
};

void openTwo(TwoWindows& w, const DockRun& run)
{
    w.a = w.clients.xterm(QStringLiteral("terminal A"), QStringLiteral("40x5+100+100"));
    w.b = w.clients.xterm(QStringLiteral("terminal B"), QStringLiteral("40x5+900+100"));
    ASSERT_FALSE(w.a.id.isEmpty());
    ASSERT_FALSE(w.b.id.isEmpty());
    // The bar shows both: the model holds them before they are used.
    ASSERT_TRUE(waitUntil([&] {
        int seen = 0;
        for (const LoggedBarItem& item : loggedBar(run.log()))
            seen += item.window == w.a.id || item.window == w.b.id;
        return seen == 2;
    }));
    for (const auto* client : { &w.a, &w.b }) {
        click(windowGeometry(client->id).center());
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == client->id; }));
    }
}

// `taps` Alt+Tab with Tab held 5 ms and Alt let go 0, 30 or 250 ms after
// Tab: each must switch, and leave the switcher closed and the keyboard free
// well before the second a missed release would leave it waiting (500 ms: a
// loaded two-core machine has taken 230 ms for the first tap). Returns how
// many did.
int quickTaps(const TwoWindows& w, const DockRun& run, int taps, QString* report)
{
    ThirdClient third;
    int good = 0;
    const char* holds[] = { "0", "0.03", "0.25" };
    // The switcher's window, once it has been made (it stays, unmapped).
    QString switcher;
    const auto switcherUp = [&] {
        if (switcher.isEmpty())
            switcher = third.topLevelNamed(kSwitcher);
        return third.mapped(switcher);
    };
    for (int i = 0; i < taps; ++i) {
        const QString from = third.activeWindow();
        const QString to = from == w.a.id ? w.b.id : w.a.id;
        const qsizetype logFrom = run.log().size();
        xdotool({ "keydown", "alt", "keydown", "Tab", "sleep", "0.005", "keyup", "Tab", "sleep", holds[i % 3],
            "keyup", "alt" });
        QElapsedTimer released;
        released.start();
        const bool ended
            = waitUntil([&] { return third.activeWindow() == to && !switcherUp() && third.keyboardFree(); },
                std::chrono::seconds(2), std::chrono::milliseconds(2));
        const qint64 took = released.elapsed();
        if (ended && took <= 500) {
            ++good;
            continue;
        }
        *report
            += QStringLiteral("tap %1 (Alt held %2 s after Tab): %3 after %4 ms, switcher %5, keyboard %6\n")
                   .arg(i)
                   .arg(QLatin1String(holds[i % 3]))
                   .arg(activeWindow() == to ? QStringLiteral("switched") : QStringLiteral("did not switch"))
                   .arg(took)
                   .arg(switcherShown() ? QStringLiteral("up") : QStringLiteral("down"))
                   .arg(third.keyboardFree() ? QStringLiteral("free") : QStringLiteral("held"))
            + run.log().mid(logFrom).left(3000);
        // Start the next tap from a settled desktop.
        if (switcherShown())
            xdotool({ "key", "Escape" });
        waitUntil([&] { return !switcherShown(); });
    }
    return good;
}

// Chooses an item of the bar's settings menu with the mouse; the menu's
// items lie where the bar logged them.
bool chooseBarMenuItem(const DockRun& run, const QString& item)
{
    if (!openSettingsMenu(run))
        return false;
    std::optional<QRect> at;
    if (!waitUntil([&] {
            return (at = run.loggedRect(QStringLiteral("settings menu opened.*\\b%1@").arg(item)))
                .has_value();
        }))
        return false;
    click(at->center());
    return true;
}

// Closes the tag editor as its window's close button does.
void closeTagEditors()
{
    for (const QString& w : visibleWindowsNamed(QStringLiteral("Tag")))
        runTool(QStringLiteral("wmctrl"), { "-i", "-c", w });
    waitUntil([] { return visibleWindowsNamed(QStringLiteral("Tag")).isEmpty(); });
}

// Presses `keys` until the window `id` is in front, as a user presses a hot
// key again that did nothing yet. A press holds nothing: unlike asking the
// server for the key, it cannot take the key from the program while the
// program asks for it (which then tells that another program has it).
bool pressBringsForward(const QString& keys, const QString& id)
{
    return waitUntil(
        [&] {
            xdotool({ "key", keys });
            return waitUntil([&] { return activeWindow() == id; }, std::chrono::seconds(2));
        },
        std::chrono::seconds(20));
}

} // namespace

TEST(QuickSwitch, AltTabAtMachineSpeedAlwaysSwitchesAndLetsGo)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
    TwoWindows w;
    openTwo(w, run);
    QString report;
    EXPECT_EQ(quickTaps(w, run, 100, &report), 100) << report.toStdString();

    // Held: Alt down, Tab, then Shift+Tab back and forth, Alt let go while
    // Shift is still down.
    xdotool({ "keydown", "alt", "key", "Tab" });
    ASSERT_TRUE(waitUntil(switcherShown)) << run.log().toStdString();
    // With Shift down xdotool would release Alt through the keycode whose
    // shifted symbol is Alt_L (a key that is not down); the Alt key itself
    // reads Meta_L when shifted.
    xdotool({ "keydown", "shift", "key", "Tab", "keyup", "shift", "keydown", "shift", "keyup", "Meta_L" });
    ThirdClient third;
    EXPECT_TRUE(waitUntil([&] { return !switcherShown() && third.keyboardFree(); }))
        << run.log().toStdString();
    xdotool({ "keyup", "shift" });
    EXPECT_FALSE(activeWindow().isEmpty());
    EXPECT_TRUE(run.running());
}

TEST(QuickSwitch, OnABusyMachineToo)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
    TwoWindows w;
    openTwo(w, run);
    BusyCores busy;
    QString report;
    EXPECT_EQ(quickTaps(w, run, 100, &report), 100) << report.toStdString();
}

TEST(CurrentWindow, IsTheWindowInFrontNotTheLastClicked)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
    Clients clients;
    // C first, large, under where the bar's menu opens; then A and B.
    const auto c = clients.xterm(QStringLiteral("terminal C"), QStringLiteral("320x82+0+0"));
    const auto a = clients.xterm(QStringLiteral("terminal A"), QStringLiteral("40x5+1300+100"));
    const auto b = clients.xterm(QStringLiteral("terminal B"), QStringLiteral("40x5+1300+400"));
    ASSERT_FALSE(c.id.isEmpty());
    for (const auto* client : { &a, &b }) {
        click(windowGeometry(client->id).center());
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == client->id; }));
    }

    // A menu item chosen over C is no click on C: Alt+Tab still goes to A.
    ASSERT_TRUE(openSettingsMenu(run));
    std::optional<QRect> settings;
    ASSERT_TRUE(waitUntil([&] {
        return (settings = run.loggedRect(QStringLiteral("settings menu opened.*\\bSettings@"))).has_value();
    }));
    ASSERT_TRUE(windowGeometry(c.id).contains(settings->center())) << "the menu item lies over C";
    click(settings->center());
    ASSERT_FALSE(waitForWindow(QStringLiteral("OrbitShelf Settings")).isEmpty());
    xdotool({ "key", "alt+Tab" });
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == a.id; })) << run.log().toStdString();

    // A new xterm, focused by the window manager, is the current window:
    // Alt+Tab from it goes to the window before it, Alt+Escape minimises it.
    const auto d = clients.xterm(QStringLiteral("terminal D"), QStringLiteral("40x5+1300+700"));
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == d.id; }));
    xdotool({ "key", "alt+Tab" });
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == a.id; })) << run.log().toStdString();
    xdotool({ "key", "alt+Tab" });
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == d.id; })) << run.log().toStdString();
    xdotool({ "key", "alt+Escape" });
    EXPECT_TRUE(waitUntil([&] {
        return property(d.id, QStringLiteral("WM_STATE")).contains(QLatin1String("Iconic"));
    })) << run.log().toStdString();
    EXPECT_FALSE(property(a.id, QStringLiteral("WM_STATE")).contains(QLatin1String("Iconic")));
}

TEST(HeldKeys, WAndAClosedWindowsKeyReachThePrograms)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
    ThirdClient third;
    // The bar's keys are held by now.
    ASSERT_TRUE(waitUntil([&] { return third.heldByAnother(kTab); })) << run.log().toStdString();
    EXPECT_FALSE(third.heldByAnother(kW)) << "no window is bound to W";
    const QString logger = third.openKeyLogger(QStringLiteral("key logger"));
    ASSERT_FALSE(logger.isEmpty());
    xdotool({ "windowactivate", "--sync", logger });
    third.loggerReceived(kW);
    xdotool({ "key", "alt+w" });
    EXPECT_TRUE(waitUntil([&] { return third.loggerReceived(kW); })) << "Alt+W reaches the focused program";
    EXPECT_TRUE(third.heldByAnother(kTab));
    (void)kK;
    (void)kSpace;
    (void)kEscape;
}

TEST(HeldKeys, AWindowBoundThroughTheTagEditorAndItsKeyWhenItCloses)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
    std::optional<Clients> clients;
    clients.emplace();
    const auto a = clients->xterm(QStringLiteral("terminal A"), QStringLiteral("40x5+100+100"));
    const auto k = clients->xterm(QStringLiteral("terminal K"), QStringLiteral("40x5+900+100"));
    ASSERT_FALSE(a.id.isEmpty());
    ASSERT_FALSE(k.id.isEmpty());
    ThirdClient third;

    // A bound to Alt+A through the tag editor: Alt+A from K brings A forward.
    ASSERT_TRUE(bindThroughTagEditor(run, a.id, QStringLiteral("Alt + A"))) << run.log().toStdString();
    closeTagEditors();
    click(windowGeometry(k.id).center());
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == k.id; }));
    EXPECT_TRUE(pressBringsForward(QStringLiteral("alt+a"), a.id)) << run.log().toStdString();

    // K bound to Alt+K, then closed: the key is given back at once.
    ASSERT_TRUE(bindThroughTagEditor(run, k.id, QStringLiteral("Alt + K"))) << run.log().toStdString();
    closeTagEditors();
    click(windowGeometry(a.id).center());
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == a.id; }));
    ASSERT_TRUE(pressBringsForward(QStringLiteral("alt+k"), k.id)) << run.log().toStdString();
    // Closed as its close button does.
    runTool(QStringLiteral("wmctrl"), { "-i", "-c", k.id });
    EXPECT_TRUE(waitUntil([&] { return !third.heldByAnother(kK); })) << run.log().toStdString();
    const QString logger = third.openKeyLogger(QStringLiteral("key logger"));
    ASSERT_FALSE(logger.isEmpty());
    xdotool({ "windowactivate", "--sync", logger });
    third.loggerReceived(kK);
    xdotool({ "key", "alt+k" });
    EXPECT_TRUE(waitUntil([&] { return third.loggerReceived(kK); })) << "Alt+K reaches the focused program";

    // A binding whose window closed while the bar was not running is dropped
    // at the next start: Alt+A stays with the programs.
    run.stop();
    clients.reset();
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(waitUntil([&] {
        return run.log().contains(QLatin1String("dropped: its window has closed"));
    })) << run.log().toStdString();
    EXPECT_TRUE(waitUntil([&] { return third.heldByAnother(kTab); }));
    EXPECT_FALSE(third.heldByAnother(0x61)) << run.log().toStdString();
    xdotool({ "windowactivate", "--sync", logger });
    third.loggerReceived(0x61);
    xdotool({ "key", "alt+a" });
    EXPECT_TRUE(waitUntil([&] { return third.loggerReceived(0x61); })) << "Alt+A reaches the focused program";
}

TEST(TakenKeys, OnOpenboxsStockConfigurationTheUserIsTold)
{
    // A desktop of its own whose window manager holds Alt+Tab itself.
    const QByteArray display = qgetenv("DISPLAY");
    {
        auto stock = XvfbSession::start(XvfbSession::Outputs::one, XvfbSession::WindowManagerKeys::stock);
        ASSERT_TRUE(stock) << XvfbSession::lastError().toStdString();
        DockRun run;
        ASSERT_GT(run.start(), 0);
        ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
        // Once per start, after the refused keys were asked for again.
        EXPECT_TRUE(waitUntil([&] { return run.log().contains(QLatin1String("taken hot keys told:")); },
            std::chrono::seconds(10)))
            << run.log().toStdString();
        const QString told
            = run.log().section(QStringLiteral("taken hot keys told: "), 1).section('\n', 0, 0);
        EXPECT_TRUE(
            told.split(QStringLiteral(", "))
                .contains(QStringLiteral("Alt + Tab (Settings > Shortcut > Open the window switcher)")))
            << told.toStdString();
        const QString notice = waitForWindow(QStringLiteral("orbitShelf notice"));
        ASSERT_FALSE(notice.isEmpty());
        EXPECT_EQ(run.log().count(QLatin1String("taken hot keys told:")), 1);
        // Centred on the screen, its card drawn where the window stands: the
        // card's light fill with its two lines of dark text on it.
        const QRect at = windowGeometry(notice);
        const QStringList display = xdotool({ "getdisplaygeometry" }).split(QLatin1Char(' '));
        // The card's size, not its room's: no clear margin around it.
        EXPECT_LT(at.width(), 620);
        EXPECT_LT(at.height(), 150);
        EXPECT_NEAR(at.x() + at.width() / 2, display.value(0).toInt() / 2, 1);
        QTemporaryDir shots;
        const QString shot = shots.filePath(QStringLiteral("notice.png"));
        runTool(QStringLiteral("import"), { "-window", "root", shot });
        const QImage screen = QImage(shot).convertToFormat(QImage::Format_RGB32);
        int light = 0;
        QSet<int> textRows;
        for (int y = at.top(); y <= at.bottom(); ++y)
            for (int x = at.left(); x <= at.right(); ++x) {
                const int lightness = QColor(screen.pixel(x, y)).lightness();
                light += lightness > 200;
                if (lightness < 100 && QColor(screen.pixel(x - 8, y)).lightness() > 200)
                    textRows.insert(y);
            }
        EXPECT_GT(light, at.width() * at.height() / 4) << "the card's fill";
        EXPECT_GT(textRows.size(), 10) << "its text";

        // The Shortcut page says so under Tab's picker as soon as it opens.
        ASSERT_TRUE(chooseBarMenuItem(run, QStringLiteral("Settings")));
        std::optional<QRect> tab;
        ASSERT_TRUE(waitUntil([&] {
            return (tab = run.loggedRect(QStringLiteral("settings tab Shortcut at "))).has_value();
        })) << run.log().toStdString();
        EXPECT_TRUE(waitUntil([&] {
            click(tab->center());
            return waitUntil(
                [&] {
                    return run.log().contains(
                        QLatin1String("shortcut row \"Open the window switcher\" refused shown"));
                },
                std::chrono::milliseconds(700));
        })) << run.log().toStdString();
        EXPECT_TRUE(
            run.log().contains(QLatin1String("shortcut row \"Open the clipboard window\" refused hidden")));
        // The notice leaves by itself, 10 s after it came.
        EXPECT_TRUE(
            waitUntil([] { return visibleWindowsNamed(QStringLiteral("orbitShelf notice")).isEmpty(); },
                std::chrono::seconds(12)));
    }
    qputenv("DISPLAY", display);
}

TEST(HeldKeys, AfterTheBarsRestartTheNewProcessHoldsEveryKey)
{
    DockRun run;
    const qint64 first = run.start();
    ASSERT_GT(first, 0);
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
    ThirdClient third;
    ASSERT_TRUE(waitUntil([&] { return third.heldByAnother(kTab) && third.heldByAnother(kEscape); }));

    ASSERT_TRUE(chooseBarMenuItem(run, QStringLiteral("Restart")));
    ASSERT_TRUE(waitUntil([&] { return !run.running(); }, std::chrono::seconds(10)))
        << run.log().toStdString();

    // The new process: the one that shows the bar now.
    qint64 second = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const QString& id : visibleWindowsNamed(QStringLiteral("orbitShelf dock"))) {
                const QString pid
                    = property(id, QStringLiteral("_NET_WM_PID")).section(QStringLiteral("= "), 1).trimmed();
                if (pid.toLongLong() > 0 && pid.toLongLong() != first)
                    second = pid.toLongLong();
            }
            return second > 0;
        },
        std::chrono::seconds(10)));
    EXPECT_TRUE(waitUntil([&] { return third.heldByAnother(kTab) && third.heldByAnother(kEscape); }))
        << run.log().toStdString();
    EXPECT_FALSE(third.heldByAnother(kW));
    ::kill(pid_t(second), SIGTERM);
    waitUntil([&] { return visibleWindowsNamed(QStringLiteral("orbitShelf dock")).isEmpty(); });
}

namespace {

// The newest "layout panel … cells … hints …" line after `from` in the log,
// as rectangles.
struct LoggedLayout {
    QRectF panel;
    std::vector<QRectF> cells, hints;
};

std::optional<LoggedLayout> loggedLayout(const QString& log)
{
    const qsizetype at = log.lastIndexOf(QStringLiteral("layout panel "));
    if (at < 0)
        return std::nullopt;
    const QString line = log.mid(at).section('\n', 0, 0);
    const auto rect = [](const QString& text) {
        const QStringList v = text.split(',');
        return v.size() == 4 ? QRectF(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble())
                             : QRectF();
    };
    const auto rects = [&](const QString& list) {
        std::vector<QRectF> out;
        for (const QString& r : list.split(';', Qt::SkipEmptyParts))
            out.push_back(rect(r));
        return out;
    };
    const QStringList words = line.split(' ');
    if (words.size() < 7)
        return std::nullopt;
    // The cells follow, one a line.
    std::vector<QRectF> cells;
    const QRegularExpression cell(QStringLiteral("layout cell (\\S+)"));
    for (auto it = cell.globalMatch(log.mid(at)); it.hasNext();)
        cells.push_back(rect(it.next().captured(1)));
    if (qsizetype(cells.size()) != words[4].toLongLong())
        return std::nullopt;
    return LoggedLayout { rect(words[2]), cells, rects(words[6]) };
}

QImage screenshot(const QString& path)
{
    runTool(QStringLiteral("import"), { "-window", "root", path });
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Previews on or off, as a user turns them: the General page's switch,
// "Don't show Preview"; the settings window closed again.
::testing::AssertionResult turnPreviews(const DockRun& run, bool on)
{
    const std::optional<QRect> tab = openSettingsTab(run, QStringLiteral("General"), run.log().size(), 0);
    const QString settings = waitForWindow(QStringLiteral("OrbitShelf Settings"));
    if (!tab || settings.isEmpty())
        return ::testing::AssertionFailure() << "no General tab";
    const QString key = QStringLiteral("disablePreview");
    const std::optional<QRect> box = generalSwitchInView(run, settings, *tab, key);
    if (!box)
        return ::testing::AssertionFailure() << "no preview switch";
    const QString log = run.log();
    const bool off = log.mid(log.lastIndexOf(QStringLiteral("general page switch %1 ").arg(key)))
                         .startsWith(QStringLiteral("general page switch %1 on").arg(key));
    if (off == on) {
        click(QPoint(box->left() + 8, box->center().y()));
        const QString wanted = QStringLiteral("%1=%2").arg(key, on ? "false" : "true");
        if (!waitUntil([&] {
                return readText(run.configHome() + QStringLiteral("/orbitShelf/orbitShelf.conf"))
                    .contains(wanted);
            }))
            return ::testing::AssertionFailure() << "previews stayed " << (on ? "off" : "on");
    }
    runTool(QStringLiteral("wmctrl"), { "-i", "-c", settings });
    if (!waitUntil([] { return visibleWindowsNamed(QStringLiteral("OrbitShelf Settings")).isEmpty(); }))
        return ::testing::AssertionFailure() << "the settings window stayed open";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult turnPreviewsOn(const DockRun& run)
{
    return turnPreviews(run, true);
}

} // namespace

TEST(Drawing, NoCompositorAndPreviewsAtTwelveThirtyTwoAndAHundredWindows)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
    Clients clients;
    int opened = 0;
    const auto openUpTo = [&](int count) {
        for (; opened < count; ++opened)
            clients.startXterm(QStringLiteral("term %1").arg(opened),
                QStringLiteral("16x2+%1+%2").arg(20 + (opened % 12) * 150).arg(20 + (opened / 12) * 60));
        // Counted in the window manager's list, which names each managed
        // (and so shown) window once: a search of the whole tree also asks
        // every frame, title bar and inner window, and with a hundred xterms
        // starting on two busy cores it took over ten seconds a time.
        static const QRegularExpression term(QStringLiteral(" term [0-9]+$"));
        ASSERT_TRUE(waitUntil(
            [&] {
                const QStringList listed
                    = runTool(QStringLiteral("wmctrl"), { "-l" }, std::chrono::seconds(30))
                          .split(QLatin1Char('\n'));
                return listed.filter(term).size() >= count;
            },
            std::chrono::seconds(60), std::chrono::milliseconds(200)));
    };
    openUpTo(12);

    ASSERT_TRUE(turnPreviewsOn(run)) << run.log().toStdString();

    // Kept after a failing run to look at; named for this process, so that
    // two runs at once do not compare each other's pictures.
    const QDir shots(QDir::tempPath());
    const QString shotTag = QString::number(QCoreApplication::applicationPid());
    for (int count : { 12, 32, 100 }) {
        openUpTo(count);
        const QString first = visibleWindowsNamed(QStringLiteral("term 0")).value(0);
        click(windowGeometry(first).center());
        // The panel must leave this window in front: the window manager has
        // put it there before the picture and the active window are read.
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == first; })) << count;
        // No start notice stands over the picture: openbox here keeps
        // Alt+Space, which the bar never asks for, and every key it asks
        // for is free.
        if (count == 12) {
            EXPECT_FALSE(run.log().contains(QLatin1String("is taken by another program")));
            EXPECT_TRUE(visibleWindowsNamed(QStringLiteral("orbitShelf notice")).isEmpty());
        }
        const QImage before = count == 12
            ? screenshot(shots.filePath(QStringLiteral("switcher-before-%1.png").arg(shotTag)))
            : QImage();
        const qsizetype shown = run.log().count(QLatin1String("switcher shown at"));
        const QString activeBefore = runTool(QStringLiteral("xprop"), { "-root", "_NET_ACTIVE_WINDOW" });
        xdotool({ "keydown", "alt", "key", "Tab" });
        ASSERT_TRUE(waitUntil([&] { return run.log().count(QLatin1String("switcher shown at")) > shown; }))
            << run.log().right(3000).toStdString();
        std::optional<LoggedLayout> layout;
        EXPECT_TRUE(waitUntil([&] {
            layout = loggedLayout(run.log());
            return layout && int(layout->cells.size()) == count;
        })) << count;
        if (layout) {
            const QRectF inside = layout->panel.adjusted(-0.05, -0.05, 0.05, 0.05);
            for (const QRectF& cell : layout->cells)
                EXPECT_TRUE(inside.contains(cell))
                    << count << " windows: a cell at " << cell.x() << "," << cell.y();
            ASSERT_EQ(layout->hints.size(), 3u);
            for (const QRectF& hint : layout->hints)
                EXPECT_TRUE(inside.contains(hint)) << count << " windows: a hint at " << hint.y();
        }
        if (count == 12) {
            // No compositing manager here: every pixel outside the
            // switcher's panel stays as it was.
            const std::optional<QRect> frame = run.loggedRect(QStringLiteral("switcher shown at QRect\\("));
            ASSERT_TRUE(frame);
            // Once the panel shows on the screen.
            QImage during;
            EXPECT_TRUE(waitUntil([&] {
                during = screenshot(shots.filePath(QStringLiteral("switcher-during-%1.png").arg(shotTag)));
                const QPoint middle = frame->center();
                return during.pixel(middle) != before.pixel(middle);
            }));
            // The focused window redraws itself as the grab takes its
            // keyboard (a hollow cursor, its title bar): that is not ours.
            const QRect focused = windowGeometry(first).adjusted(-10, -40, 10, 10);
            int changed = 0;
            for (int y = 0; y < before.height(); ++y)
                for (int x = 0; x < before.width(); ++x)
                    if (!frame->contains(x, y) && !focused.contains(x, y)
                        && before.pixel(x, y) != during.pixel(x, y))
                        ++changed;
            EXPECT_EQ(changed, 0)
                << "pixels changed outside the panel " << frame->x() << "," << frame->y() << " "
                << frame->width() << "x" << frame->height() << "; see "
                << shots.filePath(QStringLiteral("switcher-*-%1.png").arg(shotTag)).toStdString();
            if (!::testing::Test::HasFailure())
                for (const char* name : { "switcher-before-%1.png", "switcher-during-%1.png" })
                    QFile::remove(shots.filePath(QString::fromLatin1(name).arg(shotTag)));
        }
        // The panel takes the keyboard, never the focus: the window in front
        // stays the active one (and keeps its mark on the bar).
        EXPECT_EQ(runTool(QStringLiteral("xprop"), { "-root", "_NET_ACTIVE_WINDOW" }).toStdString(),
            activeBefore.toStdString())
            << count;
        xdotool({ "keyup", "alt" });
        EXPECT_TRUE(waitUntil([] { return !switcherShown(); }))
            << count << run.log().right(6000).toStdString();
    }
}

// A program that paints late (GTK, a browser) has, until it paints, a picture
// made of what the screen showed where it opened: meanwhile the switcher
// shows its icon, never the desktop, and its own picture once it painted.
TEST(Drawing, AWindowThatPaintsLateShowsItsIconUntilItPaintsNeverTheDesktop)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
    // A colour no icon or window here has.
    const QRgb desktop = qRgb(0x20, 0xa0, 0x40), painted = qRgb(0xc0, 0x30, 0x90);
    runTool(QStringLiteral("xsetroot"), { "-solid", "#20a040" });
    ASSERT_TRUE(turnPreviewsOn(run)) << run.log().toStdString();
    // Off and on again: what follows the windows' drawing ends with
    // previews off and starts anew, and must still see the late window's
    // picture from its first one.
    ASSERT_TRUE(turnPreviews(run, false)) << run.log().toStdString();
    EXPECT_TRUE(waitUntil([&] {
        const QString log = run.log();
        return log.mid(log.lastIndexOf(QLatin1String("picture watch ")))
            .startsWith(QLatin1String("picture watch ended"));
    })) << "still following windows' drawing with previews off";
    const qsizetype off = run.log().size();
    ASSERT_TRUE(turnPreviews(run, true)) << run.log().toStdString();
    EXPECT_TRUE(
        waitUntil([&] { return run.log().mid(off).contains(QLatin1String("picture watch started")); }));
    Clients clients;
    ASSERT_FALSE(
        clients.xterm(QStringLiteral("late neighbour"), QStringLiteral("40x5+900+500")).id.isEmpty());
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("late.log"));
    const auto late = clients.own(QStringLiteral("late"), QStringLiteral("late painter"), log,
        QStringLiteral("late painter"), { QStringLiteral("6000") });
    ASSERT_FALSE(late.id.isEmpty());
    ASSERT_TRUE(waitUntil([&] {
        for (const LoggedBarItem& item : loggedBar(run.log()))
            if (item.window == late.id)
                return true;
        return false;
    })) << run.log().toStdString();
    ASSERT_FALSE(readText(log).contains(QLatin1String("painted"))) << "painted before the switcher was up";

    const QString shot = dir.filePath(QStringLiteral("switcher.png"));
    // Pixels of `colour` in the switcher's panel, once it shows (inside its
    // round corners, where the desktop shows through).
    const auto heldFor = [&](QRgb colour, const std::function<bool(int)>& enough) {
        const qsizetype shown = run.log().count(QLatin1String("switcher shown at"));
        xdotool({ "keydown", "alt", "key", "Tab" });
        bool held = waitUntil([&] { return run.log().count(QLatin1String("switcher shown at")) > shown; });
        std::optional<QRect> frame = run.loggedRect(QStringLiteral("switcher shown at QRect\\("));
        if (frame)
            frame = frame->adjusted(24, 24, -24, -24);
        held = held && frame
            && waitUntil(
                [&] {
                    const QImage screen = screenshot(shot);
                    int count = 0;
                    for (int y = frame->top(); y <= frame->bottom(); ++y)
                        for (int x = frame->left(); x <= frame->right(); ++x)
                            count += (screen.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
                    return enough(count);
                },
                std::chrono::seconds(3));
        xdotool({ "keyup", "alt" });
        waitUntil([] { return !switcherShown(); });
        return held;
    };
    EXPECT_TRUE(heldFor(desktop, [](int count) { return count == 0; }))
        << "the late window's cell showed the desktop";
    ASSERT_TRUE(waitUntil(
        [&] { return readText(log).contains(QLatin1String("painted")); }, std::chrono::seconds(10)));
    // Asked again a second later: its own picture.
    EXPECT_TRUE(waitUntil([&] { return heldFor(painted, [](int count) { return count > 500; }); },
        std::chrono::seconds(15), std::chrono::milliseconds(500)))
        << run.log().right(4000).toStdString();
}

namespace {

// Terminals A, B, C, D after the bar, each clicked once: D is in front, C
// used before it.
struct FourWindows {
    Clients clients;
    std::vector<Clients::Window> w;
};

void openFour(FourWindows& f)
{
    int i = 0;
    for (const char* name : { "terminal A", "terminal B", "terminal C", "terminal D" }) {
        f.w.push_back(f.clients.xterm(QString::fromLatin1(name),
            QStringLiteral("40x5+%1+%2").arg(100 + (i % 2) * 800).arg(100 + (i / 2) * 300)));
        ASSERT_FALSE(f.w.back().id.isEmpty());
        ++i;
    }
    for (const auto& client : f.w) {
        click(windowGeometry(client.id).center());
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == client.id; }));
    }
}

} // namespace

TEST(Cycle, FromOurOwnSettingsWindowTheFirstTabIsTheNewestWindow)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
    FourWindows f;
    openFour(f);
    ThirdClient third;
    for (const bool held : { true, false }) {
        ASSERT_TRUE(chooseBarMenuItem(run, QStringLiteral("Settings")));
        const QString settings = waitForWindow(QStringLiteral("OrbitShelf Settings"));
        ASSERT_FALSE(settings.isEmpty());
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == settings; }));
        const qsizetype shown = run.log().count(QLatin1String("switcher shown at"));
        if (held) {
            xdotool({ "keydown", "alt", "keydown", "Tab" });
            ASSERT_TRUE(waitUntil(switcherShown)) << run.log().toStdString();
            xdotool({ "keyup", "Tab", "keyup", "alt" });
        } else {
            // Tab tapped at machine speed, Alt held past the 20 ms wait: the
            // switcher opens and finds Tab already let go.
            xdotool({ "keydown", "alt", "keydown", "Tab", "sleep", "0.003", "keyup", "Tab", "sleep", "0.15",
                "keyup", "alt" });
        }
        EXPECT_TRUE(waitUntil([&] { return activeWindow() == f.w[3].id; }))
            << (held ? "held" : "machine speed") << " ended on " << activeWindowName().toStdString() << "\n"
            << run.log().right(4000).toStdString();
        EXPECT_GT(run.log().count(QLatin1String("switcher shown at")), shown);
        EXPECT_TRUE(waitUntil([&] { return !switcherShown() && third.keyboardFree(); }));
        runTool(QStringLiteral("wmctrl"), { "-c", "OrbitShelf Settings" });
        ASSERT_TRUE(
            waitUntil([] { return visibleWindowsNamed(QStringLiteral("OrbitShelf Settings")).isEmpty(); }));
        click(windowGeometry(f.w[3].id).center());
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == f.w[3].id; }));
    }
}

TEST(Cycle, ASelectedWindowThatClosesPassesTheSelectionOn)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
    FourWindows f;
    openFour(f);
    ThirdClient third;
    // D in front; one Tab (typed at machine speed into the held switcher)
    // selects C, which then closes: B, the window after it, comes forward.
    xdotool({ "keydown", "alt", "keydown", "Tab", "sleep", "0.003", "keyup", "Tab" });
    ASSERT_TRUE(waitUntil(switcherShown)) << run.log().toStdString();
    runTool(QStringLiteral("wmctrl"), { "-i", "-c", f.w[2].id });
    EXPECT_TRUE(waitUntil([&] { return visibleWindowsNamed(QStringLiteral("terminal C")).isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return run.log().contains(QLatin1String("the selected window closed")); }))
        << run.log().right(4000).toStdString();
    xdotool({ "keyup", "alt" });
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == f.w[1].id; }))
        << "ended on " << activeWindowName().toStdString() << "\n"
        << run.log().right(4000).toStdString();
    EXPECT_TRUE(waitUntil([&] { return !switcherShown() && third.keyboardFree(); }));
    EXPECT_TRUE(run.running());
}

// A process stopped by the system (SIGSTOP), true whatever the load.
bool processStopped(qint64 pid)
{
    const QString stat = readText(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.section(QLatin1Char(')'), -1).trimmed().startsWith(QLatin1Char('T'));
}

// A user clicks a window and types Alt+Tab while the bar is behind: it reads
// the keys' connection before the click's, as a bar seconds behind on a busy
// machine did. The click came first and must not turn the held Alt+Tab into
// a quick switch.
TEST(Cycle, AClickReadAfterTheAltTabTypedAfterItLeavesTheSwitcherOpen)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
    FourWindows f;
    openFour(f);
    ThirdClient third;
    const QPoint c = windowGeometry(f.w[2].id).center();
    movePointer(c);
    for (int round = 0; round < 3; ++round) {
        const qsizetype logFrom = run.log().size();
        ::kill(pid_t(run.pid()), SIGSTOP);
        ASSERT_TRUE(waitUntil([&] { return processStopped(run.pid()); }));
        xdotool({ "click", "1" });
        xdotool({ "keydown", "alt", "key", "Tab" });
        ::kill(pid_t(run.pid()), SIGCONT);
        EXPECT_TRUE(waitUntil(switcherShown))
            << "round " << round << ": ended on " << activeWindowName().toStdString() << "\n"
            << run.log().mid(logFrom).left(4000).toStdString();
        xdotool({ "keyup", "alt" });
        EXPECT_TRUE(waitUntil([&] { return !switcherShown() && third.keyboardFree(); }))
            << run.log().mid(logFrom).left(4000).toStdString();
        // Back to C in front for the next round.
        click(c);
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == f.w[2].id; }));
    }
    EXPECT_TRUE(run.running());
}

TEST(Cycle, TapsSevenMillisecondsApartEndOnTheRightWindow)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
    FourWindows f;
    openFour(f);
    ThirdClient third;
    QString report;
    int good = 0;
    const int rounds = 12;
    for (int round = 0; round < rounds; ++round) {
        // Two or three taps from one client, 7 ms apart, each Tab held 3 ms:
        // each is a quick switch between the two newest windows.
        const int taps = 2 + round % 2;
        const QString from = third.activeWindow();
        const QString other = from == f.w[3].id ? f.w[2].id : f.w[3].id;
        const QString expected = taps % 2 ? other : from;
        QStringList keys;
        // Alt held a little before and after Tab in some rounds: the next
        // tap then comes about 20 ms after the one before, as the first
        // one's wait ends.
        const QString around = QString::number(0.004 * (round / 2 % 3), 'f', 3);
        for (int t = 0; t < taps; ++t) {
            if (t > 0)
                keys << "sleep"
                     << "0.007";
            // xdotool waits 12 ms after each key unless told not to.
            keys << "keydown"
                 << "--delay"
                 << "0"
                 << "alt"
                 << "sleep" << around << "keydown"
                 << "--delay"
                 << "0"
                 << "Tab"
                 << "sleep"
                 << "0.003"
                 << "keyup"
                 << "--delay"
                 << "0"
                 << "Tab"
                 << "sleep" << around << "keyup"
                 << "--delay"
                 << "0"
                 << "alt";
        }
        const qsizetype logFrom = run.log().size();
        xdotool(keys);
        // Settled: the last tap's switch has landed and nothing is held.
        // Each tap acts 20 ms after its press, which may be after xdotool
        // is done: until the bar has marked a window for every tap, the
        // window in front may be the one an even count of taps comes back
        // to, before any of them moved it.
        static const QRegularExpression marked(QStringLiteral("marks window \\d+ focused"));
        const auto switches = [&] { return run.log().mid(logFrom).count(marked); };
        const bool settled = waitUntil(
            [&] {
                return switches() >= taps && third.activeWindow() == expected && !switcherShown()
                    && third.keyboardFree();
            },
            std::chrono::seconds(3));
        // And it stays there: no late step or commit moves it on.
        if (settled
            && !waitUntil([&] { return third.activeWindow() != expected; }, std::chrono::milliseconds(300)))
            ++good;
        else
            report += QStringLiteral("round %1 (%2 taps): ended on %3, expected %4 (C is %5, D %6)\n")
                          .arg(round)
                          .arg(taps)
                          .arg(xdotool({ "getwindowname", third.activeWindow() }).trimmed())
                          .arg(xdotool({ "getwindowname", expected }).trimmed())
                          .arg(f.w[2].id, f.w[3].id)
                + run.log().mid(logFrom).left(3000);
        if (switcherShown())
            xdotool({ "key", "Escape" });
        waitUntil([&] { return !switcherShown(); });
        // Back to D in front, C before it.
        for (int i : { 2, 3 })
            if (third.activeWindow() != f.w[3].id || i == 2) {
                click(windowGeometry(f.w[i].id).center());
                waitUntil([&] { return third.activeWindow() == f.w[i].id; });
            }
    }
    EXPECT_EQ(good, rounds) << report.toStdString();
}

TEST(Cycle, TheTypingClientExitsRightAfterAltsReleaseAndNothingStaysHeld)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty());
    FourWindows f;
    openFour(f);
    ThirdClient third;
    int good = 0;
    QString report;
    const int tries = 24;
    for (int i = 0; i < tries; ++i) {
        const qsizetype logFrom = run.log().size();
        // One client holds Alt past the wait, taps Tab and exits the moment
        // Alt is up.
        // Around the 20 ms the Tab key waits before it looks at Alt, and
        // well past it.
        const char* holds[] = { "0.012", "0.016", "0.02", "0.024", "0.05", "0.2" };
        xdotool({ "keydown", "--delay", "0", "alt", "keydown", "--delay", "0", "Tab", "sleep", "0.003",
            "keyup", "--delay", "0", "Tab", "sleep", holds[i % 6], "keyup", "--delay", "0", "alt" });
        if (waitUntil([&] { return !switcherShown() && third.keyboardFree(); }, std::chrono::seconds(2)))
            ++good;
        else
            report += QStringLiteral("try %1: switcher %2, keyboard %3\n")
                          .arg(i)
                          .arg(switcherShown() ? "up" : "down")
                          .arg(third.keyboardFree() ? "free" : "held")
                + run.log().mid(logFrom).left(3000);
        if (switcherShown())
            xdotool({ "key", "Escape" });
        waitUntil([&] { return !switcherShown(); });
    }
    EXPECT_EQ(good, tries) << report.toStdString();
}
