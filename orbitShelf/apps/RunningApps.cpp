/*
 * Binds the generic apps model to the shared AppState: appStateModel() hands the model code
 * AppState's own containers, and AppStateModelSettings answers its settings from AppState. The
 * free functions below forward to the model-taking overloads with that model, appsSource() and
 * these settings, so writes made by a refresh land in AppState. Accessibility notices that arrive
 * off the event thread are turned into refreshes queued onto it. Order edits publish straight
 * away, while the order cache is only written or read when asked.
 */
#include "apps/RunningApps.h"

#include "state/AppState.h"
#include "apps/AppModelLog.h"
#include "apps/WindowNotificationHandler.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>

namespace {

// Beside the tags' stores, outside the settings table as the hot keys'
// owners are.
const QString kTagOwnersKey = QStringLiteral("windowTagOwners");

// Every accessor forwards to AppState::shared(), except the tag owners, which go through
// readStoredMap/writeStoredMap under kTagOwnersKey.
class AppStateModelSettings final : public ModelSettings {
public:
    bool replaceFinder() const override { return state().settings.replaceFinder(); }
    bool enableFeishuMultipleTask() const override { return state().settings.enableFeishuMultipleTask(); }
    bool disablePreview() const override { return state().settings.disablePreview(); }
    QString dockColor() const override { return state().settings.dockColor(); }
    QMap<QString, QString> windowTagNames() const override { return state().windowtagNameCache(); }
    void setWindowTagNames(const QMap<QString, QString>& names) override
    {
        state().setWindowtagNameCache(names);
    }
    QMap<QString, QString> windowTagColors() const override { return state().windowtagColorCache(); }
    void setWindowTagColors(const QMap<QString, QString>& colors) override
    {
        state().setWindowtagColorCache(colors);
    }
    QMap<QString, QString> windowTagOwners() const override { return readStoredMap(kTagOwnersKey); }
    void setWindowTagOwners(const QMap<QString, QString>& owners) override
    {
        writeStoredMap(kTagOwnersKey, owners);
    }
    std::optional<WindowOwner> windowOwner(uint32_t number) const override
    {
        return currentWindowOwner(number);
    }
    QMap<QString, QString> appOrdersCache() const override { return state().appOrdersCache(); }
    void setAppOrdersCache(const QMap<QString, QString>& cache) override { state().setAppOrdersCache(cache); }
    bool needRestoreOrderRestarted() const override { return state().needRestoreOrderRestarted(); }
    void setNeedRestoreOrderRestarted(bool value) override { state().setNeedRestoreOrderRestarted(value); }
    void publish() override
    {
        // Runs before the state publishes, so the first publish that carries windows can already
        // carry the mark of the window in front.
        markWindowInFrontOnFirstWindows();
        state().publish();
    }

private:
    static AppState& state() { return AppState::shared(); }
};

// Work for the model from the event thread.
template <typename F> void onMainThread(F work)
{
    // A queued call on the application object runs later on the event loop, even when the caller
    // is already on that thread.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void refreshAfterTitleChange(uint32_t number)
{
    // Looked up afresh on each call, so before and after each see the model as it then stands.
    const auto titleOf = [number]() -> QString {
        const auto window = findWindowByNumber(static_cast<int32_t>(number));
        return window && window->title ? *window->title : QString();
    };
    const QString before = titleOf();
    // A refresh that published has already sent the new title; one that did not publishes only if
    // the title it read differs, say "Draft" before and "Report" after.
    if (refreshRunningApps())
        return;
    if (titleOf() != before)
        AppState::shared().publish();
}

} // namespace

std::shared_ptr<ActiveApp>& placeholderApp()
{
    // Returned by reference because a refresh replaces the pointer itself, and callers must see
    // the new one.
    static std::shared_ptr<ActiveApp> app = std::make_shared<ActiveApp>();
    return app;
}

AppsModel appStateModel()
{
    AppState& state = AppState::shared();
    // The refresh clears and assigns these members through a const model, so they bind to
    // AppState's own containers rather than copies.
    return { state.allApps, state.allOldWindows, state.windowOrders, state.appOrders, placeholderApp() };
}

ModelSettings& appStateModelSettings()
{
    static AppStateModelSettings settings;
    return settings;
}

bool refreshRunningApps(std::optional<int32_t> excludedWindowNumber, bool forcePublish)
{
    return refreshRunningApps(appStateModel(), appsSource(), appStateModelSettings(), excludedWindowNumber,
        forcePublish, handleObservedWindowNotification);
}

void handleModelWindowNotification(const AxElement& element, const QString& name)
{
    if (name == QLatin1String("AXUIElementDestroyed")) {
        // A program closing many windows at once sends a burst of these; one
        // refresh that has not started yet covers them all.
        static std::atomic<bool> refreshQueued { false };
        // Only the first notice of a burst queues work; the flag is cleared before the refresh
        // starts, so a notice arriving during it queues one more.
        if (!refreshQueued.exchange(true)) {
            onMainThread([] {
                refreshQueued = false;
                refreshRunningApps();
            });
        }
        return;
    }
    if (name == QLatin1String("AXTitleChanged")) {
        const auto number = appsSource().windowNumber(element);
        // An element without a window number cannot be matched to a window, so the notice is
        // dropped.
        if (!number.value)
            return;
        // Only the number crosses threads; the title is read again on the event thread.
        onMainThread([n = *number.value] { refreshAfterTitleChange(n); });
    }
}

std::shared_ptr<Windows> findWindowByNumber(int32_t n)
{
    return findWindowByNumber(appStateModel(), n);
}
int windowIndexInApps(int32_t n)
{
    return windowIndexInApps(appStateModel(), n);
}
void focusedWindowOfApp(int32_t pid)
{
    focusedWindowOfApp(appStateModel(), appsSource(), pid);
}

void refreshFocusedWindows()
{
    // Asks every process that holds an order slot for its focused window.
    const auto pids = AppState::shared().appOrders.keys();
    for (int32_t pid : pids)
        focusedWindowOfApp(pid);
}

int nextAppOrder()
{
    return nextAppOrder(AppState::shared().appOrders);
}
QList<int32_t> pidsInAppOrder()
{
    const auto pids = pidsInAppOrder(AppState::shared().appOrders);
    return QList<int32_t>(pids.begin(), pids.end());
}

void moveAppOrder(int32_t dragged, int32_t target)
{
    moveAppOrder(AppState::shared().appOrders, dragged, target);
    // Publishes at once so the bar redraws in the new order; the cache is written only by
    // saveAppOrdersCache.
    AppState::shared().publish();
}

void moveAppOrderBefore(int32_t dragged, int32_t target)
{
    moveAppOrderBefore(AppState::shared().appOrders, dragged, target);
    AppState::shared().publish();
}

void saveAppOrdersCache()
{
    AppState::shared().setAppOrdersCache(encodeAppOrdersCache(AppState::shared().appOrders));
}

void restoreAppOrdersFromCache()
{
    restoreAppOrders(AppState::shared().appOrders, AppState::shared().appOrdersCache());
}
