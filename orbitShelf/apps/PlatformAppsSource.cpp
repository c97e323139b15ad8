/*
 * Adapts the platform layer's workspace, accessibility and window-server calls to the source
 * interface the application model reads: running applications, the window list, accessibility
 * reads, window observers, window images and icons. Platform AXElements are copied into opaque
 * shared handles by wrap and recovered by unwrap, so the model holds no platform types. Each
 * accessibility read ends in one of three outcomes: a value, an empty read when the attribute is
 * absent, or a failed read when the platform cannot complete it or throws AxError. A window
 * observer lives exactly as long as the WindowObservation returned for it.
 */
#include "apps/PlatformAppsSource.h"

#include "apps/AXAttributes.h"
#include "apps/AppModelLog.h"
#include "apps/OpenApplication.h"
#include "apps/WindowInfo.h"
#include "platform/AppIdentity.h"
#include "platform/Platform.h"

#include <QCoreApplication>

namespace {

// Copies the element into a shared const handle, so the AxElement can be copied freely and stays
// valid after the caller's element is gone.
AxElement wrap(const platform::AXElement& element)
{
    return { std::make_shared<const platform::AXElement>(element) };
}

// An empty handle yields one static default element, so reads on it reach the platform with that
// element instead of dereferencing null; the cast holds only for handles made by wrap.
const platform::AXElement& unwrap(const AxElement& element)
{
    static const platform::AXElement none;
    return element ? *static_cast<const platform::AXElement*>(element.handle.get()) : none;
}

// Turns a reader returning an optional into an AxRead: the value, an empty read when the reader
// gives nullopt, or a failed read when it throws AxError; any other exception passes through.
template <typename T, typename Read> AxRead<T> readWithPolicy(Read read)
{
    try {
        return { read() };
    } catch (AxError) {
        return AxRead<T>::failed();
    }
}

// Only cannotComplete counts as a failure. For example, success with a number of 42 gives 42, and
// any other result code gives an empty read, so the value written by the platform call is
// discarded.
template <typename T> AxRead<T> fromResult(platform::AXResult result, T value)
{
    if (result == platform::AXResult::cannotComplete)
        return AxRead<T>::failed();
    if (result != platform::AXResult::success)
        return {};
    return { value };
}

// Owns the platform observer and nothing else: destroying the observation destroys the observer,
// which ends its notifications.
class PlatformWindowObservation final : public WindowObservation {
public:
    explicit PlatformWindowObservation(std::unique_ptr<platform::AXObserver> observer)
        : m_observer(std::move(observer))
    {
    }

private:
    std::unique_ptr<platform::AXObserver> m_observer;
};

// An empty localized name stays unset rather than empty. Windows of other entries are keyed by
// window number, and a later entry for the same number replaces the earlier one.
RunningApp toRunningApp(const platform::RunningApplication& app)
{
    RunningApp out;
    out.pid = app.processIdentifier;
    if (!app.localizedName.isEmpty())
        out.localizedName = app.localizedName;
    out.executablePath = app.executableURL;
    out.bundleIdentifier = app.bundleIdentifier;
    out.bundleUrl = app.bundleURL;
    out.ownsMenuBar = app.ownsMenuBar;
    out.regular = app.activationPolicy == platform::ActivationPolicy::regular;
    out.iconName = app.iconName;
    out.iconFromEntry = app.iconFromEntry;
    for (const platform::WindowOfEntry& w : app.windowsOfOtherEntries)
        out.windowEntries[w.window] = { w.bundleIdentifier, w.name, w.iconName };
    return out;
}

} // namespace

const QStringList& PlatformAppsSource::windowNotifications()
{
    // Built once on first use and shared by every observer.
    static const QStringList names {
        QStringLiteral("AXUIElementDestroyed"),
        QStringLiteral("AXTitleChanged"),
        QStringLiteral("AXWindowMiniaturized"),
        QStringLiteral("AXWindowDeminiaturized"),
        QStringLiteral("AXWindowResized"),
        QStringLiteral("AXMainWindowChanged"),
        QStringLiteral("AXWindowMoved"),
        QStringLiteral("AXApplicationActivated"),
        QStringLiteral("AXMainWindowChanged"),
        QStringLiteral("AXFocusedWindowChanged"),
        QStringLiteral("AXWindowCreated"),
        QStringLiteral("AXApplicationHidden"),
        QStringLiteral("AXApplicationShown"),
        QString::fromLatin1(platform::ax::iconChanged),
        QString::fromLatin1(platform::ax::classChanged),
        QString::fromLatin1(platform::ax::focusLost),
    };
    return names;
}

// Terminated processes still listed by the workspace are left out.
std::vector<RunningApp> PlatformAppsSource::runningApplications()
{
    std::vector<RunningApp> out;
    const auto apps = platform::current().workspace().runningApplications();
    out.reserve(apps.size());
    for (const auto& app : apps) {
        if (!app.isTerminated)
            out.push_back(toRunningApp(app));
    }
    return out;
}

std::optional<QString> PlatformAppsSource::ownBundleIdentifier()
{
    return platform::current().workspace().currentApplication().bundleIdentifier;
}

int32_t PlatformAppsSource::ownProcessId()
{
    return platform::current().workspace().currentApplication().processIdentifier;
}

// Keeps only the owner's name, its process id and the window number of each listed window, in the
// list's order.
std::vector<ListedWindow> PlatformAppsSource::windowList()
{
    std::vector<ListedWindow> out;
    const auto infos = getWindowInfoList();
    out.reserve(infos.size());
    for (const WindowInfo& info : infos)
        out.push_back({ info.ownerName, info.ownerProcessID, info.windowNumber });
    return out;
}

std::shared_ptr<void> PlatformAppsSource::beginReadBatch()
{
    return platform::current().accessibility().beginReadBatch();
}

AxElement PlatformAppsSource::applicationElement(int32_t pid)
{
    return wrap(platform::AXElement::application(pid));
}

AxRead<std::vector<AxElement>> PlatformAppsSource::windowsOf(const AxElement& application)
{
    return readWithPolicy<std::vector<AxElement>>([&]() -> std::optional<std::vector<AxElement>> {
        // An absent AXWindows attribute is an empty read, not a failure.
        const auto list = copyElementListAttribute(QStringLiteral("AXWindows"), unwrap(application));
        if (!list)
            return std::nullopt;
        std::vector<AxElement> out;
        out.reserve(list->size());
        for (const auto& element : *list)
            out.push_back(wrap(element));
        return out;
    });
}

AxRead<uint32_t> PlatformAppsSource::windowNumber(const AxElement& window)
{
    // Starts at zero; fromResult uses it only when the platform reports success.
    quint32 number = 0;
    const auto result = platform::current().accessibility().windowNumber(unwrap(window), number);
    return fromResult<uint32_t>(result, number);
}

AxRead<int32_t> PlatformAppsSource::processId(const AxElement& element)
{
    qint32 pid = 0;
    const auto result = platform::current().accessibility().processIdentifier(unwrap(element), pid);
    return fromResult<int32_t>(result, pid);
}

AxRead<QString> PlatformAppsSource::stringAttribute(const AxElement& element, const QString& name)
{
    return readWithPolicy<QString>([&] { return copyStringAttribute(name, unwrap(element)); });
}

AxRead<AxElement> PlatformAppsSource::focusedWindow(const AxElement& application)
{
    return readWithPolicy<AxElement>([&]() -> std::optional<AxElement> {
        const auto focused = copyElementAttribute(QStringLiteral("AXFocusedWindow"), unwrap(application));
        if (!focused)
            return std::nullopt;
        return wrap(*focused);
    });
}

// A null handler is allowed; notices then arrive and are dropped. When no observer can be created,
// nullptr is returned and nothing about the window is observed.
std::unique_ptr<WindowObservation> PlatformAppsSource::observeWindow(
    int32_t pid, const AxElement& window, WindowNotificationHandler handler)
{
    auto observer = platform::current().accessibility().createObserver(
        pid, [handler = std::move(handler)](const platform::AXElement& element, const QString& name) {
            if (handler)
                handler(wrap(element), name);
        });
    if (!observer)
        return nullptr;
    const platform::AXElement& element = unwrap(window);
    // Every name in windowNotifications is registered on the window itself.
    for (const QString& name : windowNotifications())
        observer->addNotification(element, name);
    // A new window has no observer of its own yet: it is announced to the
    // observers of its application.
    observer->addNotification(
        platform::AXElement::application(pid), QString::fromLatin1(platform::ax::windowCreated));
    // Observers deliver on the main thread, which owns the model. Every
    // notice ends there anyway, and the X server's reports that come with a
    // focus change (the root window's properties) wake it through Qt's own
    // connection already: reading them on a thread of their own and handing
    // each notice over woke two more threads per activation and per rename,
    // which cost more than all the work the notice causes.
    observer->addToRunLoop(QCoreApplication::instance());
    // The caller must keep the returned observation for as long as it wants notices.
    return std::make_unique<PlatformWindowObservation>(std::move(observer));
}

std::optional<QImage> PlatformAppsSource::captureWindowImage(uint32_t windowNumber)
{
    return platform::current().windowServer().windowImage(windowNumber);
}

std::vector<QImage> PlatformAppsSource::windowIcons(uint32_t windowNumber)
{
    return platform::current().windowServer().windowIcons(windowNumber);
}

QIcon PlatformAppsSource::namedIcon(const QString& name)
{
    return platform::iconNamed(name);
}

std::vector<uint64_t> PlatformAppsSource::spacesOfWindow(uint32_t windowNumber)
{
    const auto spaces = platform::current().windowServer().spacesOfWindow(windowNumber);
    // Copies the platform's space ids into a vector of 64-bit values in the same order.
    return { spaces.begin(), spaces.end() };
}

void PlatformAppsSource::bringProcessToFront(int32_t pid, const QString& name)
{
    platform::current().scripts().bringProcessToFront(pid, name);
}

void PlatformAppsSource::openApplication(const QString& bundleIdentifier)
{
    // Brings a running instance forward, else starts the desktop entry; the
    // launcher logs why when it cannot.
    if (!::openApplication(bundleIdentifier))
        qCInfo(lcAppModel) << "could not open" << bundleIdentifier;
}
