/*
 * Backs a whole fake platform with one State shared by five fakes: the window server,
 * accessibility, workspace, pointer and system scripts all read and change the same windows,
 * applications and counters under one recursive mutex. Tests script that state through
 * FakePlatform's setters and read back the requests made, which the fakes record as FakeAction
 * entries. Accessibility writes go through the fake window server, so a minimise asked either way
 * changes the window and is recorded alike. Workspace signals are emitted after the lock is
 * released, and accessibility notices from fire() are posted queued to each observer's run loop
 * object.
 */
#include "platform/fake/FakePlatform.h"

#include "platform/Services.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace platform::fake {

struct FakePlatform::State {
    // Recursive because some setters call others while holding it: addWindow(pid, title, frame)
    // locks, then calls addWindow(ServerWindow), which locks again on the same thread.
    mutable std::recursive_mutex mutex;
    std::vector<RunningApplication> apps;
    // The front-most window is the last element, so front-to-back walks use reverse iterators;
    // activate() and raiseWindow() move a window to the end.
    std::vector<ServerWindow> windows; // stacking order, bottom to top
    // Pictures and icons set by the test, by window id; an entry is kept whether or not a window
    // with that id exists.
    std::map<quint32, QImage> images;
    std::map<quint32, std::vector<QImage>> icons;
    std::optional<quint32> active;
    // Every request the fakes received, in order, including those naming unknown windows.
    std::vector<FakeAction> actions;
    // Pids whose accessibility calls answer cannotComplete.
    std::set<qint32> unresponsive;
    bool trusted = true;
    // otherDocks are docks not hidden yet, refusingDocks those whose hiding fails, hidingDocks
    // those hidden already.
    QStringList otherDocks;
    QStringList refusingDocks;
    QStringList hidingDocks;
    QPoint pointer;
    QRect primary{0, 0, 1920, 1080};
    qint32 ownPid = 0;
    int desktopCount = 1;
    quint32 currentDesktop = 0;
    quint32 nextId = 0x400001;
    // Counts of copyAttributeValue calls and of read batches begun, for tests to check how much
    // was read.
    int reads = 0;
    int batches = 0;

    // One notification an observer asked for on one element; the same triple may appear more than
    // once.
    struct Registration {
        quint64 observer;
        AXElement element;
        QString notification;
    };
    // The callback is shared so fire() can hold it while collecting, then post only a weak
    // reference; runLoop is where deliveries go, and fire() skips the record until attached.
    struct ObserverRecord {
        qint32 pid;
        std::shared_ptr<AXObserverCallback> callback;
        QPointer<QObject> runLoop;
        bool attached = false;
    };
    quint64 nextObserver = 1;
    std::map<quint64, ObserverRecord> observers;
    std::vector<Registration> registrations;

    // The pointer points into `windows` and goes stale as soon as a window is added, removed or
    // restacked; use it before any such change.
    ServerWindow* find(quint32 id)
    {
        auto it = std::find_if(windows.begin(), windows.end(), [id](const ServerWindow& w) { return w.id == id; });
        return it == windows.end() ? nullptr : &*it;
    }
    const RunningApplication* app(qint32 pid) const
    {
        auto it = std::find_if(apps.begin(), apps.end(),
                               [pid](const RunningApplication& a) { return a.processIdentifier == pid; });
        return it == apps.end() ? nullptr : &*it;
    }
    void record(FakeAction action) { actions.push_back(std::move(action)); }
    // No desktop or 0xFFFFFFFF counts as every desktop; e.g. a mapped window on desktop 2 while
    // desktop 0 is current gets onScreen false.
    void refreshOnScreen(ServerWindow& w)
    {
        const bool onDesktop = !w.desktop || *w.desktop == 0xFFFFFFFF || *w.desktop == currentDesktop;
        w.onScreen = w.mapped && !w.minimized && onDesktop;
    }
    // A window of another program the list may show: no dock, desktop or
    // window that asks to stay off the taskbar.
    bool listable(const ServerWindow& w) const
    {
        return w.pid != ownPid && w.kind != WindowKind::dock && w.kind != WindowKind::desktop && !w.skipTaskbar;
    }
    // A sheet is never listed itself: it is taken as part of the window it belongs to.
    bool listed(const ServerWindow& w) const { return listable(w) && !isSheet(w); }
    // A modal dialog over a window with a button of its own, as the X11
    // layer tells them.
    bool isSheet(const ServerWindow& w) const { return sheetOwnerOf(w).has_value(); }
    // Asks platform::sheetOwner with the fake's own test for a window with a button: listable and
    // carrying a non-empty title.
    std::optional<quint32> sheetOwnerOf(const ServerWindow& w) const
    {
        const auto find = [this](quint32 id) -> const ServerWindow* {
            auto it = std::find_if(
                windows.begin(), windows.end(), [id](const ServerWindow& o) { return o.id == id; });
            return it == windows.end() ? nullptr : &*it;
        };
        const auto ownsButton
            = [this](const ServerWindow& o) { return listable(o) && o.title && !o.title->isEmpty(); };
        return sheetOwner(w, find, ownsButton);
    }
};

namespace {

using State = FakePlatform::State;

// Builds a recorded action with only its kind, window and pid; callers add the flag, point, size
// or text they need.
FakeAction act(FakeAction::Kind kind, quint32 window = 0, qint32 pid = 0)
{
    FakeAction a;
    a.kind = kind;
    a.window = window;
    a.pid = pid;
    return a;
}

class FakeWindowServer final : public WindowServer {
public:
    explicit FakeWindowServer(std::shared_ptr<State> s) : m_s(std::move(s)) {}

    // Walks the stack top to bottom so the result is front to back, copying only listed windows.
    std::vector<ServerWindow> windowList() override
    {
        std::lock_guard lock(m_s->mutex);
        std::vector<ServerWindow> out;
        for (auto it = m_s->windows.rbegin(); it != m_s->windows.rend(); ++it)
            if (m_s->listed(*it))
                out.push_back(*it);
        return out;
    }
    std::optional<ServerWindow> window(quint32 id) override
    {
        std::lock_guard lock(m_s->mutex);
        if (auto* w = m_s->find(id))
            return *w;
        return std::nullopt;
    }
    // Any on-screen window counts here, docks and our own included, not only listed ones; the
    // top-most frame holding the point wins.
    std::optional<quint32> windowAt(QPoint p) override
    {
        std::lock_guard lock(m_s->mutex);
        for (auto it = m_s->windows.rbegin(); it != m_s->windows.rend(); ++it)
            if (it->onScreen && it->frame.contains(p))
                return it->id;
        return std::nullopt;
    }
    std::optional<qint32> processOfWindow(quint32 id) override
    {
        std::lock_guard lock(m_s->mutex);
        // A pid of 0 means the window names no process and is answered as absent.
        if (auto* w = m_s->find(id); w && w->pid)
            return w->pid;
        return std::nullopt;
    }
    std::vector<quint64> spacesOfWindow(quint32 id) override
    {
        std::lock_guard lock(m_s->mutex);
        auto* w = m_s->find(id);
        if (!w)
            return {};
        // An absent or 0xFFFFFFFF desktop means every desktop: with desktopCount 3 the answer is
        // {0, 1, 2}.
        if (!w->desktop || *w->desktop == 0xFFFFFFFF) {
            std::vector<quint64> all;
            for (int i = 0; i < m_s->desktopCount; ++i)
                all.push_back(quint64(i));
            return all;
        }
        return {quint64(*w->desktop)};
    }
    std::optional<quint32> activeWindow() override
    {
        std::lock_guard lock(m_s->mutex);
        // A modal dialog in front stands for the window it belongs to, as
        // the X11 layer tells it.
        if (m_s->active)
            if (const ServerWindow* w = m_s->find(*m_s->active))
                if (const auto owner = m_s->sheetOwnerOf(*w))
                    return owner;
        // Otherwise the id is answered as set, whether or not a window with it still exists.
        return m_s->active;
    }
    bool hasSheet(quint32 id) override
    {
        std::lock_guard lock(m_s->mutex);
        // True when any window's sheet owner is this id; a window that is no sheet has no owner
        // and cannot match.
        return std::any_of(m_s->windows.begin(), m_s->windows.end(),
            [&](const ServerWindow& w) { return m_s->sheetOwnerOf(w) == id; });
    }
    std::optional<QImage> windowImage(quint32 id) override
    {
        std::lock_guard lock(m_s->mutex);
        auto* w = m_s->find(id);
        // Minimised and unmapped windows have no picture; a window on another desktop still has
        // one.
        if (!w || !w->mapped || w->minimized)
            return std::nullopt;
        if (auto it = m_s->images.find(id); it != m_s->images.end())
            return it->second;
        // Without a picture set by the test, a gray image of the client size is answered, 1×1 when
        // the client area is empty.
        QImage image(w->client.size().isEmpty() ? QSize(1, 1) : w->client.size(), QImage::Format_ARGB32);
        image.fill(Qt::gray);
        return image;
    }
    std::vector<QImage> windowIcons(quint32 id) override
    {
        std::lock_guard lock(m_s->mutex);
        auto it = m_s->icons.find(id);
        return it == m_s->icons.end() ? std::vector<QImage>() : it->second;
    }
    QRect primaryScreen() override
    {
        std::lock_guard lock(m_s->mutex);
        return m_s->primary;
    }
    bool activate(quint32 id) override
    {
        std::lock_guard lock(m_s->mutex);
        auto* w = m_s->find(id);
        // The request is recorded before the lookup, with pid 0 for an unknown window, so tests
        // see refused requests too.
        m_s->record(act(FakeAction::Kind::activate, id, w ? w->pid : 0));
        if (!w)
            return false;
        w->minimized = false;
        m_s->refreshOnScreen(*w);
        m_s->active = id;
        // Copied first because `w` points into the vector that erase_if reshuffles; the copy is
        // then pushed to the top of the stack.
        ServerWindow copy = *w;
        std::erase_if(m_s->windows, [id](const ServerWindow& x) { return x.id == id; });
        m_s->windows.push_back(copy);
        return true;
    }
    bool minimize(quint32 id) override { return setMinimized(id, true); }
    bool unminimize(quint32 id) override { return setMinimized(id, false); }
    bool close(quint32 id) override
    {
        std::lock_guard lock(m_s->mutex);
        auto* w = m_s->find(id);
        m_s->record(act(FakeAction::Kind::close, id, w ? w->pid : 0));
        return w != nullptr; // the application decides; the window stays until the test removes it
    }
    bool setFullScreen(quint32 id, bool on) override
    {
        std::lock_guard lock(m_s->mutex);
        auto* w = m_s->find(id);
        FakeAction a = act(FakeAction::Kind::setFullScreen, id, w ? w->pid : 0);
        a.flag = on;
        m_s->record(a);
        if (!w)
            return false;
        w->fullScreen = on;
        return true;
    }
    bool moveFrame(quint32 id, QPoint topLeft) override
    {
        std::lock_guard lock(m_s->mutex);
        auto* w = m_s->find(id);
        FakeAction a = act(FakeAction::Kind::move, id, w ? w->pid : 0);
        a.point = topLeft;
        m_s->record(a);
        if (!w)
            return false;
        // Frame and client move by the same delta, keeping the decoration around the client: a
        // frame at (100, 50) moved to (120, 40) shifts both by (20, -10).
        const QPoint delta = topLeft - w->frame.topLeft();
        w->frame.translate(delta);
        w->client.translate(delta);
        return true;
    }
    bool resizeFrame(quint32 id, QSize size) override
    {
        std::lock_guard lock(m_s->mutex);
        auto* w = m_s->find(id);
        FakeAction a = act(FakeAction::Kind::resize, id, w ? w->pid : 0);
        a.size = size;
        m_s->record(a);
        if (!w)
            return false;
        // The client grows by what the frame grows, its top-left unchanged: an 800×600 frame with
        // an 800×570 client resized to 1000×700 gives a 1000×670 client.
        const QSize grow = size - w->frame.size();
        w->frame.setSize(size);
        w->client.setSize(w->client.size() + grow);
        return true;
    }

private:
    // Shared by minimize and unminimize: records the matching kind, then sets the flag and
    // recomputes onScreen.
    bool setMinimized(quint32 id, bool on)
    {
        std::lock_guard lock(m_s->mutex);
        auto* w = m_s->find(id);
        m_s->record(act(on ? FakeAction::Kind::minimize : FakeAction::Kind::unminimize, id, w ? w->pid : 0));
        if (!w)
            return false;
        w->minimized = on;
        m_s->refreshOnScreen(*w);
        return true;
    }
    std::shared_ptr<State> m_s;
};

class FakeObserver final : public AXObserver {
public:
    FakeObserver(std::shared_ptr<State> s, quint64 id) : m_s(std::move(s)), m_id(id) {}
    // Drops the record and every registration of this observer, releasing the stored callback; a
    // notice fire() already posted then finds no callback and delivers nothing.
    ~FakeObserver() override
    {
        std::lock_guard lock(m_s->mutex);
        m_s->observers.erase(m_id);
        std::erase_if(m_s->registrations, [this](const State::Registration& r) { return r.observer == m_id; });
    }
    AXResult addNotification(const AXElement& element, const QString& notification) override
    {
        std::lock_guard lock(m_s->mutex);
        // Only window elements are checked against the stack; other kinds are registered without a
        // lookup.
        if (element.kind == AXElement::Kind::window && !m_s->find(element.window))
            return AXResult::invalidUIElement;
        // Duplicates are kept; removeNotification drops every matching entry at once.
        m_s->registrations.push_back({m_id, element, notification});
        return AXResult::success;
    }
    AXResult removeNotification(const AXElement& element, const QString& notification) override
    {
        std::lock_guard lock(m_s->mutex);
        auto n = std::erase_if(m_s->registrations, [&](const State::Registration& r) {
            return r.observer == m_id && r.element == element && r.notification == notification;
        });
        // failure when this observer had no such registration.
        return n ? AXResult::success : AXResult::failure;
    }
    void addToRunLoop(QObject* runLoop) override
    {
        std::lock_guard lock(m_s->mutex);
        // operator[] makes a record if none exists; a null run loop leaves it detached, so fire()
        // skips it.
        auto& rec = m_s->observers[m_id];
        rec.runLoop = runLoop;
        rec.attached = runLoop != nullptr;
    }

private:
    std::shared_ptr<State> m_s;
    quint64 m_id;
};

class FakeReadBatch final : public AXReadBatch {};

class FakeAccessibility final : public Accessibility {
public:
    explicit FakeAccessibility(std::shared_ptr<State> s, WindowServer& ws) : m_s(std::move(s)), m_ws(ws) {}

    // The prompt flag is ignored; only the scripted trust is answered.
    bool isProcessTrusted(bool) override
    {
        std::lock_guard lock(m_s->mutex);
        return m_s->trusted;
    }

    AXResult copyAttributeValue(const AXElement& e, const QString& attribute, AXValue& value) override
    {
        std::lock_guard lock(m_s->mutex);
        // Counted before any check, so refused reads count too; the value is cleared so a failing
        // read leaves nothing behind.
        ++m_s->reads;
        value = std::monostate{};
        // Trust is checked before responsiveness, then the element kind decides.
        if (!m_s->trusted)
            return AXResult::apiDisabled;
        if (m_s->unresponsive.count(e.pid))
            return AXResult::cannotComplete;
        switch (e.kind) {
        case AXElement::Kind::systemWide:
            if (attribute == QLatin1String(ax::focusedApplication)) {
                if (!m_s->active)
                    return AXResult::noValue;
                // The focused application is the pid of the active window itself, even when that
                // window is a sheet.
                auto* w = m_s->find(*m_s->active);
                if (!w)
                    return AXResult::noValue;
                value = AXElement::application(w->pid);
                return AXResult::success;
            }
            return AXResult::attributeUnsupported;
        case AXElement::Kind::application: return readApplication(e, attribute, value);
        case AXElement::Kind::window: return readWindow(e, attribute, value);
        case AXElement::Kind::closeButton:
            if (!m_s->find(e.window))
                return AXResult::invalidUIElement;
            if (attribute == QLatin1String(ax::role)) {
                value = QStringLiteral("AXButton");
                return AXResult::success;
            }
            return AXResult::attributeUnsupported;
        }
        return AXResult::failure;
    }

    AXResult setAttributeValue(const AXElement& e, const QString& attribute, const AXValue& value) override
    {
        {
            // Checks run under the lock in a scope of their own; the window-server calls below
            // take it again themselves, and each records its action.
            std::lock_guard lock(m_s->mutex);
            if (!m_s->trusted)
                return AXResult::apiDisabled;
            if (m_s->unresponsive.count(e.pid))
                return AXResult::cannotComplete;
            if (e.kind != AXElement::Kind::window)
                return AXResult::attributeUnsupported;
            if (!m_s->find(e.window))
                return AXResult::invalidUIElement;
        }
        if (attribute == QLatin1String(ax::minimized)) {
            const bool* on = std::get_if<bool>(&value);
            if (!on)
                return AXResult::illegalArgument;
            // A false answer from the window server means the window vanished meanwhile.
            return (*on ? m_ws.minimize(e.window) : m_ws.unminimize(e.window)) ? AXResult::success : AXResult::invalidUIElement;
        }
        if (attribute == QLatin1String(ax::fullScreen)) {
            const bool* on = std::get_if<bool>(&value);
            if (!on)
                return AXResult::illegalArgument;
            return m_ws.setFullScreen(e.window, *on) ? AXResult::success : AXResult::invalidUIElement;
        }
        if (attribute == QLatin1String(ax::main) || attribute == QLatin1String(ax::focused)) {
            const bool* on = std::get_if<bool>(&value);
            if (!on)
                return AXResult::illegalArgument;
            // false asks nothing and still succeeds; the result of activate is not looked at.
            if (*on)
                m_ws.activate(e.window);
            return AXResult::success;
        }
        if (attribute == QLatin1String(ax::position)) {
            const QPointF* p = std::get_if<QPointF>(&value);
            if (!p)
                return AXResult::illegalArgument;
            // Accessibility positions are relative to the primary screen's top-left: with the
            // primary at (1920, 0), a position of (10, 20) moves the frame to (1930, 20).
            const QRect primary = m_ws.primaryScreen();
            return m_ws.moveFrame(e.window, (p->toPoint() + primary.topLeft())) ? AXResult::success : AXResult::invalidUIElement;
        }
        if (attribute == QLatin1String(ax::size)) {
            const QSizeF* s = std::get_if<QSizeF>(&value);
            if (!s)
                return AXResult::illegalArgument;
            // The size is the frame's, decoration included, as readWindow reports it.
            return m_ws.resizeFrame(e.window, s->toSize()) ? AXResult::success : AXResult::invalidUIElement;
        }
        return AXResult::attributeUnsupported;
    }

    AXResult performAction(const AXElement& e, const QString& action) override
    {
        {
            std::lock_guard lock(m_s->mutex);
            if (!m_s->trusted)
                return AXResult::apiDisabled;
            if (m_s->unresponsive.count(e.pid))
                return AXResult::cannotComplete;
            // Every action needs the element's window to exist, whatever the element's kind.
            if (!m_s->find(e.window))
                return AXResult::invalidUIElement;
        }
        if (e.kind == AXElement::Kind::window && action == QLatin1String(ax::raise))
            return m_ws.activate(e.window) ? AXResult::success : AXResult::invalidUIElement;
        if (e.kind == AXElement::Kind::closeButton && action == QLatin1String(ax::press))
            return m_ws.close(e.window) ? AXResult::success : AXResult::invalidUIElement;
        return AXResult::actionUnsupported;
    }

    // Checks only responsiveness, kind and existence, not trust; the number answered is the
    // element's own window id.
    AXResult windowNumber(const AXElement& e, quint32& number) override
    {
        std::lock_guard lock(m_s->mutex);
        if (m_s->unresponsive.count(e.pid))
            return AXResult::cannotComplete;
        if (e.kind != AXElement::Kind::window)
            return AXResult::illegalArgument;
        if (!m_s->find(e.window))
            return AXResult::invalidUIElement;
        number = e.window;
        return AXResult::success;
    }

    AXResult processIdentifier(const AXElement& e, qint32& pid) override
    {
        std::lock_guard lock(m_s->mutex);
        // An application element's pid is answered as given, without checking that it runs.
        if (e.kind == AXElement::Kind::application) {
            pid = e.pid;
            return AXResult::success;
        }
        if (e.kind == AXElement::Kind::systemWide)
            return AXResult::illegalArgument;
        auto* w = m_s->find(e.window);
        if (!w)
            return AXResult::invalidUIElement;
        // A window naming no process (pid 0) gives failure.
        if (!w->pid)
            return AXResult::failure;
        pid = w->pid;
        return AXResult::success;
    }

    std::unique_ptr<AXObserver> createObserver(qint32 pid, AXObserverCallback callback) override
    {
        std::lock_guard lock(m_s->mutex);
        // Ids start at 1 and are never reused; the record starts without a run loop, so no notice
        // reaches it before addToRunLoop.
        const quint64 id = m_s->nextObserver++;
        m_s->observers[id] = {pid, std::make_shared<AXObserverCallback>(std::move(callback)), nullptr, false};
        return std::make_unique<FakeObserver>(m_s, id);
    }

    std::unique_ptr<AXReadBatch> beginReadBatch() override
    {
        std::lock_guard lock(m_s->mutex);
        // Batches change nothing here; only their number is kept.
        ++m_s->batches;
        return std::make_unique<FakeReadBatch>();
    }

private:
    AXResult readApplication(const AXElement& e, const QString& attribute, AXValue& value)
    {
        const RunningApplication* app = m_s->app(e.pid);
        // The pid must be among the running applications; owning windows alone is not enough.
        if (!app)
            return AXResult::invalidUIElement;
        if (attribute == QLatin1String(ax::windows)) {
            AXElementList list;
            // Front to back; minimised, off-desktop and skip-taskbar windows of the pid are
            // included, docks, desktops and sheets left out.
            for (auto it = m_s->windows.rbegin(); it != m_s->windows.rend(); ++it)
                if (it->pid == e.pid && it->kind != WindowKind::dock && it->kind != WindowKind::desktop
                    && !m_s->isSheet(*it))
                    list.push_back(AXElement::windowElement(e.pid, it->id));
            value = std::move(list);
            return AXResult::success;
        }
        if (attribute == QLatin1String(ax::title)) {
            value = app->localizedName;
            return AXResult::success;
        }
        if (attribute == QLatin1String(ax::role)) {
            value = QStringLiteral("AXApplication");
            return AXResult::success;
        }
        // Both attributes answer alike: the active window when it is this pid's, else its
        // front-most unminimised window, else noValue.
        if (attribute == QLatin1String(ax::focusedWindow) || attribute == QLatin1String(ax::mainWindow)) {
            if (m_s->active) {
                if (auto* w = m_s->find(*m_s->active); w && w->pid == e.pid) {
                    value = AXElement::windowElement(e.pid, w->id);
                    return AXResult::success;
                }
            }
            for (auto it = m_s->windows.rbegin(); it != m_s->windows.rend(); ++it)
                if (it->pid == e.pid && !it->minimized) {
                    value = AXElement::windowElement(e.pid, it->id);
                    return AXResult::success;
                }
            return AXResult::noValue;
        }
        if (attribute == QLatin1String(ax::frontmost)) {
            auto* w = m_s->active ? m_s->find(*m_s->active) : nullptr;
            // Frontmost when the active window exists and belongs to this pid; false is still a
            // successful read.
            value = bool(w && w->pid == e.pid);
            return AXResult::success;
        }
        return AXResult::attributeUnsupported;
    }

    AXResult readWindow(const AXElement& e, const QString& attribute, AXValue& value)
    {
        ServerWindow* w = m_s->find(e.window);
        if (!w)
            return AXResult::invalidUIElement;
        // Positions below are relative to this rectangle's top-left, the inverse of the conversion
        // in setAttributeValue.
        const QRect& primary = m_s->primary;
        if (attribute == QLatin1String(ax::title)) {
            // A window with no title at all answers noValue, unlike one with an empty title.
            if (!w->title)
                return AXResult::noValue;
            value = *w->title;
        } else if (attribute == QLatin1String(ax::role)) {
            value = QStringLiteral("AXWindow");
        } else if (attribute == QLatin1String(ax::subrole)) {
            value = subroleForKind(w->kind);
        } else if (attribute == QLatin1String(ax::minimized)) {
            value = w->minimized;
        } else if (attribute == QLatin1String(ax::fullScreen)) {
            value = w->fullScreen;
        } else if (attribute == QLatin1String(ax::position)) {
            value = QPointF(w->frame.topLeft() - primary.topLeft());
        } else if (attribute == QLatin1String(ax::size)) {
            value = QSizeF(w->frame.size());
        } else if (attribute == QLatin1String(ax::closeButton)) {
            value = AXElement::windowElement(w->pid, w->id).closeButton();
        } else if (attribute == QLatin1String(ax::main) || attribute == QLatin1String(ax::focused)) {
            // True only for the active id itself, so a window whose sheet is in front is neither
            // main nor focused.
            value = bool(m_s->active && *m_s->active == w->id);
        } else {
            return AXResult::attributeUnsupported;
        }
        return AXResult::success;
    }

    std::shared_ptr<State> m_s;
    WindowServer& m_ws;
};

class FakeWorkspace final : public Workspace {
public:
    explicit FakeWorkspace(std::shared_ptr<State> s) : m_s(std::move(s)) {}
    // In the order addApp added them; adding a pid again moves it to the end.
    QList<RunningApplication> runningApplications() override
    {
        std::lock_guard lock(m_s->mutex);
        QList<RunningApplication> out;
        for (const auto& a : m_s->apps)
            out.append(a);
        return out;
    }
    std::optional<RunningApplication> frontmostApplication() override
    {
        std::lock_guard lock(m_s->mutex);
        // Follows the active window to its pid; nothing when no window is active, it vanished, or
        // its pid is no running application.
        if (!m_s->active)
            return std::nullopt;
        auto* w = m_s->find(*m_s->active);
        if (!w)
            return std::nullopt;
        if (auto* a = m_s->app(w->pid))
            return *a;
        return std::nullopt;
    }
    RunningApplication currentApplication() override
    {
        std::lock_guard lock(m_s->mutex);
        // The test's own entry for ownPid when one was added, else a minimal accessory entry built
        // on each call.
        if (auto* a = m_s->app(m_s->ownPid))
            return *a;
        RunningApplication self;
        self.processIdentifier = m_s->ownPid;
        self.localizedName = QStringLiteral("orbitShelf");
        self.bundleIdentifier = QStringLiteral("orbitShelf");
        self.activationPolicy = ActivationPolicy::accessory;
        return self;
    }
    // Emitters for FakePlatform, which calls them after releasing the lock.
    void launched(const RunningApplication& a) { emit applicationLaunched(a); }
    void entriesChanged() { emit applicationEntriesChanged(); }
    void terminated(const RunningApplication& a) { emit applicationTerminated(a); }

private:
    std::shared_ptr<State> m_s;
};

class FakePointer final : public Pointer {
public:
    explicit FakePointer(std::shared_ptr<State> s) : m_s(std::move(s)) {}
    QPoint position() override
    {
        std::lock_guard lock(m_s->mutex);
        return m_s->pointer;
    }
    // warp is recorded; setPointerPosition moves the pointer without a record.
    void warp(QPoint p) override
    {
        std::lock_guard lock(m_s->mutex);
        m_s->pointer = p;
        FakeAction a = act(FakeAction::Kind::warp);
        a.point = p;
        m_s->record(a);
    }

private:
    std::shared_ptr<State> m_s;
};

class FakeScripts final : public SystemScripts {
public:
    explicit FakeScripts(std::shared_ptr<State> s) : m_s(std::move(s)) {}
    // Only recorded; nothing in the state changes.
    void bringProcessToFront(qint32 pid, const QString& name) override
    {
        std::lock_guard lock(m_s->mutex);
        FakeAction a = act(FakeAction::Kind::bringProcessToFront, 0, pid);
        a.text = name;
        m_s->record(a);
    }
    OtherDocksFound otherDocks(const std::vector<ReservedEdge::Side>&) override
    {
        std::lock_guard lock(m_s->mutex);
        // The sides asked for are ignored: every dock not yet hidden is named, together with those
        // hidden already.
        return { m_s->otherDocks, m_s->hidingDocks };
    }
    // A dock once hidden is named as one that hides already.
    HideDocksReport hideSystemDock(const std::vector<ReservedEdge::Side>&) override
    {
        std::lock_guard lock(m_s->mutex);
        m_s->record(act(FakeAction::Kind::hideSystemDock));
        HideDocksReport report;
        // Taken before this call's hides, so docks hidden now are not in it.
        report.hidingAlready = m_s->hidingDocks;
        for (const QString& dock : std::as_const(m_s->otherDocks)) {
            if (m_s->refusingDocks.contains(dock))
                report.failed << dock + QStringLiteral(" (it refused)");
            else
                report.hidden << dock;
        }
        // Hidden docks move to hidingDocks, so a second call names them as hiding already and,
        // with nothing left to hide, answers notApplicable.
        for (const QString& dock : std::as_const(report.hidden)) {
            m_s->otherDocks.removeAll(dock);
            m_s->hidingDocks << dock;
        }
        // Any refusal makes the outcome failed even if others were hidden: otherDocks {A, B} with
        // B refusing gives hidden {A}, failed {"B (it refused)"} and failed, with B left in
        // otherDocks.
        report.outcome = report.hidden.isEmpty() && report.failed.isEmpty() ? ScriptOutcome::notApplicable
            : report.failed.isEmpty()                                       ? ScriptOutcome::done
                                                                            : ScriptOutcome::failed;
        return report;
    }

private:
    std::shared_ptr<State> m_s;
};

} // namespace

FakePlatform::FakePlatform()
    : m_state(std::make_shared<State>())
{
    // The window server is made first: accessibility keeps a reference to it and routes its writes
    // through it.
    m_windowServer = std::make_unique<FakeWindowServer>(m_state);
    m_accessibility = std::make_unique<FakeAccessibility>(m_state, *m_windowServer);
    m_workspace = std::make_unique<FakeWorkspace>(m_state);
    m_pointer = std::make_unique<FakePointer>(m_state);
    m_scripts = std::make_unique<FakeScripts>(m_state);
}

FakePlatform::~FakePlatform()
{
    // Installed, it is only lent to the services: they must not outlive it.
    if (hasCurrent() && &current() == this)
        uninstall();
}

WindowServer& FakePlatform::windowServer() { return *m_windowServer; }
Accessibility& FakePlatform::accessibility() { return *m_accessibility; }
Workspace& FakePlatform::workspace() { return *m_workspace; }
Pointer& FakePlatform::pointer() { return *m_pointer; }
SystemScripts& FakePlatform::scripts() { return *m_scripts; }

void FakePlatform::addApp(RunningApplication app)
{
    {
        std::lock_guard lock(m_state->mutex);
        // An app with the same pid is replaced and moves to the end of the list.
        std::erase_if(m_state->apps, [&](const RunningApplication& a) { return a.processIdentifier == app.processIdentifier; });
        m_state->apps.push_back(app);
    }
    // Emitted after the lock is released, so slots run without it held.
    static_cast<FakeWorkspace*>(m_workspace.get())->launched(app);
}

void FakePlatform::removeApp(qint32 pid)
{
    std::optional<RunningApplication> gone;
    {
        std::lock_guard lock(m_state->mutex);
        if (auto* a = m_state->app(pid))
            gone = *a;
        std::erase_if(m_state->apps, [&](const RunningApplication& a) { return a.processIdentifier == pid; });
        // All the pid's windows go too, whether or not the app was known; terminated is emitted
        // only for a known app.
        std::erase_if(m_state->windows, [&](const ServerWindow& w) { return w.pid == pid; });
    }
    if (gone) {
        // The emitted copy is marked terminated; the stored entry is already gone.
        gone->isTerminated = true;
        static_cast<FakeWorkspace*>(m_workspace.get())->terminated(*gone);
    }
}

void FakePlatform::changeEntries(const QList<RunningApplication>& renamed)
{
    {
        std::lock_guard lock(m_state->mutex);
        // Entries replace known ones by pid; unknown pids are ignored, and the signal is emitted
        // in any case.
        for (const RunningApplication& app : renamed)
            for (RunningApplication& known : m_state->apps)
                if (known.processIdentifier == app.processIdentifier)
                    known = app;
    }
    static_cast<FakeWorkspace*>(m_workspace.get())->entriesChanged();
}

quint32 FakePlatform::addWindow(qint32 pid, std::optional<QString> title, QRect frame)
{
    ServerWindow w;
    w.pid = pid;
    w.title = std::move(title);
    w.frame = frame;
    // The client equals the frame: no decoration unless the test builds the ServerWindow itself.
    w.client = frame;
    w.mapped = true;
    w.desktop = 0;
    std::lock_guard lock(m_state->mutex);
    if (auto* a = m_state->app(pid)) {
        // WM_CLASS follows the app's windowClass, else its localized name, with the instance as
        // the lower-case class; a pid with no app leaves both empty.
        w.className = a->windowClass.isEmpty() ? a->localizedName : a->windowClass;
        w.instanceName = w.className.toLower();
    }
    // Calls the other overload with the lock held; the recursive mutex lets it lock again.
    return addWindow(w);
}

quint32 FakePlatform::addWindow(ServerWindow window)
{
    std::lock_guard lock(m_state->mutex);
    // An id of 0 takes the next fake id; a given id replaces any window with it and puts the new
    // one on top.
    if (window.id == 0)
        window.id = m_state->nextId++;
    // onScreen is computed from mapped, minimized and desktop, whatever the caller set.
    m_state->refreshOnScreen(window);
    std::erase_if(m_state->windows, [&](const ServerWindow& w) { return w.id == window.id; });
    m_state->windows.push_back(window);
    return window.id;
}

void FakePlatform::updateWindow(quint32 id, const std::function<void(ServerWindow&)>& change)
{
    std::lock_guard lock(m_state->mutex);
    if (auto* w = m_state->find(id)) {
        change(*w);
        // The id is put back so the change cannot renumber the window, and onScreen follows the
        // new state; an unknown id leaves the callback uncalled.
        w->id = id;
        m_state->refreshOnScreen(*w);
    }
}

void FakePlatform::setTitle(quint32 id, std::optional<QString> title)
{
    updateWindow(id, [&](ServerWindow& w) { w.title = title; });
}

void FakePlatform::removeWindow(quint32 id)
{
    std::lock_guard lock(m_state->mutex);
    std::erase_if(m_state->windows, [&](const ServerWindow& w) { return w.id == id; });
    // The window's picture goes with it, and it stops being active.
    m_state->images.erase(id);
    if (m_state->active == id)
        m_state->active.reset();
}

// Restacks the window on top without activating it or recording an action.
void FakePlatform::raiseWindow(quint32 id)
{
    std::lock_guard lock(m_state->mutex);
    if (auto* w = m_state->find(id)) {
        ServerWindow copy = *w;
        std::erase_if(m_state->windows, [&](const ServerWindow& x) { return x.id == id; });
        m_state->windows.push_back(copy);
    }
}

void FakePlatform::setActiveWindow(std::optional<quint32> id)
{
    std::lock_guard lock(m_state->mutex);
    // Not checked against the windows: an unknown id is answered as is by activeWindow().
    m_state->active = id;
}

void FakePlatform::setWindowIcons(quint32 id, std::vector<QImage> icons)
{
    std::lock_guard lock(m_state->mutex);
    // Keyed by id, kept even when no window has that id.
    m_state->icons[id] = std::move(icons);
}

void FakePlatform::setWindowImage(quint32 id, QImage image)
{
    std::lock_guard lock(m_state->mutex);
    m_state->images[id] = std::move(image);
}

void FakePlatform::setOtherDocks(QStringList names, QStringList refusing, QStringList hiding)
{
    std::lock_guard lock(m_state->mutex);
    m_state->otherDocks = std::move(names);
    m_state->refusingDocks = std::move(refusing);
    m_state->hidingDocks = std::move(hiding);
}

void FakePlatform::setTrusted(bool trusted)
{
    std::lock_guard lock(m_state->mutex);
    m_state->trusted = trusted;
}

void FakePlatform::setUnresponsive(qint32 pid, bool unresponsive)
{
    std::lock_guard lock(m_state->mutex);
    if (unresponsive)
        m_state->unresponsive.insert(pid);
    else
        m_state->unresponsive.erase(pid);
}

void FakePlatform::setPointerPosition(QPoint p)
{
    std::lock_guard lock(m_state->mutex);
    m_state->pointer = p;
}

void FakePlatform::setPrimaryScreen(QRect r)
{
    std::lock_guard lock(m_state->mutex);
    m_state->primary = r;
}

void FakePlatform::setOwnPid(qint32 pid)
{
    std::lock_guard lock(m_state->mutex);
    m_state->ownPid = pid;
}

void FakePlatform::setDesktopCount(int count)
{
    std::lock_guard lock(m_state->mutex);
    // At least one desktop: a count of 0 or less becomes 1.
    m_state->desktopCount = std::max(1, count);
}

void FakePlatform::setCurrentDesktop(quint32 desktop)
{
    std::lock_guard lock(m_state->mutex);
    m_state->currentDesktop = desktop;
    // Every window's onScreen is recomputed for the new desktop.
    for (auto& w : m_state->windows)
        m_state->refreshOnScreen(w);
}

void FakePlatform::fire(const AXElement& element, const QString& notification)
{
    // Targets are gathered under the lock and posted after it is released.
    std::vector<std::pair<std::shared_ptr<AXObserverCallback>, QPointer<QObject>>> targets;
    std::vector<quint64> ids;
    {
        std::lock_guard lock(m_state->mutex);
        for (const auto& r : m_state->registrations) {
            if (r.notification != notification)
                continue;
            const bool sameElement = r.element == element;
            // A registration on an application also hears notices of any element with that pid.
            const bool viaApplication = r.element.kind == AXElement::Kind::application && r.element.pid == element.pid;
            if (!sameElement && !viaApplication)
                continue;
            auto it = m_state->observers.find(r.observer);
            // Observers not yet on a run loop, or whose run loop object is gone, are skipped.
            if (it == m_state->observers.end() || !it->second.attached || !it->second.runLoop)
                continue;
            // Each observer hears a notice at most once, however many of its registrations match.
            if (std::find(ids.begin(), ids.end(), r.observer) != ids.end())
                continue;
            ids.push_back(r.observer);
            targets.emplace_back(it->second.callback, it->second.runLoop);
        }
    }
    for (auto& [callback, runLoop] : targets) {
        // The callback is held weakly: a destroyed observer delivers nothing.
        std::weak_ptr<AXObserverCallback> weak = callback;
        // Queued to the run loop object, so the callback runs later on that object's thread, never
        // inside fire().
        QMetaObject::invokeMethod(runLoop.data(), [weak, element, notification] {
            if (auto cb = weak.lock())
                (*cb)(element, notification);
        }, Qt::QueuedConnection);
    }
}

std::vector<FakeAction> FakePlatform::actions() const
{
    std::lock_guard lock(m_state->mutex);
    // A copy, so later requests do not change what the test holds.
    return m_state->actions;
}

void FakePlatform::clearActions()
{
    std::lock_guard lock(m_state->mutex);
    m_state->actions.clear();
}

std::optional<ServerWindow> FakePlatform::windowState(quint32 id) const
{
    std::lock_guard lock(m_state->mutex);
    if (auto* w = m_state->find(id))
        return *w;
    return std::nullopt;
}

int FakePlatform::observerCount() const
{
    std::lock_guard lock(m_state->mutex);
    // Counts every live observer, attached to a run loop or not.
    return int(m_state->observers.size());
}

bool FakePlatform::isObserved(const AXElement& element, const QString& notification) const
{
    std::lock_guard lock(m_state->mutex);
    // A registration by any observer counts.
    return std::any_of(m_state->registrations.begin(), m_state->registrations.end(), [&](const State::Registration& r) {
        return r.element == element && r.notification == notification;
    });
}

int FakePlatform::attributeReads() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->reads;
}

int FakePlatform::readBatches() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->batches;
}

} // namespace platform::fake
