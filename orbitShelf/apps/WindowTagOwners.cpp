/*
 * Keeps each window's tag entry tied to the window it was made for. keepWindowTagOwner writes the
 * window's current owner text beside its tag key when a tag is set. dropTagsOfOtherWindows reads
 * the name, colour and owner maps together and compares each entry's stored owner with the
 * window's owner now. It refreshes owners that still match, and removes every entry whose window
 * closed or whose number went to another window. It then clears the cached tags of the windows
 * holding dropped keys, and writes each settings map only when it changed.
 */
#include "apps/WindowTagOwners.h"

#include "apps/ActiveApp.h"
#include "apps/AppModelLog.h"
#include "apps/ModelSettings.h"
#include "apps/Windows.h"

#include <QSet>

namespace {

// The window number of a tag key ("Optional(4711)"); absent for "nil" and
// anything unreadable.
std::optional<uint32_t> tagKeyNumber(const QString& key)
{
    static const QString prefix = QStringLiteral("Optional(");
    if (!key.startsWith(prefix) || !key.endsWith(QLatin1Char(')')))
        return std::nullopt;
    bool ok = false;
    // The number is the text between the prefix and the closing bracket: "Optional(4711)" has size
    // 14 and the prefix has size 9, so mid(9, 4) gives "4711". An empty or non-digit middle fails
    // toUInt and gives nothing.
    const uint32_t number = key.mid(prefix.size(), key.size() - prefix.size() - 1).toUInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

void keepWindowTagOwner(ModelSettings& settings, std::optional<uint32_t> number)
{
    if (!number)
        return;
    const std::optional<WindowOwner> owner = settings.windowOwner(*number);
    if (!owner)
        return;
    auto owners = settings.windowTagOwners();
    const QString key = windowTagKey(number);
    const QString text = windowOwnerText(*owner);
    // Tagging the same window again writes nothing when the stored owner text is already the
    // current one.
    if (owners.value(key) == text)
        return;
    owners.insert(key, text);
    settings.setWindowTagOwners(owners);
}

bool dropTagsOfOtherWindows(const AppMap& apps, ModelSettings& settings, bool everyEntry)
{
    auto names = settings.windowTagNames();
    auto colors = settings.windowTagColors();
    auto owners = settings.windowTagOwners();
    // With all three maps empty there is no entry to check, so the windows are not walked.
    if (names.isEmpty() && colors.isEmpty() && owners.isEmpty())
        return false;

    QSet<QString> shown;
    // A placeholder's number is its application's process id, no window's:
    // its tag has no window owner to check.
    QSet<QString> placeholders;
    for (const auto& app : apps)
        if (app && app->windows)
            for (const auto& window : *app->windows)
                if (window->num)
                    (window->isPlaceholder ? placeholders : shown).insert(window->tagKey());

    QSet<QString> keys;
    for (const auto* map : { &names, &colors, &owners })
        for (auto it = map->cbegin(); it != map->cend(); ++it)
            keys.insert(it.key());

    QSet<QString> dropped;
    bool ownersChanged = false;
    for (const QString& key : keys) {
        const std::optional<uint32_t> number = tagKeyNumber(key);
        // Keys it cannot read, such as "nil", are left alone. A key held only by a placeholder is
        // skipped because that number is a process id; when a real window shares the number, the
        // key is checked.
        if (!number || (placeholders.contains(key) && !shown.contains(key)))
            continue;
        const QString kept = owners.value(key);
        // Without everyEntry, an entry that has an owner but no shown window waits for a full
        // pass. Entries still lacking an owner are always checked.
        if (!everyEntry && !shown.contains(key) && !kept.isEmpty())
            continue;
        const std::optional<WindowOwner> now = settings.windowOwner(*number);
        const WindowOwnerMatch match = windowOwnerMatch(QString::number(*number), kept, now);
        // On a match the owner text is rewritten, so an entry kept before owners learns its
        // window's owner here.
        if (match == WindowOwnerMatch::Matches) {
            const QString text = windowOwnerText(*now);
            if (kept != text) {
                owners.insert(key, text);
                ownersChanged = true;
            }
            continue;
        }
        qCInfo(lcAppModel).noquote() << "tag of window" << *number << "dropped:"
                                     << (match == WindowOwnerMatch::Closed
                                                ? "its window has closed"
                                                : "its window number now belongs to another window");
        dropped.insert(key);
    }

    if (!dropped.isEmpty()) {
        // Filters a copy; comparing its size with the original's decides whether that map is
        // written back.
        const auto without = [&dropped](QMap<QString, QString> map) {
            map.removeIf(
                [&dropped](QMap<QString, QString>::iterator entry) { return dropped.contains(entry.key()); });
            return map;
        };
        if (const auto kept = without(names); kept.size() != names.size())
            settings.setWindowTagNames(kept);
        if (const auto kept = without(colors); kept.size() != colors.size())
            settings.setWindowTagColors(kept);
        owners = without(owners);
        ownersChanged = true;
        // A window keeps the tag it last read; the one that took a number
        // shows its own title again.
        for (const auto& app : apps)
            if (app && app->windows)
                for (const auto& window : *app->windows)
                    if (dropped.contains(window->tagKey())) {
                        // With the cache cleared and the entry gone, displayTag falls back to the
                        // window's title.
                        window->tag.reset();
                        window->tagColor.reset();
                    }
    }
    if (ownersChanged)
        settings.setWindowTagOwners(owners);
    return !dropped.isEmpty();
}
