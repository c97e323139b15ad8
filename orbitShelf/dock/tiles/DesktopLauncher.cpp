/*
 * Starts the first installed program from a fixed, ordered list of application launchers as a
 * detached process. If none is found, or the one found fails to start, it logs a warning, shows an
 * alert and returns false. The same list supplies the program names shown in the no-launcher
 * alert.
 */
#include "dock/tiles/DesktopLauncher.h"

#include "state/Alerts.h"
#include "dock/DockLog.h"
#include "platform/AppLauncher.h"

#include <QStandardPaths>

const std::vector<LauncherCommand>& knownLaunchers()
{
    // The order is the preference: findLauncher takes the first one found, so ulauncher-toggle is
    // tried before ulauncher.
    static const std::vector<LauncherCommand> launchers {
        { QStringLiteral("rofi"), { QStringLiteral("-show"), QStringLiteral("drun") } },
        { QStringLiteral("xfce4-appfinder"), {} },
        { QStringLiteral("albert"), { QStringLiteral("toggle") } },
        { QStringLiteral("ulauncher-toggle"), {} },
        { QStringLiteral("ulauncher"), {} },
        { QStringLiteral("krunner"), {} },
        { QStringLiteral("dmenu_run"), {} },
    };
    return launchers;
}

std::optional<LauncherCommand> findLauncher(const std::function<QString(const QString&)>& findExecutable)
{
    for (const LauncherCommand& launcher : knownLaunchers()) {
        const QString path = findExecutable(launcher.program);
        if (!path.isEmpty())
            return LauncherCommand { path, launcher.arguments };
    }
    return std::nullopt;
}

QString noLauncherMessage()
{
    return QStringLiteral("No application launcher found");
}

QString noLauncherDetail()
{
    QStringList names;
    for (const LauncherCommand& launcher : knownLaunchers())
        names << launcher.program;
    return QStringLiteral("The launcher button opens one of these programs when it is installed: %1.")
        .arg(names.join(QStringLiteral(", ")));
}

bool launchLaunchpad()
{
    const std::optional<LauncherCommand> launcher
        = findLauncher([](const QString& name) { return QStandardPaths::findExecutable(name); });
    if (!launcher) {
        qCWarning(lcDock) << "launcher button: no application launcher is installed";
        showAlert(noLauncherMessage(), noLauncherDetail());
        return false;
    }
    // Started as the pins are: with the session's environment, not this program's.
    if (!platform::startDetachedProcess({ launcher->program, launcher->arguments, QString() })) {
        qCWarning(lcDock) << "launcher button:" << launcher->program << "did not start";
        showAlert(QStringLiteral("The application launcher did not start"), launcher->program);
        return false;
    }
    return true;
}
