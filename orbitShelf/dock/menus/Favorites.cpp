/*
 * Adds the application behind a process id to the stored favourites. It first checks that no
 * favourite has the same bundle name, then writes the app's icon as a 128-pixel PNG into the
 * support folder, then inserts and saves a Favorite record that points to that file. Each failing
 * step returns its own result, and an icon that cannot be written is also reported to
 * SaveFailures. startAddFavorite defers the whole add to the event loop.
 */
#include "dock/menus/Favorites.h"

#include "state/AppState.h"
#include "state/AppIdentity.h"
#include "state/ImageFiles.h"
#include "state/SaveFailures.h"
#include "apps/ActiveApp.h"
#include "apps/Pinning.h"
#include "apps/SupportFolder.h"
#include "dock/DockLog.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

const QString kBundleName = QStringLiteral("appBundleName");
constexpr int kIconSide = 128;

// The generic image is used when there is no app, when the app has no icon, or when its 128×128
// pixmap converts to a null image.
QImage favoriteIcon(const ActiveApp* app)
{
    if (app && !app->icon.isNull()) {
        const QImage image = app->icon.pixmap(QSize(kIconSide, kIconSide)).toImage();
        if (!image.isNull())
            return image;
    }
    return genericApplicationImage();
}

} // namespace

std::optional<Record> favoriteRecordFor(
    const std::optional<QString>& bundleName, PersistenceController& store)
{
    std::optional<Record> match;
    // The loop does not stop at the first hit, so if several records share a bundle name, the last
    // one fetched is returned.
    for (const Record& record : store.fetchAll(Entity::Favorite))
        if (record.text(kBundleName) == bundleName)
            match = record;
    return match;
}

AddFavoriteResult addFavorite(int32_t pid, AppState& state, PersistenceController& store)
{
    const std::shared_ptr<ActiveApp> app = state.allApps.value(pid);
    const std::optional<QString> bundleName = app ? app->appBundleName : std::nullopt;
    if (favoriteRecordFor(bundleName, store))
        return AddFavoriteResult::Duplicate;

    // With bundle name Foo the file is "Foo.png"; every app without a bundle name writes to "app
    // icon.png".
    const QString fileName = bundleName.value_or(QStringLiteral("app icon")) + QStringLiteral(".png");
    const std::optional<QUrl> url = appSupportDirectory(fileName);
    if (!url
        || !savePNG(resized(favoriteIcon(app.get()), QSizeF(kIconSide, kIconSide)), url->toLocalFile())) {
        qCWarning(lcDock) << "favourite not added: its icon could not be written for" << fileName;
        SaveFailures::shared().failed(
            SaveKind::Favorites, refinedByFolder(SaveCause::Other, applicationSupportFolder()));
        return AddFavoriteResult::IconNotWritten;
    }

    QVariantMap values;
    if (app && app->bundleIdentifier)
        values.insert(QStringLiteral("bundleIdentifier"), *app->bundleIdentifier);
    if (app && app->appName)
        values.insert(QStringLiteral("appName"), *app->appName);
    if (bundleName)
        values.insert(kBundleName, *bundleName);
    values.insert(QStringLiteral("appIcon"), storedPathOf(*url));
    if (!store.insert(Entity::Favorite, values) || !store.save()) {
        qCWarning(lcDock) << "favourite for" << fileName << "could not be saved";
        return AddFavoriteResult::NotSaved;
    }
    return AddFavoriteResult::Added;
}

void startAddFavorite(int32_t pid)
{
    // The zero-delay timer runs the add once the current event is handled, and the check inside
    // skips it if no shared store exists by then.
    QTimer::singleShot(0, qApp, [pid] {
        if (PersistenceController::hasShared())
            addFavorite(pid, AppState::shared(), PersistenceController::shared());
    });
}
