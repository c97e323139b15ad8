// The hot keys in use: what 1000 keys typed into another program cost the
// running orbitShelf in CPU time (its key grabs and modifier monitor see
// every key), and how long a quick Alt+Tab takes from the key press until
// the window manager reports the previous window active.
#include "tests/support/X11TestTools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace orbitshelf::test;

namespace {

// Reads the root window's _NET_ACTIVE_WINDOW over its own xcb connection, with one blocking round
// trip per call, so the Alt+Tab loop can poll it directly.
class ActiveWindowWatch {
public:
    ActiveWindowWatch()
    {
        // A null display name makes xcb use the DISPLAY variable, so the connection goes to the
        // Xvfb session started in main.
        m_connection = xcb_connect(nullptr, nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const char* name = "_NET_ACTIVE_WINDOW";
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        m_atom = reply ? reply->atom : 0;
        free(reply);
    }
    ~ActiveWindowWatch() { xcb_disconnect(m_connection); }

    // Returns 0 when the property is missing or holds no window. The caller compares with the
    // previous value, not with a fixed window.
    xcb_window_t active()
    {
        auto* reply = xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, m_root, m_atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t window = 0;
        // The length is in bytes, so 4 means at least one 32-bit window id.
        if (reply && xcb_get_property_value_length(reply) >= 4)
            window = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
        free(reply);
        return window;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_atom = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    auto session = XvfbSession::start();
    if (!session) {
        std::fprintf(stderr, "no X session: %s\n", qPrintable(XvfbSession::lastError()));
        return 1;
    }
    Clients clients;
    const auto a = clients.xterm(QStringLiteral("terminal A"), QStringLiteral("80x20+100+100"));
    const auto b = clients.xterm(QStringLiteral("terminal B"), QStringLiteral("80x20+900+100"));
    DockRun run;
    const qint64 pid = run.start();
    if (!pid || waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty()) {
        std::fprintf(stderr, "orbitShelf did not start\n");
        return 1;
    }
    // The run continues even if no hot key line is logged within 2 s.
    waitUntil([&] { return run.log().contains(QLatin1String("hot key")); }, std::chrono::seconds(2));

    // A then B are clicked, so B is active and A is the window before it. Each Alt+Tab should then
    // switch between the two.
    click(windowGeometry(a.id).center());
    waitUntil([&] { return activeWindow() == a.id; });
    click(windowGeometry(b.id).center());
    waitUntil([&] { return activeWindow() == b.id; });

    const double before = cpuSeconds(pid);
    QString text;
    // The 17-character pattern repeats. For example, i = 10 gives a space and i = 17 gives 'a'
    // again.
    for (int i = 0; i < 1000; ++i)
        text += QLatin1Char("abcdefghij klmnop"[i % 17]);
    // The keys go to terminal B, which is active. Each key is 2 ms apart, so the CPU delta covers
    // about two seconds of typing.
    xdotool({ "type", "--delay", "2", text });
    const double typed = cpuSeconds(pid) - before;
    std::printf("1000 keys typed into an xterm: orbitShelf used %.3f CPU-s (target <= 0.1)\n", typed);

    ActiveWindowWatch watch;
    std::vector<double> latencies;
    for (int i = 0; i < 21; ++i) {
        const xcb_window_t from = watch.active();
        QElapsedTimer timer;
        timer.start();
        // This blocks until xdotool exits, so each latency includes the time xdotool takes to
        // start.
        QProcess::execute(QStringLiteral("xdotool"), { "key", "alt+Tab" });
        bool changed = false;
        // Polls every 0.5 ms for up to 2 s. A press with no change within that time adds no
        // sample, so fewer than 21 may be reported.
        while (timer.elapsed() < 2000 && !(changed = watch.active() != from))
            QThread::usleep(500);
        if (changed)
            latencies.push_back(timer.nsecsElapsed() / 1e6);
        QThread::msleep(150);
    }
    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty()) {
        std::printf("quick Alt+Tab: the active window never changed\n");
        return 1;
    }
    // With all 21 samples, index 10 is the true middle. With an even count, the upper of the two
    // middle values is taken.
    std::printf("quick Alt+Tab -> _NET_ACTIVE_WINDOW changed: median %.1f ms, max %.1f ms over %zu of 21 "
                "(target median <= 35 ms; includes starting xdotool)\n",
        latencies[latencies.size() / 2], latencies.back(), latencies.size());
    return 0;
}
