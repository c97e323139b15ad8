#include "state/UserDefaults.h"

#include "state/AppIdentity.h"
#include "state/Logging.h"
#include "state/PrivateFiles.h"
#include "state/SaveFailures.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

#include <atomic>
#include <memory>
#include <sys/stat.h>

namespace {

// The settings hold the unsaved note draft and the clipboard window's
// state: kept from other users as the data folder is, the folder 0700 and
// the file 0600. The file is made before QSettings first writes it, because
// QSettings keeps the mode of an existing file and would otherwise create
// it by the umask (0644 as a rule).
void keepSettingsFilePrivate(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivateFolder(folder) || !createPrivateFile(path)) {
        qCWarning(lcApp) << "the settings file" << path << "could not be made private";
        return;
    }
    // A file an older version wrote by the umask. A link is left alone: the
    // file it points to is not ours to change.
    const QByteArray native = QFile::encodeName(path);
    struct stat info { };
    if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 07777) != 0600
        && ::chmod(native.constData(), 0600) == 0)
        qCInfo(lcApp) << "the settings file" << path << "is now its user's only (0600)";
}

struct Store {
    QMutex lock;
    std::unique_ptr<QSettings> settings;
    QString overridePath;
    // Whether the last write reached the file. QSettings keeps its first
    // error for good: a write after a failed one is judged by a new object
    // on the same file, which takes over the changes still unwritten.
    bool lastWriteFailed = false;
    // Where the unreadable file of this run was kept, told to the user once.
    QString unreadableCopy;
    // What was read since the last write: the bar reads the same few
    // settings for every button on every change, and a lookup in QSettings
    // costs far more than one here. QSettings itself reads the file again
    // only when a write syncs it, which clears this too.
    QHash<QString, QVariant> reads;
    std::atomic<quint64> generation { 1 };

    // Under the lock: what was read no longer holds.
    void forgetReads()
    {
        reads.clear();
        generation.fetch_add(1);
    }

    // A new object on the settings file in use.
    std::unique_ptr<QSettings> open() const
    {
        if (overridePath.isEmpty())
            return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                QString::fromLatin1(kOrganisationName), QString::fromLatin1(kApplicationName));
        return std::make_unique<QSettings>(overridePath, QSettings::NativeFormat);
    }

    QSettings& get()
    {
        if (!settings) {
            settings = open();
            // Only the user's own file: a test's file may lie in a folder
            // others share.
            if (overridePath.isEmpty())
                keepSettingsFilePrivate(settings->fileName());
            // A damaged file still gives whatever keys it can; every other
            // setting reads its default. The next write rewrites the file
            // without the lines it could not parse, so keep a copy first.
            // QSettings calls only some damage a format error: a file of
            // garbage reads as an empty one without complaint.
            if (settings->status() == QSettings::FormatError
                || UserDefaults::hasUnreadableLines(settings->fileName())) {
                const QString stem = settings->fileName() + QStringLiteral(".damaged-")
                    + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
                // An older copy of the same second is never overwritten.
                QString copy = stem;
                for (int n = 2; QFile::exists(copy); ++n)
                    copy = stem + QLatin1Char('-') + QString::number(n);
                if (QFile::copy(settings->fileName(), copy)) {
                    unreadableCopy = copy;
                    qCWarning(lcApp).noquote()
                        << "the settings file" << settings->fileName()
                        << "could not be read; unreadable settings use their defaults; it was kept as"
                        << copy;
                } else {
                    qCWarning(lcApp).noquote()
                        << "the settings file" << settings->fileName()
                        << "could not be read, and no copy of it could be made in" << copy;
                }
            }
        }
        return *settings;
    }
};

Store& store()
{
    static Store s;
    return s;
}

} // namespace

namespace UserDefaults {

QVariant value(const QString& key)
{
    Store& s = store();
    QMutexLocker locker(&s.lock);
    const auto cached = s.reads.constFind(key);
    if (cached != s.reads.constEnd())
        return *cached;
    const QVariant read = s.get().value(key);
    s.reads.insert(key, read);
    return read;
}

namespace {

    // Under the lock: flushes and tells whether the file now holds every change;
    // the cause when it does not.
    std::optional<SaveCause> flush(Store& s)
    {
        if (s.lastWriteFailed) {
            // Made before the old one goes, so that the file's unwritten
            // changes, which objects on one file share, are not dropped.
            s.settings = s.open();
        }
        s.get().sync();
        const bool failed = s.get().status() == QSettings::AccessError;
        if (failed && !s.lastWriteFailed)
            qCWarning(lcApp) << "cannot write the settings file" << s.get().fileName()
                             << "; changes last until orbitShelf quits";
        else if (!failed && s.lastWriteFailed)
            qCInfo(lcApp) << "the settings file" << s.get().fileName() << "is written again";
        s.lastWriteFailed = failed;
        if (!failed)
            return std::nullopt;
        // QSettings says only that it could not write: what the folder shows
        // tells the user why.
        return refinedByFolder(SaveCause::Other, QFileInfo(s.get().fileName()).absolutePath());
    }

    // `change` made under the lock and flushed; the outcome told to
    // SaveFailures outside it, as whoever hears of it may read the settings.
    // Whether the file now holds everything.
    template <typename Change> bool write(Change change)
    {
        std::optional<SaveCause> failure;
        {
            Store& s = store();
            QMutexLocker locker(&s.lock);
            change(s);
            failure = flush(s);
        }
        if (failure)
            SaveFailures::shared().failed(SaveKind::Settings, *failure);
        else
            SaveFailures::shared().succeeded(SaveKind::Settings);
        return !failure;
    }

} // namespace

void setValue(const QString& key, const QVariant& value)
{
    write([&](Store& s) {
        s.forgetReads();
        s.get().setValue(key, value);
    });
}

void remove(const QString& key)
{
    write([&](Store& s) {
        s.forgetReads();
        s.get().remove(key);
    });
}

bool sync()
{
    return write([](Store&) {});
}

namespace {

    // How long an update waits for another program's to end: one is a read
    // and a write of a small file, so a lock held longer belongs to a program
    // that hangs, and the change is better written than lost.
    constexpr int kTurnWaitMs = 5000;

    // Every value the object holds, as it holds them now.
    QHash<QString, QVariant> everyValue(QSettings& settings)
    {
        QHash<QString, QVariant> all;
        for (const QString& key : settings.allKeys())
            all.insert(key, settings.value(key));
        return all;
    }

} // namespace

bool update(const QString& key, const std::function<std::optional<QVariant>(const QVariant& stored)>& change)
{
    // Not QSettings' own lock file ("<file>.lock"): QSettings takes that one
    // inside every sync, and a second lock on it from this process would wait
    // for itself.
    QLockFile turn(fileName() + QStringLiteral(".update-lock"));
    if (!turn.tryLock(kTurnWaitMs))
        qCWarning(lcApp) << "another program keeps the settings file" << fileName() << "locked ("
                         << turn.error() << "); the change of" << key << "is written without waiting";
    QVariant stored;
    {
        Store& s = store();
        QMutexLocker locker(&s.lock);
        // QSettings reads the file again when it changed since it last did.
        s.get().sync();
        s.forgetReads();
        stored = s.get().value(key);
    }
    const std::optional<QVariant> next = change(stored);
    if (!next || *next == stored)
        return sync();
    return write([&](Store& s) {
        s.forgetReads();
        s.get().setValue(key, *next);
    });
}

bool takeOutsideChanges()
{
    Store& s = store();
    QMutexLocker locker(&s.lock);
    // A change is told by what the file holds, not by its time or size: the
    // program's own writes change those too.
    const QHash<QString, QVariant> before = everyValue(s.get());
    s.get().sync();
    if (everyValue(s.get()) == before)
        return false;
    s.forgetReads();
    return true;
}

quint64 generation()
{
    return store().generation.load();
}

QString fileName()
{
    Store& s = store();
    QMutexLocker locker(&s.lock);
    return s.get().fileName();
}

std::optional<QString> keptCopyOfUnreadableFile()
{
    Store& s = store();
    QMutexLocker locker(&s.lock);
    s.get();
    if (s.unreadableCopy.isEmpty())
        return std::nullopt;
    return s.unreadableCopy;
}

bool hasUnreadableLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // A settings file is text: a NUL byte or bytes that are no UTF-8 are
    // not ours, and rewriting them would change them.
    if (bytes.contains('\0') || !QUtf8StringView(bytes).isValidUtf8())
        return true;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']'))
            continue;
        if (line.contains('='))
            continue;
        // A line the reader skips and the next write drops.
        return true;
    }
    return false;
}

void useFile(const QString& path)
{
    Store& s = store();
    QMutexLocker locker(&s.lock);
    if (s.settings)
        s.settings->sync();
    s.forgetReads();
    s.settings.reset();
    s.overridePath = path;
    s.unreadableCopy.clear();
    s.lastWriteFailed = false;
}

bool readBool(const QString& key, bool fallback)
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // The native format keeps every value as text; our own writes give
    // "true" or "false", and anything else is a hand edit we do not guess at.
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return fallback;
}

qint64 readInt64(const QString& key, qint64 fallback)
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return fallback;
}

int readInt(const QString& key, int fallback)
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toInt();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (ok)
            return n;
    }
    return fallback;
}

double readReal(const QString& key, double fallback)
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok && qIsFinite(d))
            return d;
    }
    return fallback;
}

QString readText(const QString& key, const QString& fallback)
{
    return textOf(value(key), fallback);
}

QString textOf(const QVariant& v, const QString& fallback)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    // A list (an unquoted comma in a hand-edited file) or any serialised
    // object is not a text.
    return fallback;
}

} // namespace UserDefaults
