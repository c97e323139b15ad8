// An auto-hidden bar of the real orbitShelf, brought back by the screen's
// edge: it goes again when the pointer goes elsewhere without crossing it,
// it stays while its own menu is open, and a program that does not answer
// holds neither the pointer nor a click on its way. One user with the bar
// on two displays at once keeps Auto Hide on both screens.
#include "state/MapSetting.h"
#include "tests/e2e_dock_input/BarInput.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

using namespace orbitshelf::test;

namespace {

const QPoint kAway(960, 400);

bool barShown()
{
    return !isBackground(pixelAt(kBottomCentre));
}

DockRun autoHidden()
{
    return DockRun({ { "autoHideDock",
        mapRawValue({ { screenKeyOfOutput(QStringLiteral("screen")), QStringLiteral("true") } }) } });
}

// When the program wrote the newest line matching `pattern` after `from`.
std::optional<qint64> loggedAfter(const DockRun& run, qsizetype from, const QString& pattern)
{
    return loggedAt(run.log().mid(from), pattern);
}

const QString kBroughtBack = QStringLiteral("auto-show strip brings back the dock");
const QString kHides = QStringLiteral("auto-hidden bar of .* hides");

} // namespace

TEST(AutoHide, ABarTheEdgeBroughtBackHidesWhenThePointerLeavesWithoutCrossingIt)
{
    movePointer(kAway);
    DockRun run = autoHidden();
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(waitUntil([&] { return run.log().contains(QLatin1String("auto-show strip for")); }))
        << run.log().toStdString();

    // Three times, as a user touches the edge and changes their mind.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const qsizetype mark = run.log().size();
        // The edge far left of the bar, then straight up: the bar is never crossed.
        movePointer(QPoint(100, 1079));
        ASSERT_TRUE(waitUntil([&] { return loggedAfter(run, mark, kBroughtBack).has_value(); }))
            << run.log().mid(mark).toStdString();
        ASSERT_TRUE(waitUntil(barShown));
        // How soon (0.3 s of it the hide's own delay): bench_bar_reactions.
        movePointer(QPoint(100, 700));
        EXPECT_TRUE(
            waitUntil([&] { return loggedAfter(run, mark, kHides).has_value(); }, std::chrono::seconds(5)))
            << "the bar stayed up\n"
            << run.log().mid(mark).toStdString();
        EXPECT_TRUE(waitUntil([] { return !barShown(); }));
        movePointer(kAway);
    }
}

TEST(AutoHide, ABarStaysWhileItsMenuIsOpenAndHidesOnceItCloses)
{
    movePointer(kAway);
    DockRun run = autoHidden();
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(waitUntil([&] { return run.log().contains(QLatin1String("auto-show strip for")); }))
        << run.log().toStdString();

    // Up from the edge onto the bar, then its menu.
    movePointer(QPoint(kBottomCentre.x(), 1079));
    ASSERT_TRUE(waitUntil(barShown)) << run.log().toStdString();
    movePointer(kBottomCentre);
    const LoggedMenu menu = openBarMenu(run);
    ASSERT_FALSE(menu.titles.isEmpty()) << run.log().toStdString();

    // Onto the menu's last entry, off the bar, and a while there.
    const qsizetype mark = run.log().size();
    movePointer(menu.places.back().center());
    QElapsedTimer resting;
    resting.start();
    waitUntil([&] { return resting.elapsed() >= 1500; }, std::chrono::seconds(3));
    EXPECT_FALSE(loggedAfter(run, mark, kHides)) << run.log().mid(mark).toStdString();
    EXPECT_TRUE(barShown()) << "the bar went from under its menu";
    EXPECT_FALSE(openMenus(run).isEmpty());

    // Closed with the pointer elsewhere: the bar goes too.
    movePointer(kAway);
    ASSERT_TRUE(closeMenus(run));
    EXPECT_TRUE(
        waitUntil([&] { return loggedAfter(run, mark, kHides).has_value(); }, std::chrono::seconds(2)))
        << run.log().mid(mark).toStdString();
    EXPECT_TRUE(waitUntil([] { return !barShown(); }));
}

// Stopped (as a debugger, a swap storm or a long pause on a loaded machine
// stops it), the program costs the user nothing but its bar: the pointer
// goes onto the last row, along it and away, and stands where it was sent,
// and a click on a window elsewhere reaches it at once. Going on again, the
// program brings the bar back as the pointer reaches the last row.
TEST(AutoHide, AStoppedProgramHoldsNeitherThePointerNorAClick)
{
    movePointer(kAway);
    Clients clients;
    const PressProbe probe(clients);
    ASSERT_FALSE(probe.id.isEmpty());
    DockRun run = autoHidden();
    const qint64 pid = run.start();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitUntil([&] { return run.log().contains(QLatin1String("auto-show strip for")); }))
        << run.log().toStdString();
    ASSERT_TRUE(waitUntil([] { return !barShown(); }));
    const QRect probeAt = windowGeometry(probe.id);
    ASSERT_FALSE(probeAt.isEmpty());
    const QPoint onProbe = probeAt.center();
    // A place as "x,y".
    const auto text = [](std::optional<QPoint> p) {
        return p ? QStringLiteral("%1,%2").arg(p->x()).arg(p->y()).toStdString() : std::string("unknown");
    };
    const auto stopped
        = [pid] { return readText(QStringLiteral("/proc/%1/stat").arg(pid)).contains(QLatin1String(") T ")); };

    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
    // Going on again whatever fails below.
    const auto goesOn = qScopeGuard([pid] { ::kill(pid_t(pid), SIGCONT); });
    ASSERT_TRUE(waitUntil(stopped));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Down onto the last row as a hand moves it, along it, and away.
        fakeMoves({ QPoint(700, 1000), QPoint(700, 1079), QPoint(1200, 1079), QPoint(1200, 900) },
            std::chrono::milliseconds(10));
        EXPECT_EQ(text(pointerPosition()), text(QPoint(1200, 900))) << "the pointer was held on its way";
        const int before = probe.presses();
        QElapsedTimer sinceClick;
        sinceClick.start();
        fakeClick(onProbe);
        EXPECT_EQ(text(pointerPosition()), text(onProbe));
        EXPECT_TRUE(waitUntil([&] { return probe.presses() > before; }, std::chrono::seconds(1)))
            << "the window elsewhere got no press while the program was stopped";
        std::cout << "a click while the program was stopped reached the window in " << sinceClick.elapsed()
                  << " ms" << std::endl;
        EXPECT_TRUE(stopped()) << "the program went on by itself";
    }

    ::kill(pid_t(pid), SIGCONT);
    ASSERT_TRUE(waitUntil([&] { return !stopped(); }));
    const qsizetype mark = run.log().size();
    movePointer(kAway);
    fakeMoves({ QPoint(700, 1000), QPoint(700, 1079) }, std::chrono::milliseconds(10));
    EXPECT_TRUE(waitUntil([&] { return loggedAfter(run, mark, kBroughtBack).has_value(); }))
        << run.log().mid(mark).toStdString();
    EXPECT_TRUE(waitUntil(barShown));
    movePointer(kAway);
    EXPECT_TRUE(waitUntil([] { return !barShown(); }));
}

// One user with the bar on two displays at once (a remote session beside
// the local one, two seats): one settings file for both programs. Auto Hide
// turned on for each one's screen from its own bar stays on for both after
// both have ended, and the first program follows the second's change.
TEST(AutoHide, TwoProgramsOfOneUserOnTwoDisplaysEachKeepTheirScreens)
{
    std::unique_ptr<XvfbSession> second = XvfbSession::startBeside();
    ASSERT_TRUE(second) << XvfbSession::lastError().toStdString();
    // Its monitor tells an EDID of its own, as a second seat's or a remote
    // session's does: its screen has a key of its own.
    QByteArray edid = QByteArray::fromHex("00ffffffffffff003c29010001000000011f0103");
    edid.append(QByteArray(128 - edid.size(), '\0'));
    ASSERT_TRUE(second->giveOutputsEdid(edid));
    const QString firstScreen = screenKeyOfOutput(QStringLiteral("screen"));
    const QString secondScreen
        = QStringLiteral("Optional(%1)")
              .arg(platform::uuidText(platform::displayUuid(
                  platform::DisplayDescription { QStringLiteral("screen"), edid, false })));

    DockRun here;
    DockRun there;
    // One home: the same settings file and store.
    there.sameUserAs(here, second->display());
    movePointer(kAway);
    ASSERT_GT(here.start(), 0);
    ASSERT_TRUE(barTakesInput(here)) << here.log().toStdString();
    ASSERT_GT(there.start(), 0);

    const auto turnOnAutoHide = [](const DockRun& run) {
        movePointer(kAway);
        EXPECT_TRUE(barTakesInput(run)) << run.log().toStdString();
        // The bar reserves nothing for a moment as it starts too.
        const qsizetype from = run.log().size();
        EXPECT_TRUE(chooseFromBarMenuUntil(run, QStringLiteral("Auto Hide"), { "Down", "Return" }, [&] {
            return run.log().mid(from).contains(QLatin1String("reserves nothing"));
        })) << run.log().mid(from).toStdString();
        movePointer(kAway);
    };
    turnOnAutoHide(here);
    const qsizetype mark = here.log().size();
    {
        const OnDisplay onTheSecond(second->display());
        turnOnAutoHide(there);
    }
    EXPECT_TRUE(waitUntil(
        [&] {
            return here.log().mid(mark).contains(QLatin1String("settings were changed by another program"));
        },
        std::chrono::seconds(5)))
        << here.log().mid(mark).toStdString();

    there.stop();
    here.stop();
    const QString stored = storedSetting(here, QStringLiteral("autoHideDock"));
    const StringMap autoHide = mapFromRawValue(stored).value_or(StringMap());
    EXPECT_EQ(autoHide.value(firstScreen), QStringLiteral("true")) << stored.toStdString();
    EXPECT_EQ(autoHide.value(secondScreen), QStringLiteral("true")) << stored.toStdString();
}
