#include "platform/AppIdentity.h"

#include "platform/IconLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

    bool sameText(const QString& a, const QString& b)
    {
        return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
    }

    bool matchesEitherPart(const QString& value, const AppIdentityQuery& q)
    {
        return sameText(value, q.wmInstance) || sameText(value, q.wmClass);
    }

    QString basename(const QString& path)
    {
        const auto slash = path.lastIndexOf(u'/');
        return slash >= 0 ? path.mid(slash + 1) : path;
    }

    template <typename Pred> const DesktopEntry* firstApp(const DesktopEntryIndex& index, Pred pred)
    {
        for (const DesktopEntry& e : index.entries())
            if (e.isApplication() && pred(e))
                return &e;
        return nullptr;
    }

} // namespace

QString execProgramName(const QString& exec)
{
    const auto args = splitExec(exec);
    if (!args || args->isEmpty())
        return {};
    qsizetype i = 0;
    if (basename(args->at(0)) == QLatin1String("env")) {
        ++i;
        // Skip env's own options and VAR=value assignments; -u takes a name.
        while (i < args->size() && (args->at(i).startsWith(u'-') || args->at(i).contains(u'='))) {
            const bool takesName
                = args->at(i) == QLatin1String("-u") || args->at(i) == QLatin1String("--unset");
            i += takesName ? 2 : 1;
        }
    }
    return i < args->size() ? basename(args->at(i)) : QString();
}

std::optional<ResolvedIdentity> resolveAppIdentity(const AppIdentityQuery& q, const DesktopEntryIndex& index)
{
    if (q.wmInstance.isEmpty() && q.wmClass.isEmpty() && q.argv.isEmpty())
        return std::nullopt;
    auto found = [](const DesktopEntry* e, IdentityMatch how) -> std::optional<ResolvedIdentity> {
        if (!e)
            return std::nullopt;
        return ResolvedIdentity { *e, how };
    };

    // StartupWMClass is the entry's own statement of which windows are its
    // own, so it is trusted first.
    if (auto r = found(
            firstApp(index, [&](const DesktopEntry& e) { return matchesEitherPart(e.startupWMClass, q); }),
            IdentityMatch::StartupWMClass))
        return r;
    if (auto r
        = found(firstApp(index, [&](const DesktopEntry& e) { return matchesEitherPart(e.baseName(), q); }),
            IdentityMatch::DesktopFileName))
        return r;
    if (auto r = found(firstApp(index,
                           [&](const DesktopEntry& e) {
                               return matchesEitherPart(e.untranslatedName, q)
                                   || matchesEitherPart(e.name, q);
                           }),
            IdentityMatch::Name))
        return r;
    if (!q.argv.isEmpty()) {
        const QString program = basename(q.argv.first());
        if (auto r = found(firstApp(index,
                               [&](const DesktopEntry& e) {
                                   // Executables are case-sensitive file names.
                                   return !program.isEmpty() && execProgramName(e.exec) == program;
                               }),
                IdentityMatch::Executable))
            return r;
    }
    // A guess from "org.example.Foo" for class "foo": only when nothing else
    // would claim the same class, or two applications would be confused.
    const DesktopEntry* candidate = nullptr;
    int count = 0;
    for (const DesktopEntry& e : index.entries()) {
        if (!e.isApplication())
            continue;
        const QString base = e.baseName();
        const auto dot = base.lastIndexOf(u'.');
        if (dot < 0)
            continue;
        if (matchesEitherPart(base.mid(dot + 1), q)) {
            candidate = &e;
            ++count;
        }
    }
    if (count == 1)
        return found(candidate, IdentityMatch::ReverseDns);
    return std::nullopt;
}

ProcessIdentity resolveProcessIdentity(
    std::vector<WindowIdentityFacts> windows, const QStringList& argv, const DesktopEntryIndex& index)
{
    ProcessIdentity out;
    // Oldest first: the order does not follow the stacking, so the name does
    // not change as the user raises one window or another.
    std::stable_sort(windows.begin(), windows.end(),
        [](const WindowIdentityFacts& a, const WindowIdentityFacts& b) { return a.window < b.window; });
    const auto isMain = [](const WindowIdentityFacts& w) { return w.transientFor == 0 && !w.modal; };

    std::vector<std::optional<DesktopEntry>> own(windows.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        if (!isMain(windows[i]))
            continue;
        if (auto r = resolveAppIdentity({ windows[i].wmInstance, windows[i].wmClass, {} }, index))
            own[i] = r->entry;
        if (!out.entry && own[i])
            out.entry = own[i];
        if (out.fallbackName.isEmpty())
            out.fallbackName = !windows[i].wmClass.isEmpty() ? windows[i].wmClass : windows[i].wmInstance;
    }
    const bool hasMain = std::any_of(windows.begin(), windows.end(), isMain);
    if (!out.entry && hasMain && !argv.isEmpty()) {
        if (auto r = resolveAppIdentity({ {}, {}, argv }, index))
            out.entry = r->entry;
    }

    const auto indexOf = [&](quint32 id) -> std::optional<size_t> {
        for (size_t i = 0; i < windows.size(); ++i)
            if (windows[i].window == id)
                return i;
        return std::nullopt;
    };
    const auto mainEntry = [&](size_t i) -> std::optional<DesktopEntry> {
        if (own[i])
            return own[i];
        if (windows[i].leader != 0) {
            for (size_t j = 0; j < windows.size(); ++j)
                if (own[j] && windows[j].leader == windows[i].leader)
                    return own[j];
        }
        return out.entry;
    };
    out.windows.reserve(windows.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        // Up the chain of owners to a main window; an owner not among them
        // (the hidden leader, none for a modal window of no window) or a
        // cycle ends at the application.
        std::optional<size_t> at = i;
        for (size_t steps = 0; at && !isMain(windows[*at]) && steps <= windows.size(); ++steps)
            at = indexOf(windows[*at].transientFor);
        const bool reachedMain = at && isMain(windows[*at]);
        out.windows.push_back({ windows[i].window, reachedMain ? mainEntry(*at) : out.entry });
    }
    return out;
}

namespace {

    bool isInterpreter(const QString& program)
    {
        static const QStringList names { QStringLiteral("sh"), QStringLiteral("bash"), QStringLiteral("dash"),
            QStringLiteral("zsh"), QStringLiteral("perl"), QStringLiteral("ruby"), QStringLiteral("node"),
            QStringLiteral("nodejs"), QStringLiteral("java"), QStringLiteral("wine"), QStringLiteral("gjs"),
            QStringLiteral("php"), QStringLiteral("tclsh"), QStringLiteral("wish") };
        if (names.contains(program))
            return true;
        // Versioned names: python3, python3.11, lua5.4, perl5.36.
        for (const char* family : { "python", "lua", "perl", "ruby", "php" }) {
            const QLatin1String f(family);
            if (program.startsWith(f) && std::all_of(program.begin() + f.size(), program.end(), [](QChar c) {
                    return c.isDigit() || c == u'.';
                }))
                return true;
        }
        return false;
    }

    // An option whose value was handed to one start only: a pipe or a file
    // descriptor open in the process that started it.
    bool isOneTimeOption(const QString& arg)
    {
        if (!arg.startsWith(u'-'))
            return false;
        const auto eq = arg.indexOf(u'=');
        if (eq < 0)
            return false;
        const QString name = arg.left(eq).toLower();
        const QString value = arg.mid(eq + 1);
        bool number = false;
        value.toInt(&number);
        return number && (name.endsWith(QLatin1String("pipe")) || name.endsWith(QLatin1String("fd")));
    }

    bool isUrl(const QString& arg)
    {
        // "scheme:" with a scheme of letters, digits, + - . (RFC 3986), as
        // file:///x, https://x, mailto:x; not C:\ or a time like 10:30.
        const auto colon = arg.indexOf(u':');
        if (colon < 2 || !arg.at(0).isLetter())
            return false;
        for (qsizetype i = 1; i < colon; ++i) {
            const QChar c = arg.at(i);
            if (!(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
                return false;
        }
        return arg.mid(colon + 1).startsWith(QLatin1String("//")) || arg.startsWith(QLatin1String("file:"))
            || arg.startsWith(QLatin1String("mailto:"));
    }

} // namespace

QStringList relaunchCommand(
    const QStringList& argv, const std::function<PathKind(const QString& path)>& pathKind)
{
    if (argv.isEmpty())
        return {};
    const auto kindOf = [&](const QString& path) { return pathKind ? pathKind(path) : PathKind::none; };
    QStringList out { argv.first() };
    bool wantsScript = isInterpreter(basename(argv.first()));
    bool optionsEnded = false;
    bool bareOptionLast = false; // the argument before was an option kept without "=value"
    for (qsizetype i = 1; i < argv.size(); ++i) {
        const QString& arg = argv.at(i);
        const bool afterBareOption = std::exchange(bareOptionLast, false);
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
            out << arg;
            continue;
        }
        const bool option = !optionsEnded && arg.startsWith(u'-') && arg.size() > 1;
        if (option) {
            if (!isOneTimeOption(arg)) {
                out << arg;
                bareOptionLast = !arg.contains(u'=');
            }
            continue;
        }
        if (wantsScript) {
            // What the interpreter runs is the program itself.
            wantsScript = false;
            out << arg;
            continue;
        }
        const bool url = isUrl(arg);
        const PathKind kind = url ? PathKind::none : kindOf(arg);
        const bool document
            = url || (arg.startsWith(u'/') ? kind != PathKind::executable : kind == PathKind::document);
        if (!document) {
            out << arg;
            continue;
        }
        // An option right before a document may be the one that takes it
        // ("-file letter.txt"): left alone it would take what follows, or
        // nothing, and the program would not start.
        if (afterBareOption)
            out.removeLast();
    }
    if (out.size() > 1 && out.last() == QLatin1String("--"))
        out.removeLast();
    return out;
}

PathKind pathKindOnDisk(const QString& path, const QString& workingDir)
{
    if (path.isEmpty())
        return PathKind::none;
    QString full = path;
    if (!QDir::isAbsolutePath(path)) {
        if (workingDir.isEmpty())
            return PathKind::none;
        full = QDir(workingDir).filePath(path);
    }
    const QFileInfo info(full);
    if (!info.exists())
        return PathKind::none;
    return info.isFile() && info.isExecutable() ? PathKind::executable : PathKind::document;
}

QStringList processCommandLine(qint64 pid)
{
    if (pid <= 0)
        return {};
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = f.readAll();
    if (data.endsWith('\0'))
        data.chop(1);
    if (data.isEmpty())
        return {};
    QStringList argv;
    for (const QByteArray& part : data.split('\0'))
        argv << QString::fromLocal8Bit(part);
    return argv;
}

QIcon entryIcon(const DesktopEntry& entry)
{
    return iconNamed(entry.icon);
}

QIcon iconNamed(const QString& icon)
{
    if (icon.isEmpty())
        return {};
    if (!QDir::isAbsolutePath(icon)) {
        const QIcon themed = QIcon::fromTheme(icon);
        if (!themed.isNull())
            return themed;
    }
    // Qt knows only the session's theme; plain X11 sessions often name none.
    if (const auto path = iconFilePath(icon, DesktopEntryIndex::xdgDataDirs(), { QIcon::themeName() }))
        return QIcon(*path);
    return {};
}

} // namespace platform
