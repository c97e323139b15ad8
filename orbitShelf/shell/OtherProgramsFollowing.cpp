/*
 * Keeps this program's AppState in step with what another instance writes to the shared settings
 * file and store. The store's change signal and a file watch on both files lead back into
 * AppState, and each publishes only when something really changed.
 */
#include "shell/OtherProgramsFollowing.h"

#include "state/AppState.h"
#include "state/Logging.h"
#include "state/Persistence.h"
#include "state/SharedFilesWatch.h"
#include "state/UserDefaults.h"

#include <QCoreApplication>

namespace {

// The installed tools as the store holds them: the clipboard capture, the
// Pomodoro's tick and the bar's tiles ask this list.
void readInstalledTools(AppState& state, PersistenceController& store)
{
    QList<Record> installed;
    for (const Record& record : store.fetchAll(Entity::Plugins))
        installed.append(record);
    const auto ids = [](const QList<Record>& records) {
        QList<qint64> out;
        for (const Record& r : records)
            out << r.objectId;
        return out;
    };
    // Compared by objectId in order, so fetching the same records again causes no publish.
    if (ids(installed) == ids(state.installedPlugins))
        return;
    state.installedPlugins = std::move(installed);
    state.publish();
}

} // namespace

void followOtherPrograms()
{
    static bool following = false;
    // Without an open store the flag stays false, so a later call can still wire everything.
    if (following || !PersistenceController::hasShared())
        return;
    following = true;
    PersistenceController& store = PersistenceController::shared();
    AppState& state = AppState::shared();
    // Whoever saves the tools, this program or another: the list follows.
    QObject::connect(&store, &PersistenceController::entityChanged, &state, [&state, &store](Entity entity) {
        if (entity == Entity::Plugins)
            readInstalledTools(state, store);
    });
    // Parented to the application, the watch lives until the program quits.
    auto* watch = new SharedFilesWatch(UserDefaults::fileName(), store.path(), QCoreApplication::instance());
    QObject::connect(watch, &SharedFilesWatch::settingsMayHaveChanged, &state, [&state] {
        // Publishes only when UserDefaults reports it took changes made outside.
        if (!UserDefaults::takeOutsideChanges())
            return;
        qCInfo(lcApp) << "the settings were changed by another program; the bar follows them";
        state.publish();
    });
    QObject::connect(
        watch, &SharedFilesWatch::storeMayHaveChanged, &store, [&store] { store.takeOutsideChanges(); });
}
