/*
 * Tests the relaunch path. relaunchApp hands the own executable and the filtered arguments to an
 * injected starter, and calls the injected quit only when the start succeeds. Otherwise it shows
 * one alert through the presenter that Alerts captures. The remaining tests start real detached
 * processes to show three things: a path is never parsed by a shell, a failed start fills the
 * error, and startRelaunchedProcess gives the child the remembered session environment plus the
 * relaunch mark.
 */
#include "state/Alerts.h"
#include "shell/Relaunch.h"
#include "shell/SingleInstance.h"
#include "platform/SessionEnvironment.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Records every alert as message and informative text joined by a newline, for the lifetime of the
// test. The destructor clears the presenter so later alerts never append into a destroyed object.
struct Alerts {
    Alerts()
    {
        setAlertPresenter([this](const QString& message, const QString& informative) {
            shown.append(message + QLatin1Char('\n') + informative);
        });
    }
    ~Alerts() { setAlertPresenter({}); }
    QStringList shown;
};

} // namespace

TEST(Relaunch, StartsOwnExecutableDirectlyThenQuitsOrAlertsAndKeepsRunning)
{
    Alerts alerts;
    QString program;
    QStringList arguments;
    int quits = 0;
    QString failure;
    // Fake starter: it records what it was asked to start and reports failure, with that error
    // text, whenever failure is non-empty.
    const auto start = [&](const QString& p, const QStringList& a, QString* error) {
        program = p;
        arguments = a;
        *error = failure;
        return failure.isEmpty();
    };
    EXPECT_TRUE(relaunchApp(start, [&] { ++quits; }));
    EXPECT_EQ(program, QCoreApplication::applicationFilePath())
        << "the executable itself, no shell in between";
    // The expected arguments are the process's own arguments without the program name, filtered
    // the same way.
    EXPECT_EQ(arguments, relaunchArguments(QCoreApplication::arguments().mid(1)));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(alerts.shown.isEmpty());

    // Second run: the starter fails, so quits stays at one and the error text must reach the
    // single alert.
    failure = QStringLiteral("No such file or directory");
    EXPECT_FALSE(relaunchApp(start, [&] { ++quits; }));
    EXPECT_EQ(quits, 1);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown.first().contains(failure));
}

TEST(Relaunch, PassesOnEveryArgumentButTheOnboardingWindowsRequest)
{
    EXPECT_EQ(relaunchArguments({ "OnboardingWindow" }), QStringList());
    EXPECT_EQ(relaunchArguments({ "-style", "fusion", "OnboardingWindow" }), QStringList({ "-style", "fusion" }));
    // Only the OnboardingWindow request is dropped; option values such as fusion and shelf pass
    // through in order.
    EXPECT_EQ(relaunchArguments({ "-name", "shelf" }), QStringList({ "-name", "shelf" }));
}

// A path full of shell syntax is started as a path: nothing in it runs.
TEST(Relaunch, DetachedStartTakesAHostilePathLiterally)
{
    QTemporaryDir dir;
    const QString hostile = dir.filePath(QStringLiteral("x\"; touch injected; \"$(touch injected2) 'y"));
    ASSERT_TRUE(QDir().mkpath(hostile));
    const QString script = hostile + QStringLiteral("/orbitShelf");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script writes to the file named by its first argument, so the marker appears only if the
    // script itself ran from its odd path.
    file.write("#!/bin/sh\necho started > \"$1\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString marker = dir.filePath(QStringLiteral("marker"));
    QString error;
    ASSERT_TRUE(startDetachedProcess(script, { marker }, &error)) << error.toStdString();
    EXPECT_TRUE(orbitshelf::test::waitUntil([&] { return QFileInfo::exists(marker); }));
    // Had a shell interpreted the path, these files would have been created in the working
    // directory.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("injected"))));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("injected2"))));
}

TEST(Relaunch, DetachedStartOfAMissingProgramReportsWhy)
{
    QString error;
    EXPECT_FALSE(startDetachedProcess(QStringLiteral("/nonexistent/orbitShelf"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The restarted program sees what the session gave this one, plus the mark
// that tells it to wait for this one: not the platform this one forced.
TEST(Relaunch, TheRestartGetsTheSessionsEnvironmentAndTheMark)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("marker"));
    // Run by sh -c with the marker as $0, the script writes the platform variable (or "unset") and
    // the relaunch variable to a .part file. It then renames the file into place, so waitUntil
    // never reads a half-written marker.
    const QString script = QStringLiteral("printf '%s %s' \"${QT_QPA_PLATFORM-unset}\" \"$%1\" > \"$0.part\""
                                          " && mv \"$0.part\" \"$0\"")
                               .arg(QString::fromLatin1(kRelaunchEnvironment));
    const orbitshelf::test::ScopedEnv restore("QT_QPA_PLATFORM", std::nullopt);
    // The snapshot is taken while QT_QPA_PLATFORM is unset. Setting it afterwards imitates this
    // process forcing a platform that the restart must not inherit.
    platform::rememberSessionEnvironment();
    qputenv("QT_QPA_PLATFORM", "xcb");
    QString error;
    const bool started
        = startRelaunchedProcess(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script, marker }, &error);
    platform::forgetSessionEnvironment();
    ASSERT_TRUE(started) << error.toStdString();
    ASSERT_TRUE(orbitshelf::test::waitUntil([&] { return QFileInfo::exists(marker); }));
    QFile written(marker);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // "unset" comes from the remembered environment, and 1 is the mark's value.
    EXPECT_EQ(written.readAll(), QByteArray("unset 1"));
}
