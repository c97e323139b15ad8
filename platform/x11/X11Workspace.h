#pragma once

#include "platform/AppIdentity.h"
#include "platform/DesktopEntry.h"
#include "platform/WindowServer.h"
#include "platform/Workspace.h"
#include "platform/x11/X11Context.h"
#include "platform/x11/XConnection.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QSocketNotifier;

namespace platform {
class DesktopEntryWatch;
}

namespace platform::x11 {

struct Snapshot;

// Running applications are the processes that own managed normal (or
// dialog) windows. Launch and quit notices follow _NET_CLIENT_LIST, read on a
// connection of its own on the thread the workspace lives on.
class X11Workspace final : public Workspace {
    Q_OBJECT
public:
    explicit X11Workspace(std::shared_ptr<X11Context> ctx);
    ~X11Workspace() override;

    QList<RunningApplication> runningApplications() override;
    std::optional<RunningApplication> frontmostApplication() override;
    RunningApplication currentApplication() override;

private:
    void readEvents();
    void update();
    std::vector<RunningApplication> fromSnapshot(const Snapshot& snap);
    // The applications of the managed windows now, reading only windows not
    // seen before; absent when the display did not answer. Named later, an
    // application carries its process and class only until it quits.
    enum class Naming { now, later };
    std::optional<std::vector<RunningApplication>> listedApplications(Naming naming = Naming::now);
    // The identity of process `pid` from its managed windows, worked out
    // again only when their classes or ties changed.
    RunningApplication identify(qint32 pid, std::vector<WindowIdentityFacts> windows);
    // The entries changed: every application is named again when next read.
    void entriesChanged();

    std::shared_ptr<X11Context> m_ctx;
    std::unique_ptr<XConnection> m_events;
    QSocketNotifier* m_notifier = nullptr;
    std::vector<RunningApplication> m_known; // first-seen order
    struct Identity {
        std::vector<WindowIdentityFacts> windows; // what it was worked out from
        RunningApplication app;
    };
    std::map<qint32, Identity> m_identities;
    std::map<qint32, std::vector<WindowIdentityFacts>> m_unnamed; // the windows of known, unnamed ones
    std::optional<DesktopEntryIndex> m_index;
    // Follows (or stops following) the properties of a window that may come
    // to show its program: its title, state, owner and type.
    void watchForShowing(quint32 window, bool on);

    DesktopEntryWatch* m_entryWatch = nullptr;
    // What the notices need of each managed window, read once when the
    // window first appears in the client list, and again when a window that
    // did not show its program changes.
    std::map<quint32, ServerWindow> m_windowFacts;
    std::set<quint32> m_pending; // listed windows followed until they show their program
};

} // namespace platform::x11
