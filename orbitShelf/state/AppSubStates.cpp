/*
 * Expands the icon and note settings lists into their stored accessors. It also derives the icon's
 * size: height reads the stored value and holds it within the current bar height, width returns
 * the same value, and both setters write that one stored height. contentKey finds the content
 * member's key from the note list.
 */
#include "state/AppSubStates.h"

// These writes pass (void)0 where CustomSettings passes written(), so no notice follows them.
#define ORBITSHELF_ICON_RECORD(...) ORBITSHELF_SETTING_DEFINITIONS(AppIcon, (void)0, __VA_ARGS__)
ORBITSHELF_ICON_SETTINGS(ORBITSHELF_ICON_RECORD)
#undef ORBITSHELF_ICON_RECORD

#define ORBITSHELF_NOTE_RECORD(...) ORBITSHELF_SETTING_DEFINITIONS(CustomNote, (void)0, __VA_ARGS__)
ORBITSHELF_NOTE_SETTINGS(ORBITSHELF_NOTE_RECORD)
#undef ORBITSHELF_NOTE_RECORD

double AppIcon::height() const
{
    return iconHeightWithin(storedHeight(), CustomSettings().dockBackgroundHeight());
}
void AppIcon::setHeight(double v) const
{
    setStoredHeight(v);
}
double AppIcon::width() const
{
    return height();
}
void AppIcon::setWidth(double v) const
{
    setStoredHeight(v);
}

QString CustomNote::contentKey()
{
// Each member's name is compared with "content" at run time; the first match returns its key.
#define ORBITSHELF_NOTE_CONTENT_KEY(member, setter, key, type, def)                                          \
    if (qstrcmp(#member, "content") == 0)                                                                    \
        return QStringLiteral(key);
    ORBITSHELF_NOTE_SETTINGS(ORBITSHELF_NOTE_CONTENT_KEY)
#undef ORBITSHELF_NOTE_CONTENT_KEY
    Q_UNREACHABLE();
    return QString();
}
