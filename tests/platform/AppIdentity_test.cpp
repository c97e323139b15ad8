/*
 * Checks the platform code that ties running programs to desktop entries. It covers matching a
 * program's WM_CLASS parts and argv to one entry, reading an Exec line's program, reading a live
 * process's command line, finding icon files under XDG_DATA_DIRS, naming a whole process from its
 * windows, and trimming argv for a relaunch. Most tests are tables: each row runs the function
 * under SCOPED_TRACE so a failure names its row. Two entry indexes serve as fixtures, one built in
 * memory from hand-made entries and one scanned from the office test data; each is a
 * function-local static built on first use.
 */
#include "platform/AppIdentity.h"

#include <QCoreApplication>

#include <algorithm>

#include "tests/platform/ScopedEnv.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Builds a minimal Application entry whose translated and untranslated names are equal; wmClass
// defaults to empty, so among the fixtures only the browser carries a StartupWMClass.
DesktopEntry app(const QString& id, const QString& name, const QString& exec, const QString& wmClass = {})
{
    DesktopEntry e;
    e.id = id;
    e.type = "Application";
    e.name = e.untranslatedName = name;
    e.exec = exec;
    e.startupWMClass = wmClass;
    // The path is derived from the id, e.g. "gimp.desktop" gives
    // "/usr/share/applications/gimp.desktop".
    e.path = "/usr/share/applications/" + id;
    return e;
}

const DesktopEntryIndex& fixtureIndex()
{
    static const DesktopEntryIndex index = DesktopEntryIndex::fromEntries({
        app("browser.desktop", "Web Browser", "/usr/lib/browser/browser-bin %u", "Navigator"),
        app("org.example.Terminal.desktop", "Terminal", "example-terminal"),
        app("gimp.desktop", "GNU Image Manipulation Program", "gimp-2.10 %U"),
        app("calc.desktop", "Calculator", "env GDK_BACKEND=x11 LANG=C /usr/bin/calc-gtk"),
        app("org.one.Player.desktop", "Player One", "player-one"),
        app("org.two.Player.desktop", "Player Two", "player-two"),
        app("org.unique.Notes.desktop", "Notes App", "notes-bin"),
        [] {
            // A Link entry whose id and name both fit the query "terminal"/"Terminal"; the
            // NameSkipsNonApplications row expects the Application entry instead, so
            // non-Application entries must be passed over.
            auto link = app("Terminal.desktop", "Terminal", "");
            link.type = "Link";
            return link;
        }(),
    });
    return index;
}

} // namespace

// Each row gives the instance part, the class part and argv, then the expected entry and how it
// was matched; the row names show the first string is the instance part and the second the class.
TEST(AppIdentity, ResolvesARunningProgramToItsEntry)
{
    const struct {
        const char* name;
        AppIdentityQuery query;
        std::optional<QString> expectedId;
        // Rows expecting no match leave this unset, so the check of matchedBy below is skipped for
        // them.
        std::optional<IdentityMatch> how = std::nullopt;
    } rows[] = {
        // Neither WM_CLASS part resembles the id or name: only StartupWMClass tells.
        { "OnlyStartupWMClassMatches", { "Navigator", "Navigator", { "/usr/lib/browser/browser-bin" } },
            "browser.desktop", IdentityMatch::StartupWMClass },
        { "StartupWMClassAgainstInstancePart", { "Navigator", "SomethingElse", {} }, "browser.desktop",
            IdentityMatch::StartupWMClass },
        { "DesktopFileNameIgnoresCase", { "gimp-2.10", "GIMP", {} }, "gimp.desktop",
            IdentityMatch::DesktopFileName },
        { "NameMatchesClass", { "xyz", "Calculator", {} }, "calc.desktop", IdentityMatch::Name },
        // A Link entry of the same name never stands for a running program.
        { "NameSkipsNonApplications", { "terminal", "Terminal", {} }, "org.example.Terminal.desktop",
            IdentityMatch::Name },
        { "ExecutableAfterEnvPrefix", { "", "", { "/usr/bin/calc-gtk", "--x" } }, "calc.desktop",
            IdentityMatch::Executable },
        { "ExecutableByBasename", { "main", "Main", { "/opt/x/player-two" } }, "org.two.Player.desktop",
            IdentityMatch::Executable },
        { "ReverseDnsWhenUnique", { "notes", "Notes", {} }, "org.unique.Notes.desktop",
            IdentityMatch::ReverseDns },
        { "ReverseDnsAmbiguousGivesNothing", { "player", "Player", { "/usr/bin/unrelated" } }, std::nullopt },
        { "NothingMatches", { "foo", "Foo", { "/usr/bin/foo" } }, std::nullopt },
        { "EmptyQueryMatchesNothing", { "", "", {} }, std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = resolveAppIdentity(row.query, fixtureIndex());
        // On a mismatch in presence, the message prints the id that was found, or "no match".
        EXPECT_EQ(r.has_value(), row.expectedId.has_value()) << (r ? r->entry.id.toStdString() : "no match");
        // Ids are compared only when both sides have one; a presence mismatch has already failed
        // above.
        if (r && row.expectedId) {
            EXPECT_EQ(r->entry.id.toStdString(), row.expectedId->toStdString());
        }
        if (r && row.how) {
            EXPECT_EQ(r->matchedBy, *row.how);
        }
    }
}

// The Exec cases show env, its assignments and its "-u B" option being skipped, and a quoted path
// with a space kept as one word before its basename is taken.
TEST(AppIdentity, ExecProgramNameAndTheCommandLineOfALiveProcessOnly)
{
    EXPECT_EQ(execProgramName("env A=1 -u B /usr/bin/foo --x").toStdString(), "foo");
    EXPECT_EQ(execProgramName("\"/opt/my app/run\" %U").toStdString(), "run");
    // An env line with only assignments has no program, so the result is empty, as it is for an
    // empty line.
    EXPECT_EQ(execProgramName("env A=1").toStdString(), "");
    EXPECT_EQ(execProgramName("").toStdString(), "");

    // Reads this test process's own command line, whose first word ends with the test binary's
    // name.
    const QStringList argv = processCommandLine(QCoreApplication::applicationPid());
    ASSERT_FALSE(argv.isEmpty());
    EXPECT_TRUE(argv.first().endsWith("tests_platform"));
    // Pid 0 and the largest int name no live process, so both give an empty list.
    EXPECT_TRUE(processCommandLine(0).isEmpty());
    EXPECT_TRUE(processCommandLine(std::numeric_limits<int>::max()).isEmpty());
}

TEST(AppIdentity, EntryIconFallsBackToTheIconFilesOfTheDataDirs)
{
    // Points XDG_DATA_DIRS at the platform test data so entryIcon can find icon files there.
    orbitshelf::test::ScopedEnv dirs("XDG_DATA_DIRS", ORBITSHELF_TEST_DATA "/platform");
    DesktopEntry e = app("x.desktop", "X", "x");
    e.icon = "orbit-sized";
    const QIcon icon = entryIcon(e);
    EXPECT_FALSE(icon.isNull());
    // The test data's "orbit-sized" icon file is expected to load at 256x256.
    EXPECT_EQ(icon.availableSizes().value(0), QSize(256, 256));
    e.icon = "orbit-no-such-icon";
    EXPECT_TRUE(entryIcon(e).isNull()); // the caller then takes the window's own icon
    // An empty Icon key also yields a null icon.
    e.icon.clear();
    EXPECT_TRUE(entryIcon(e).isNull());
}

namespace {

// One process of the office suite: its frames and dialogs share one client
// leader, a hidden window whose class is the suite's generic one.
constexpr quint32 kLeader = 0x400001;
// Window ids of the text frame, the spreadsheet frame and the start center; their order by value
// matters to the naming rows below.
constexpr quint32 kWriter = 0x4000ee;
constexpr quint32 kCalc = 0x400900;
constexpr quint32 kStart = 0x400050;

// A document frame: the text before the first '-' is the first name (e.g. "libreoffice-writer"
// gives "libreoffice"), the whole class the second, with no transient-for window and no modality.
WindowIdentityFacts frame(quint32 id, const char* wmClass, quint32 leader = kLeader)
{
    return { id, QString::fromLatin1(wmClass).section('-', 0, 0), QString::fromLatin1(wmClass), leader, 0,
        false };
}

// A window with the suite's generic class, optionally transient for another window, modal, or
// under another leader.
WindowIdentityFacts generic(
    quint32 id, quint32 transientFor = 0, bool modal = false, quint32 leader = kLeader)
{
    return { id, "soffice", "Soffice", leader, transientFor, modal };
}

const DesktopEntryIndex& officeIndex()
{
    // Scanned once from the office test data, which also holds the viewer entry used by the last
    // row.
    static const DesktopEntryIndex index
        = DesktopEntryIndex::scan({ QStringLiteral(ORBITSHELF_TEST_DATA "/office") }, "C");
    return index;
}

} // namespace

TEST(AppIdentity, AProcessIsNamedByTheEntriesItsWindowsShowAndEachWindowDrawsItsOwn)
{
    // Guards the fixture: without this entry every row would fail for a reason unrelated to its
    // case.
    ASSERT_TRUE(officeIndex().find("libreoffice-writer.desktop"));
    const QStringList suite { "/usr/lib/libreoffice/program/soffice.bin", "--writer", "/home/u/letter.txt",
        "--splash-pipe=5" };
    // In every row the application is the entry of the frame with the lowest window id, whatever
    // its place in the list, e.g. kWriter 0x4000ee over kCalc 0x400900; fallbackName is the class
    // of the window that names it.
    const struct {
        const char* meaning;
        std::vector<WindowIdentityFacts> windows;
        QStringList argv;
        const char* application; // its entry's id, "" for none
        const char* fallbackName;
        // Dialogs and loading frames are expected to take the entry of a related frame in the same
        // group, or none.
        std::vector<std::pair<quint32, const char*>> icons; // each window's entry's Icon, "" for none
    } rows[] = {
        { "a document window and its Tip of the Day: the dialog's class names nothing",
            { generic(0x400614, kWriter), frame(kWriter, "libreoffice-writer") }, suite,
            "libreoffice-writer.desktop", "libreoffice-writer",
            { { kWriter, "libreoffice-writer" }, { 0x400614, "libreoffice-writer" } } },
        { "text and spreadsheet windows of one process: the oldest names it, each draws its own",
            { frame(kCalc, "libreoffice-calc"), frame(kWriter, "libreoffice-writer") }, suite,
            "libreoffice-writer.desktop", "libreoffice-writer",
            { { kWriter, "libreoffice-writer" }, { kCalc, "libreoffice-calc" } } },
        { "the start center, and a spreadsheet opened beside it",
            { frame(kStart, "libreoffice-startcenter"), frame(kCalc, "libreoffice-calc") }, suite,
            "libreoffice-startcenter.desktop", "libreoffice-startcenter",
            { { kStart, "libreoffice-startcenter" }, { kCalc, "libreoffice-calc" } } },
        { "a frame whose document is still loading: no entry yet, named by its class", { generic(kWriter) },
            suite, "", "Soffice", { { kWriter, "" } } },
        { "a loading frame beside a document window draws the entry of its group",
            { frame(kWriter, "libreoffice-writer"), generic(0x400a00) }, suite, "libreoffice-writer.desktop",
            "libreoffice-writer", { { kWriter, "libreoffice-writer" }, { 0x400a00, "libreoffice-writer" } } },
        { "windows of two leaders: an unnamed frame draws its own group's entry",
            { frame(kWriter, "libreoffice-writer", 0x10), frame(kCalc, "libreoffice-calc", 0x20),
                generic(0x400a00, 0, false, 0x20) },
            suite, "libreoffice-writer.desktop", "libreoffice-writer",
            { { kWriter, "libreoffice-writer" }, { kCalc, "libreoffice-calc" },
                { 0x400a00, "libreoffice-calc" } } },
        { "a modal dialog of the spreadsheet draws the spreadsheet's entry, not the application's",
            { frame(kWriter, "libreoffice-writer"), frame(kCalc, "libreoffice-calc"),
                generic(0x400b00, kCalc, true) },
            suite, "libreoffice-writer.desktop", "libreoffice-writer",
            { { kWriter, "libreoffice-writer" }, { kCalc, "libreoffice-calc" },
                { 0x400b00, "libreoffice-calc" } } },
        { "a dialog transient for the hidden leader, a modal one of no window: the application's",
            { frame(kCalc, "libreoffice-calc"), generic(0x400c00, kLeader), generic(0x400d00, 0, true) },
            suite, "libreoffice-calc.desktop", "libreoffice-calc",
            { { kCalc, "libreoffice-calc" }, { 0x400c00, "libreoffice-calc" },
                { 0x400d00, "libreoffice-calc" } } },
        { "a dialog left alone: nothing, and its class is no name", { generic(0x400614, kLeader) }, suite, "",
            "", { { 0x400614, "" } } },
        { "dialogs in a cycle end at the application",
            { frame(kCalc, "libreoffice-calc"), generic(0x400e00, 0x400f00), generic(0x400f00, 0x400e00) },
            suite, "libreoffice-calc.desktop", "libreoffice-calc",
            { { kCalc, "libreoffice-calc" }, { 0x400e00, "libreoffice-calc" },
                { 0x400f00, "libreoffice-calc" } } },
        { "a class naming nothing: the executable names the program",
            { { 0x800001, "main", "Main", 0, 0, false } }, { "/opt/viewer/viewer-bin", "/home/u/cat.png" },
            "org.example.Viewer.desktop", "Main", { { 0x800001, "org.example.Viewer" } } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.meaning);
        const ProcessIdentity identity = resolveProcessIdentity(row.windows, row.argv, officeIndex());
        // A missing entry is compared as an empty id.
        EXPECT_EQ(identity.entry ? identity.entry->id.toStdString() : std::string(), row.application);
        EXPECT_EQ(identity.fallbackName.toStdString(), row.fallbackName);
        // One WindowEntry is expected per input window, so the size is asserted before each window
        // is looked up.
        ASSERT_EQ(identity.windows.size(), row.icons.size());
        for (const auto& [window, icon] : row.icons) {
            // The window id is copied into the capture because C++17 lambdas cannot capture a
            // structured binding.
            const auto it = std::find_if(identity.windows.begin(), identity.windows.end(),
                [window = window](const WindowEntry& w) { return w.window == window; });
            ASSERT_NE(it, identity.windows.end()) << window;
            // Window ids print in hex so they read like the constants above.
            EXPECT_EQ(it->entry ? it->entry->icon.toStdString() : std::string(), icon) << std::hex << window;
        }
    }
}

// Each row gives argv and the words a relaunch keeps: documents, URLs, one-time descriptors and an
// option that may take a document go, while the program, its options, scripts and executables
// stay.
TEST(AppIdentity, ARelaunchLeavesTheDocumentsAndWhatOnlyOneStartWasHanded)
{
    // The paths this machine has, as the pin would find them.
    const auto disk = [](const QString& path) {
        // Classifies paths without touching the file system: two executables, three documents
        // including the folder "/home/u", and none for anything else.
        if (path == "/usr/bin/tool" || path == "./run.sh")
            return PathKind::executable;
        if (path == "/home/u/letter.txt" || path == "notes.txt" || path == "/home/u")
            return PathKind::document;
        // Anything else is none, yet "/home/u/gone.png" is still expected to be dropped as an
        // absolute path while "plain-word" is kept.
        return PathKind::none;
    };
    const struct {
        const char* meaning;
        QStringList argv;
        QStringList expected;
    } rows[] = {
        { "the office suite with its document and splash pipe",
            { "/usr/lib/libreoffice/program/soffice.bin", "--writer", "/home/u/letter.txt",
                "--splash-pipe=5" },
            { "/usr/lib/libreoffice/program/soffice.bin" } },
        { "an option that may take the document goes with it, one with its value stays",
            { "xmessage", "-center", "-file", "notes.txt", "--title=Notes" },
            { "xmessage", "-center", "--title=Notes" } },
        { "options stay, one-time descriptors go",
            { "xclock", "-digital", "--status-fd=3", "--geometry=80x80" },
            { "xclock", "-digital", "--geometry=80x80" } },
        { "URLs, a deleted absolute path, a folder and a relative file found on disk",
            { "viewer", "file:///home/u/a.png", "https://example.org/x", "/home/u/gone.png", "/home/u",
                "notes.txt", "plain-word" },
            { "viewer", "plain-word" } },
        { "an interpreter keeps the script it runs, not its documents",
            { "/usr/bin/python3", "-u", "/opt/app/main.py", "/home/u/letter.txt" },
            { "/usr/bin/python3", "-u", "/opt/app/main.py" } },
        { "an executable on the line is a program, not a document",
            { "launcher", "/usr/bin/tool", "./run.sh", "--", "/home/u/letter.txt" },
            { "launcher", "/usr/bin/tool", "./run.sh" } },
        { "a time or a drive letter is no URL", { "clock", "10:30", "C:\\x" },
            { "clock", "10:30", "C:\\x" } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.meaning);
        // Both sides are joined with spaces so a failure prints two readable command lines.
        EXPECT_EQ(
            relaunchCommand(row.argv, disk).join(' ').toStdString(), row.expected.join(' ').toStdString());
    }
}
