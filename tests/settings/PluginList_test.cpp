// The "Plugins" page's rules over a store of its own and scripted hot keys.
#include "settings/PluginList.h"
#include "settings/PluginsView.h"
#include "settings/ShortCutView.h"

#include "platform/HotKeys.h"
#include "platform/KeyCodes.h"
#include "platform/fake/FakeHotKeys.h"
#include "platform/fake/FakeServices.h"
#include "state/AppState.h"
#include "state/SaveFailures.h"
#include "state/ShownTexts.h"
#include "state/UserDefaults.h"
#include "switcher/Hotkey.h"
#include "tests/support/ChangeCounter.h"
#include "tests/support/TempStores.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orbitshelf::test;

namespace {

// Each test gets a fresh SQLite store in a temporary folder, fake platform services whose hot keys
// are this fixture's FakeHotKeys, and the shared AppState with no plugins recorded as installed.
class PluginListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // The store file lives inside dir and disappears with it; on failure open fills error,
        // which the assertion prints.
        store = PersistenceController::open(dir.filePath(QStringLiteral("Favorite.sqlite")), &error);
        ASSERT_TRUE(store) << error.toStdString();
        platform::Services services = platform::fake::services();
        // The services are given this fixture's FakeHotKeys, so the tests read hotKeys.active()
        // and hotKeys.taken to see and steer what the page registers.
        services.hotKeys = platform::fake::lent(hotKeys);
        platform::install(std::move(services));
        // Tool hot key registrations persist across tests, since toolHotKeyRefs is read directly
        // by them, so they are reset both before and after each test.
        resetHotKeysForTesting();
        // AppState is a shared singleton, so its installed list is emptied here and in TearDown;
        // otherwise one test's installs would show in the next.
        state.installedPlugins.clear();
        // With the first-installed flag off, appear() adds nothing; the first-run test turns the
        // flag on itself.
        CustomSettings().setFirstInstalled(false);
    }
    void TearDown() override
    {
        // The reset runs while the fake services are still installed, before uninstall takes them
        // away.
        resetHotKeysForTesting();
        platform::uninstall();
        state.installedPlugins.clear();
    }

    // Counts the Plugins rows with exactly this name. A duplicate record of the same name shows as
    // a count above 1.
    int records(const QString& name) const
    {
        int n = 0;
        for (const Record& r : store->fetchAll(Entity::Plugins))
            n += r.text(QStringLiteral("name")) == name;
        return n;
    }
    // Writes an installed record straight into the store, bypassing the page, and saves it. An
    // ASSERT inside a void helper only returns from the helper, so the calling test carries on
    // after a failure here.
    void plant(const QString& name)
    {
        ASSERT_TRUE(store->insert(Entity::Plugins, { { "name", name }, { "installed", true } }));
        ASSERT_TRUE(store->save());
    }

    TempUserDefaults defaults;
    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first and closes the database before the temporary
    // folder is removed.
    std::unique_ptr<PersistenceController> store;
    platform::fake::FakeHotKeys hotKeys;
    AppState& state = AppState::shared();
    // The modifier mask the page binds the tool's keys with by default; the page's messages name
    // it "Alt + Shift".
    const quint32 optionShift = platform::carbon::option | platform::carbon::shift;
};

} // namespace

// The list order comes from pluginList(), and a new controller selects its first entry. Pins are
// stored as text values in the settings, and selecting a name the list lacks leaves the selection
// where it was.
TEST_F(PluginListTest, ListStartsOnPasteboardUnpinnedAndLabelsFollowTheStore)
{
    QStringList names;
    for (const Plugin& p : pluginList())
        names << p.name;
    EXPECT_EQ(names, QStringList({ "Pasteboard", "FastFinder", "Pomodoro", "Todo", "Note" }));
    EXPECT_FALSE(pluginNamed(QStringLiteral("Todo"))->active);

    PluginsController page(state, *store);
    EXPECT_EQ(page.currentPlugin().name, QStringLiteral("Pasteboard"));
    EXPECT_FALSE(page.pinPlugin());
    EXPECT_EQ(page.installButtonTitle(), QStringLiteral("Install"));
    EXPECT_EQ(page.pinTitle(), QStringLiteral("Pin On Dock (after Install)"));

    // Both tools are stored in the pin map, but only Note's value is the text "true".
    CustomSettings().setPinedPlugins({ { "Note", "true" }, { "Pomodoro", "false" } });
    plant(QStringLiteral("Note"));
    plant(QStringLiteral("Pomodoro"));
    page.selectPlugin(QStringLiteral("Note"));
    EXPECT_TRUE(page.pinPlugin());
    EXPECT_TRUE(page.pinSwitch().checked);
    page.selectPlugin(QStringLiteral("Pomodoro"));
    EXPECT_FALSE(page.pinPlugin()) << "only the text \"true\" pins";
    EXPECT_FALSE(page.pinSwitch().checked);
    page.selectPlugin(QStringLiteral("Calendar"));
    EXPECT_EQ(page.currentPlugin().name, QStringLiteral("Pomodoro")) << "an unknown name selects nothing";
}

TEST_F(PluginListTest, InstallingPasteboardBindsItsTwoKeysAndCaptureFollowsInstallAndRemoveAtOnce)
{
    CustomSettings().setShortcutOptionForPasteboardWindow(QStringLiteral("hyper"));
    // An earlier registration of P, as the bar's start makes it.
    toolHotKeyRefs().insert(35, *hotKeys.registerHotKey(35, platform::carbon::command));

    // Changes are counted rather than matched once, since an install may emit changed more than
    // once.
    PluginsController page(state, *store);
    int changes = 0;
    QObject::connect(&page, &PluginsController::changed, [&] { ++changes; });
    page.toggleInstall(QStringLiteral("Pasteboard"));
    EXPECT_EQ(records(QStringLiteral("Pasteboard")), 1);
    EXPECT_TRUE(state.isPluginInstalled(QStringLiteral("Pasteboard"))) << "capture runs from now on";
    EXPECT_EQ(page.installButtonTitle(), QStringLiteral("Remove"));
    EXPECT_GE(changes, 1);
    EXPECT_EQ(CustomSettings().shortcutOptionForPasteboardWindow(), QStringLiteral("option"));

    // The tool's two keys at once, P and H with Alt+Shift (no switcher
    // keys); the earlier P let go.
    const auto active = [this] {
        QStringList keys;
        for (const auto& r : hotKeys.active())
            keys << QStringLiteral("%1/0x%2").arg(r.keyCode).arg(r.modifiers, 0, 16);
        return keys;
    };
    // Modifiers print in hex, so each entry reads keycode/mask. Both tool keys share one mask, and
    // the Command registration made for key 35 above is no longer active.
    EXPECT_EQ(active(), QStringList({ "35/0xa00", "4/0xa00" })) << "the earlier P is released";
    // The global ref table now holds the new registration, which is the first in the fake's active
    // list.
    EXPECT_EQ(toolHotKeyRefs().value(35), hotKeys.active()[0].reference);
    EXPECT_FALSE(page.pasteboardKeyRefused());

    // A second toggle of the same name removes the tool: its record, its installed flag, both keys
    // and every ref go together.
    page.toggleInstall(QStringLiteral("Pasteboard"));
    EXPECT_EQ(records(QStringLiteral("Pasteboard")), 0);
    EXPECT_FALSE(state.isPluginInstalled(QStringLiteral("Pasteboard"))) << "capture stops now";
    EXPECT_EQ(page.installButtonTitle(), QStringLiteral("Install"));
    EXPECT_EQ(active(), QStringList()) << "a removed tool holds no key";
    EXPECT_TRUE(toolHotKeyRefs().isEmpty());
}

// The fake refuses exactly this keycode and mask pair, as though another program held it.
TEST_F(PluginListTest, AKeyHeldElsewhereLeavesNoEntryAndIsReported)
{
    hotKeys.taken.insert({ 35, optionShift });
    PluginsController page(state, *store);
    page.toggleInstall(QStringLiteral("Pasteboard"));
    // A refused key leaves no ref, but its readable name is added to takenHotKeys for the page to
    // report.
    EXPECT_FALSE(toolHotKeyRefs().contains(35));
    EXPECT_TRUE(page.pasteboardKeyRefused());
    EXPECT_TRUE(takenHotKeys().contains(QStringLiteral("Alt + Shift + P")));
    EXPECT_EQ(records(QStringLiteral("Pasteboard")), 1) << "the tool is installed all the same";

    // The view is built while the tool is installed. Toggling twice removes it and installs it
    // again, so the view's own controller meets the refusal and shows its label.
    PluginsView view(state, *store);
    view.controller().toggleInstall(QStringLiteral("Pasteboard"));
    view.controller().toggleInstall(QStringLiteral("Pasteboard"));
    auto* refused = view.findChild<QLabel*>(QStringLiteral("keyRefused"));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->isHidden());
    // The label starts with the key as the user reads it, followed by the rest of the message.
    EXPECT_TRUE(refused->text().startsWith(QStringLiteral("Alt + Shift + P ")))
        << refused->text().toStdString();
}

// appear() brings in Pomodoro only while the first-installed setting is true, and a second
// appear() adds no second record.
TEST_F(PluginListTest, FirstRunBringsOnePomodoroAndRemoveTakesEveryRecordOfTheName)
{
    PluginsController page(state, *store);
    page.appear();
    EXPECT_EQ(records(QStringLiteral("Pomodoro")), 0) << "not a first run: nothing changes";

    CustomSettings().setFirstInstalled(true);
    page.appear();
    page.appear();
    EXPECT_EQ(records(QStringLiteral("Pomodoro")), 1);

    // A second record of the same name, planted directly; the Remove must delete both records.
    plant(QStringLiteral("Pomodoro")); // an older version's second record
    page.selectPlugin(QStringLiteral("Pomodoro"));
    EXPECT_EQ(page.installButtonTitle(), QStringLiteral("Remove"));
    page.toggleInstall(QStringLiteral("Pomodoro"));
    EXPECT_EQ(records(QStringLiteral("Pomodoro")), 0);
    EXPECT_FALSE(state.isPluginInstalled(QStringLiteral("Pomodoro")));
    EXPECT_EQ(page.installButtonTitle(), QStringLiteral("Install"));
}

// Each step runs one action, then checks the stored pins, the Replace Finder setting and the
// switch. It also checks that the state was stamped: at least one change notice, and a
// lastUpdateTime no earlier than before the step.
TEST_F(PluginListTest, PinSwitchAndReplaceFinderStoreAndStamp)
{
    plant(QStringLiteral("FastFinder"));
    PluginsController page(state, *store);
    const struct {
        const char* what;
        std::function<void()> act;
        StringMap pinned;
        bool replaceFinder;
        bool pinSwitch;
    } steps[] = {
        { "FastFinder pinned",
            [&] {
                // FastFinder was planted as installed, so the pin is accepted here, unlike the
                // refused pin of a tool that is not installed.
                page.selectPlugin(QStringLiteral("FastFinder"));
                page.applyPinChange(true);
            },
            { { "FastFinder", "true" } }, false, true },
        { "unpin removes the key", [&] { page.applyPinChange(false); }, {}, false, false },
        { "pinned again", [&] { page.applyPinChange(true); }, { { "FastFinder", "true" } }, false, true },
        { "Replace Finder on while pinned keeps it pinned", [&] { page.applyReplaceFinderChange(true); },
            { { "FastFinder", "true" } }, true, true },
        { "Replace Finder off changes only itself", [&] { page.applyReplaceFinderChange(false); },
            { { "FastFinder", "true" } }, false, true },
        { "Replace Finder on while unpinned pins it",
            [&] {
                // Unpinning first lets this step show that turning Replace Finder on writes the
                // pin back.
                page.applyPinChange(false);
                page.applyReplaceFinderChange(true);
            },
            { { "FastFinder", "true" } }, true, true },
    };
    for (const auto& step : steps) {
        // Read before the action, so the check below shows the stamp never moved backwards; >=
        // also accepts the same instant.
        const QDateTime before = state.lastUpdateTime;
        // A new counter is made in each iteration, so each step's count covers only that step.
        ChangeCounter changes(state);
        step.act();
        EXPECT_EQ(CustomSettings().pinedPlugins(), step.pinned) << step.what;
        EXPECT_EQ(CustomSettings().replaceFinder(), step.replaceFinder) << step.what;
        EXPECT_EQ(page.pinPlugin(), step.pinSwitch) << step.what;
        EXPECT_GE(changes.count, 1) << step.what << ": stamped";
        EXPECT_TRUE(state.lastUpdateTime.isValid() && state.lastUpdateTime >= before) << step.what;
    }
    // Once the tool is installed, the title drops its "(after Install)" suffix.
    EXPECT_EQ(page.pinTitle(), QStringLiteral("Pin On Dock"));
}

TEST_F(PluginListTest, PageShowsWaitingForTodoAndColoursTheButtonByInstallation)
{
    PluginsView view(state, *store);
    auto* install = view.findChild<QPushButton*>(QStringLiteral("installButton"));
    auto* pin = view.findChild<QCheckBox*>(QStringLiteral("pinSwitch"));
    ASSERT_TRUE(install && pin);
    EXPECT_EQ(install->text(), QStringLiteral("Install"));
    EXPECT_EQ(install->property("backgroundColor").value<QColor>(), QColor::fromRgb(16, 172, 132));
    install->click();
    EXPECT_EQ(install->text(), QStringLiteral("Remove"));
    EXPECT_EQ(install->property("backgroundColor").value<QColor>(), QColor(Qt::red));

    view.controller().selectPlugin(QStringLiteral("Todo"));
    EXPECT_TRUE(install->isHidden());
    bool waiting = false;
    // Any visible label whose text is "waiting" counts; the search does not depend on its object
    // name.
    for (QLabel* label : view.findChildren<QLabel*>())
        waiting = waiting || (label->text() == QStringLiteral("waiting") && !label->isHidden());
    EXPECT_TRUE(waiting);
    // A tool that cannot be installed cannot be pinned either.
    EXPECT_FALSE(pin->isEnabled());
    pin->click();
    EXPECT_FALSE(CustomSettings().pinedPlugins().contains(QStringLiteral("Todo")));
    // For a tool that cannot be installed yet, the title has no "(after Install)" part.
    EXPECT_EQ(pin->text(), QStringLiteral("Pin On Dock"));
}

// The switch's label says what ticking does, in every state; until the tool
// is installed there is nothing to pin, and the switch says why.
TEST_F(PluginListTest, PinSwitchLabelAndStateFollowInstallationAndTheStoredPin)
{
    // Copies held outside the table, because each row keeps a reference to its plugin that must
    // stay valid while the rows are used.
    const Plugin clipboard = *pluginNamed(QStringLiteral("Pasteboard"));
    const Plugin todo = *pluginNamed(QStringLiteral("Todo"));
    const struct {
        const char* what;
        const Plugin& plugin;
        bool installed;
        bool pinned;
        PinSwitchLook look;
    } rows[] = {
        { "not installed", clipboard, false, false, { "Pin On Dock (after Install)", false, false } },
        { "installed, not pinned", clipboard, true, false, { "Pin On Dock", false, true } },
        { "installed and pinned", clipboard, true, true, { "Pin On Dock", true, true } },
        { "a pin left after Remove can be taken off", clipboard, false, true,
            { "Pin On Dock (after Install)", true, true } },
        { "a tool that cannot be installed yet", todo, false, false, { "Pin On Dock", false, false } },
    };
    for (const auto& row : rows) {
        const PinSwitchLook look = pinSwitchLook(row.plugin, row.installed, row.pinned);
        EXPECT_EQ(look.title, row.look.title) << row.what;
        EXPECT_EQ(look.checked, row.look.checked) << row.what;
        EXPECT_EQ(look.enabled, row.look.enabled) << row.what;
    }

    // Before Install a pin is refused; after it the same tick pins.
    PluginsController page(state, *store);
    // Note is not installed in this store, so the tick is refused and the switch stays unticked;
    // after toggleInstall, the same call stores the text "true".
    page.selectPlugin(QStringLiteral("Note"));
    page.applyPinChange(true);
    EXPECT_FALSE(CustomSettings().pinedPlugins().contains(QStringLiteral("Note")));
    EXPECT_FALSE(page.pinSwitch().checked);
    page.toggleInstall(QStringLiteral("Note"));
    EXPECT_TRUE(page.pinSwitch().enabled);
    page.applyPinChange(true);
    EXPECT_EQ(CustomSettings().pinedPlugins().value(QStringLiteral("Note")), QStringLiteral("true"));
    EXPECT_TRUE(page.pinSwitch().checked);
}

// The tiles are 100 wide; the names shown on this desktop ("Folder Browser")
// are longer than their sources and must still be read whole.
TEST_F(PluginListTest, EveryToolNameIsReadWholeOnItsTile)
{
    // Runs once with the source texts and once with the shown-text translator installed, whose
    // names are longer.
    for (const bool shownTexts : { false, true }) {
        SCOPED_TRACE(shownTexts ? "texts as shown here" : "source texts");
        // Destroyed at the end of each pass, so the translator does not outlive the pass it was
        // installed for.
        ShownTextTranslator translator;
        if (shownTexts)
            QCoreApplication::installTranslator(&translator);
        PluginsView view(state, *store);
        // The page size the tiles are measured at; processEvents lets the layout settle before any
        // geometry is read.
        view.resize(780, 540);
        view.show();
        QCoreApplication::processEvents();
        const QList<QLabel*> names = view.findChildren<QLabel*>(QStringLiteral("pluginName"));
        EXPECT_EQ(names.size(), int(pluginList().size()));
        for (QLabel* name : names) {
            const std::string what = name->text().toStdString();
            // A label's geometry is in its parent's coordinates, which is why it is checked
            // against the tile's own rect.
            const QRect inTile = name->parentWidget()->rect();
            EXPECT_TRUE(inTile.contains(name->geometry())) << what;
            // A name passes if its text fits on one line, or if it word-wraps and the label is at
            // least as tall as the wrapped text needs at that width.
            const bool oneLine = name->width() >= name->fontMetrics().horizontalAdvance(name->text());
            const bool wrapsWhole = name->wordWrap() && name->height() >= name->heightForWidth(name->width());
            EXPECT_TRUE(oneLine || wrapsWhole) << what << " is cut";
        }
    }
}

// Removing a pinned tool drops only its own pin, closes its open panel and publishes a change for
// the bar.
TEST_F(PluginListTest, RemoveTakesTheToolOffTheBarAndClosesItsPanel)
{
    CustomSettings().setPinedPlugins({ { "Pomodoro", "true" }, { "Note", "true" } });
    PluginsController page(state, *store);
    page.selectPlugin(QStringLiteral("Pomodoro"));
    // This first toggle installs Pomodoro, so the toggle below removes it.
    page.toggleInstall(QStringLiteral("Pomodoro"));
    state.popups[Tool::Pomodoro] = true;
    // Counting starts after setup, so only the notices from the removal are counted.
    ChangeCounter published(state);

    page.toggleInstall(QStringLiteral("Pomodoro"));
    EXPECT_EQ(CustomSettings().pinedPlugins(), (StringMap { { "Note", "true" } }))
        << "only the removed tool leaves the bar";
    EXPECT_FALSE(page.pinPlugin());
    EXPECT_FALSE(page.pinSwitch().enabled) << "a removed tool is pinned again only after Install";
    EXPECT_FALSE(state.popups[Tool::Pomodoro]) << "its open panel closes";
    EXPECT_GE(published.count, 1) << "the bar hears it and drops the tile";
}

// The store's folder full or held: a Remove that did not happen leaves the
// tool as it was, with its keys, its pin and its panel; an Install that did
// not happen binds nothing. Said as every failed save, once while it lasts.
TEST_F(PluginListTest, AnInstallOrRemoveTheStoreRefusesChangesNothingAndIsToldOnce)
{
    // Setup leaves Pasteboard installed with both keys bound, pinned and with its panel open, so a
    // refused Remove has everything to keep.
    CustomSettings().setPinedPlugins({ { "Pasteboard", "true" } });
    PluginsController page(state, *store);
    page.toggleInstall(QStringLiteral("Pasteboard"));
    ASSERT_EQ(hotKeys.active().size(), 2u);
    page.appear();
    ASSERT_TRUE(page.pinPlugin());
    state.popups[Tool::Pasteboard] = true;

    // Clears any earlier Tools failure, so that the next failure is reported as a new one.
    SaveFailures::shared().succeeded(SaveKind::Tools);
    std::vector<SaveKind> told;
    // Records the kind of each failure report; the cause is ignored here.
    const QMetaObject::Connection heard = QObject::connect(&SaveFailures::shared(), &SaveFailures::toTell,
        [&](SaveKind kind, SaveCause) { told.push_back(kind); });
    // Another connection, as a full disk refuses every write of the table.
    const auto onTheSide = [this](const QString& form) {
        // done stays true only if the open and both statements succeed. form gets %1 filled first
        // with INSERT, then with DELETE.
        bool done = true;
        {
            // A second, named connection to the same file. The inner block destroys q and other
            // before removeDatabase, which Qt needs in order to drop the connection without a
            // still-in-use warning.
            QSqlDatabase other
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("refusing"));
            other.setDatabaseName(dir.filePath(QStringLiteral("Favorite.sqlite")));
            done = other.open();
            QSqlQuery q(other);
            for (const char* when : { "INSERT", "DELETE" })
                done = done && q.exec(form.arg(QLatin1String(when)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("refusing"));
        return done;
    };
    // Triggers that abort every insert and delete on Plugins make the store's writes fail while
    // reads still work.
    ASSERT_TRUE(onTheSide(QStringLiteral(
        "CREATE TRIGGER refuse_%1 BEFORE %1 ON \"Plugins\" BEGIN SELECT RAISE(ABORT, 'refused'); END")));

    // A Remove the store refuses: the record, installed flag, button title, pin, panel and keys
    // all stay as they were.
    page.toggleInstall(QStringLiteral("Pasteboard"));
    EXPECT_EQ(records(QStringLiteral("Pasteboard")), 1);
    EXPECT_TRUE(state.isPluginInstalled(QStringLiteral("Pasteboard")));
    EXPECT_EQ(page.installButtonTitle(), QStringLiteral("Remove"));
    EXPECT_EQ(CustomSettings().pinedPlugins(), (StringMap { { "Pasteboard", "true" } })) << "the tile stays";
    EXPECT_TRUE(page.pinPlugin());
    EXPECT_TRUE(state.popups[Tool::Pasteboard]) << "its panel stays open";
    EXPECT_EQ(hotKeys.active().size(), 2u) << "its keys stay bound";

    // An Install refused during the same failure spell leaves no record and no installed flag. The
    // report list still holds a single Tools entry for both refusals.
    page.selectPlugin(QStringLiteral("Pomodoro"));
    page.toggleInstall(QStringLiteral("Pomodoro"));
    EXPECT_EQ(records(QStringLiteral("Pomodoro")), 0);
    EXPECT_FALSE(state.isPluginInstalled(QStringLiteral("Pomodoro")));
    EXPECT_EQ(page.installButtonTitle(), QStringLiteral("Install"));
    EXPECT_EQ(told, std::vector<SaveKind> { SaveKind::Tools }) << "once while it lasts";

    // Room again: the same Remove works and takes everything with it.
    ASSERT_TRUE(onTheSide(QStringLiteral("DROP TRIGGER refuse_%1")));
    // With both triggers dropped, the same Remove goes through and the Tools kind is no longer
    // failing.
    page.toggleInstall(QStringLiteral("Pasteboard"));
    EXPECT_EQ(records(QStringLiteral("Pasteboard")), 0);
    EXPECT_TRUE(CustomSettings().pinedPlugins().isEmpty());
    EXPECT_TRUE(hotKeys.active().empty());
    EXPECT_FALSE(SaveFailures::shared().failing(SaveKind::Tools));
    // Disconnected by hand because SaveFailures is shared and outlives this test, while the
    // handler captures the local told by reference.
    QObject::disconnect(heard);
}

// A user who picks the clipboard window's key before installing the tool:
// the key stays the programs' until the install, which binds that key (and
// H as chosen), and the open Shortcut page follows both ways.
TEST_F(PluginListTest, AClipboardKeyChosenBeforeTheInstallIsTheOneTheInstallBinds)
{
    // The Shortcut page is open alongside the Plugins page, so both pages must follow the install
    // and the removal.
    ShortCutView shortcuts;
    const QString row = QStringLiteral("Open the clipboard window");
    // Finds a radio button by its row property and its label, returning nullptr when none matches;
    // the ASSERT below checks for that before the first click.
    const auto choice = [&](const QString& label) -> QRadioButton* {
        for (QRadioButton* button : shortcuts.findChildren<QRadioButton*>())
            if (button->property("row") == row && button->text() == label)
                return button;
        return nullptr;
    };
    // True only if this row's waiting label exists and is shown; a missing label counts as not
    // shown.
    const auto waitingShown = [&] {
        for (const QLabel* label : shortcuts.findChildren<QLabel*>(QStringLiteral("waiting")))
            if (label->property("row") == row)
                return !label->isHidden();
        return false;
    };
    const auto active = [this] {
        QStringList keys;
        for (const auto& r : hotKeys.active())
            keys << QStringLiteral("%1/0x%2").arg(r.keyCode).arg(r.modifiers, 0, 16);
        return keys;
    };
    ASSERT_TRUE(choice(QStringLiteral("Ctrl + P")));
    choice(QStringLiteral("Ctrl + P"))->click();
    // The "Ctrl + P" choice is stored as "cmd", and nothing is grabbed until the tool is
    // installed.
    EXPECT_EQ(CustomSettings().shortcutOptionForPasteboardWindow(), QStringLiteral("cmd"));
    EXPECT_EQ(active(), QStringList()) << "nothing is grabbed before the install";
    EXPECT_TRUE(waitingShown());

    PluginsView plugins(state, *store);
    plugins.controller().toggleInstall(QStringLiteral("Pasteboard"));
    // The stored choice decides the mask P is bound with, while H keeps the tool's default mask.
    EXPECT_EQ(active(), QStringList({ "35/0x100", "4/0xa00" }));
    EXPECT_EQ(CustomSettings().shortcutOptionForPasteboardWindow(), QStringLiteral("cmd"))
        << "the choice is kept";
    EXPECT_TRUE(choice(QStringLiteral("Ctrl + P"))->isChecked());
    EXPECT_FALSE(waitingShown());

    plugins.controller().toggleInstall(QStringLiteral("Pasteboard"));
    EXPECT_EQ(active(), QStringList());
    EXPECT_TRUE(waitingShown());

    // Held elsewhere, the chosen key is the one the Plugins page names.
    hotKeys.taken.insert({ 35, platform::carbon::command });
    // This install meets the taken pair, so the refusal names the chosen key; the waiting label
    // stays hidden because the tool is installed.
    plugins.controller().toggleInstall(QStringLiteral("Pasteboard"));
    EXPECT_TRUE(plugins.controller().pasteboardKeyRefused());
    auto* refused = plugins.findChild<QLabel*>(QStringLiteral("keyRefused"));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->text().startsWith(QStringLiteral("Ctrl + P "))) << refused->text().toStdString();
    EXPECT_FALSE(waitingShown());

    // "None" chosen: the install binds no P at all and reports no refusal.
    plugins.controller().toggleInstall(QStringLiteral("Pasteboard"));
    // Chosen while the tool is removed, so the next install binds only H; "None" is stored as
    // "alpha".
    choice(QStringLiteral("None"))->click();
    plugins.controller().toggleInstall(QStringLiteral("Pasteboard"));
    EXPECT_EQ(active(), QStringList({ "4/0xa00" }));
    EXPECT_FALSE(plugins.controller().pasteboardKeyRefused());
    EXPECT_EQ(CustomSettings().shortcutOptionForPasteboardWindow(), QStringLiteral("alpha"));
}
