// The notes in the real binary: the bar's main button opens the tool hub,
// "Note" shows the notes, and the text typed there survives a restart.
#include "tests/e2e_shell/NotesSteps.h"

#include <gtest/gtest.h>

using namespace orbitshelf::test;

TEST(Notes, TextTypedInTheHubIsKeptAcrossARestart)
{
    DockRun run;
    run.setEnvironment("QT_LOGGING_RULES",
        "orbitshelf.dock=true;orbitshelf.settings=true;orbitshelf.tools.hub=true;orbitshelf.tools.notes="
        "true");
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(installTools(run, { "Note" })) << run.log().toStdString();
    ASSERT_TRUE(openNotes(run, 0)) << run.log().toStdString();
    xdotool({ "type", "--delay", "1", "hello" });
    EXPECT_TRUE(waitUntil([&] { return draftOf(run) == QLatin1String("hello"); }))
        << "stored draft: " << draftOf(run).toStdString() << "\n"
        << run.log().toStdString();

    run.stop();
    const qsizetype restartedAt = run.log().size();
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(openNotes(run, restartedAt)) << run.log().toStdString();
    xdotool({ "key", "ctrl+End" });
    xdotool({ "type", "--delay", "1", " world" });
    EXPECT_TRUE(waitUntil([&] { return draftOf(run) == QLatin1String("hello world"); }))
        << "stored draft: " << draftOf(run).toStdString() << "\n"
        << run.log().toStdString();
}
