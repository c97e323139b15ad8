#include "platform/x11/X11HoverArea.h"

#include "platform/Logging.h"
#include "platform/x11/RawInput.h"
#include "platform/x11/XConnection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace platform::x11 {

namespace {

    // The crossings of every hover area, taken out of the application's event
    // stream before the toolkit looks for a window of its own to give them to.
    // It also keeps the areas that take the pointer above the windows the
    // window manager stacks: it raises its own windows (a panel, a window
    // that left full screen) over an area made before them.
    class CrossingFilter final : public QAbstractNativeEventFilter {
    public:
        static CrossingFilter& shared()
        {
            static CrossingFilter filter;
            // Installed on the application that runs now (tests make more
            // than one in a process).
            if (filter.m_installedOn != QCoreApplication::instance()) {
                filter.m_installedOn = QCoreApplication::instance();
                if (filter.m_installedOn)
                    filter.m_installedOn->installNativeEventFilter(&filter);
            }
            return filter;
        }

        void add(xcb_window_t window, std::function<void(bool)> crossed,
            std::function<void(const HoverAreaPointer&)> pointer)
        {
            m_areas[window] = { std::move(crossed), std::move(pointer) };
        }
        void remove(xcb_window_t window)
        {
            m_areas.erase(window);
            keepOnTop(window, false);
        }

        void keepOnTop(xcb_window_t window, bool on)
        {
            if (!on) {
                m_onTop.erase(window);
                return;
            }
            m_onTop.insert(window);
            if (XConnection* x = XConnection::ofApplication())
                raise(*x, window);
        }

        bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
        {
            if (eventType != "xcb_generic_event_t" || !message)
                return false;
            const auto* event = static_cast<const xcb_generic_event_t*>(message);
            const uint8_t kind = event->response_type & 0x7f;
            if (kind == XCB_PROPERTY_NOTIFY && !m_onTop.empty()) {
                restacked(event);
                return false;
            }
            if (kind == XCB_BUTTON_PRESS || kind == XCB_BUTTON_RELEASE || kind == XCB_MOTION_NOTIFY)
                return pointed(kind, event);
            if (kind != XCB_ENTER_NOTIFY && kind != XCB_LEAVE_NOTIFY)
                return false;
            // Enter and Leave share one layout.
            const auto* crossing = reinterpret_cast<const xcb_enter_notify_event_t*>(event);
            const auto area = m_areas.find(crossing->event);
            if (area == m_areas.end())
                return false;
            // A grab taken or let go moves no pointer: the pointer is still
            // where it was, in or out.
            if (crossing->mode == XCB_NOTIFY_MODE_NORMAL) {
                // A copy: the area may be freed from the call.
                const std::function<void(bool)> crossed = area->second.crossed;
                if (crossed)
                    crossed(kind == XCB_ENTER_NOTIFY);
            }
            return true;
        }

    private:
        struct Listeners {
            std::function<void(bool)> crossed;
            std::function<void(const HoverAreaPointer&)> pointer;
        };

        static Qt::MouseButton buttonOf(uint8_t detail)
        {
            switch (detail) {
            case 1:
                return Qt::LeftButton;
            case 2:
                return Qt::MiddleButton;
            case 3:
                return Qt::RightButton;
            default:
                // The wheel (4 to 7) and extra buttons are no click.
                return Qt::NoButton;
            }
        }

        // Press, release and motion share one layout. The state is the
        // buttons held before the event; the area's listener hears those
        // held after it.
        bool pointed(uint8_t kind, const xcb_generic_event_t* event)
        {
            const auto* at = reinterpret_cast<const xcb_button_press_event_t*>(event);
            const auto area = m_areas.find(at->event);
            if (area == m_areas.end())
                return false;
            HoverAreaPointer pointer;
            pointer.position = QPoint(at->event_x, at->event_y);
            Qt::MouseButtons held;
            if (at->state & XCB_BUTTON_MASK_1)
                held |= Qt::LeftButton;
            if (at->state & XCB_BUTTON_MASK_2)
                held |= Qt::MiddleButton;
            if (at->state & XCB_BUTTON_MASK_3)
                held |= Qt::RightButton;
            if (kind != XCB_MOTION_NOTIFY) {
                pointer.kind = kind == XCB_BUTTON_PRESS ? HoverAreaPointer::Kind::press
                                                        : HoverAreaPointer::Kind::release;
                pointer.button = buttonOf(at->detail);
                if (pointer.button == Qt::NoButton)
                    return true;
                held.setFlag(pointer.button, kind == XCB_BUTTON_PRESS);
            }
            pointer.buttons = held;
            // A copy: the area may be freed from the call.
            const std::function<void(const HoverAreaPointer&)> listener = area->second.pointer;
            if (listener)
                listener(pointer);
            return true;
        }

        // The window manager restacks windows as it changes the root's
        // stacking list or the active window, which the toolkit hears on
        // the root already: answering those costs no wake-up of its own.
        void restacked(const xcb_generic_event_t* event)
        {
            const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            XConnection* x = XConnection::ofApplication();
            if (!x || notice->window != x->root())
                return;
            if (notice->atom == x->atoms().netClientListStacking
                || notice->atom == x->atoms().netActiveWindow)
                raiseAll(*x);
        }

        // Raising an override-redirect window changes neither list, so no
        // notice answers it.
        void raiseAll(XConnection& x)
        {
            for (const xcb_window_t window : m_onTop)
                raise(x, window);
        }

        static void raise(XConnection& x, xcb_window_t window)
        {
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(x.raw(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_flush(x.raw());
        }

        QPointer<QCoreApplication> m_installedOn;
        std::map<xcb_window_t, Listeners> m_areas;
        std::set<xcb_window_t> m_onTop;
    };


    // Tells pass-through areas of the pointer's arrival without any window
    // of ours in its way: the pointer's moves and presses, read as XInput 2
    // raw events on the root on a connection of its own, and where the
    // pointer stands then, asked of the server. The server never waits for
    // this client, so a program that does not answer costs the user nothing
    // but the arrival it missed: its events queue on its connection. Raw
    // events are asked for only while some area watches somewhere: the
    // pointer's motion wakes the program then and only then. A pointer
    // warped by another program (no device moved it) makes no raw event and
    // is not noticed until it moves or presses. Main thread.
    class ArrivalWatch final : public QObject {
    public:
        // None without XInput 2.1 on the display.
        static ArrivalWatch* shared()
        {
            static ArrivalWatch* watch = []() -> ArrivalWatch* {
                QString why;
                std::unique_ptr<XConnection> x = XConnection::open(qgetenv("DISPLAY"), &why);
                if (x) {
                    // Once, to learn whether the display can: then nothing
                    // until an area watches.
                    const std::optional<uint8_t> opcode = selectRawInput(*x, 0, &why);
                    if (opcode)
                        // Lives for the whole process, like the areas that ask it.
                        return new ArrivalWatch(std::move(x), *opcode);
                }
                qCWarning(lcPlatform) << "the auto-show edge takes the pointer there:" << why;
                return nullptr;
            }();
            return watch;
        }

        struct Watched {
            QRegion region; // root coordinates, the server's pixels
            std::function<void()> arrived;
            std::function<void(const QPoint&)> pressOnDesktop; // root coordinates
        };

        void watch(const void* key, Watched watched)
        {
            if (watched.region.isEmpty()) {
                forget(key);
                return;
            }
            const auto found = m_watched.find(key);
            if (found != m_watched.end() && found->second.first.region == watched.region) {
                found->second.first = std::move(watched);
                return;
            }
            // Inside or not is read anew: a pointer resting there already
            // counts as arriving, as an area that appears under it hears.
            m_watched[key] = { std::move(watched), false };
            select();
            ask(false);
        }

        void forget(const void* key)
        {
            if (m_watched.erase(key))
                select();
        }

    private:
        ArrivalWatch(std::unique_ptr<XConnection> x, uint8_t opcode)
            : m_x(std::move(x))
            , m_opcode(opcode)
        {
            m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_x->raw()), QSocketNotifier::Read, this);
            connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
        }

        void select()
        {
            const bool on = !m_watched.empty();
            if (on == m_selected)
                return;
            QString why;
            const uint32_t mask
                = on ? XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS : 0u;
            if (!selectRawInput(*m_x, mask, &why) && on)
                qCWarning(lcPlatform) << "the auto-show edge hears no pointer:" << why;
            m_selected = on;
            // The round trip may have read an answer or events that no
            // notice of the socket tells of again.
            QMetaObject::invokeMethod(this, [this] { readEvents(); }, Qt::QueuedConnection);
        }

        // One question in flight at a time, and a pause after each answer.
        // What the pointer did meanwhile is asked of once more after it: the
        // pointer's last place is always read, and a pointer that keeps
        // moving (a 1000 Hz mouse sends a motion every millisecond) wakes
        // the program about twice a pause rather than twice a motion.
        void ask(bool pressed)
        {
            m_pressed = m_pressed || pressed;
            if (m_asking || m_pausing) {
                m_askAgain = true;
                return;
            }
            m_askingPressed = std::exchange(m_pressed, false);
            m_asking = xcb_query_pointer(m_x->raw(), m_x->root()).sequence;
            m_x->flush();
        }

        // Nothing is read meanwhile: the pointer's events wait on the
        // connection, and are taken together after it.
        void pause()
        {
            m_pausing = true;
            m_notifier->setEnabled(false);
            QTimer::singleShot(kPause, this, [this] {
                m_pausing = false;
                m_notifier->setEnabled(true);
                readEvents(std::exchange(m_askAgain, false));
            });
        }

        void readEvents(bool askAnyway = false)
        {
            xcb_connection_t* c = m_x->raw();
            bool moved = askAnyway, pressed = false;
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
                if ((event->response_type & 0x7f) == XCB_GE_GENERIC && generic->extension == m_opcode) {
                    if (generic->event_type == XCB_INPUT_RAW_MOTION)
                        moved = true;
                    else if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                        // The wheel (4 to 7) and extra buttons are no click.
                        const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
                        moved = true;
                        pressed = pressed || (raw->detail >= 1 && raw->detail <= 3);
                    }
                }
                free(event);
            }
            if (moved)
                ask(pressed);
            if (!m_asking)
                return;
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (!xcb_poll_for_reply(c, *m_asking, &reply, &error)) {
                if (xcb_connection_has_error(c)) {
                    qCWarning(lcPlatform) << "the auto-show edge lost its connection";
                    m_notifier->setEnabled(false);
                }
                return;
            }
            m_asking.reset();
            free(error);
            const Reply<xcb_query_pointer_reply_t> at = owned(static_cast<xcb_query_pointer_reply_t*>(reply));
            const bool pressedThen = m_askingPressed;
            pause();
            if (at && at->same_screen)
                arrive(QPoint(at->root_x, at->root_y), pressedThen && at->child == XCB_WINDOW_NONE);
        }

        void arrive(const QPoint& at, bool pressOnDesktop)
        {
            std::vector<const void*> keys;
            for (const auto& [key, watched] : m_watched)
                keys.push_back(key);
            std::vector<std::function<void(const QPoint&)>> pressed;
            for (const void* key : keys) {
                // A call may end other areas, or this one.
                const auto found = m_watched.find(key);
                if (found == m_watched.end())
                    continue;
                auto& [watched, inside] = found->second;
                const bool now = watched.region.contains(at);
                const bool arriving = now && !inside;
                inside = now;
                if (!now)
                    continue;
                const Watched heard = watched;
                // A press right behind the arrival may be read after the
                // area stopped watching (its bar back): it is still the
                // arrival's.
                if (arriving && heard.pressOnDesktop)
                    m_recent.push_back({ heard.region, heard.pressOnDesktop, QDeadlineTimer(kPressBehind) });
                if (arriving && heard.arrived)
                    heard.arrived();
                if (pressOnDesktop && heard.pressOnDesktop)
                    pressed.push_back(heard.pressOnDesktop);
            }
            std::erase_if(m_recent, [](const Recent& recent) { return recent.until.hasExpired(); });
            if (!pressOnDesktop)
                return;
            if (pressed.empty())
                for (const Recent& recent : m_recent)
                    if (recent.region.contains(at))
                        pressed.push_back(recent.pressOnDesktop);
            m_recent.clear();
            for (const auto& press : pressed)
                press(at);
        }

        // How long after an arrival a press read is still the arrival's.
        static constexpr std::chrono::milliseconds kPressBehind { 500 };
        struct Recent {
            QRegion region;
            std::function<void(const QPoint&)> pressOnDesktop;
            QDeadlineTimer until;
        };
        std::vector<Recent> m_recent;

        std::unique_ptr<XConnection> m_x;
        uint8_t m_opcode;
        QSocketNotifier* m_notifier = nullptr;
        std::map<const void*, std::pair<Watched, bool>> m_watched; // and whether the pointer is inside
        bool m_selected = false;
        std::optional<unsigned int> m_asking; // a pointer query's sequence
        bool m_askAgain = false;
        bool m_pausing = false;
        // About one frame of a screen: the bar comes back at most that much
        // later than the pointer stopped on the edge.
        static constexpr std::chrono::milliseconds kPause { 16 };
        bool m_pressed = false; // a press among the events since the last question
        bool m_askingPressed = false; // among those before the one in flight
    };

    class X11HoverArea final : public HoverArea {
    public:
        // `watch` for an area the pointer passes through, with what it tells.
        X11HoverArea(xcb_connection_t* c, xcb_window_t window, const QRect& geometry, ArrivalWatch* watch,
            ArrivalWatch::Watched heard)
            : m_c(c)
            , m_window(window)
            , m_geometry(geometry)
            , m_watch(watch)
            , m_heard(std::move(heard))
        {
        }

        ~X11HoverArea() override
        {
            if (m_watch)
                m_watch->forget(this);
            CrossingFilter::shared().remove(m_window);
            // After the application's connection has closed, the server has
            // freed the window already.
            XConnection* x = XConnection::ofApplication();
            if (!x || x->raw() != m_c)
                return;
            xcb_destroy_window(m_c, m_window);
            xcb_flush(m_c);
        }

        void setInputRegion(const QRegion& region) override
        {
            if (m_watch) {
                m_region = region;
                watch();
                return;
            }
            XConnection* x = XConnection::ofApplication();
            if (!x || x->raw() != m_c)
                return;
            std::vector<xcb_rectangle_t> rectangles;
            for (const QRect& r : region)
                rectangles.push_back(
                    { int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()) });
            xcb_shape_rectangles(m_c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                m_window, 0, 0, uint32_t(rectangles.size()), rectangles.data());
            xcb_flush(m_c);
            CrossingFilter::shared().keepOnTop(m_window, !region.isEmpty());
        }

        void setGeometry(const QRect& g) override
        {
            m_geometry = g;
            if (m_watch)
                watch();
            XConnection* x = XConnection::ofApplication();
            if (!x || x->raw() != m_c)
                return;
            const uint32_t values[] = { uint32_t(int32_t(g.x())), uint32_t(int32_t(g.y())),
                uint32_t(std::max(1, g.width())), uint32_t(std::max(1, g.height())) };
            xcb_configure_window(m_c, m_window,
                XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                    | XCB_CONFIG_WINDOW_HEIGHT,
                values);
            xcb_flush(m_c);
        }

    private:
        // The region where the pointer is noticed, in root coordinates; the
        // desktop's presses back in the area's own.
        void watch()
        {
            ArrivalWatch::Watched watched;
            watched.region = m_region.translated(m_geometry.topLeft());
            watched.arrived = m_heard.arrived;
            if (m_heard.pressOnDesktop) {
                const QPoint origin = m_geometry.topLeft();
                watched.pressOnDesktop
                    = [pressed = m_heard.pressOnDesktop, origin](const QPoint& at) { pressed(at - origin); };
            }
            m_watch->watch(this, std::move(watched));
        }

        xcb_connection_t* m_c;
        xcb_window_t m_window;
        QRect m_geometry;
        ArrivalWatch* m_watch;
        ArrivalWatch::Watched m_heard;
        QRegion m_region;
    };

    void setTitle(XConnection& x, xcb_window_t window, const QString& title)
    {
        xcb_connection_t* c = x.raw();
        const QByteArray latin1 = title.toLatin1();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
            uint32_t(latin1.size()), latin1.constData());
        const QByteArray utf8 = title.toUtf8();
        if (x.atoms().netWmName != XCB_ATOM_NONE && x.atoms().utf8String != XCB_ATOM_NONE)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, x.atoms().netWmName, x.atoms().utf8String,
                8, uint32_t(utf8.size()), utf8.constData());
    }

} // namespace

std::unique_ptr<HoverArea> createX11HoverArea(const HoverAreaSpec& spec)
{
    XConnection* x = XConnection::ofApplication();
    if (!x || !QCoreApplication::instance())
        return nullptr;
    xcb_connection_t* c = x->raw();
    // Without an input shape the area would take the pointer everywhere.
    if (!x->hasShapeExtension())
        return nullptr;

    // Drawing nothing, it needs no compositor to be invisible. The window
    // manager leaves it alone, so nothing frames or restacks it. Clicks on it
    // go no further: over a panel or a window they would otherwise reach the
    // desktop behind.
    const xcb_window_t window = xcb_generate_id(c);
    // An area told of the pointer's moves and clicks selects them; any other
    // lets none through to the root either.
    const uint32_t mask = XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_DONT_PROPAGATE;
    const uint32_t pointing
        = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    const uint32_t values[]
        = { 1, XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW | (spec.pointer ? pointing : 0u),
              pointing };
    const QRect g = spec.geometry;
    xcb_create_window(c, 0, window, x->root(), int16_t(g.x()), int16_t(g.y()),
        uint16_t(std::max(1, g.width())), uint16_t(std::max(1, g.height())), 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, mask, values);
    xcb_shape_rectangles(
        c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0, nullptr);
    if (!spec.title.isEmpty())
        setTitle(*x, window, spec.title);
    // Ours, for whoever asks whose window a click landed on.
    if (x->atoms().netWmPid != XCB_ATOM_NONE) {
        const uint32_t pid = uint32_t(QCoreApplication::applicationPid());
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, window, x->atoms().netWmPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
    }
    // An area the pointer passes through takes it nowhere: its input
    // region stays empty, and the watch tells of the pointer's arrival.
    ArrivalWatch* watch = spec.passThrough && !spec.pointer ? ArrivalWatch::shared() : nullptr;
    ArrivalWatch::Watched heard;
    if (watch) {
        heard.arrived = [crossed = spec.crossed] {
            if (crossed)
                crossed(true);
        };
        heard.pressOnDesktop = spec.pressOnDesktop;
    } else {
        CrossingFilter::shared().add(window, spec.crossed, spec.pointer);
    }
    xcb_map_window(c, window);
    xcb_flush(c);
    return std::make_unique<X11HoverArea>(c, window, g, watch, std::move(heard));
}

} // namespace platform::x11
