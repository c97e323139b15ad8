// Saves that fail on the real binary: the settings' and the store's folders
// on small file systems of their own, filled while the bar runs.
#include "tests/e2e_shell/NotesSteps.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <unistd.h>

#include <iostream>

using namespace orbitshelf::test;

namespace {

// A 1 MB tmpfs mounted on `folder` for the life of the object.
class SmallDisk final {
public:
    explicit SmallDisk(const QString& folder)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                        { "-t", "tmpfs", "-o", "size=1m,mode=0700", "tmpfs", folder })
            == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted && QProcess::execute(QStringLiteral("umount"), { m_folder }) != 0)
            QProcess::execute(QStringLiteral("umount"), { "-l", m_folder });
    }
    bool mounted() const { return m_mounted; }
    // Takes every free block; dd stops at "No space left on device".
    void fill() const
    {
        QProcess::execute(QStringLiteral("dd"), { "if=/dev/zero", "of=" + filler(), "bs=4k", "status=none" });
    }
    void makeRoom() const { QFile::remove(filler()); }

private:
    QString filler() const { return m_folder + QStringLiteral("/filler"); }
    QString m_folder;
    bool m_mounted = false;
};

// One value of a read-only look at the store, as another program takes it.
QVariant askStore(const QString& path, const QString& statement, const QVariant& bound = {})
{
    QVariant value;
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(statement);
            if (bound.isValid())
                q.addBindValue(bound);
            if (q.exec() && q.next())
                value = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return value;
}

int notesHolding(const DockRun& run, const QString& text)
{
    return askStore(run.storePath(), QStringLiteral("SELECT count(*) FROM Note WHERE content = ?"), text)
        .toInt();
}

// X key codes of a PC keyboard.
constexpr uint8_t kControl = 37, kA = 38, kC = 54;

} // namespace

TEST(FullDisks, EachFailedSaveIsToldOnceAndQuitSaysWhatIsLost)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small file system is mounted by root";
    // Unmounted after the run has ended: a folder in use stays mounted.
    std::optional<SmallDisk> settingsDisk, storeDisk;
    DockRun run;
    const QString settingsFile = run.configHome() + QStringLiteral("/orbitShelf/orbitShelf.conf");
    QByteArray settings;
    {
        QFile file(settingsFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        settings = file.readAll();
    }
    settingsDisk.emplace(QFileInfo(settingsFile).absolutePath());
    storeDisk.emplace(QFileInfo(run.storePath()).absolutePath());
    ASSERT_TRUE(settingsDisk->mounted() && storeDisk->mounted());
    {
        QFile file(settingsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    ASSERT_GT(run.start(), 0);
    // Both pinned: the clipboard's tile is the one a failed Remove must leave.
    ASSERT_TRUE(installTools(run, { "Note", "Pasteboard" }, true)) << run.log().toStdString();
    ASSERT_TRUE(openNotes(run, 0)) << run.log().toStdString();
    const QString draft = QStringLiteral("kept once");
    xdotool({ "type", "--delay", "1", draft });
    ASSERT_TRUE(waitUntil([&] { return draftOf(run) == draft; })) << run.log().toStdString();
    const QString hub = QStringLiteral("orbitShelf tools");
    // A click elsewhere closes the hub.
    ASSERT_TRUE(waitUntil([&] {
        click(QPoint(1800, 100));
        return waitUntil([&] { return visibleWindowsNamed(hub).isEmpty(); }, std::chrono::milliseconds(1000));
    })) << run.log().toStdString();

    const auto toldSince = [&run](qsizetype mark, const QString& what) {
        return run.log().mid(mark).count(QStringLiteral("save failure told: ") + what);
    };
    const QString settingsLost = QStringLiteral("Your settings could not be saved / The disk is full.");
    const QString copiesLost = QStringLiteral("The clipboard history could not be saved / The disk is full.");

    // The settings' folder full, then the bar moved from its menu.
    settingsDisk->fill();
    const qsizetype full = run.log().size();
    ASSERT_TRUE(openSettingsMenu(run, full, 0)) << run.log().toStdString();
    QElapsedTimer told;
    told.start();
    // "Dock Position" is the first entry, "Left" the first of its submenu.
    xdotool({ "key", "Down", "Right", "Return" });
    EXPECT_TRUE(waitUntil([&] { return toldSince(full, settingsLost) == 1; }, std::chrono::seconds(5)))
        << run.log().mid(full).toStdString();
    std::cout << "settings failure told after " << told.elapsed() << " ms" << std::endl;

    // "New Note" stores the draft; the settings cannot forget it.
    const qsizetype notesAgain = run.log().size();
    ASSERT_TRUE(openNotes(run, full)) << run.log().mid(full).toStdString();
    std::optional<QRect> newNote;
    ASSERT_TRUE(waitUntil([&] {
        return (newNote = loggedRectIn(run.log().mid(notesAgain), QStringLiteral("note button New Note at ")))
            .has_value();
    })) << run.log().mid(notesAgain).toStdString();
    click(newNote->center());
    ASSERT_TRUE(waitUntil([&] { return notesHolding(run, draft) == 1; }))
        << run.log().mid(full).toStdString();
    // Typed into the editor again: the button took the keyboard.
    const std::optional<QRect> editorAt
        = loggedRectIn(run.log().mid(notesAgain), QStringLiteral("note editor at "));
    ASSERT_TRUE(editorAt);
    click(editorAt->center());
    xdotool({ "type", "--delay", "1", "never written" });

    // The store's folder full, then a copy in an editor, by key codes.
    storeDisk->fill();
    Clients clients;
    const auto editor = clients.program(QStringLiteral("l3afpad"), {}, QStringLiteral("(Untitled)"));
    ASSERT_FALSE(editor.id.isEmpty());
    xdotool({ "windowactivate", "--sync", editor.id });
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == editor.id; }));
    const qsizetype copied = run.log().size();
    xdotool({ "type", "--delay", "1", "copied on a full disk" });
    fakeKeyCodes({ kControl, kA });
    told.restart();
    fakeKeyCodes({ kControl, kC });
    EXPECT_TRUE(waitUntil([&] { return toldSince(copied, copiesLost) == 1; }, std::chrono::seconds(5)))
        << run.log().mid(copied).toStdString();
    std::cout << "clipboard failure told after " << told.elapsed() << " ms" << std::endl;

    // A second copy fails the same way: nothing new is said.
    const auto dropped
        = [&] { return run.log().mid(copied).count(QStringLiteral("the copy could not be saved")); };
    xdotool({ "type", "--delay", "1", " again" });
    fakeKeyCodes({ kControl, kA });
    fakeKeyCodes({ kControl, kC });
    EXPECT_TRUE(waitUntil([&] { return dropped() == 2; })) << run.log().mid(copied).toStdString();
    EXPECT_EQ(toldSince(copied, copiesLost), 1);
    EXPECT_EQ(toldSince(full, settingsLost), 1) << "the note's settings write failed as well, unsaid";

    // Installing and removing tools on the full store: refused, said, and
    // nothing changes; a save that works in between makes it said again.
    const QString toolsLost = QStringLiteral("Installed tools could not be saved / The disk is full.");
    const qsizetype plugins = run.log().size();
    const std::optional<QRect> pluginsTab = openSettingsTab(run, QStringLiteral("Plugins"), plugins, 0);
    ASSERT_TRUE(pluginsTab) << run.log().mid(plugins).toStdString();
    const auto toolTiles = [&run] {
        int tiles = 0;
        for (const LoggedBarItem& item : loggedBar(run.log()))
            tiles += item.kind == LoggedBarItem::tool;
        return tiles;
    };
    const int tiles = toolTiles();
    EXPECT_EQ(tiles, 2) << run.log().toStdString();
    // The tool's cell clicked until the page shows its detail.
    const auto choose = [&](const QString& tool) {
        std::optional<PluginDetail> detail;
        const QString cellLine = QStringLiteral("plugins cell %1 at ").arg(tool);
        waitUntil([&] {
            const qsizetype chosen = run.log().size();
            std::optional<QRect> cell = loggedRectIn(run.log().mid(plugins), cellLine);
            click(cell ? cell->center() : pluginsTab->center());
            return waitUntil(
                [&] {
                    return cell && (detail = loggedPluginDetail(run.log().mid(chosen), tool)).has_value();
                },
                std::chrono::milliseconds(1500));
        });
        return detail;
    };
    // One click on its button; what the page shows after it.
    const auto press = [&](const QString& tool, const PluginDetail& shown) {
        const qsizetype clicked = run.log().size();
        click(shown.buttonAt.center());
        std::optional<PluginDetail> after;
        waitUntil([&] { return (after = loggedPluginDetail(run.log().mid(clicked), tool)).has_value(); });
        return after;
    };

    std::optional<PluginDetail> pomodoro = choose(QStringLiteral("Pomodoro"));
    ASSERT_TRUE(pomodoro && pomodoro->button == QLatin1String("Install"))
        << run.log().mid(plugins).toStdString();
    pomodoro = press(QStringLiteral("Pomodoro"), *pomodoro);
    EXPECT_TRUE(waitUntil([&] { return toldSince(plugins, toolsLost) == 1; }))
        << run.log().mid(plugins).toStdString();
    ASSERT_TRUE(pomodoro);
    EXPECT_EQ(pomodoro->button, QStringLiteral("Install"));
    storeDisk->makeRoom();
    pomodoro = press(QStringLiteral("Pomodoro"), *pomodoro);
    ASSERT_TRUE(pomodoro && pomodoro->button == QLatin1String("Remove"))
        << run.log().mid(plugins).toStdString();
    storeDisk->fill();

    std::optional<PluginDetail> clipboard = choose(QStringLiteral("Pasteboard"));
    ASSERT_TRUE(clipboard && clipboard->button == QLatin1String("Remove") && clipboard->pinned)
        << run.log().mid(plugins).toStdString();
    const qsizetype removing = run.log().size();
    clipboard = press(QStringLiteral("Pasteboard"), *clipboard);
    EXPECT_TRUE(waitUntil([&] { return toldSince(plugins, toolsLost) == 2; }))
        << run.log().mid(plugins).toStdString();
    ASSERT_TRUE(clipboard);
    EXPECT_EQ(clipboard->button, QStringLiteral("Remove"));
    EXPECT_TRUE(clipboard->pinned) << "Pin On Dock stays ticked";
    EXPECT_FALSE(waitUntil([&] { return toolTiles() != tiles; }, std::chrono::seconds(2)))
        << "the clipboard's tile stays on the bar\n"
        << run.log().mid(removing).toStdString();
    for (const QString& window : visibleWindowsNamed(QStringLiteral("OrbitShelf Settings")))
        runTool(QStringLiteral("wmctrl"), { "-i", "-c", window });
    ASSERT_TRUE(
        waitUntil([] { return visibleWindowsNamed(QStringLiteral("OrbitShelf Settings")).isEmpty(); }));

    // Quit, with the settings unwritable, says so before it ends.
    const qsizetype quitting = run.log().size();
    ASSERT_TRUE(openSettingsMenu(run, quitting, 0)) << run.log().mid(quitting).toStdString();
    // "Quit" is the last entry.
    xdotool({ "key", "Up", "Return" });
    const QString quitWindow = waitForWindow(QStringLiteral("OrbitShelf Quit"));
    ASSERT_FALSE(quitWindow.isEmpty()) << run.log().mid(quitting).toStdString();
    ASSERT_TRUE(waitUntil([&] {
        if (run.log().mid(quitting).contains(QLatin1String("alert: Your settings")))
            return true;
        xdotool({ "windowactivate", "--sync", quitWindow });
        // Without a feedback service the button is the window's one input.
        xdotool({ "key", "space" });
        return waitUntil(
            [&] { return run.log().mid(quitting).contains(QLatin1String("alert: Your settings")); },
            std::chrono::milliseconds(1500));
    })) << run.log().mid(quitting).toStdString();
    EXPECT_TRUE(run.log().mid(quitting).contains(
        QLatin1String("alert: Your settings and the note draft could not be saved. / The disk is full.")))
        << run.log().mid(quitting).toStdString();
    EXPECT_TRUE(run.running()) << "the quit waits until the user has read it";
    ASSERT_TRUE(acknowledgeMessageBox());
    EXPECT_EQ(run.waitForExit(10000), 0) << run.log().mid(quitting).toStdString();

    // Room again: the draft stored as a note is not brought back, and the
    // store is whole.
    EXPECT_EQ(draftOf(run), draft) << "the file still holds the draft stored as a note";
    settingsDisk->makeRoom();
    storeDisk->makeRoom();
    const qsizetype restarted = run.log().size();
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(waitUntil([&] {
        return loggedRectIn(run.log().mid(restarted), QStringLiteral("main button at ")).has_value();
    })) << run.log().mid(restarted).toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return run.log().mid(restarted).contains(QLatin1String("already stored as a note"));
    })) << run.log().mid(restarted).toStdString();
    EXPECT_TRUE(waitUntil([&] { return draftOf(run).isEmpty(); }))
        << "draft at the next start: " << draftOf(run).toStdString();
    EXPECT_EQ(notesHolding(run, draft), 1);
    EXPECT_EQ(
        askStore(run.storePath(), QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}
