// Whether a window number still names the window something was kept for.
#include "state/WindowOwners.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowOwners, AKeptOwnerMatchesOnlyItsOwnWindow)
{
    using enum WindowOwnerMatch;
    // The live window that every row compares against.
    const WindowOwner xterm { QStringLiteral("4711"), 300, QStringLiteral("xterm.XTerm") };
    // Kept strings hold the number, a process id and the class, separated by spaces. The older
    // form lacks the process id, so only the class decides. An empty string, or one kept for a
    // different number, gives no evidence, so a window that is present counts as matching and a
    // missing one as closed.
    const struct {
        const char* what;
        QString kept;
        std::optional<WindowOwner> now;
        WindowOwnerMatch match;
    } rows[] = {
        { "its own window", "4711 300 xterm.XTerm", xterm, Matches },
        { "the window closed", "4711 300 xterm.XTerm", std::nullopt, Closed },
        { "another program took the number", "4711 300 l3afpad.L3afpad", xterm, OtherApplication },
        { "a newer process of the program took it", "4711 299 xterm.XTerm", xterm,
            OtherWindowOfItsApplication },
        { "kept before process ids: the program decides", "4711 xterm.XTerm", xterm, Matches },
        { "kept before process ids, another program", "4711 l3afpad.L3afpad", xterm, OtherApplication },
        { "nothing kept: the window is there", "", xterm, Matches },
        { "nothing kept, no window", "", std::nullopt, Closed },
        { "kept for another number says nothing", "12 300 l3afpad.L3afpad", xterm, Matches },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The number asked about is always 4711, the same number the live window has.
        EXPECT_EQ(windowOwnerMatch(QStringLiteral("4711"), row.kept, row.now), row.match);
    }
}

} // namespace
