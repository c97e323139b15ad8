// Every entry of the real orbitShelf's menus chosen as a user chooses it:
// the window button's menu (kept, favourite, minimise the others), the tag
// editor it opens (OK, Reset, Cancel), the bar's settings menu (edges, auto
// hide, the release notes), and its place in the window menu when the bar
// has neither main nor launcher button.
#include "state/MapSetting.h"
#include "state/VendorAddresses.h"
#include "tests/e2e_dock_input/BarInput.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <iostream>

#include <gtest/gtest.h>

using namespace orbitshelf::test;

namespace {

// Opens the window menu of `button`, checks its entries and picks `entry`.
void choose(const DockRun& run, const QRect& button, const QStringList& entries, const QString& entry)
{
    // Passes 3 as the button and the expected entry count, so the returned menu holds that many
    // titles; the full title list is compared before anything is picked, so a wrong menu fails
    // here rather than picking a wrong entry.
    const LoggedMenu menu = clickForMenu(run, button.center(), 3, kWindowMenuLine, int(entries.size()));
    EXPECT_EQ(menu.titles, entries) << run.log().toStdString();
    ASSERT_TRUE(menu.place(entry)) << run.log().toStdString();
    click(menu.place(entry)->center());
}

// One of the window tag caches as stored.
StringMap storedTags(const DockRun& run, const QString& key)
{
    // A fresh QSettings on each call reads the file as the bar last wrote it, so repeated calls
    // inside waitUntil can see a change.
    const QSettings file(
        run.configHome() + QStringLiteral("/orbitShelf/orbitShelf.conf"), QSettings::NativeFormat);
    // Whenever mapFromRawValue yields no map, an empty map stands in, so the caller's comparison
    // fails instead of the test crashing.
    return mapFromRawValue(file.value(key).toString()).value_or(StringMap());
}

// Opens the tag editor of `button` through its menu's "Binding Hotkey"; the
// editor's window, once it has the keyboard, or empty.
QString openTagEditor(const DockRun& run, const QRect& button)
{
    // The editor is reached only through the menu, so this also checks the full window menu via
    // choose.
    choose(run, button, kWindowMenu, QStringLiteral("Binding Hotkey"));
    const QString editor = waitForWindow(QStringLiteral("Tag"));
    // Short-circuits: with no "Tag" window found, the wait for keyboard focus is skipped and empty
    // is returned, which the callers assert against.
    if (editor.isEmpty() || !waitUntil([&] { return activeWindow() == editor; }))
        return {};
    return editor;
}

} // namespace

TEST(WindowMenu, EachEntryActsOnTheRightClickedWindow)
{
    Clients clients;
    const auto one = clients.xterm(QStringLiteral("menu one"), QStringLiteral("40x5+50+50"));
    const auto two = clients.xterm(QStringLiteral("menu two"), QStringLiteral("40x5+600+50"));
    DockRun run;
    ASSERT_GT(run.start(), 0);
    const auto button = waitForWindowButton(run, one.id);
    // Both buttons must be logged before any menu is used, since "Minimized Others" later needs
    // the second window on the bar.
    ASSERT_TRUE(button && waitForWindowButton(run, two.id)) << run.log().toStdString();
    ASSERT_TRUE(barTakesInput(run)) << run.log().toStdString();
    // Reads the stored "appBundleName" texts of one entity afresh on each call, so it can be
    // polled.
    const auto stored
        = [&](Entity entity) { return storedTexts(run, entity, QStringLiteral("appBundleName")); };
    const QStringList xterm { QStringLiteral("xterm") };

    // The steps depend on their order: each choice changes the next menu's titles, as "Keep in
    // Dock" becomes "Remove Keep" and "Add to Favorite" becomes "Remove Favorite", and the lists
    // passed below expect exactly that state.
    choose(run, button->rect, kWindowMenu, QStringLiteral("Keep in Dock"));
    EXPECT_TRUE(waitUntil([&] { return stored(Entity::PinnedApps) == xterm; })) << run.log().toStdString();
    choose(run, button->rect,
        { "Binding Hotkey", "Remove Keep", "Add to Favorite", "Minimized Others", "Quit" },
        QStringLiteral("Add to Favorite"));
    EXPECT_TRUE(waitUntil([&] { return stored(Entity::Favorite) == xterm; })) << run.log().toStdString();
    choose(run, button->rect,
        { "Binding Hotkey", "Remove Keep", "Remove Favorite", "Minimized Others", "Quit" },
        QStringLiteral("Remove Keep"));
    // Removing the pin must leave the favourite in place, which the next menu's "Remove Favorite"
    // title confirms.
    EXPECT_TRUE(waitUntil([&] { return stored(Entity::PinnedApps).isEmpty(); })) << run.log().toStdString();
    choose(run, button->rect,
        { "Binding Hotkey", "Keep in Dock", "Remove Favorite", "Minimized Others", "Quit" },
        QStringLiteral("Remove Favorite"));
    EXPECT_TRUE(waitUntil([&] { return stored(Entity::Favorite).isEmpty(); })) << run.log().toStdString();

    // The right-clicked window stays; the other one goes down.
    click(windowGeometry(one.id).center());
    // The first window is made active first, so the check below shows the right-clicked window
    // kept rather than whichever window happened to be active.
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == one.id; }));
    choose(run, button->rect, kWindowMenu, QStringLiteral("Minimized Others"));
    EXPECT_TRUE(waitUntil([&] { return minimised(two.id); })) << run.log().toStdString();
    EXPECT_FALSE(minimised(one.id));
}

TEST(TagEditor, OkStoresTheNameResetTheTitleAndCancelNothing)
{
    Clients clients;
    const auto tagged = clients.xterm(QStringLiteral("tagged terminal"), QStringLiteral("40x5+50+50"));
    DockRun run;
    ASSERT_GT(run.start(), 0);
    const auto button = waitForWindowButton(run, tagged.id);
    ASSERT_TRUE(button) << run.log().toStdString();
    ASSERT_TRUE(barTakesInput(run)) << run.log().toStdString();
    // Each call rereads the name cache and keeps only its values, so the window keys, which the
    // test does not know, play no part.
    const auto names = [&] { return storedTags(run, QStringLiteral("windowtagNameCache")).values(); };
    // Takes no captures because it only waits for every visible "Tag" window to be gone.
    const auto editorCloses = [] { return waitUntil([] { return visibleWindowsNamed("Tag").isEmpty(); }); };

    // The name field has the keyboard; OK is the default button.
    ASSERT_FALSE(openTagEditor(run, button->rect).isEmpty()) << run.log().toStdString();
    // Selecting all first makes the typed text replace the field instead of adding to the title
    // already in it.
    xdotool({ "key", "ctrl+a" });
    xdotool({ "type", "--delay", "5", "chosen name" });
    xdotool({ "key", "Return" });
    EXPECT_TRUE(editorCloses());
    EXPECT_TRUE(waitUntil([&] { return names() == QStringList { QStringLiteral("chosen name") }; }))
        << names().join(", ").toStdString();

    // Reset, the button before Cancel: the title again, in the bar's colour.
    ASSERT_FALSE(openTagEditor(run, button->rect).isEmpty()) << "the editor did not open a second time\n"
                                                             << run.log().toStdString();
    // Two steps back from the name field wrap round to Reset, since Cancel is one step back, as
    // the Cancel case below uses.
    xdotool({ "key", "shift+Tab", "shift+Tab", "space" });
    EXPECT_TRUE(editorCloses());
    EXPECT_TRUE(waitUntil([&] { return names() == QStringList { QStringLiteral("tagged terminal") }; }))
        << names().join(", ").toStdString();
    // Reset is also checked to store the colour entry, so the name and the colour caches are
    // compared separately.
    EXPECT_EQ(storedTags(run, QStringLiteral("windowtagColorCache")).values(),
        QStringList { QStringLiteral("00cec9") });

    // Cancel, the last button: what was typed is dropped.
    ASSERT_FALSE(openTagEditor(run, button->rect).isEmpty()) << run.log().toStdString();
    xdotool({ "key", "ctrl+a" });
    xdotool({ "type", "--delay", "5", "dropped" });
    // One step back from the name field lands on Cancel, the last button.
    xdotool({ "key", "shift+Tab", "space" });
    EXPECT_TRUE(editorCloses());
    // Checked at once, not polled: the editor has already closed, and the cache must still hold
    // the name Reset stored.
    EXPECT_EQ(names(), QStringList { QStringLiteral("tagged terminal") });
}

TEST(TagEditor, ANewNameIsOnTheBarAtOnceWithThePointerAway)
{
    Clients clients;
    QTemporaryDir dir;
    // Two windows of one program: their buttons carry tag chips.
    const auto program = clients.own(QStringLiteral("many"), QStringLiteral("renamed"),
        dir.filePath(QStringLiteral("client.log")), QStringLiteral("renamed 1"), { "2" });
    ASSERT_FALSE(program.id.isEmpty());
    DockRun run;
    ASSERT_GT(run.start(), 0);
    std::optional<LoggedBarItem> button;
    // Rereads the button until its tag is the program's first window title, so the editor opens on
    // a button that already carries a chip.
    ASSERT_TRUE(waitUntil([&] {
        button = waitForWindowButton(run, program.id);
        return button && button->tag == QLatin1String("renamed 1");
    })) << run.log().toStdString();
    ASSERT_TRUE(barTakesInput(run)) << run.log().toStdString();

    ASSERT_FALSE(openTagEditor(run, button->rect).isEmpty()) << run.log().toStdString();
    xdotool({ "key", "ctrl+a" });
    xdotool({ "type", "--delay", "5", "Second tag" });
    // The pointer leaves the bar before Return, so any redraw seen afterwards comes from the
    // rename, not from hovering.
    movePointer(QPoint(960, 400));
    // Taken after the typing and before Return, so only log lines written after the confirmation
    // count.
    const qsizetype mark = run.log().size();
    xdotool({ "key", "Return" });

    const QString named = QStringLiteral("tag editor: window %1 named").arg(program.id);
    // A pattern for one log line: [^\n]* lets anything but a line break lie between the window id
    // and the new tag, so the drawing must name both on the same line.
    const QString drawn = QStringLiteral("window %1 at [^\\n]* tag \"Second tag\"").arg(program.id);
    // Both lines must appear after the mark within five seconds; either one alone fails.
    EXPECT_TRUE(waitUntil(
        [&] { return loggedAt(run.log().mid(mark), named) && loggedAt(run.log().mid(mark), drawn); },
        std::chrono::seconds(5)))
        << "the bar kept the old name\n"
        << run.log().mid(mark).toStdString();
}

// An entry the user writes while the bar runs, for a program already on it
// (a folder the bar found missing at its start): within seconds its button
// shows the entry's icon and a pin made from it keeps the entry's name;
// with the entry removed the button is drawn as before.
TEST(WindowMenu, AnEntryWrittenWhileTheBarRunsNamesItsProgramsButton)
{
    Clients clients;
    const auto terminal = clients.xterm(QStringLiteral("entry written later"), QStringLiteral("40x5+50+50"),
        { "-name", "orbitentry", "-class", "OrbitEntryTest" });
    ASSERT_FALSE(terminal.id.isEmpty());
    DockRun run;
    const QString folder = run.dataHome() + QStringLiteral("/applications");
    // The applications folder must not exist before the bar starts, since the scenario is a folder
    // created only while the bar runs.
    ASSERT_FALSE(QFileInfo::exists(folder));
    // A colour no terminal icon has.
    const QColor colour(214, 38, 160);
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(colour);
    const QString icon = run.home() + QStringLiteral("/entry-icon.png");
    // The home folder is created first, since saving the icon into a folder that does not exist
    // would fail.
    QDir().mkpath(run.home());
    ASSERT_TRUE(picture.save(icon));
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(waitForWindowButton(run, terminal.id)) << run.log().toStdString();
    ASSERT_TRUE(barTakesInput(run)) << run.log().toStdString();
    movePointer(QPoint(960, 400));
    // Whether the button, where the newest bar has it, shows the colour.
    const auto drawnWithIt = [&] {
        // Rereads the button on every call, so the screen is sampled where the newest bar places
        // it.
        const auto button = waitForWindowButton(run, terminal.id);
        if (!button)
            return false;
        const QImage shown = screenArea(button->rect);
        int near = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                // The comparison yields a bool added to the count; for example a pixel of (210,
                // 40, 158) differs by 4 + 2 + 2 = 8, under 30, and counts.
                near += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                        + std::abs(c.blue() - colour.blue())
                    < 30;
            }
        // More than an eighth of the area must match; for a 48 by 48 button that is over 2304 / 8
        // = 288 pixels.
        return near > shown.width() * shown.height() / 8;
    };
    // Must be false before the entry exists, or the later pass would prove nothing.
    ASSERT_FALSE(drawnWithIt());

    const qsizetype mark = run.log().size();
    QElapsedTimer clock;
    // The clock starts before the folder is created, so the printed time covers creating the
    // folder, writing the file and the bar redrawing.
    clock.start();
    QDir().mkpath(folder);
    QFile entry(folder + QStringLiteral("/org.example.MineTerminal.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // Icon points at the saved picture by absolute path, and StartupWMClass repeats the terminal's
    // -class value.
    entry.write("[Desktop Entry]\nType=Application\nName=Mine Terminal\nExec=xterm\nIcon=" + icon.toUtf8()
        + "\nStartupWMClass=OrbitEntryTest\n");
    entry.close();
    EXPECT_TRUE(waitUntil(drawnWithIt, std::chrono::seconds(5))) << "the button kept its icon\n"
                                                                 << run.log().mid(mark).toStdString();
    // Only printed for information; the five-second wait above is the limit that is enforced.
    std::cout << "the entry's icon shown " << clock.elapsed() << " ms after it was written" << std::endl;

    const auto button = waitForWindowButton(run, terminal.id);
    ASSERT_TRUE(button);
    choose(run, button->rect, kWindowMenu, QStringLiteral("Keep in Dock"));
    EXPECT_TRUE(waitUntil([&] {
        // The pin stores the entry's file name as its identifier, so this shows the pin was made
        // from the entry rather than from the plain xterm.
        return storedTexts(run, Entity::PinnedApps, QStringLiteral("bundleIdentifier"))
            == QStringList { QStringLiteral("org.example.MineTerminal.desktop") };
    })) << run.log().toStdString();
    EXPECT_EQ(storedTexts(run, Entity::PinnedApps, QStringLiteral("appName")),
        QStringList { QStringLiteral("Mine Terminal") });
    choose(run, button->rect,
        { "Binding Hotkey", "Remove Keep", "Add to Favorite", "Minimized Others", "Quit" },
        QStringLiteral("Remove Keep"));
    // The pin is removed so the entry's removal is judged on the window button alone.
    EXPECT_TRUE(waitUntil([&] { return storedTexts(run, Entity::PinnedApps, "appName").isEmpty(); }));
    // Closing menus and moving the pointer away keeps a menu or a hover from covering the button's
    // pixels.
    ASSERT_TRUE(closeMenus(run));
    movePointer(QPoint(960, 400));

    ASSERT_TRUE(QFile::remove(entry.fileName()));
    // After removal the colour must vanish within five seconds, proving the bar noticed the
    // deleted file.
    EXPECT_TRUE(waitUntil([&] { return !drawnWithIt(); }, std::chrono::seconds(5)))
        << "the button kept the removed entry's icon\n"
        << run.log().mid(mark).toStdString();
}

TEST(SettingsMenu, EachEntryDoesWhatItSays)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(barTakesInput(run)) << run.log().toStdString();

    // "Dock Position": "Right" and "Bottom", the second and third of its
    // submenu ("Left" is the bar's own check).
    struct Edge {
        QStringList keys;
        // Judges the main button's rectangle after a choice.
        std::function<bool(const QRect&)> at;
    };
    // The keys step down the "Dock Position" submenu; the thresholds place the main button at the
    // right or the bottom of the screen.
    const Edge edges[] = {
        { { "Down", "Down", "Return" }, [](const QRect& r) { return r.left() > 1800; } },
        { { "Down", "Down", "Down", "Return" }, [](const QRect& r) { return r.top() > 1000; } },
    };
    for (const Edge& edge : edges) {
        SCOPED_TRACE(edge.keys.join(u' ').toStdString());
        // Taken for each edge, so only bars logged after this choice are judged.
        const qsizetype mark = run.log().size();
        // The main button leads the bar.
        EXPECT_TRUE(chooseFromBarMenuUntil(run, QStringLiteral("Dock Position"), edge.keys, [&] {
            const auto bar = loggedBar(run.log().mid(mark));
            // front() is the main button, which leads the bar.
            return !bar.empty() && edge.at(bar.front().rect);
        })) << run.log().mid(mark).toStdString();
    }

    {
        SCOPED_TRACE("Auto Hide");
        // Not const: it is reset before "Off" so the second wait ignores the first log line.
        qsizetype mark = run.log().size();
        EXPECT_TRUE(chooseFromBarMenuUntil(run, QStringLiteral("Auto Hide"), { "Down", "Return" }, [&] {
            return run.log().mid(mark).contains(QLatin1String("reserves nothing"));
        })) << run.log().mid(mark).toStdString();
        movePointer(QPoint(960, 400));
        // The bar was moved to the bottom in the loop above, so the bottom-centre pixel shows the
        // background only while the bar is hidden.
        EXPECT_TRUE(waitUntil([] { return isBackground(pixelAt(kBottomCentre)); })) << "the bar stays";
        // Back as the pointer reaches the screen's edge; "Off" from its menu.
        movePointer(QPoint(960, 1079));
        ASSERT_TRUE(waitUntil([] { return !isBackground(pixelAt(kBottomCentre)); }));
        mark = run.log().size();
        EXPECT_TRUE(chooseFromBarMenuUntil(run, QStringLiteral("Auto Hide"), { "Down", "Down", "Return" },
            [&] {
                // The reserve is logged with a number again once auto hide is off.
                return run.log().mid(mark).contains(QRegularExpression(QStringLiteral("reserves \\d+")));
            }))
            << run.log().mid(mark).toStdString();
        movePointer(QPoint(960, 400));
    }

    // Only when vendorSiteAddress() returns nothing is the alert the expected result; otherwise
    // this block is skipped.
    if (vendorSiteAddress().isEmpty()) {
        SCOPED_TRACE("What's New");
        const qsizetype mark = run.log().size();
        EXPECT_TRUE(chooseFromBarMenuUntil(run, QStringLiteral("What's New"), {}, [&] {
            return run.log().mid(mark).contains(
                QLatin1String("alert: No release notes page is configured for this build."));
        })) << run.log().mid(mark).toStdString();
        // The alert is dismissed so no box is left standing.
        EXPECT_TRUE(acknowledgeMessageBox());
    }
}

TEST(WindowMenu, MoreIsTheBarsMenuWhenNeitherMainNorLauncherButtonShows)
{
    Clients clients;
    const auto xterm = clients.xterm(QStringLiteral("more terminal"), QStringLiteral("40x5+50+50"));
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(waitForWindowButton(run, xterm.id)) << run.log().toStdString();

    // As a user hides both: two switches of the General page.
    const std::optional<QRect> tab = openSettingsTab(run, QStringLiteral("General"));
    ASSERT_TRUE(tab) << run.log().toStdString();
    const QString settings = waitForWindow(QStringLiteral("OrbitShelf Settings"));
    ASSERT_FALSE(settings.isEmpty());
    const auto stored
        = [&] { return readText(run.configHome() + QStringLiteral("/orbitShelf/orbitShelf.conf")); };
    // Each key is a switch on the General page; both together hide the main and launcher buttons.
    for (const char* key : { "showLunchpadButton", "hideMainButton" }) {
        SCOPED_TRACE(key);
        const std::optional<QRect> box = generalSwitchInView(run, settings, *tab, QString::fromLatin1(key));
        ASSERT_TRUE(box) << run.log().toStdString();
        // Snapshot of the file, so each click must visibly change it before the next switch is
        // pressed.
        const QString before = stored();
        // Clicks 8 pixels in from the box's left edge, at its vertical centre.
        click(QPoint(box->left() + 8, box->center().y()));
        ASSERT_TRUE(waitUntil([&] { return stored() != before; })) << stored().toStdString();
    }
    EXPECT_TRUE(stored().contains(QLatin1String("showLunchpadButton=false"))) << stored().toStdString();
    EXPECT_TRUE(stored().contains(QLatin1String("hideMainButton=true"))) << stored().toStdString();
    // Closes the settings window by id, and the test waits until it is gone before reading the
    // bar.
    runTool(QStringLiteral("wmctrl"), { "-i", "-c", settings });
    ASSERT_TRUE(
        waitUntil([] { return visibleWindowsNamed(QStringLiteral("OrbitShelf Settings")).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] {
        // The menu gets its "More" entry only once neither button is logged on the bar.
        return !barHoldsKind(run, LoggedBarItem::mainButton) && !barHoldsKind(run, LoggedBarItem::launchpad);
    })) << run.log().toStdString();

    // The search starts at the last "bar rows of" line, so the rectangle comes from the newest
    // bar.
    const auto button = waitForBarItem(
        run, [&](const LoggedBarItem& i) { return i.window == xterm.id; },
        run.log().lastIndexOf(QLatin1String("bar rows of")));
    ASSERT_TRUE(button);
    // Six titles are expected here, one more than kWindowMenu, because of "More".
    const LoggedMenu menu = clickForMenu(run, button->rect.center(), 3, kWindowMenuLine, 6);
    EXPECT_EQ(menu.titles,
        (QStringList {
            "Binding Hotkey", "Keep in Dock", "Add to Favorite", "Minimized Others", "More", "Quit" }))
        << run.log().toStdString();
    ASSERT_TRUE(menu.place(QStringLiteral("More")));
    // "More" holds the bar's menu: its "Dock Position", "Left".
    const qsizetype mark = run.log().size();
    // Opens "More" with the keyboard: Down to its first entry, Right into the submenu, Return to
    // choose.
    ASSERT_TRUE(chooseInSubmenu(run, *menu.place(QStringLiteral("More")), { "Down", "Right", "Return" }));
    EXPECT_TRUE(waitUntil([&] {
        const auto bar = loggedBar(run.log().mid(mark));
        // The main button must come out near the left and not at the bottom.
        return !bar.empty() && bar.front().rect.left() < 100 && bar.front().rect.top() < 1000;
    })) << run.log().mid(mark).toStdString();
}
