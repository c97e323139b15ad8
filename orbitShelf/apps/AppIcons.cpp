/*
 * Chooses the icons the bar shows for an application and for each of its windows. resolveAppIcon
 * tries, in turn, a desktop entry's named icon, then the first real window's own pictures, then
 * the named icon. resolveWindowIcons gives windows their own named icons, reusing an icon from the
 * previous refresh so the theme is asked only when a name changes. windowButtonIcon then picks
 * between a window's icon and its application's.
 */
#include "apps/AppIcons.h"

#include "apps/ActiveApp.h"
#include "apps/AppsSource.h"
#include "apps/Windows.h"

#include <QPixmap>

#include <algorithm>

void resolveAppIcon(ActiveApp& app, const RunningApp& running, AppsSource& source)
{
    // Cleared first, so iconWindow names a window only when that window's own pictures became the
    // icon.
    app.iconWindow.reset();
    if (running.iconFromEntry) {
        app.icon = source.namedIcon(running.iconName);
        if (!app.icon.isNull())
            return;
    }
    if (app.windows) {
        for (const auto& window : *app.windows) {
            // Placeholders and windows without a number have no pictures to ask for.
            if (!window || window->isPlaceholder || !window->num)
                continue;
            const QIcon own = iconFromPictures(source.windowIcons(*window->num));
            if (own.isNull())
                continue;
            app.icon = own;
            app.iconWindow = *window->num;
            return;
        }
    }
    // If the entry's icon was already tried and came back null, it is not asked again and the icon
    // stays empty. Only a name that did not come from an entry is looked up here.
    app.icon
        = running.iconFromEntry || running.iconName.isEmpty() ? QIcon() : source.namedIcon(running.iconName);
}

QIcon iconFromPictures(const std::vector<QImage>& pictures)
{
    QIcon icon;
    for (const QImage& picture : pictures)
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    return icon;
}

void resolveWindowIcons(const std::vector<std::shared_ptr<Windows>>& windows, const RunningApp& running,
    const std::vector<std::shared_ptr<Windows>>& previous, AppsSource& source)
{
    for (const auto& window : windows) {
        if (!window || window->isPlaceholder || !window->num)
            continue;
        const auto named = running.windowEntries.find(*window->num);
        const QString name = named == running.windowEntries.end() ? QString() : named->second.iconName;
        // A name equal to the stored one leaves the icon as it is. A window with no entry and no
        // stored name is skipped the same way.
        if (name == window->entryIconName)
            continue;
        window->entryIconName = name;
        window->icon = QIcon();
        if (name.isEmpty())
            continue;
        // Windows are made anew by every refresh; the theme is asked once.
        const auto kept = std::find_if(previous.begin(), previous.end(),
            [&](const auto& old) { return old && old->num == window->num && old->entryIconName == name; });
        // Reuse needs the same window number and the same name. A renamed entry therefore goes
        // back to the theme.
        window->icon = kept != previous.end() ? (*kept)->icon : source.namedIcon(name);
    }
}

QIcon windowButtonIcon(const ActiveApp* app, const Windows& window)
{
    if (!window.entryIconName.isEmpty() && !window.icon.isNull())
        return window.icon;
    // A window's own icon wins only when its entry gave a name and that icon loaded. Otherwise the
    // application's icon is used, or none without an application.
    return app ? app->icon : QIcon();
}
