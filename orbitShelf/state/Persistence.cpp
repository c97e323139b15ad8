/*
 * Keeps the application's records in one SQLite file through Qt SQL. storeModel() describes the
 * tables. open() checks or creates them and migrates the schema, and the controller it returns
 * then reads with fetch() and writes with save(). Writes are staged: insert, update and remove
 * validate and queue a Change, and save() runs the whole queue as one transaction, reports each
 * affected SaveKind to SaveFailures, and emits entityChanged per touched entity. toStored and
 * fromStored fix the column forms in both directions. One controller can be held process-wide in a
 * static slot through openShared and closeShared.
 */
#include "state/Persistence.h"

#include "state/AppIdentity.h"
#include "state/Logging.h"
#include "state/PasteboardRecord.h"
#include "state/PrivateFiles.h"
#include "state/SaveFailures.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>

#include <set>
#include <utility>

namespace {

// Bump with a migration step in open() when the schema changes.
constexpr int kSchemaVersion = 2;
// Every table gets this integer primary key, SQLite's rowid alias. It becomes Record::objectId,
// breaks ties in fetch ordering, and selects the row for updates and deletes.
constexpr const char* kPrimaryKey = "_pk";

// Doubles any inner double quote and wraps the result, so a"b becomes "a""b". Every table and
// column name placed in generated SQL passes through here.
QString quoted(const QString& identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Used only when creating tables. Flag columns are NOT NULL DEFAULT 0, so a row inserted without a
// flag reads 0. The return after the switch covers enum values outside the listed cases.
QString sqlType(AttributeType type)
{
    switch (type) {
    case AttributeType::Text:
    case AttributeType::Uuid:
        return QStringLiteral("TEXT");
    case AttributeType::Bytes:
        return QStringLiteral("BLOB");
    case AttributeType::Date:
        return QStringLiteral("REAL");
    case AttributeType::Flag:
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    }
    return QStringLiteral("TEXT");
}

// Exact-name linear search. nullptr means the entity has no such attribute, which fetch and
// validate turn into a refusal.
const AttributeDefinition* findAttribute(const EntityDefinition& def, const QString& name)
{
    for (const auto& a : def.attributes)
        if (name == QLatin1String(a.name))
            return &a;
    return nullptr;
}

// Takes the engine's message first, then the driver's, then the combined text, so logs and error
// strings carry the most specific wording available.
QString describe(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

// What the user is told a failed save lost.
std::optional<SaveKind> savedAs(Entity entity)
{
    // Note and Tag both report as Notes, and Pasteboard and its category both report as Copies.
    // Several entities in one save therefore collapse to one report.
    switch (entity) {
    case Entity::Favorite:
        return SaveKind::Favorites;
    case Entity::PinnedApps:
        return SaveKind::Pins;
    case Entity::Note:
    case Entity::Tag:
        return SaveKind::Notes;
    case Entity::Pasteboard:
    case Entity::PasteboardCategory:
        return SaveKind::Copies;
    case Entity::Plugins:
        return SaveKind::Tools;
    }
    return std::nullopt;
}

// Schema 2: the clipboard history's queries (a day newest first, the marked
// records newest first) read an index instead of the whole table, and a day
// category exists at most once. Names already stored twice keep their oldest
// record (the one the history was ordered by); nameless records stay.
const char* const kSchema2Statements[] = {
    R"(DELETE FROM "PasteboardCategory" WHERE "name" IS NOT NULL AND "_pk" NOT IN (
         SELECT "_pk" FROM (SELECT "_pk", ROW_NUMBER() OVER (PARTITION BY "name"
             ORDER BY "create" IS NULL, "create", "_pk") AS rank
           FROM "PasteboardCategory" WHERE "name" IS NOT NULL) WHERE rank = 1))",
    R"(CREATE INDEX IF NOT EXISTS "PasteboardByDay" ON "Pasteboard" ("category", "create"))",
    R"(CREATE INDEX IF NOT EXISTS "PasteboardByMark" ON "Pasteboard" ("isMark", "create"))",
    R"(CREATE UNIQUE INDEX IF NOT EXISTS "PasteboardCategoryByName" ON "PasteboardCategory" ("name"))",
};

// A plain pointer, never destroyed with the statics: a controller's
// destructor uses Qt SQL's connection registry, itself a static that may go
// first when something calls exit(). The store is closed explicitly
// (closeShared) while the application object still exists.
PersistenceController*& sharedSlot()
{
    // The one slot behind shared(), hasShared(), openShared() and closeShared(). All four read or
    // assign it through this reference.
    static PersistenceController* controller = nullptr;
    return controller;
}

} // namespace

// Built once on first call. The entity order here is the order in which open() creates and checks
// tables, and the order in which takeOutsideChanges emits entityChanged.
const std::vector<EntityDefinition>& storeModel()
{
    using T = AttributeType;
    namespace P = pasteboardField;
    namespace PC = pasteboardCategoryField;
    // Attribute order inside an entity is column order. create() lays out CREATE TABLE in it, and
    // fetch reads attribute i back from result column i + 1, after the key.
    static const std::vector<EntityDefinition> model = {
        { Entity::Favorite, "Favorite",
            { { "appBundleName", T::Text }, { "appIcon", T::Text }, { "appName", T::Text },
                { "bundleIdentifier", T::Text }, { "icon", T::Bytes } } },
        { Entity::PinnedApps, "PinnedApps",
            { { "appBundleName", T::Text }, { "appIcon", T::Text }, { "appName", T::Text },
                { "bundleIdentifier", T::Text }, { "icon", T::Bytes } } },
        { Entity::Note, "Note",
            { { "content", T::Text }, { "createAt", T::Date }, { "id", T::Text }, { "images", T::Text },
                { "tag", T::Text }, { "updateAt", T::Date }, { "uuid", T::Uuid } } },
        { Entity::Pasteboard, "Pasteboard",
            { { P::category.latin1(), T::Text }, { P::create.latin1(), T::Date },
                { P::fromAppImage.latin1(), T::Text }, { P::fromAppName.latin1(), T::Text },
                { P::image.latin1(), T::Text }, { P::isImage.latin1(), T::Flag },
                { P::isMark.latin1(), T::Flag }, { P::text.latin1(), T::Text },
                { P::uuid.latin1(), T::Text } } },
        { Entity::PasteboardCategory, "PasteboardCategory",
            { { PC::create.latin1(), T::Date }, { PC::name.latin1(), T::Text } } },
        { Entity::Plugins, "Plugins", { { "installed", T::Flag }, { "name", T::Text } } },
        { Entity::Tag, "Tag", { { "text", T::Text } } },
    };
    return model;
}

// Linear search over storeModel(). Every Entity value must have an entry there, since the end of
// the loop is marked unreachable.
const EntityDefinition& entityDefinition(Entity entity)
{
    for (const auto& def : storeModel())
        if (def.entity == entity)
            return def;
    Q_UNREACHABLE();
}

// An absent key and a stored NULL both give nullopt. Any other value goes through toString, so a
// flag read this way would give "true" or "false".
std::optional<QString> Record::text(const QString& attribute) const
{
    const QVariant v = values.value(attribute);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

// Only open() constructs a controller. The constructor just records the connection name; open()
// registers and opens the Qt connection under that name afterwards.
PersistenceController::PersistenceController(const QString& connection, const QString& path)
    : m_connection(connection)
    , m_path(path)
{
}

// The inner block destroys the local QSqlDatabase handle before removeDatabase runs. Qt expects no
// handle to the connection to be alive when it is removed.
PersistenceController::~PersistenceController()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// The store is the file Favorite.sqlite inside the folder applicationSupportFolder() returns.
QString PersistenceController::defaultStorePath()
{
    return QDir(applicationSupportFolder()).filePath(QStringLiteral("Favorite.sqlite"));
}

std::unique_ptr<PersistenceController> PersistenceController::open(const QString& path, QString* error)
{
    // Each call takes the next number, giving orbitshelf-store-0, orbitshelf-store-1 and so on.
    // Two controllers in one process therefore never share a Qt connection.
    static QAtomicInteger<int> counter;
    const QString connection = QStringLiteral("orbitshelf-store-%1").arg(counter.fetchAndAddRelaxed(1));
    // Every failure ends here. It sets *error when a pointer was given, drops the connection name
    // (even if it was never added), and returns nullptr.
    auto fail = [&](const QString& why) -> std::unique_ptr<PersistenceController> {
        if (error)
            *error = why;
        QSqlDatabase::removeDatabase(connection);
        return nullptr;
    };

    const QFileInfo info(path);
    if (!makePrivateFolder(info.absolutePath()))
        return fail(QStringLiteral("cannot create the folder %1").arg(info.absolutePath()));
    // A directory or other non-file at the path is refused before anything is created or opened.
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("%1 is not a file").arg(path));
    // SQLite gives its journal files the mode of the store: made 0600 here,
    // what the user copied stays theirs.
    if (!createPrivateFile(path))
        return fail(QStringLiteral("cannot create %1").arg(path));

    // Made before the connection is opened so that resetting it on a later failure runs the
    // destructor. The destructor closes and removes the named connection.
    std::unique_ptr<PersistenceController> controller(new PersistenceController(connection, path));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        // On failure the local handle is cleared and the controller destroyed before fail(). This
        // way no copy of the connection is alive when it is removed.
        if (!db.open()) {
            const QString why = describe(db.lastError());
            db = QSqlDatabase();
            controller.reset();
            return fail(why);
        }
        // Same teardown for every later failure: close, drop the local handle, destroy the
        // controller, then report through fail().
        auto cannot = [&](const QString& why) {
            db.close();
            db = QSqlDatabase();
            controller.reset();
            return fail(why);
        };

        // Read before anything writes: a file that is not a database, or is
        // damaged, fails here and is left exactly as it was.
        // The version and the tables in one read: another program of the
        // same user making the store at this moment (the bar on a second
        // display) is seen before or after, never half way.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN")))
            return cannot(describe(q.lastError()));
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
            const QString why = describe(q.lastError());
            db.rollback();
            return cannot(why);
        }
        // For a fresh file made by createPrivateFile this reads 0, and the table list below stays
        // empty.
        const int version = q.value(0).toInt();
        std::set<QString> tables;
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
            const QString why = describe(q.lastError());
            db.rollback();
            return cannot(why);
        }
        while (q.next())
            tables.insert(q.value(0).toString());
        // Releases the read statement so that none is still active when the read transaction ends.
        q.finish();
        db.rollback();

        // The cases: above kSchemaVersion is refused; 0 with tables is refused; 0 without tables
        // is created; 1 is migrated to 2; 2 passes straight on.
        if (version > kSchemaVersion)
            return cannot(QStringLiteral("the store was written by a newer version (schema %1, this program "
                                         "knows %2)")
                              .arg(version)
                              .arg(kSchemaVersion));
        // Version 0 with no tables is the new-file case. Any database that never set user_version
        // but already has tables belongs to something else and is left untouched.
        if (version == 0 && !tables.empty())
            return cannot(QStringLiteral("the file holds a database that is not ours"));

        // For schema 1 and 2, every modelled table and column must exist. Extra tables or columns
        // are accepted. Types are not compared, only names.
        if (version >= 1) {
            for (const auto& def : storeModel()) {
                const QString table = QString::fromLatin1(def.name);
                if (!tables.count(table))
                    return cannot(QStringLiteral("entity %1 is missing from the store").arg(table));
                const QSqlRecord columns = db.record(table);
                for (const auto& a : def.attributes)
                    if (columns.indexOf(QString::fromLatin1(a.name)) < 0)
                        return cannot(QStringLiteral("attribute %1.%2 is missing from the store")
                                          .arg(table, QString::fromLatin1(a.name)));
            }
        }

        // The switch to the write-ahead log takes the file for itself. While
        // another program of the same user makes the store, SQLite answers
        // "locked" at once rather than wait (each would wait for the other),
        // so it is asked again until that program is done.
        QElapsedTimer switching;
        switching.start();
        // Retries only while the error is SQLite's busy code (5), every 10 ms, for about 5 seconds
        // in all. Any other error, or running out of time, fails the open.
        while (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
            constexpr int kSqliteBusy = 5;
            if (q.lastError().nativeErrorCode() != QString::number(kSqliteBusy) || switching.hasExpired(5000))
                return cannot(describe(q.lastError()));
            QThread::msleep(10);
        }
        // With the write-ahead log, a commit that is not flushed to the disk
        // can be lost only with the machine (a power cut), never with the
        // program, and the file stays whole either way. A flush per commit
        // costs milliseconds, and the notes save on every keystroke and the
        // clipboard on every copy.
        if (!q.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
            return cannot(describe(q.lastError()));

        // Each step runs in one transaction with the version it reaches, so
        // a step that fails leaves the file as it was.
        auto migrate = [&](auto&& step, const QString& what) -> std::optional<QString> {
            // The write lock first, and the version read again under it: a
            // second program of the same user starting at the same moment
            // (the bar on another display) waits here, then finds the store
            // made, instead of making its tables twice.
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
                return describe(q.lastError());
            // Read again under the write lock. Another program may have moved the version since
            // the first read.
            if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
                const QString why = describe(q.lastError());
                db.rollback();
                return why;
            }
            const int now = q.value(0).toInt();
            q.finish();
            // For example, this program read 1 and another program finished the migration to 2
            // meanwhile: now is 2, so the step is skipped and treated as success. Any other value
            // fails the open.
            if (now != version) {
                db.rollback();
                if (now == kSchemaVersion) {
                    qCInfo(lcStore).noquote() << "another program brought the store to schema" << now << path;
                    return std::nullopt;
                }
                return QStringLiteral("the store changed to schema %1 while it was opened").arg(now);
            }
            // A step returns error text on failure and nothing on success.
            if (auto why = step()) {
                db.rollback();
                return why;
            }
            // Always writes kSchemaVersion, not a per-step target. A step must therefore bring the
            // schema all the way to the current version, which is why create() ends by running
            // schema2().
            if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)) || !db.commit()) {
                // After a successful exec the query's error is invalid, so a commit failure is
                // reported from the connection instead.
                const QString why = describe(q.lastError().isValid() ? q.lastError() : db.lastError());
                db.rollback();
                return why;
            }
            qCInfo(lcStore).noquote() << what << path;
            return std::nullopt;
        };
        // Statements run in array order. The duplicate-name DELETE must precede the unique index,
        // whose creation would fail while duplicates remain.
        auto schema2 = [&]() -> std::optional<QString> {
            for (const char* statement : kSchema2Statements)
                if (!q.exec(QString::fromLatin1(statement)))
                    return describe(q.lastError());
            return std::nullopt;
        };

        // Each table gets the key plus every attribute in model order; the Tag table, for example,
        // becomes ("_pk" INTEGER PRIMARY KEY, "text" TEXT). The schema-2 indexes follow in the
        // same transaction.
        if (version == 0) {
            auto create = [&]() -> std::optional<QString> {
                for (const auto& def : storeModel()) {
                    QStringList cols { quoted(QString::fromLatin1(kPrimaryKey))
                        + QStringLiteral(" INTEGER PRIMARY KEY") };
                    for (const auto& a : def.attributes)
                        cols << quoted(QString::fromLatin1(a.name)) + QLatin1Char(' ') + sqlType(a.type);
                    if (!q.exec(
                            QStringLiteral("CREATE TABLE %1 (%2)")
                                .arg(quoted(QString::fromLatin1(def.name)), cols.join(QStringLiteral(", ")))))
                        return describe(q.lastError());
                }
                return schema2();
            };
            if (const auto why = migrate(create, QStringLiteral("created the store")))
                return cannot(*why);
        } else if (version == 1) {
            // A version-1 store already has its tables and needs only the indexes and the name
            // cleanup. Version 2 needs nothing here.
            if (const auto why = migrate(schema2, QStringLiteral("brought the store to schema 2:")))
                return cannot(*why);
        }
    }
    // Where other programs' commits are counted from.
    controller->takeOutsideChanges();
    // The open connection stays registered under the controller's name; the controller's
    // destructor removes it.
    return controller;
}

// Precondition: openShared() has succeeded and closeShared() has not run since.
PersistenceController& PersistenceController::shared()
{
    Q_ASSERT_X(sharedSlot(), "PersistenceController::shared", "the store is opened at launch");
    return *sharedSlot();
}

bool PersistenceController::hasShared()
{
    return static_cast<bool>(sharedSlot());
}

// A second call while the store is open returns nothing and does not reopen. On failure the slot
// stays empty and the error text is returned.
std::optional<QString> PersistenceController::openShared()
{
    if (sharedSlot())
        return std::nullopt;
    QString error;
    auto controller = open(defaultStorePath(), &error);
    if (!controller)
        return error;
    // Ownership moves into the raw slot, and closeShared() deletes it later.
    sharedSlot() = controller.release();
    // The SQL driver's globals go with the application object: the store
    // closes before them at the latest.
    if (QCoreApplication::instance())
        qAddPostRoutine(&PersistenceController::closeShared);
    // If the store is closed and opened again, the post routine is added again. The extra call
    // finds the slot empty and deletes nothing.
    return std::nullopt;
}

void PersistenceController::closeShared()
{
    // The slot is cleared before the delete, so hasShared() is already false while the destructor
    // runs. A second call deletes nullptr and does nothing.
    delete std::exchange(sharedSlot(), nullptr);
}

// Returns nullopt for a value of the wrong type, which validate turns into a refusal. A null
// QVariant means store NULL; otherwise the result is the stored form. Types are strict: Text wants
// a QString and Flag wants a bool, so an int 1 given for a flag is refused, not converted.
// Example: a date one and a half seconds after the epoch is stored as 1.5.
std::optional<QVariant> PersistenceController::toStored(AttributeType type, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return type == AttributeType::Flag ? QVariant(0) : QVariant();
    switch (type) {
    case AttributeType::Text:
        if (value.typeId() == QMetaType::QString)
            return value;
        return std::nullopt;
    case AttributeType::Bytes:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        return std::nullopt;
    case AttributeType::Date:
        if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
            return QVariant(double(value.toDateTime().toMSecsSinceEpoch()) / 1000.0);
        return std::nullopt;
    case AttributeType::Uuid: {
        // Accepts a QUuid, or any value whose string form parses as one. A string that does not
        // parse gives a null QUuid and is refused.
        const QUuid uuid = value.typeId() == QMetaType::QUuid ? value.toUuid() : QUuid(value.toString());
        if (uuid.isNull() && value.typeId() != QMetaType::QUuid)
            return std::nullopt;
        return QVariant(uuid.toString(QUuid::WithoutBraces));
    }
    case AttributeType::Flag:
        if (value.typeId() == QMetaType::Bool)
            return QVariant(value.toBool() ? 1 : 0);
        return std::nullopt;
    }
    return std::nullopt;
}

// The reverse of toStored. Flags are checked first, so a NULL or absent flag reads false. Dates
// are multiplied back and rounded, so 1.5 becomes 1500 ms since the epoch in UTC. Other NULLs give
// an invalid QVariant, which fetch leaves out of Record::values.
QVariant PersistenceController::fromStored(AttributeType type, const QVariant& value)
{
    if (type == AttributeType::Flag)
        return QVariant(value.toLongLong() != 0);
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case AttributeType::Text:
        return QVariant(value.toString());
    case AttributeType::Bytes:
        return QVariant(value.toByteArray());
    case AttributeType::Date:
        return QVariant(QDateTime::fromMSecsSinceEpoch(qRound64(value.toDouble() * 1000.0), Qt::UTC));
    case AttributeType::Uuid:
        return QVariant(QUuid(value.toString()));
    case AttributeType::Flag:
        break;
    }
    return value;
}

// Builds one SELECT of the key and every attribute, ANDs the equality conditions, orders by the
// requested sorts and then the key, and applies the limit. An unknown attribute or mismatched
// value returns nullopt before any query runs.
std::optional<std::vector<Record>> PersistenceController::fetch(const FetchRequest& request) const
{
    const EntityDefinition& def = entityDefinition(request.entity);
    QStringList columns { quoted(QString::fromLatin1(kPrimaryKey)) };
    for (const auto& a : def.attributes)
        columns << quoted(QString::fromLatin1(a.name));

    QStringList where;
    QVariantList binds;
    for (const auto& [name, value] : request.equal) {
        const AttributeDefinition* a = findAttribute(def, name);
        if (!a) {
            qCWarning(lcStore) << "fetch of" << def.name << "by unknown attribute" << name;
            return std::nullopt;
        }
        const auto stored = toStored(a->type, value);
        if (!stored) {
            qCWarning(lcStore) << "fetch of" << def.name << "compares" << name
                               << "with a value of another type";
            return std::nullopt;
        }
        // SQL's = NULL matches nothing, so a null comparison becomes IS NULL. Because flags store
        // 0 for null, comparing a flag with an invalid QVariant matches the rows that are false.
        if (stored->isNull()) {
            where << quoted(name) + QStringLiteral(" IS NULL");
        } else {
            where << quoted(name) + QStringLiteral(" = ?");
            // Binds are positional, so their order must follow the ? marks in the where list.
            binds << *stored;
        }
    }
    QStringList order;
    for (const auto& s : request.sort) {
        if (!findAttribute(def, s.attribute)) {
            qCWarning(lcStore) << "fetch of" << def.name << "sorted by unknown attribute" << s.attribute;
            return std::nullopt;
        }
        // Sort names are checked against the model before being quoted into SQL, so only real
        // columns reach ORDER BY.
        order << quoted(s.attribute) + (s.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    // Ties and unsorted fetches keep the order of insertion.
    order << quoted(QString::fromLatin1(kPrimaryKey)) + QStringLiteral(" ASC");

    QString sql = QStringLiteral("SELECT %1 FROM %2")
                      .arg(columns.join(QStringLiteral(", ")), quoted(QString::fromLatin1(def.name)));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    // A limit of 0 or less adds nothing; 20 appends " LIMIT 20".
    if (request.limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(request.limit);

    QSqlQuery q(QSqlDatabase::database(m_connection));
    // Rows are read once in order, so the driver need not keep earlier rows.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        qCWarning(lcStore) << "fetch of" << def.name << "failed:" << describe(q.lastError());
        return std::nullopt;
    }
    for (const auto& b : binds)
        q.addBindValue(b);
    if (!q.exec()) {
        qCWarning(lcStore) << "fetch of" << def.name << "failed:" << describe(q.lastError());
        return std::nullopt;
    }
    std::vector<Record> records;
    while (q.next()) {
        Record r;
        r.entity = request.entity;
        // Column 0 is the key; attribute i is column i + 1.
        r.objectId = q.value(0).toLongLong();
        for (size_t i = 0; i < def.attributes.size(); ++i) {
            const QVariant v = fromStored(def.attributes[i].type, q.value(int(i) + 1));
            // Non-flag NULL columns are omitted, so an unset attribute is simply absent from the
            // map.
            if (v.isValid())
                r.values.insert(QString::fromLatin1(def.attributes[i].name), v);
        }
        records.push_back(std::move(r));
    }
    return records;
}

// The first call only records a baseline and returns false, which is why open() calls it once. If
// the query fails, it returns false and keeps the previous baseline.
bool PersistenceController::takeOutsideChanges()
{
    // data_version changes with every commit of another connection to the
    // file and never with this connection's own.
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next())
        return false;
    const qint64 now = q.value(0).toLongLong();
    const bool changed = m_othersCommits && *m_othersCommits != now;
    m_othersCommits = now;
    if (!changed)
        return false;
    qCInfo(lcStore) << "the store was changed by another program; its lists are read again";
    // data_version does not say which tables changed, so every entity is announced.
    for (const EntityDefinition& def : storeModel())
        emit entityChanged(def.entity);
    return true;
}

// A failed fetch and an empty entity both come back as an empty list.
std::vector<Record> PersistenceController::fetchAll(Entity entity) const
{
    FetchRequest request;
    request.entity = entity;
    return fetch(request).value_or(std::vector<Record>());
}

// Each key must name an attribute, and each value must convert through toStored. The first
// offending key stops the check, and an empty map passes.
bool PersistenceController::validate(Entity entity, const QVariantMap& values) const
{
    const EntityDefinition& def = entityDefinition(entity);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const AttributeDefinition* a = findAttribute(def, it.key());
        if (!a) {
            qCWarning(lcStore) << def.name << "has no attribute" << it.key() << "- change refused";
            return false;
        }
        if (!toStored(a->type, it.value())) {
            qCWarning(lcStore) << def.name << "attribute" << it.key() << "given a value of type"
                               << it.value().typeName() << "- change refused";
            return false;
        }
    }
    return true;
}

// Nothing is written until save(). The object id is 0 because SQLite assigns the key when the row
// is inserted.
bool PersistenceController::insert(Entity entity, const QVariantMap& values)
{
    if (!validate(entity, values))
        return false;
    m_pending.push_back({ Change::Kind::Insert, entity, 0, values });
    return true;
}

// The record's object id chooses the row. The record itself is not changed; a fetch after save()
// shows the new values.
bool PersistenceController::update(const Record& record, const QVariantMap& values)
{
    if (!validate(record.entity, values))
        return false;
    m_pending.push_back({ Change::Kind::Update, record.entity, record.objectId, values });
    return true;
}

// Not validated. Deleting a row that no longer exists affects nothing and does not fail the save.
void PersistenceController::remove(const Record& record)
{
    m_pending.push_back({ Change::Kind::Delete, record.entity, record.objectId, {} });
}

void PersistenceController::rollback()
{
    // Only the staged queue is cleared; nothing already saved is touched.
    m_pending.clear();
}

bool PersistenceController::save()
{
    if (m_pending.empty())
        return true;
    std::vector<Change> changes;
    // Swapped out first, so the queue is empty whatever the outcome. Failed changes are dropped,
    // not retried on the next save.
    changes.swap(m_pending);
    // Gathered before writing, so both the failure and the success report cover every kind in the
    // batch.
    std::set<SaveKind> kinds;
    for (const Change& c : changes)
        if (const auto kind = savedAs(c.entity))
            kinds.insert(*kind);
    auto failed = [&](const QString& what, const QSqlError& error) {
        qCWarning(lcStore).noquote() << what << describe(error);
        // The SQLite native code and message are mapped to a cause, which is then refined using
        // the store's folder.
        const SaveCause cause
            = refinedByFolder(saveCauseFromStore(error.nativeErrorCode().toInt(), describe(error)),
                QFileInfo(m_path).absolutePath());
        for (SaveKind kind : kinds)
            SaveFailures::shared().failed(kind, cause);
        return false;
    };

    QSqlDatabase db = QSqlDatabase::database(m_connection);
    // If the transaction cannot begin, no statement has run.
    if (!db.transaction())
        return failed(QStringLiteral("save failed, changes dropped:"), db.lastError());
    // Only entities whose statement actually ran; skipped empty updates are not included.
    std::set<Entity> touched;
    for (const Change& c : changes) {
        const EntityDefinition& def = entityDefinition(c.entity);
        const QString table = quoted(QString::fromLatin1(def.name));
        QSqlQuery q(db);
        QVariantList binds;
        QString sql;
        switch (c.kind) {
        case Change::Kind::Insert: {
            QStringList cols, marks;
            for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) {
                cols << quoted(it.key());
                marks << QStringLiteral("?");
                // validate accepted every key and value when the change was staged, and the model
                // is fixed, so both the lookup and the conversion succeed here.
                binds << *toStored(findAttribute(def, it.key())->type, it.value());
            }
            // An empty map inserts a row of NULLs, with flags 0 and a fresh key.
            sql = cols.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            break;
        }
        case Change::Kind::Update: {
            // An empty update runs no statement and does not mark the entity touched.
            if (c.values.isEmpty())
                continue;
            QStringList sets;
            for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) {
                sets << quoted(it.key()) + QStringLiteral(" = ?");
                binds << *toStored(findAttribute(def, it.key())->type, it.value());
            }
            // The object id is bound last, matching the final ? in the WHERE clause.
            binds << c.objectId;
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(table, sets.join(QStringLiteral(", ")), quoted(QString::fromLatin1(kPrimaryKey)));
            break;
        }
        case Change::Kind::Delete:
            binds << c.objectId;
            sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                      .arg(table, quoted(QString::fromLatin1(kPrimaryKey)));
            break;
        }
        // exec runs only if prepare succeeded; binding to a failed statement has no effect.
        bool ok = q.prepare(sql);
        for (const auto& b : binds)
            q.addBindValue(b);
        ok = ok && q.exec();
        // The first failing statement rolls back every earlier change of this save.
        if (!ok) {
            const QSqlError error = q.lastError();
            db.rollback();
            return failed(QStringLiteral("save failed, changes rolled back:"), error);
        }
        touched.insert(c.entity);
    }
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        return failed(QStringLiteral("save failed at commit, changes rolled back:"), error);
    }
    for (SaveKind kind : kinds)
        SaveFailures::shared().succeeded(kind);
    // Emitted after the commit, so listeners that reload see the committed rows. Each entity is
    // announced once, however many of its changes the save held.
    for (Entity e : touched)
        emit entityChanged(e);
    return true;
}
