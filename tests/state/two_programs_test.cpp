// One user with the bar on two displays: two programs on one settings
// file. A map setting is changed entry by entry on what the file holds at
// the moment, and what the other program wrote is taken up when asked.
#include "state/CustomSettings.h"
#include "state/MapSetting.h"
#include "state/UserDefaults.h"
#include "tests/support/TempStores.h"

#include <gtest/gtest.h>

#include <map>

using orbitshelf::test::TempUserDefaults;

namespace {

const QString kA = QStringLiteral("Optional(A)");
const QString kB = QStringLiteral("Optional(B)");
const QString kC = QStringLiteral("Optional(C)");
const QString kTrue = QStringLiteral("true");

TEST(ChangedEntries, OnlyTheEntriesTheWriterChangedReplaceWhatIsStored)
{
    struct Row {
        const char* meaning;
        StringMap stored, seen, wanted, result;
    };
    const Row rows[] = {
        { "an entry added beside another program's", { { kB, kTrue } }, {}, { { kA, kTrue } },
            { { kA, kTrue }, { kB, kTrue } } },
        { "an entry removed, another program's kept", { { kA, kTrue }, { kB, kTrue } }, { { kA, kTrue } }, {},
            { { kB, kTrue } } },
        { "another program's change of an entry left alone stays", { { kA, "false" }, { kC, kTrue } },
            { { kA, kTrue } }, { { kA, kTrue }, { kB, kTrue } },
            { { kA, "false" }, { kB, kTrue }, { kC, kTrue } } },
        { "an entry both changed takes the writer's value", { { kA, "false" } }, { { kA, kTrue } },
            { { kA, "maybe" } }, { { kA, "maybe" } } },
        { "an entry removed underneath and not touched stays removed", {}, { { kA, kTrue } },
            { { kA, kTrue } }, {} },
    };
    for (const Row& row : rows)
        EXPECT_EQ(withChangedEntries(row.stored, row.seen, row.wanted), row.result) << row.meaning;
}

class TwoPrograms : public ::testing::Test {
protected:
    void otherProgramWrites(const std::map<QString, QVariant>& values)
    {
        ASSERT_TRUE(defaults.writeAsAnotherProgram(values));
    }
    StringMap inFile(const QString& key) const
    {
        return mapFromRawValue(defaults.inFile(key).toString()).value_or(StringMap { { "unreadable", "" } });
    }

    TempUserDefaults defaults;
    CustomSettings settings;
};

TEST_F(TwoPrograms, AMapSettingIsWrittenEntryByEntryOnWhatTheFileHoldsNow)
{
    settings.setDockBadge(false); // the file exists, as after any start
    EXPECT_TRUE(settings.autoHideSpaceDock().isEmpty());

    // The other program turns Auto Hide on for its screen: this one still
    // holds the map it read.
    otherProgramWrites({ { QStringLiteral("autoHideDock"), mapRawValue({ { kB, kTrue } }) } });
    StringMap autoHide = settings.autoHideSpaceDock();
    autoHide.insert(kA, kTrue);
    settings.setAutoHideSpaceDock(autoHide);
    EXPECT_EQ(inFile(QStringLiteral("autoHideDock")), (StringMap { { kA, kTrue }, { kB, kTrue } }));
    EXPECT_EQ(settings.autoHideSpaceDock(), (StringMap { { kA, kTrue }, { kB, kTrue } }));

    // Read here; the other turns its screen's off and pins a tool; this one
    // writes another setting (which reads the file again) and only then
    // drops its own screen's entry from the copy it read before.
    autoHide = settings.autoHideSpaceDock();
    StringMap pins = settings.pinedPlugins();
    otherProgramWrites(
        { { QStringLiteral("autoHideDock"), mapRawValue({ { kA, kTrue }, { kB, "false" }, { kC, kTrue } }) },
            { QStringLiteral("pinedPlugins"), mapRawValue({ { "Note", kTrue } }) } });
    settings.setDockBadge(true);
    autoHide.remove(kA);
    settings.setAutoHideSpaceDock(autoHide);
    pins.insert(QStringLiteral("Pomodoro"), kTrue);
    settings.setPinedPlugins(pins);
    EXPECT_EQ(inFile(QStringLiteral("autoHideDock")), (StringMap { { kB, "false" }, { kC, kTrue } }));
    EXPECT_EQ(
        inFile(QStringLiteral("pinedPlugins")), (StringMap { { "Note", kTrue }, { "Pomodoro", kTrue } }));
    EXPECT_TRUE(settings.dockBadge()) << "the other program's write took back this one's";
}

TEST_F(TwoPrograms, WhatAnotherProgramWroteIsTakenUpWhenThereIsAnyNeverForOwnWrites)
{
    settings.setDockColor(QStringLiteral("112233"));
    EXPECT_FALSE(UserDefaults::takeOutsideChanges()) << "its own write";
    EXPECT_EQ(settings.pinedPlugins(), StringMap());

    otherProgramWrites({ { QStringLiteral("pinedPlugins"), mapRawValue({ { "Note", kTrue } }) } });
    EXPECT_TRUE(UserDefaults::takeOutsideChanges());
    EXPECT_EQ(settings.pinedPlugins(), (StringMap { { "Note", kTrue } }));
    EXPECT_EQ(settings.dockColor(), "112233");
    EXPECT_FALSE(UserDefaults::takeOutsideChanges()) << "nothing new";
}

} // namespace
