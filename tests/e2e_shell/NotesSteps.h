#pragma once

// Steps of the notes as a user takes them on the real binary.
#include "tests/support/X11TestTools.h"

#include <QSettings>

namespace orbitshelf::test {

// The note draft as the run's settings file holds it now.
inline QString draftOf(const DockRun& run)
{
    const QSettings stored(
        run.configHome() + QStringLiteral("/orbitShelf/orbitShelf.conf"), QSettings::IniFormat);
    return stored.value(QStringLiteral("note_content")).toString();
}

// Opens the hub from the main button, chooses "Note" and clicks into the
// editor, looking only at the log written since `from`.
inline bool openNotes(const DockRun& run, qsizetype from)
{
    const auto newLog = [&] { return run.log().mid(from); };
    std::optional<QRect> mainButton, entry, editor;
    if (!waitUntil([&] {
            return (mainButton = loggedRectIn(newLog(), QStringLiteral("main button at "))).has_value();
        }))
        return false;
    // A bar just mapped may not take the click yet.
    if (!waitUntil([&] {
            if (!loggedRectIn(newLog(), QStringLiteral("hub entry Note at ")))
                click(mainButton->center());
            return waitUntil(
                [&] {
                    return (entry = loggedRectIn(newLog(), QStringLiteral("hub entry Note at "))).has_value();
                },
                std::chrono::milliseconds(1500));
        }))
        return false;
    // Nor may the hub, logged as it lays out, be on the screen yet; a click
    // that comes before it is closes it, and the main button opens it again.
    const QString hub = QStringLiteral("orbitShelf tools");
    if (!waitUntil([&] {
            if (visibleWindowsNamed(hub).isEmpty()) {
                click(mainButton->center());
                if (!waitUntil(
                        [&] { return !visibleWindowsNamed(hub).isEmpty(); }, std::chrono::milliseconds(1500)))
                    return false;
                entry = loggedRectIn(newLog(), QStringLiteral("hub entry Note at "));
            }
            click(entry->center());
            return waitUntil(
                [&] {
                    return (editor = loggedRectIn(newLog(), QStringLiteral("note editor at "))).has_value();
                },
                std::chrono::milliseconds(1500));
        }))
        return false;
    click(editor->center());
    return true;
}

} // namespace orbitshelf::test
