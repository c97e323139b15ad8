/*
 * Builds the owner record kept beside a window's binding, turns it to and from its kept text, and
 * checks it against the window now holding that number. currentWindowOwner asks the window server
 * for the live owner; windowOwnerText and readWindowOwner give and read the kept text;
 * windowOwnerMatch compares what was kept with what is live.
 */
#include "state/WindowOwners.h"

#include "platform/Platform.h"

#include <QRegularExpression>

std::optional<WindowOwner> currentWindowOwner(quint32 number)
{
    if (!platform::hasCurrent())
        return std::nullopt;
    const auto window = platform::current().windowServer().window(number);
    if (!window)
        return std::nullopt;
    return WindowOwner { QString::number(number), window->pid,
        QStringLiteral("%1.%2").arg(window->instanceName, window->className) };
}

QString windowOwnerText(const WindowOwner& owner)
{
    // A pid of 0 or below is left out, so the text reads back as pid 0.
    if (owner.pid <= 0)
        return QStringLiteral("%1 %2").arg(owner.number, owner.application);
    return QStringLiteral("%1 %2 %3").arg(owner.number).arg(owner.pid).arg(owner.application);
}

WindowOwner readWindowOwner(const QString& text)
{
    // The second word of the older form always holds the dot between
    // WM_CLASS's parts, so it never reads as a process id.
    static const QRegularExpression withProcess(QStringLiteral("^(\\S*) ([1-9][0-9]*) (.*)$"));
    if (const QRegularExpressionMatch m = withProcess.match(text); m.hasMatch()) {
        bool ok = false;
        const qint32 pid = m.captured(2).toInt(&ok);
        // Digits beyond qint32 fail here and the text falls to the older form below.
        if (ok)
            return { m.captured(1), pid, m.captured(3) };
    }
    // "12 xterm.XTerm" gives number "12", pid 0, application "xterm.XTerm"; empty text gives an
    // empty number.
    return { text.section(QLatin1Char(' '), 0, 0), 0, text.section(QLatin1Char(' '), 1) };
}

WindowOwnerMatch windowOwnerMatch(
    const QString& number, const QString& kept, const std::optional<WindowOwner>& now)
{
    if (!now)
        return WindowOwnerMatch::Closed;
    const WindowOwner owner = readWindowOwner(kept);
    // An empty or foreign kept number ends up here and matches.
    if (owner.number != number)
        return WindowOwnerMatch::Matches;
    if (owner.application != now->application)
        return WindowOwnerMatch::OtherApplication;
    if (owner.pid != 0 && owner.pid != now->pid)
        return WindowOwnerMatch::OtherWindowOfItsApplication;
    return WindowOwnerMatch::Matches;
}
