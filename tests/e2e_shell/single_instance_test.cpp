// One orbitShelf per user and display, the external "OnboardingWindow" event
// a second start hands over, and what a default start writes to its log.
#include "network/Network.h"
#include "tests/support/X11TestTools.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace orbitshelf::test;

namespace {

// A second start as the same user (same homes, same runtime folder) on the
// same display, as a user would type it.
struct SecondStart {
    // Stays -1 when the second start did not end within 10 s or did not exit normally, so no crash
    // or hang can pass as the expected 0.
    int exitCode = -1;
    QString out;
    QString err;
};
// Selects the second start's XDG_RUNTIME_DIR: `same` is the first run's folder, `unset` removes
// the variable, and `other` is a fresh temporary folder that exists only for that one call.
enum class RuntimeFolder { same, unset, other };
// Builds the environment from the system one, points the config and data homes at the first run's,
// applies the runtime folder and bus choice, then runs the binary and waits up to 10 s for it to
// end.
SecondStart startAgain(const DockRun& run, const QStringList& arguments = {},
    const QString& busAddress = QString(), RuntimeFolder runtime = RuntimeFolder::same)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed so the second start does not inherit the platform the test environment forces and
    // opens on the display as a typed start would.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), run.configHome());
    env.insert(QStringLiteral("XDG_DATA_HOME"), run.dataHome());
    // Created even when unused; it is deleted on return, after the second process has already
    // ended or been killed.
    QTemporaryDir otherFolder;
    if (runtime == RuntimeFolder::same)
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.runtimeDir());
    else if (runtime == RuntimeFolder::other)
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherFolder.path());
    else
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // An empty address leaves the inherited DBUS_SESSION_BUS_ADDRESS untouched.
    if (!busAddress.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(ORBITSHELF_BINARY), arguments);
    SecondStart result;
    // On timeout the process is killed and reaped so it does not outlive the test; the result
    // keeps exit code -1 and empty output.
    if (!second.waitForFinished(10000)) {
        second.kill();
        second.waitForFinished();
        return result;
    }
    // A crash reports -1 instead of an exit code that could read as success.
    result.exitCode = second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    result.out = QString::fromUtf8(second.readAllStandardOutput());
    result.err = QString::fromUtf8(second.readAllStandardError());
    return result;
}


// The work area that the reserve of `dock` alone leaves of `whole`.
std::vector<int> workAreaLeftBy(const std::vector<int>& whole, const QString& dock)
{
    // The first four cardinals of _NET_WM_STRUT_PARTIAL are left, right, top and bottom. resize(4)
    // drops the extents that follow and pads a missing property with zeros, which leaves `whole`
    // unchanged. Example: whole {0,0,1920,1080} with bottom 48 gives {0,0,1920,1032}.
    std::vector<int> strut = cardinals(property(dock, QStringLiteral("_NET_WM_STRUT_PARTIAL")));
    strut.resize(4);
    const int left = strut[0], right = strut[1], top = strut[2], bottom = strut[3];
    return { whole[0] + left, whole[1] + top, whole[2] - left - right, whole[3] - top - bottom };
}

// Only log text after `from` counts, so after a restart a line logged by the earlier process
// cannot satisfy the wait.
bool barShown(const DockRun& run, qsizetype from = 0)
{
    return waitUntil([&] { return run.log().mid(from).contains(QLatin1String("bar rows of")); });
}

// A private session bus for the test; ends with the object.
class SessionBus final {
public:
    // --print-address=1 writes the bus address as the first stdout line. If the daemon does not
    // start or print within 5 s, the address stays empty, which each test checks before it goes
    // on.
    SessionBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"), { "--session", "--nofork", "--print-address=1" });
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~SessionBus()
    {
        // Killed, then waited for, so the daemon ends and is reaped before the next test starts
        // its own.
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace

TEST(SingleInstance, ASecondStartSaysSoAndTouchesNothingAndAKilledOneIsReplaced)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(barShown(run)) << run.log().toStdString();
    const QString conf = run.configHome() + QStringLiteral("/orbitShelf/orbitShelf.conf");
    const QString settingsBefore = readText(conf);

    // The same runtime folder and homes as the first run: the second start must exit 0 with the
    // exact message, leave the settings byte for byte unchanged and add no second dock.
    const SecondStart second = startAgain(run);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, QStringLiteral("orbitShelf is already running.\n"));
    EXPECT_EQ(readText(conf), settingsBefore) << "the second start wrote the settings";
    EXPECT_EQ(visibleWindowsNamed(QStringLiteral("orbitShelf dock")).size(), 1);

    // kill -9 leaves no stale claim behind.
    const qsizetype before = run.log().size();
    ::kill(pid_t(run.pid()), SIGKILL);
    // SIGKILL lets none of the first process's own cleanup run; the restart below must still
    // start.
    ASSERT_TRUE(waitUntil([&] { return !run.running(); }));
    ASSERT_GT(run.start(), 0);
    // `before` marks the log's size at the kill, so only the restarted process's lines can show
    // the bar.
    EXPECT_TRUE(barShown(run, before)) << run.log().mid(before).toStdString();
}

TEST(SingleInstance, ARelaunchWaitsForTheOldProcessToGo)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(barShown(run)) << run.log().toStdString();

    // Built by hand rather than through startAgain, because this start needs ORBITSHELF_RELAUNCH
    // and its output must be read while it keeps running.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), run.configHome());
    env.insert(QStringLiteral("XDG_DATA_HOME"), run.dataHome());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.runtimeDir());
    env.insert(QStringLiteral("ORBITSHELF_RELAUNCH"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orbitshelf.dock=true"));
    QProcess relaunched;
    relaunched.setProcessEnvironment(env);
    // Merged so the bar's log, whichever channel it goes to, comes through readAll.
    relaunched.setProcessChannelMode(QProcess::MergedChannels);
    relaunched.start(QStringLiteral(ORBITSHELF_BINARY), {});
    ASSERT_TRUE(relaunched.waitForStarted());
    // Still waiting while the old one runs; it takes over once it has gone.
    EXPECT_FALSE(relaunched.waitForFinished(500));
    run.stop();
    QString output;
    // Output is gathered in 100 ms reads, because a line may arrive split across two reads.
    EXPECT_TRUE(waitUntil([&] {
        relaunched.waitForReadyRead(100);
        output += QString::fromUtf8(relaunched.readAll());
        return output.contains(QLatin1String("bar rows of"));
    })) << output.toStdString();
    // Still running: the relaunched process took over rather than exiting as a second start does.
    EXPECT_EQ(relaunched.state(), QProcess::Running);
    EXPECT_TRUE(waitUntil([] { return visibleWindowsNamed(QStringLiteral("orbitShelf dock")).size() == 1; }));
    relaunched.terminate();
    relaunched.waitForFinished();
}

TEST(SingleInstance, ASecondStartNamingOnboardingWindowOpensItInTheFirst)
{
    // A private bus, so the OnboardingWindow request can only travel between these two processes.
    SessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    DockRun run;
    run.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(barShown(run)) << run.log().toStdString();
    ASSERT_TRUE(visibleWindowsNamed(QStringLiteral("Onboarding Window")).isEmpty());

    // The second start gets the same bus address as the first.
    const SecondStart second = startAgain(run, { QStringLiteral("OnboardingWindow") }, bus.address());
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, QStringLiteral("orbitShelf is already running.\n"));
    EXPECT_TRUE(second.err.isEmpty()) << second.err.toStdString();
    EXPECT_FALSE(waitForWindow(QStringLiteral("Onboarding Window")).isEmpty()) << run.log().toStdString();
}

TEST(SingleInstance, ADefaultStartLogsNothingBelowWarningsAndNoLongLines)
{
    DockRun run;
    // The rules are cleared and the pattern begins with the message type, so each line's level can
    // be read from its first word.
    run.setEnvironment(QStringLiteral("QT_LOGGING_RULES"), QString());
    run.setEnvironment(
        QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type} %{category}: %{message}"));
    ASSERT_GT(run.start(), 0);
    // The dock window is up: the launch routine has run.
    ASSERT_FALSE(waitForWindow(QStringLiteral("orbitShelf dock")).isEmpty()) << run.log().toStdString();
    run.stop();
    // Each non-empty line must be neither debug nor info and at most 300 characters long; a
    // failure shows the line's first 80 characters.
    const QStringList lines = run.log().split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        EXPECT_FALSE(line.startsWith(QLatin1String("debug ")) || line.startsWith(QLatin1String("info ")))
            << line.toStdString();
        EXPECT_LE(line.size(), 300) << line.left(80).toStdString();
    }
}

TEST(SingleInstance, AStartWithoutARuntimeFolderFindsTheRunningOneOnTheBus)
{
    SessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    DockRun run;
    run.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(barShown(run)) << run.log().toStdString();
    const QString conf = run.configHome() + QStringLiteral("/orbitShelf/orbitShelf.conf");
    const QString settingsBefore = readText(conf);

    // Its lock file lies elsewhere (in /tmp): the display and the bus tell.
    const SecondStart second = startAgain(run, {}, bus.address(), RuntimeFolder::unset);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, QStringLiteral("orbitShelf is already running.\n"));
    EXPECT_EQ(readText(conf), settingsBefore) << "the second start wrote the settings";
    EXPECT_EQ(visibleWindowsNamed(QStringLiteral("orbitShelf dock")).size(), 1);
}

TEST(SingleInstance, VersionAndHelpAnswerWhetherOrNotOneRuns)
{
    // The exact stdout expected from both --version and -v.
    const QString version = QStringLiteral("orbitShelf %1\n").arg(applicationVersionText());
    DockRun run;
    // The same checks run first with nothing running, then after the run has started; `run` is
    // only started in the second pass.
    for (const bool running : { false, true }) {
        SCOPED_TRACE(running ? "running" : "not running");
        if (running) {
            ASSERT_GT(run.start(), 0);
            ASSERT_TRUE(barShown(run)) << run.log().toStdString();
        }
        for (const char* flag : { "--version", "-v" }) {
            // Even before `run` has started, startAgain uses its homes and runtime folder.
            const SecondStart asked = startAgain(run, { QString::fromLatin1(flag) });
            EXPECT_EQ(asked.exitCode, 0) << flag;
            EXPECT_EQ(asked.out, version) << flag;
        }
        const SecondStart help = startAgain(run, { QStringLiteral("--help") });
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.startsWith(QLatin1String("Usage: orbitShelf"))) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(QLatin1String("OnboardingWindow")));
        // Only the running bar, and no window of an answering start.
        EXPECT_EQ(visibleWindowsNamed(QStringLiteral("orbitShelf dock")).size(), running ? 1 : 0);
    }
}

TEST(SingleInstance, StartsFromOtherEnvironmentsEndAndLeaveTheScreenToTheFirst)
{
    // The first cannot reach its session bus and keeps its lock in a folder
    // no other start looks in: only the display can tell them it runs.
    const QString deadBus = QStringLiteral("unix:path=/nonexistent/orbitShelf-bus");
    // The work area before the bar starts, so the area it reserves can be measured against it.
    const std::vector<int> whole = rootWorkArea();
    DockRun run;
    run.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), deadBus);
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(barShown(run)) << run.log().toStdString();
    const QString dock = waitForWindow(QStringLiteral("orbitShelf dock"));
    ASSERT_FALSE(dock.isEmpty());
    // Proves the bar's reserve has taken effect before any later start could change it.
    ASSERT_TRUE(waitUntil([&] { return rootWorkArea() != whole; })) << "the bar reserves nothing";
    const QString conf = run.configHome() + QStringLiteral("/orbitShelf/orbitShelf.conf");
    const QString settingsBefore = readText(conf);

    struct Start {
        const char* name;
        RuntimeFolder runtime;
        QStringList arguments;
    };
    // The last also asks for the onboarding window, which no bus can carry
    // to the first: it still ends, and says so.
    const Start starts[] = {
        { "without a runtime folder", RuntimeFolder::unset, {} },
        { "with another runtime folder", RuntimeFolder::other, { QStringLiteral("OnboardingWindow") } },
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        // Each start must end within 15 s. A start that startAgain kills at 10 s still fails,
        // through its -1 exit code.
        QElapsedTimer timer;
        timer.start();
        const SecondStart second = startAgain(run, start.arguments, deadBus, start.runtime);
        EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
        EXPECT_LT(timer.elapsed(), 15000);
        EXPECT_EQ(second.out, QStringLiteral("orbitShelf is already running.\n"));
    }
    EXPECT_EQ(visibleWindowsNamed(QStringLiteral("orbitShelf dock")).size(), 1);
    std::vector<int> area;
    // The work area must equal what this one dock's reserve leaves; a second bar would reserve
    // more. `area` is assigned inside the wait so the failure message shows the last area read.
    EXPECT_TRUE(waitUntil([&] { return (area = rootWorkArea()) == workAreaLeftBy(whole, dock); }))
        << "the work area is not the one bar's: height " << area[3] << " of " << whole[3];
    EXPECT_EQ(readText(conf), settingsBefore) << "a later start wrote the settings";
    // The first process keeps running after all the later starts have ended.
    EXPECT_TRUE(run.running());
}
