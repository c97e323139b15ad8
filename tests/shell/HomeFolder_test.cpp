#include "shell/HomeFolder.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

// Puts HOME and XDG_CONFIG_HOME back as the test found them.
class KeptEnvironment final {
public:
    KeptEnvironment()
        : m_home(qgetenv("HOME"))
        , m_hadHome(qEnvironmentVariableIsSet("HOME"))
        , m_config(qgetenv("XDG_CONFIG_HOME"))
        , m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
    }
    ~KeptEnvironment()
    {
        m_hadHome ? qputenv("HOME", m_home) : qunsetenv("HOME");
        m_hadConfig ? qputenv("XDG_CONFIG_HOME", m_config) : qunsetenv("XDG_CONFIG_HOME");
    }

private:
    QByteArray m_home;
    bool m_hadHome;
    QByteArray m_config;
    bool m_hadConfig;
};

} // namespace

TEST(HomeFolder, AMissingOrEmptyHomeIsTheUsersOwnNeverTheRoot)
{
    const struct passwd* entry = ::getpwuid(::getuid());
    ASSERT_TRUE(entry && entry->pw_dir) << "the test user has no entry in the password database";
    const QString own = QDir::cleanPath(QString::fromLocal8Bit(entry->pw_dir));
    for (const bool empty : { false, true }) {
        SCOPED_TRACE(empty ? "HOME empty" : "HOME unset");
        KeptEnvironment kept;
        empty ? qputenv("HOME", QByteArray()) : qunsetenv("HOME");
        qunsetenv("XDG_CONFIG_HOME");
        QString error;
        ASSERT_TRUE(ensureHomeIsSet(&error)) << error.toStdString();
        EXPECT_EQ(QDir::cleanPath(QDir::homePath()), own);
        // Where the settings and the autostart entry go.
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        EXPECT_EQ(config, QDir(own).filePath(QStringLiteral(".config")));
        EXPECT_NE(config, QStringLiteral("/.config"));
    }
}

TEST(HomeFolder, AHomeThatIsSetIsKept)
{
    KeptEnvironment kept;
    qputenv("HOME", "/tmp/someone else's home");
    QString error;
    EXPECT_TRUE(ensureHomeIsSet(&error));
    EXPECT_EQ(qgetenv("HOME"), QByteArray("/tmp/someone else's home"));
    EXPECT_TRUE(error.isEmpty());
}
