#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace orbitshelf::test {

// The first column of `statement`'s rows in the store at `path`, read as
// another program would while the bar runs: read-only, on a connection of
// its own that is gone before this returns. Empty when the store cannot be
// read.
inline QStringList peekStore(const QString& path, const QString& statement)
{
    const QString connection = QStringLiteral("store-peek");
    QStringList values;
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(statement))
                while (q.next())
                    values << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return values;
}

// The clipboard history's texts, oldest first.
inline QStringList storedClipboardTexts(const QString& path)
{
    return peekStore(path, QStringLiteral("SELECT text FROM Pasteboard ORDER BY \"create\""));
}

} // namespace orbitshelf::test
