/*
 * Maps window kinds to accessibility subroles and decides which server windows get a button of
 * their own. sheetOwner follows the transientFor chain of modal windows through the caller's
 * lookup, and answers with the owner that the caller's listed predicate accepts. A chain that
 * comes back on itself answers none. showsApplication combines ownsButton with that test, so a
 * sheet shows under its owner and not on its own.
 */
#include "platform/WindowServer.h"

#include <algorithm>

namespace platform {

QString subroleForKind(WindowKind kind)
{
    switch (kind) {
    case WindowKind::normal: return QStringLiteral("AXStandardWindow");
    case WindowKind::dialog: return QStringLiteral("AXDialog");
    case WindowKind::utility:
    case WindowKind::toolbar:
    case WindowKind::menu: return QStringLiteral("AXFloatingWindow");
    case WindowKind::dock:
    case WindowKind::desktop:
    case WindowKind::notification: return QStringLiteral("AXSystemDialog");
    case WindowKind::splash:
    case WindowKind::other: return QStringLiteral("AXUnknown");
    }
    // Reached only for a value outside the named kinds.
    return QStringLiteral("AXUnknown");
}

namespace {

    // The owner of `window` when it is a sheet; `loop` is set when the chain of
    // dialogs comes back to one it passed, which names no owner at all.
    std::optional<quint32> sheetOwnerOf(const ServerWindow& window,
        const std::function<const ServerWindow*(quint32)>& find,
        const std::function<bool(const ServerWindow&)>& listed, std::vector<quint32>& passed, bool& loop)
    {
        // A window that is not modal, or is transient for nothing, is no sheet.
        if (!window.modal || window.transientFor == 0)
            return std::nullopt;
        passed.push_back(window.id);
        // passed holds every id visited, this one included: with A transient for B and B for A,
        // the step from B finds A already passed.
        if (std::find(passed.begin(), passed.end(), window.transientFor) != passed.end()) {
            loop = true;
            return std::nullopt;
        }
        const ServerWindow* owner = find(window.transientFor);
        if (!owner)
            return std::nullopt;
        // A dialog over a sheet belongs where that sheet does.
        if (const auto up = sheetOwnerOf(*owner, find, listed, passed, loop); up || loop)
            return up;
        // An owner the caller does not list leaves the window without a sheet owner.
        if (!listed(*owner))
            return std::nullopt;
        return owner->id;
    }

} // namespace

bool ownsButton(const ServerWindow& w, qint32 ownPid)
{
    const QString subrole = subroleForKind(w.kind);
    // Of the kinds, only normal, dialog, utility, toolbar and menu can pass, since the others map
    // to the two excluded subroles.
    return w.pid > 0 && w.pid != ownPid && w.kind != WindowKind::dock && w.kind != WindowKind::desktop
        && !w.skipTaskbar && w.title && !w.title->isEmpty() && subrole != QLatin1String("AXSystemDialog")
        && subrole != QLatin1String("AXUnknown");
}

bool showsApplication(const ServerWindow& window, qint32 ownPid,
    const std::function<const ServerWindow*(quint32)>& find)
{
    // Narrows ownsButton further, so utility, toolbar and menu windows are left out here.
    if (!ownsButton(window, ownPid) || (window.kind != WindowKind::normal && window.kind != WindowKind::dialog))
        return false;
    // A modal dialog over a window that owns a button counts as part of that window's application.
    return !sheetOwner(window, find, [ownPid](const ServerWindow& owner) { return ownsButton(owner, ownPid); });
}

std::optional<quint32> sheetOwner(const ServerWindow& window,
    const std::function<const ServerWindow*(quint32)>& find,
    const std::function<bool(const ServerWindow&)>& listed)
{
    std::vector<quint32> passed;
    bool loop = false;
    const auto owner = sheetOwnerOf(window, find, listed, passed, loop);
    return loop ? std::nullopt : owner;
}

} // namespace platform
