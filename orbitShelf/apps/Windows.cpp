/*
 * Gives a window its identity and keeps its tag caches. Equality and hashing go by window number,
 * or by address when there is none. The tag setters write under windowTagKey in the settings maps,
 * record the owner with keepWindowTagOwner, and cache the value. The readers refresh the cache
 * from the settings first, then fall back to the title or the dock colour.
 */
#include "apps/Windows.h"

#include "apps/ModelSettings.h"
#include "apps/WindowTagOwners.h"

#include <functional>

Windows::Windows()
    : clickTime(QDateTime::currentDateTimeUtc())
{
}
Windows::~Windows() = default;

bool Windows::operator==(const Windows& other) const
{
    if (num && other.num)
        return *num == *other.num;
    return this == &other;
}

size_t Windows::hash() const
{
    if (!num)
        return std::hash<const void*> {}(this);
    // Setting bit 32 keeps a numbered window's hash input above every 32-bit value: number 4711
    // hashes 0x100001267.
    return std::hash<uint64_t> {}((uint64_t { 1 } << 32) | *num);
}

QString windowTagKey(std::optional<uint32_t> num)
{
    if (!num)
        return QStringLiteral("nil");
    // Number 4711 gives "Optional(4711)", the form tagKeyNumber reads back.
    return QStringLiteral("Optional(%1)").arg(*num);
}

QString Windows::tagKey() const
{
    return windowTagKey(num);
}

void Windows::setTagName(ModelSettings& settings, const QString& name)
{
    auto names = settings.windowTagNames();
    names.insert(tagKey(), name);
    settings.setWindowTagNames(names);
    keepWindowTagOwner(settings, num);
    tag = name;
}

std::optional<QString> Windows::displayTag(const ModelSettings& settings)
{
    const auto names = settings.windowTagNames();
    const auto it = names.constFind(tagKey());
    if (it != names.constEnd())
        tag = it.value();
    // An empty tag counts as none, and the title shows instead.
    if (tag && !tag->isEmpty())
        return tag;
    return title;
}

void Windows::setTagColor(ModelSettings& settings, const QString& colorName)
{
    auto colors = settings.windowTagColors();
    colors.insert(tagKey(), colorName);
    settings.setWindowTagColors(colors);
    keepWindowTagOwner(settings, num);
    tagColor = colorName;
    settings.publish();
}

QString Windows::tagColorName(const ModelSettings& settings)
{
    const auto colors = settings.windowTagColors();
    const auto it = colors.constFind(tagKey());
    if (it != colors.constEnd())
        tagColor = it.value();
    // Without a settings entry the cached colour stays in use; dropTagsOfOtherWindows resets it
    // when its entry is dropped.
    return tagColor ? *tagColor : settings.dockColor();
}

std::optional<QImage> Windows::captureWindowThumbnail(const ModelSettings& settings, AppsSource& source) const
{
    if (settings.disablePreview() || !num || isPlaceholder)
        return std::nullopt;
    auto image = source.captureWindowImage(*num);
    if (!image || image->isNull())
        return std::nullopt;
    return image;
}

std::vector<uint64_t> Windows::spacesForWindow(AppsSource& source) const
{
    if (!element || isPlaceholder)
        return {};
    const auto number = source.windowNumber(element);
    // A window that reports no number now has no desktops to ask about.
    if (!number.value)
        return {};
    return source.spacesOfWindow(*number.value);
}

void Windows::startObservingWindow(AppsSource& source, WindowNotificationHandler handler)
{
    if (isPlaceholder || !appId || !element || axObserver)
        return;
    axObserver = source.observeWindow(*appId, element, std::move(handler));
}
