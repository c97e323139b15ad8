/*
 * Reads freedesktop key files and desktop entries, turns an entry's Exec line into an argument
 * list, and indexes entries across the XDG data directories. DesktopFile::parse keeps raw values
 * per group in file order, and the typed readers look them up through rawValue and unescape on the
 * way out. parseDesktopEntry maps the [Desktop Entry] group onto a DesktopEntry, and expandExec
 * runs splitExec and then fills in the field codes. scan walks each data dir's applications tree
 * in sorted order, where the first id wins, filling m_entries and the m_byId position map.
 * system() keeps one process-wide index under a mutex and rescans whenever a stamp of directory
 * modification times differs, while forgetSystem clears that stamp.
 */
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>

namespace platform {

namespace {
    // Used only for debug output: skipped files in scan() and the entry count after a rescan in
    // system().
    Q_LOGGING_CATEGORY(lcDesktop, "orbitshelf.platform")

    const QString kEntryGroup = QStringLiteral("Desktop Entry");

    // Desktop entry keys are [A-Za-z0-9-], but mimeapps.list uses the same format
    // with MIME types ("inode/directory", "image/svg+xml") as keys, so only what
    // would make the line ambiguous is refused.
    bool isValidKeyName(QStringView key)
    {
        // A line such as "=x" or "[de]=x" reaches here with an empty base key and is refused.
        if (key.isEmpty())
            return false;
        // The key is already trimmed, so only inner whitespace is left to catch; "image/svg+xml"
        // passes and "Na me" does not.
        for (QChar c : key) {
            if (c.isSpace() || c == u'[' || c == u']' || c == u'=')
                return false;
        }
        return true;
    }

    // Splits "lang_COUNTRY.ENCODING@MODIFIER" into its parts (encoding dropped).
    struct LocaleParts {
        QString lang, country, modifier;
    };

    // The '@' part is cut first because the modifier follows the encoding: "de_AT.UTF-8@euro"
    // gives modifier "euro", then "de_AT", then country "AT" and lang "de".
    LocaleParts splitLocale(const QString& locale)
    {
        LocaleParts p;
        QString rest = locale;
        if (const auto at = rest.indexOf(u'@'); at >= 0) {
            p.modifier = rest.mid(at + 1);
            rest.truncate(at);
        }
        if (const auto dot = rest.indexOf(u'.'); dot >= 0)
            rest.truncate(dot);
        if (const auto us = rest.indexOf(u'_'); us >= 0) {
            p.country = rest.mid(us + 1);
            rest.truncate(us);
        }
        p.lang = rest;
        return p;
    }

    // Most specific first: "de_AT@euro" yields de_AT@euro, de_AT, de@euro, de. C, POSIX or an
    // empty locale yield none, so localeString goes straight to the plain key.
    QStringList localeCandidates(const QString& locale)
    {
        const LocaleParts p = splitLocale(locale);
        if (p.lang.isEmpty() || p.lang == QLatin1String("C") || p.lang == QLatin1String("POSIX"))
            return {};
        QStringList out;
        if (!p.country.isEmpty() && !p.modifier.isEmpty())
            out << p.lang + u'_' + p.country + u'@' + p.modifier;
        if (!p.country.isEmpty())
            out << p.lang + u'_' + p.country;
        if (!p.modifier.isEmpty())
            out << p.lang + u'@' + p.modifier;
        out << p.lang;
        return out;
    }

} // namespace

// ---- key file -------------------------------------------------------------

DesktopFile DesktopFile::parse(const QByteArray& text)
{
    DesktopFile file;
    QString content = QString::fromUtf8(text);
    // Some editors write a byte-order mark; it would hide the first group header.
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    // Splits on '\n' only; the '\r' of CRLF files is chopped per line below. Warnings number lines
    // from 1 (n + 1).
    const QStringList lines = content.split(u'\n');
    Group* current = nullptr;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // '#' starts a comment only at the start of a line; after a value it is part of the value.
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            // "[]" (size 2) and an unclosed "[x" are refused. Clearing `current` makes the keys
            // that follow warn as outside a group instead of landing in the previous group.
            if (!trimmed.endsWith(u']') || trimmed.size() < 3) {
                file.m_warnings << QStringLiteral("line %1: malformed group header").arg(n + 1);
                current = nullptr;
                continue;
            }
            // The name is not trimmed inside the brackets: "[ A ]" is the group " A ".
            const QString name = trimmed.mid(1, trimmed.size() - 2);
            if (file.hasGroup(name)) {
                // A repeated group is invalid; its keys must not override the first.
                file.m_warnings
                    << QStringLiteral("line %1: group [%2] repeated, ignored").arg(n + 1).arg(name);
                // The repeated group's lines then each warn "entry outside a group".
                current = nullptr;
                continue;
            }
            file.m_groups.append(Group { name, {} });
            // The pointer is taken again right after each append because appending can move the
            // groups; between headers only this group's own entries grow.
            current = &file.m_groups.last();
            continue;
        }
        // Looked for in the untrimmed line and the first '=' splits, so a value may hold further
        // '='. A line with no '=' warns about that even outside a group.
        const auto eq = line.indexOf(u'=');
        if (eq < 0) {
            file.m_warnings << QStringLiteral("line %1: no '=' in entry").arg(n + 1);
            continue;
        }
        if (!current) {
            file.m_warnings << QStringLiteral("line %1: entry outside a group").arg(n + 1);
            continue;
        }
        const QString key = line.left(eq).trimmed();
        // Only the spaces around '=' are insignificant; trailing ones belong to the value.
        QString value = line.mid(eq + 1);
        // "Name =  Foo " keeps the value "Foo ", trailing space included.
        qsizetype lead = 0;
        while (lead < value.size() && (value[lead] == u' ' || value[lead] == u'\t'))
            ++lead;
        value.remove(0, lead);

        // For "Name[de]" only "Name" is checked against the key rules; the whole key must still
        // end in ']', so "Name[de" is refused.
        const auto bracket = key.indexOf(u'[');
        const QStringView baseKey = bracket >= 0 ? QStringView(key).left(bracket) : QStringView(key);
        if (!isValidKeyName(baseKey) || (bracket >= 0 && !key.endsWith(u']'))) {
            file.m_warnings << QStringLiteral("line %1: invalid key '%2'").arg(n + 1).arg(key);
            continue;
        }
        // Compared on the full key, so Name and Name[de] are different keys; the first occurrence
        // is the one kept.
        const bool repeated = std::any_of(current->entries.cbegin(), current->entries.cend(),
            [&](const auto& kv) { return kv.first == key; });
        if (repeated) {
            file.m_warnings << QStringLiteral("line %1: key '%2' repeated, ignored").arg(n + 1).arg(key);
            continue;
        }
        current->entries.append({ key, value });
    }
    return file;
}

bool DesktopFile::hasGroup(const QString& group) const
{
    return std::any_of(m_groups.cbegin(), m_groups.cend(), [&](const Group& g) { return g.name == group; });
}

std::optional<QString> DesktopFile::rawValue(const QString& group, const QString& key) const
{
    // parse never stores two groups of one name, so the first match is the only one and a missing
    // key ends the search there.
    for (const Group& g : m_groups) {
        if (g.name != group)
            continue;
        for (const auto& [k, v] : g.entries)
            if (k == key)
                return v;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> DesktopFile::string(const QString& group, const QString& key) const
{
    if (auto raw = rawValue(group, key))
        return unescapeDesktopValue(*raw);
    return std::nullopt;
}

std::optional<QString> DesktopFile::localeString(
    const QString& group, const QString& key, const QString& locale) const
{
    // A present but empty translation ("Name[de]=") is returned as the empty string; only an
    // absent one falls back to the next candidate.
    for (const QString& candidate : localeCandidates(locale))
        if (auto raw = rawValue(group, key + u'[' + candidate + u']'))
            return unescapeDesktopValue(*raw);
    return string(group, key);
}

std::optional<QStringList> DesktopFile::stringList(const QString& group, const QString& key) const
{
    // Given the raw value, not the unescaped one, so "\;" is still there for splitDesktopList to
    // read as a literal ';'.
    if (auto raw = rawValue(group, key))
        return splitDesktopList(*raw);
    return std::nullopt;
}

std::optional<bool> DesktopFile::boolean(const QString& group, const QString& key) const
{
    const auto raw = rawValue(group, key);
    if (!raw)
        return std::nullopt;
    // Matching is case-sensitive: "True" gives nothing, which parseDesktopEntry's value_or turns
    // into false.
    const QString v = raw->trimmed();
    // "1"/"0" are the old form of the booleans; still seen in the wild.
    if (v == QLatin1String("true") || v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("false") || v == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// ---- values ---------------------------------------------------------------

namespace {
    // Appends the unescaped form of `c` after a backslash; false when it is not a
    // string escape (the caller then keeps the backslash).
    bool appendEscape(QString& out, QChar c)
    {
        // ';' is not handled here; splitDesktopList treats "\;" itself before calling this.
        switch (c.unicode()) {
        case 's':
            out += u' ';
            return true;
        case 'n':
            out += u'\n';
            return true;
        case 't':
            out += u'\t';
            return true;
        case 'r':
            out += u'\r';
            return true;
        case '\\':
            out += u'\\';
            return true;
        default:
            return false;
        }
    }
} // namespace

QString unescapeDesktopValue(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // A lone trailing backslash is kept, and an unknown escape like "\x" keeps both
        // characters. Backslash-backslash-s gives backslash-s, because the pair is consumed before
        // the 's' is seen.
        if (raw[i] == u'\\' && i + 1 < raw.size()) {
            if (appendEscape(out, raw[i + 1])) {
                ++i;
                continue;
            }
        }
        out += raw[i];
    }
    return out;
}

QStringList splitDesktopList(const QString& raw)
{
    QStringList items;
    QString item;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // An unknown escape keeps the backslash here and the next character is handled on the next
        // pass.
        if (c == u'\\' && i + 1 < raw.size()) {
            const QChar next = raw[i + 1];
            if (next == u';') {
                item += u';';
                ++i;
                continue;
            }
            if (appendEscape(item, next)) {
                ++i;
                continue;
            }
            item += c;
            continue;
        }
        // Inner empty items are kept: "a;;b" gives ["a", "", "b"]; "a\;b;c;" gives ["a;b", "c"].
        if (c == u';') {
            items << item;
            item.clear();
            continue;
        }
        item += c;
    }
    // Only a non-empty last item is added, so "a;" gives ["a"] and "" gives an empty list.
    if (!item.isEmpty())
        items << item;
    return items;
}

QString currentMessagesLocale()
{
    // The first non-empty variable wins; the "C" fallback makes localeCandidates offer no
    // translations.
    for (const char* var : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const QString v = qEnvironmentVariable(var);
        if (!v.isEmpty())
            return v;
    }
    return QStringLiteral("C");
}

// ---- entries --------------------------------------------------------------

QString DesktopEntry::baseName() const
{
    // 8 is the length of ".desktop". The test is case-sensitive, while isDesktopEntryName accepts
    // any case, so an id ending in ".DESKTOP" comes back whole.
    return id.endsWith(QLatin1String(".desktop")) ? id.chopped(8) : id;
}

std::optional<DesktopEntry> parseDesktopEntry(
    const QByteArray& text, const QString& id, const QString& path, const QString& locale, QString* error)
{
    // The parser's warnings are not passed on; only the two failures below set `error`.
    const DesktopFile file = DesktopFile::parse(text);
    if (!file.hasGroup(kEntryGroup)) {
        if (error)
            *error = QStringLiteral("no [Desktop Entry] group");
        return std::nullopt;
    }
    DesktopEntry e;
    e.id = id;
    e.path = path;
    // An empty Type value is treated the same as a missing one.
    e.type = file.string(kEntryGroup, QStringLiteral("Type")).value_or(QString());
    if (e.type.isEmpty()) {
        if (error)
            *error = QStringLiteral("no Type key");
        return std::nullopt;
    }
    // An entry without Name is still accepted, with empty names.
    e.untranslatedName = file.string(kEntryGroup, QStringLiteral("Name")).value_or(QString());
    e.name = file.localeString(kEntryGroup, QStringLiteral("Name"), locale).value_or(QString());
    e.genericName = file.localeString(kEntryGroup, QStringLiteral("GenericName"), locale).value_or(QString());
    e.comment = file.localeString(kEntryGroup, QStringLiteral("Comment"), locale).value_or(QString());
    e.icon = file.localeString(kEntryGroup, QStringLiteral("Icon"), locale).value_or(QString()).trimmed();
    e.exec = file.string(kEntryGroup, QStringLiteral("Exec")).value_or(QString());
    e.tryExec = file.string(kEntryGroup, QStringLiteral("TryExec")).value_or(QString()).trimmed();
    e.workingDirectory = file.string(kEntryGroup, QStringLiteral("Path")).value_or(QString());
    e.startupWMClass
        = file.string(kEntryGroup, QStringLiteral("StartupWMClass")).value_or(QString()).trimmed();
    e.mimeTypes = file.stringList(kEntryGroup, QStringLiteral("MimeType")).value_or(QStringList());
    e.categories = file.stringList(kEntryGroup, QStringLiteral("Categories")).value_or(QStringList());
    e.hidden = file.boolean(kEntryGroup, QStringLiteral("Hidden")).value_or(false);
    e.noDisplay = file.boolean(kEntryGroup, QStringLiteral("NoDisplay")).value_or(false);
    e.terminal = file.boolean(kEntryGroup, QStringLiteral("Terminal")).value_or(false);
    // "text/plain; ;" splits to "text/plain" and " "; trimming and removing empties leaves
    // ["text/plain"].
    for (QString& m : e.mimeTypes)
        m = m.trimmed();
    e.mimeTypes.removeAll(QString());
    return e;
}

std::optional<DesktopEntry> loadDesktopEntry(
    const QString& path, const QString& id, const QString& locale, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    // Desktop files are small; a huge one is not a desktop file.
    constexpr qint64 kMaxSize = 1 << 20;
    if (f.size() > kMaxSize) {
        if (error)
            *error = QStringLiteral("file too large");
        return std::nullopt;
    }
    return parseDesktopEntry(f.readAll(), id, path, locale, error);
}

// ---- Exec -----------------------------------------------------------------

std::optional<QStringList> splitExec(const QString& exec)
{
    // `inArg` marks an argument as started even when it is still empty, so `prog "a b" ""` gives
    // ["prog", "a b", ""]. Quotes join with adjacent text: `a"b c"d` is one argument "ab cd".
    // Outside quotes a backslash is an ordinary character.
    QStringList args;
    QString current;
    bool inArg = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            // Inside quotes any other backslash is kept as written, followed by its character.
            if (c == u'\\' && i + 1 < exec.size()) {
                const QChar next = exec[i + 1];
                if (next == u'"' || next == u'`' || next == u'$' || next == u'\\') {
                    current += next;
                    ++i;
                    continue;
                }
            }
            if (c == u'"') {
                quoted = false;
                continue;
            }
            current += c;
            continue;
        }
        if (c == u'"') {
            quoted = true;
            inArg = true;
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArg) {
                args << current;
                current.clear();
                inArg = false;
            }
            continue;
        }
        current += c;
        inArg = true;
    }
    if (quoted)
        return std::nullopt;
    if (inArg)
        args << current;
    return args;
}

namespace {
    QString localPath(const QUrl& url)
    {
        // Non-file URLs give an empty path, which the %f and %F cases below drop.
        return url.isLocalFile() ? url.toLocalFile() : QString();
    }

    // Expands codes embedded in a longer argument ("--file=%f"). Codes that would
    // expand to several arguments cannot live inside one and are dropped.
    QString expandEmbedded(const QString& arg, const DesktopEntry& entry, const QList<QUrl>& urls)
    {
        QString out;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            // A '%' as the argument's last character is kept as it is.
            if (arg[i] != u'%' || i + 1 >= arg.size()) {
                out += arg[i];
                continue;
            }
            const QChar code = arg[++i];
            switch (code.unicode()) {
            case '%':
                out += u'%';
                break;
            case 'f':
                if (!urls.isEmpty())
                    out += localPath(urls.first());
                break;
            case 'u':
                if (!urls.isEmpty())
                    out += urls.first().toString(QUrl::FullyEncoded);
                break;
            case 'c':
                out += entry.name;
                break;
            case 'k':
                out += entry.path;
                break;
            default:
                break; // %F %U %i inside an argument, deprecated and unknown codes
            }
        }
        return out;
    }
} // namespace

std::optional<QStringList> expandExec(const DesktopEntry& entry, const QList<QUrl>& urls, QString* error)
{
    // A whitespace-only Exec counts as no Exec.
    if (entry.exec.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 has no Exec").arg(entry.id);
        return std::nullopt;
    }
    const auto split = splitExec(entry.exec);
    if (!split) {
        if (error)
            *error = QStringLiteral("%1: unterminated quote in Exec").arg(entry.id);
        return std::nullopt;
    }
    QStringList argv;
    for (const QString& arg : *split) {
        // Codes here must be the whole argument; a quoted "%f" matches too, since splitExec
        // already removed the quotes.
        if (arg == QLatin1String("%f")) {
            // Only the first URL is looked at; when it is not a local file nothing is added, even
            // if a later URL is.
            if (!urls.isEmpty() && !localPath(urls.first()).isEmpty())
                argv << localPath(urls.first());
        } else if (arg == QLatin1String("%F")) {
            for (const QUrl& u : urls)
                if (!localPath(u).isEmpty())
                    argv << localPath(u);
        } else if (arg == QLatin1String("%u")) {
            if (!urls.isEmpty())
                argv << urls.first().toString(QUrl::FullyEncoded);
        } else if (arg == QLatin1String("%U")) {
            for (const QUrl& u : urls)
                argv << u.toString(QUrl::FullyEncoded);
        } else if (arg == QLatin1String("%i")) {
            // Adds two arguments, and nothing when the entry has no icon.
            if (!entry.icon.isEmpty())
                argv << QStringLiteral("--icon") << entry.icon;
        } else if (arg == QLatin1String("%c")) {
            // Added even when the name is empty, giving an empty argument.
            argv << entry.name;
        } else if (arg == QLatin1String("%k")) {
            if (!entry.path.isEmpty())
                argv << entry.path;
        } else if (arg.size() == 2 && arg[0] == u'%' && arg[1] != u'%') {
            // A deprecated or unknown code standing alone expands to nothing.
        } else {
            // A standalone "%%" gets here too and becomes "%".
            argv << expandEmbedded(arg, entry, urls);
        }
    }
    // For example Exec=%f with no URLs leaves argv empty, and `"" prog` starts with an empty
    // program name.
    if (argv.isEmpty() || argv.first().isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: Exec names no program").arg(entry.id);
        return std::nullopt;
    }
    return argv;
}

// ---- index ----------------------------------------------------------------

QString desktopFileId(const QString& applicationsDir, const QString& filePath)
{
    // Under "/usr/share/applications", ".../kde4/foo.desktop" gets the id "kde4-foo.desktop".
    QString rel = QDir(applicationsDir).relativeFilePath(filePath);
    return rel.replace(u'/', u'-');
}

bool isDesktopEntryName(const QString& name)
{
    // A hidden file is a temporary one, renamed into place when it is
    // done; the scan's iterator skips it too.
    return !name.startsWith(u'.') && name.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive);
}

bool executableExists(const QString& program)
{
    if (program.isEmpty())
        return false;
    // An absolute path must be a regular file that the current user may execute; any other name is
    // searched for in PATH.
    if (QDir::isAbsolutePath(program)) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QStringList DesktopEntryIndex::xdgDataDirs()
{
    QStringList dirs;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored in favour of ~/.local/share.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    dirs << home;
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share:/usr/share");
    // Relative entries and repeats of earlier ones (home included) are skipped; order is kept
    // because it is the precedence.
    for (const QString& d : system.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d) && !dirs.contains(d))
            dirs << d;
    return dirs;
}

DesktopEntryIndex DesktopEntryIndex::scan(
    const QStringList& dataDirs, const QString& locale, const ExecutableCheck& exists)
{
    const ExecutableCheck check = exists ? exists : ExecutableCheck(&executableExists);
    DesktopEntryIndex index;
    // Ids are shared across all data dirs and marked before loading, so a file that fails to parse
    // also shadows the same id in later dirs.
    QSet<QString> seen;
    for (const QString& dataDir : dataDirs) {
        const QString appsDir = QDir(dataDir).filePath(QStringLiteral("applications"));
        if (!QFileInfo(appsDir).isDir())
            continue;
        QStringList files;
        // The suffix is compared here rather than given as a name filter: a
        // filter is a regular expression, whose compiler would be loaded
        // and run at every launch for this alone.
        QDirIterator it(appsDir, QDir::Files | QDir::Readable,
            QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString file = it.next();
            if (isDesktopEntryName(it.fileName()))
                files << file;
        }
        // Sorting by full path fixes which of two files with one id wins: "a-b.desktop" sorts
        // before "a/b.desktop" because '-' comes before '/', so it is kept.
        files.sort();
        for (const QString& file : files) {
            const QString id = desktopFileId(appsDir, file);
            if (seen.contains(id))
                continue;
            seen.insert(id);
            QString error;
            auto entry = loadDesktopEntry(file, id, locale, &error);
            if (!entry) {
                qCDebug(lcDesktop) << "skipping desktop file" << file << ":" << error;
                continue;
            }
            if (entry->hidden)
                continue;
            if (!entry->tryExec.isEmpty() && !check(entry->tryExec))
                continue;
            // The position is stored before the append, so the current size is the new entry's
            // index.
            index.m_byId.insert(id, index.m_entries.size());
            index.m_entries.append(std::move(*entry));
        }
    }
    return index;
}

DesktopEntryIndex DesktopEntryIndex::fromEntries(const QList<DesktopEntry>& entries)
{
    DesktopEntryIndex index;
    for (const DesktopEntry& e : entries) {
        // Hidden and TryExec are not looked at here; only repeated ids are dropped.
        if (index.m_byId.contains(e.id))
            continue;
        index.m_byId.insert(e.id, index.m_entries.size());
        index.m_entries.append(e);
    }
    return index;
}

namespace {
    // Nanoseconds: an install right after a scan must not look unchanged.
    QString modificationStamp(const QString& path)
    {
        // A missing path stamps "-", so an applications directory appearing or vanishing also
        // changes the stamp.
        struct stat st { };
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return QStringLiteral("-");
        return QStringLiteral("%1.%2").arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
    }

    struct SystemIndex {
        QMutex mutex;
        std::shared_ptr<const DesktopEntryIndex> cached;
        QString stamp;
    };
    SystemIndex& systemIndex()
    {
        // A function-local static is initialised once even with several threads calling; the mutex
        // guards `cached` and `stamp` after that.
        static SystemIndex index;
        return index;
    }
} // namespace

void DesktopEntryIndex::forgetSystem()
{
    SystemIndex& system = systemIndex();
    QMutexLocker lock(&system.mutex);
    // The computed stamp always holds at least the home applications path, so it never equals the
    // empty string and the next system() rescans.
    system.stamp.clear();
}

std::shared_ptr<const DesktopEntryIndex> DesktopEntryIndex::system()
{
    // Installing a package adds files to applications/ (or one of its
    // subdirectories), which bumps that directory's modification time.
    const auto stamp = [] {
        QStringList parts;
        for (const QString& dataDir : xdgDataDirs()) {
            const QString apps = QDir(dataDir).filePath(QStringLiteral("applications"));
            parts << apps;
            QDirIterator it(apps, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            parts << modificationStamp(apps);
            while (it.hasNext())
                parts << modificationStamp(it.next());
        }
        return parts.join(u'|');
    };
    SystemIndex& system = systemIndex();
    // The directory walk runs before the lock is taken; the rescan itself runs under it, so a
    // second caller waits and then finds the stamp already current.
    const QString now = stamp();
    QMutexLocker lock(&system.mutex);
    auto& cached = system.cached;
    if (!cached || now != system.stamp) {
        // Swapping in a new pointer leaves callers that hold the old index with their copy still
        // alive.
        cached = std::make_shared<const DesktopEntryIndex>(scan(xdgDataDirs()));
        system.stamp = now;
        qCDebug(lcDesktop) << "indexed" << cached->entries().size() << "desktop entries";
    }
    return cached;
}

const DesktopEntry* DesktopEntryIndex::find(const QString& id) const
{
    const auto it = m_byId.constFind(id);
    // The pointer stays valid as long as this index does, since a built index is not changed.
    return it == m_byId.cend() ? nullptr : &m_entries[*it];
}

} // namespace platform
