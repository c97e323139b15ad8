/*
 * Checks ensureHomeIsSet against the password database. With HOME unset or empty, Qt must resolve
 * both the home and the generic config folder to the user's own directory. A HOME that is already
 * set must stay exactly as it was. The original HOME and XDG_CONFIG_HOME come back through the
 * scope guard even when an assertion returns early.
 */
#include "shell/HomeFolder.h"

#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

TEST(HomeFolder, AMissingOrEmptyHomeIsTheUsersOwnNeverTheRootAndASetOneIsKept)
{
    const struct passwd* entry = ::getpwuid(::getuid());
    ASSERT_TRUE(entry && entry->pw_dir) << "the test user has no entry in the password database";
    const QString own = QDir::cleanPath(QString::fromLocal8Bit(entry->pw_dir));
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", home);
        config.isEmpty() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", config);
    });
    // Unset so that the config location can only be derived from the home folder.
    qunsetenv("XDG_CONFIG_HOME");
    QString error;
    for (const bool empty : { false, true }) {
        SCOPED_TRACE(empty ? "HOME empty" : "HOME unset");
        // An empty HOME is a separate case from a missing one, so both go through the same checks.
        empty ? qputenv("HOME", QByteArray()) : qunsetenv("HOME");
        ASSERT_TRUE(ensureHomeIsSet(&error)) << error.toStdString();
        EXPECT_EQ(QDir::cleanPath(QDir::homePath()), own);
        // Where the settings and the autostart entry go.
        EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
            QDir(own).filePath(QStringLiteral(".config")));
    }
    qputenv("HOME", "/tmp/someone else's home");
    EXPECT_TRUE(ensureHomeIsSet(&error));
    EXPECT_EQ(qgetenv("HOME"), QByteArray("/tmp/someone else's home"));
}
