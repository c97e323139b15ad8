#include "platform/AppLauncher.h"
#include "platform/LinkOpener.h"
#include "platform/Services.h"
#include "platform/SessionEnvironment.h"
#include "platform/fake/FakeAppLauncher.h"

#include "tests/platform/ScopedEnv.h"
#include "tests/support/XvfbSession.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using orbitshelf::test::ScopedEnv;

namespace {

// Set by the shell that writes the file, not by whoever started it.
QProcessEnvironment withoutShellsOwn(QProcessEnvironment environment)
{
    for (const char* own : { "PWD", "OLDPWD", "SHLVL", "_" })
        environment.remove(QString::fromLatin1(own));
    return environment;
}

// The environment a started program saw: `env -0` written, then renamed
// into place so that a half-written file is never read.
std::optional<QProcessEnvironment> environmentOfALaunch(const QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("environment"));
    const auto pid = platform::startDetachedProcess({ QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("/usr/bin/env -0 > \"$0.part\" && mv \"$0.part\" \"$0\""),
            file },
        {} });
    if (!pid || !orbitshelf::test::waitUntil([&] { return QFileInfo::exists(file); }))
        return std::nullopt;
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly))
        return std::nullopt;
    QProcessEnvironment seen;
    for (const QByteArray& variable : written.readAll().split('\0')) {
        const auto equals = variable.indexOf('=');
        if (equals > 0)
            seen.insert(QString::fromLocal8Bit(variable.left(equals)),
                QString::fromLocal8Bit(variable.mid(equals + 1)));
    }
    return withoutShellsOwn(seen);
}

} // namespace

// The program forces Qt's X11 platform on itself after remembering what the
// session gave it: a program it starts gets the session's value, or none.
TEST(SessionEnvironment, ALaunchGetsTheEnvironmentOfTheStartNotTheProgramsOwn)
{
    for (const std::optional<QByteArray>& sessionPlatform :
        { std::optional<QByteArray>("wayland"), std::optional<QByteArray>() }) {
        SCOPED_TRACE(sessionPlatform ? "QT_QPA_PLATFORM=wayland" : "QT_QPA_PLATFORM unset");
        QTemporaryDir dir;
        ScopedEnv platformAtStart("QT_QPA_PLATFORM", sessionPlatform);
        ScopedEnv restartMark("ORBITSHELF_TEST_OWN_MARK", QByteArray("1"));
        platform::rememberSessionEnvironment({ QStringLiteral("ORBITSHELF_TEST_OWN_MARK") });
        QProcessEnvironment atStart = withoutShellsOwn(QProcessEnvironment::systemEnvironment());
        atStart.remove(QStringLiteral("ORBITSHELF_TEST_OWN_MARK"));

        ScopedEnv forced("QT_QPA_PLATFORM", QByteArray("xcb"));
        ScopedEnv ownOnly("ORBITSHELF_TEST_SET_LATER", QByteArray("for this program"));
        const std::optional<QProcessEnvironment> launched = environmentOfALaunch(dir);
        platform::forgetSessionEnvironment();
        ASSERT_TRUE(launched);
        EXPECT_EQ(launched->toStringList(), atStart.toStringList());
        EXPECT_EQ(launched->contains(QStringLiteral("QT_QPA_PLATFORM")), sessionPlatform.has_value());
        if (sessionPlatform) {
            EXPECT_EQ(launched->value(QStringLiteral("QT_QPA_PLATFORM")), QStringLiteral("wayland"));
        }
    }
}

// Qt starts its own handler for a link clicked in a label, with this
// program's environment; the links go to the launcher instead.
TEST(SessionEnvironment, LinksClickedInOurWindowsOpenThroughTheLauncher)
{
    auto launcher = std::make_shared<platform::fake::FakeAppLauncher>();
    platform::Services services;
    services.appLauncher = launcher;
    platform::install(std::move(services));
    const auto uninstall = qScopeGuard([] { platform::uninstall(); });
    {
        QObject owner;
        platform::openLinksThroughLauncher(&owner);
        EXPECT_TRUE(QDesktopServices::openUrl(QUrl(QStringLiteral("https://example.org/whatsnew"))));
        EXPECT_TRUE(QDesktopServices::openUrl(QUrl::fromLocalFile(QStringLiteral("/tmp"))));
    }
    EXPECT_EQ(launcher->openedUrls,
        (QList<QUrl> { QUrl(QStringLiteral("https://example.org/whatsnew")),
            QUrl::fromLocalFile(QStringLiteral("/tmp")) }));
}
