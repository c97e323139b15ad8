// A small X client the end-to-end tests drive where xterm cannot:
//   test_client second-window <title> <log> [delay ms]  maps "<title> 1", then "<title> 2" after the delay
//   test_client icon <title> <log>                      a window with its own _NET_WM_ICON, no desktop entry
//   test_client asks <title> <log>                      answers WM_DELETE_WINDOW with a "Save changes?"
//   window test_client many <title> <log> <count>              maps "<title> 1" … "<title> <count>" at once
//   test_client keys <title> <log>                      logs every key pressed in it: "key <symbol> <state>"
//   test_client late <title> <log> <delay ms>           a window with no background that paints itself
//                                                       (magenta) only <delay ms> after it is mapped, then
//                                                       at each Expose, as a slow program does: "painted"
//   test_client frames <title> <log> [fps] [unmanaged]  repaints all of itself <fps> times a second (60 by
//                                                       default), two colours in turn, as a video or a game
//                                                       does; "unmanaged": override-redirect, no frame
//   test_client reuse <title> <log> <class> <class 2> [another-process]
//                                                       a window of <class>; on SIGUSR1 it disconnects,
//                                                       connects again and maps "<title> again" of
//                                                       <class 2>, whose id the server makes from the
//                                                       same base when it reuses the client's slot;
//                                                       with "another-process" a child process of its
//                                                       own connects and maps it (a newer process of
//                                                       the same program), and this one waits for it
//   test_client hidden-first <title> <log> <delay ms> <class>
//                                                       as an office suite starts: a window of the suite's
//                                                       own class ("Office Suite 7.4") that is never mapped
//                                                       and leads the client, then the document's window of
//                                                       <class>, mapped with no title; its title
//                                                       "<title>" comes <delay ms> later, as a document's
//                                                       name once it has loaded
//   test_client modal-for <title> <log> <window>       a modal dialog "<title>" transient for <window> (a
//                                                       decimal id, another client's), as a desktop portal
//                                                       shows a program's file chooser
// Every client ends on WM_DELETE_WINDOW except the asking one, and writes
// what happened to <log>, one line each: "mapped <window> <ms since epoch>",
// "asked to close", "signal <n>"; without <log> it writes nothing.
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* g_log = nullptr;
volatile sig_atomic_t g_reconnect = 0;
// The process that maps the window again, where another one does.
volatile pid_t g_child = 0;

void logLine(const std::string& line)
{
    if (FILE* f = std::fopen(g_log, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

void onSignal(int number)
{
    // Only calls that are safe in a handler. The test ends this process;
    // the one that stands in for it ends with it.
    if (g_child > 0)
        ::kill(g_child, number);
    char text[] = "signal 00\n";
    text[7] = char('0' + number / 10 % 10);
    text[8] = char('0' + number % 10);
    const int fd = ::open(g_log, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, text, sizeof text - 1);
        ::close(fd);
    }
    _exit(128 + number);
}

long long nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// What a window has beyond its title, place and class.
struct WindowOptions {
    bool withIcon = false;
    bool keys = false; // hears key presses
    bool late = false; // no background: it paints itself at each Expose
    bool map = true;
    xcb_window_t leader = 0; // WM_CLIENT_LEADER
    std::string instanceName {}; // WM_CLASS's instance; the class's own when empty
    bool unmanaged = false; // override-redirect: no window manager, no frame
};

struct Client {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_atom_t protocols = 0, deleteWindow = 0, netName = 0, utf8 = 0, netPid = 0, netIcon = 0,
               clientLeader = 0;

    xcb_window_t open(const std::string& title, int x, int y, const std::string& className,
        const WindowOptions& options = {})
    {
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t values[] = { options.late ? uint32_t(XCB_BACK_PIXMAP_NONE) : screen->white_pixel,
            options.unmanaged ? 1u : 0u,
            XCB_EVENT_MASK_STRUCTURE_NOTIFY | (options.keys ? uint32_t(XCB_EVENT_MASK_KEY_PRESS) : 0u)
                | (options.late ? uint32_t(XCB_EVENT_MASK_EXPOSURE) : 0u) };
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(x), int16_t(y), 300, 120, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
            (options.late ? XCB_CW_BACK_PIXMAP : XCB_CW_BACK_PIXEL) | XCB_CW_OVERRIDE_REDIRECT
                | XCB_CW_EVENT_MASK,
            values);
        if (!title.empty())
            setTitle(w, title);
        const std::string wmClass
            = (options.instanceName.empty() ? className : options.instanceName) + '\0' + className + '\0';
        if (options.leader != 0)
            xcb_change_property(
                c, XCB_PROP_MODE_REPLACE, w, clientLeader, XCB_ATOM_WINDOW, 32, 1, &options.leader);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
            uint32_t(wmClass.size()), wmClass.data());
        const uint32_t pid = uint32_t(getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);
        if (options.withIcon) {
            // Two sizes of one solid green square; the bar picks the nearer one.
            std::vector<uint32_t> icon;
            for (uint32_t side : { 16u, 48u }) {
                icon.push_back(side);
                icon.push_back(side);
                icon.insert(icon.end(), size_t(side * side), 0xFF20C040u);
            }
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netIcon, XCB_ATOM_CARDINAL, 32,
                uint32_t(icon.size()), icon.data());
        }
        if (options.map)
            xcb_map_window(c, w);
        xcb_flush(c);
        return w;
    }

    void setTitle(xcb_window_t w, const std::string& title)
    {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
            uint32_t(title.size()), title.data());
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, w, netName, utf8, 8, uint32_t(title.size()), title.data());
        xcb_flush(c);
    }

    void connect(xcb_connection_t* taken = nullptr)
    {
        c = taken ? taken : xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c))
            std::exit(1);
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        protocols = atom(c, "WM_PROTOCOLS");
        deleteWindow = atom(c, "WM_DELETE_WINDOW");
        netName = atom(c, "_NET_WM_NAME");
        utf8 = atom(c, "UTF8_STRING");
        netPid = atom(c, "_NET_WM_PID");
        netIcon = atom(c, "_NET_WM_ICON");
        clientLeader = atom(c, "WM_CLIENT_LEADER");
    }

    // The first symbol of a key, as typed without modifiers ("p", "h").
    std::string symbolOf(xcb_keycode_t code)
    {
        const xcb_setup_t* setup = xcb_get_setup(c);
        auto* map = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, code, 1), nullptr);
        std::string name = std::to_string(code);
        if (map && code >= setup->min_keycode) {
            const xcb_keysym_t sym = xcb_get_keyboard_mapping_keysyms(map)[0];
            if (sym == 0x20)
                name = "space";
            else if (sym > 0x20 && sym < 0x7f)
                name = std::string(1, char(sym));
        }
        std::free(map);
        return name;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s second-window|icon|asks <title> <log> [delay ms]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string title = argv[2];
    // A start from a pin leaves the log out, as it leaves out every file.
    g_log = argc > 3 ? argv[3] : "/dev/null";
    const int delay = argc > 4 ? std::atoi(argv[4]) : 2000;
    for (int s : { SIGTERM, SIGINT, SIGHUP, SIGQUIT })
        signal(s, onSignal);

    Client client;
    client.connect();

    const bool second = mode == "second-window";
    const bool withIcon = mode == "icon";
    const bool many = mode == "many";
    const bool keys = mode == "keys";
    const bool reuse = mode == "reuse";
    const bool late = mode == "late";
    const bool frames = mode == "frames";
    const bool unmanaged = frames && argc > 5 && std::string(argv[5]) == "unmanaged";
    const bool hiddenFirst = mode == "hidden-first";
    const bool modalFor = mode == "modal-for";
    if ((reuse || hiddenFirst) && argc < 6)
        return 2;
    const bool anotherProcess = reuse && argc > 6 && std::string(argv[6]) == "another-process";
    if (reuse)
        signal(SIGUSR1, [](int) { g_reconnect = 1; });
    const std::string className = second ? "secondwindow"
        : withIcon                       ? "iconclient"
        : many                           ? "manywindows"
        : keys                           ? "keysclient"
        : reuse                          ? argv[4]
        : late                           ? "lateclient"
        : frames                         ? "framesclient"
                                         : "askingclient";
    std::vector<xcb_window_t> windows;
    long long titleAt = -1;
    if (modalFor) {
        if (argc < 5)
            return 2;
        // Type and state are told before the map, as toolkits do.
        const xcb_window_t dialog = client.open(title, 200, 160, "portalclient", { .map = false });
        const xcb_window_t owner = xcb_window_t(std::strtoul(argv[4], nullptr, 10));
        const xcb_atom_t type = atom(client.c, "_NET_WM_WINDOW_TYPE");
        const xcb_atom_t dialogType = atom(client.c, "_NET_WM_WINDOW_TYPE_DIALOG");
        const xcb_atom_t state = atom(client.c, "_NET_WM_STATE");
        const xcb_atom_t modal = atom(client.c, "_NET_WM_STATE_MODAL");
        xcb_change_property(client.c, XCB_PROP_MODE_REPLACE, dialog, XCB_ATOM_WM_TRANSIENT_FOR,
            XCB_ATOM_WINDOW, 32, 1, &owner);
        xcb_change_property(client.c, XCB_PROP_MODE_REPLACE, dialog, type, XCB_ATOM_ATOM, 32, 1, &dialogType);
        xcb_change_property(client.c, XCB_PROP_MODE_REPLACE, dialog, state, XCB_ATOM_ATOM, 32, 1, &modal);
        xcb_map_window(client.c, dialog);
        xcb_flush(client.c);
        windows.push_back(dialog);
    } else if (hiddenFirst) {
        // The suite's own window leads the client and is never shown.
        const xcb_window_t hidden = client.open("VCL ImplGetDefaultWindow", 0, 0, "Office Suite 7.4",
            { .map = false, .instanceName = "officesuite" });
        xcb_change_property(
            client.c, XCB_PROP_MODE_REPLACE, hidden, client.clientLeader, XCB_ATOM_WINDOW, 32, 1, &hidden);
        windows.push_back(
            client.open("", 80, 80, argv[5], { .leader = hidden, .instanceName = "officesuite" }));
        titleAt = nowMs() + delay;
    } else {
        windows.push_back(client.open(second || many ? title + " 1" : title, 80, 80, className,
            { .withIcon = withIcon, .keys = keys, .late = late, .unmanaged = unmanaged }));
    }
    long long paintAt = -1;
    xcb_gcontext_t paint = 0;
    const auto fill = [&] {
        const xcb_rectangle_t all { 0, 0, 300, 120 };
        xcb_poly_fill_rectangle(client.c, windows.front(), paint, 1, &all);
        xcb_flush(client.c);
    };
    if (late || frames) {
        paint = xcb_generate_id(client.c);
        const uint32_t magenta = 0xC03090;
        xcb_create_gc(client.c, paint, windows.front(), XCB_GC_FOREGROUND, &magenta);
    }
    // The next frame's time and its number (its colour).
    const int fps = frames ? std::max(1, argc > 4 ? std::atoi(argv[4]) : 60) : 0;
    long long frameAt = frames ? nowMs() : -1;
    long long frameNumber = 0;
    for (int i = 2; many && i <= delay; ++i)
        windows.push_back(client.open(title + " " + std::to_string(i), 80 + 8 * i, 80 + 4 * i, className));
    const long long secondAt = second ? nowMs() + delay : -1;
    bool asked = false;

    for (;;) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(client.c)) {
            const uint8_t type = ev->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY) {
                const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(ev);
                logLine("mapped " + std::to_string(m->window) + " " + std::to_string(nowMs()));
                if (late && paintAt < 0)
                    paintAt = nowMs() + delay;
            } else if (type == XCB_EXPOSE && late && paintAt == 0) {
                fill();
            } else if (type == XCB_KEY_PRESS) {
                const auto* k = reinterpret_cast<xcb_key_press_event_t*>(ev);
                logLine("key " + client.symbolOf(k->detail) + " " + std::to_string(k->state));
            } else if (type == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<xcb_client_message_event_t*>(ev);
                if (m->type == client.protocols && m->data.data32[0] == client.deleteWindow) {
                    if (mode != "asks") {
                        logLine("closed");
                        std::free(ev);
                        xcb_disconnect(client.c);
                        return 0;
                    }
                    logLine("asked to close");
                    if (!asked) {
                        asked = true;
                        windows.push_back(client.open("Save changes?", 200, 200, className));
                    }
                }
            }
            std::free(ev);
        }
        if (xcb_connection_has_error(client.c))
            return 1;
        if (g_reconnect) {
            // The server gives a new connection the lowest free slot. A slot
            // below ours, left free by some short-lived client, is held by a
            // spare connection while this one tries again; a slot above ours
            // means the server has not seen the first connection close yet
            // (a busy machine): leave and come again.
            g_reconnect = 0;
            const uint32_t base = xcb_get_setup(client.c)->resource_id_base;
            xcb_disconnect(client.c);
            client.c = nullptr;
            if (anotherProcess) {
                // The child names its own process id in _NET_WM_PID; this
                // one stays until it ends.
                const pid_t child = fork();
                if (child < 0)
                    return 1;
                if (child > 0) {
                    g_child = child;
                    int status = 0;
                    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
                    return 0;
                }
            }
            std::vector<xcb_connection_t*> spares;
            for (int attempt = 0; attempt < 200 && !client.c; ++attempt) {
                xcb_connection_t* c = xcb_connect(nullptr, nullptr);
                const uint32_t got = xcb_connection_has_error(c) ? 0 : xcb_get_setup(c)->resource_id_base;
                if (got == base) {
                    client.connect(c);
                } else if (got != 0 && got < base) {
                    spares.push_back(c);
                } else {
                    xcb_disconnect(c);
                    usleep(20000);
                }
            }
            if (!client.c)
                client.connect();
            windows = { client.open(title + " again", 120, 120, argv[5]) };
            for (xcb_connection_t* spare : spares)
                xcb_disconnect(spare);
            continue;
        }
        int timeout = -1;
        if (frames) {
            if (nowMs() >= frameAt) {
                const uint32_t colour = frameNumber++ % 2 ? 0xC03090u : 0x3090C0u;
                xcb_change_gc(client.c, paint, XCB_GC_FOREGROUND, &colour);
                fill();
                frameAt += 1000 / fps;
                // Behind (a busy machine): the next frame from now on.
                frameAt = std::max(frameAt, nowMs());
            }
            timeout = int(std::max(0LL, frameAt - nowMs()));
        }
        if (paintAt > 0) {
            const long long left = paintAt - nowMs();
            if (left <= 0) {
                paintAt = 0;
                fill();
                logLine("painted");
                continue;
            }
            timeout = int(left);
        }
        if (titleAt > 0) {
            const long long left = titleAt - nowMs();
            if (left <= 0) {
                titleAt = 0;
                client.setTitle(windows.front(), title);
                logLine("titled");
                continue;
            }
            timeout = int(left);
        }
        if (secondAt >= 0 && windows.size() == 1) {
            const long long left = secondAt - nowMs();
            if (left <= 0) {
                windows.push_back(client.open(title + " 2", 420, 80, className));
                continue;
            }
            timeout = int(left);
        }
        pollfd fd { xcb_get_file_descriptor(client.c), POLLIN, 0 };
        // A signal ends the wait (EINTR) and the loop looks at it.
        poll(&fd, 1, reuse ? 200 : timeout);
    }
}
