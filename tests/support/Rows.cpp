/*
 * Reads tables back for tests to compare. The rows come either from the SQLite file, through a
 * short-lived connection of its own, or, when the test runs against a server, through the server
 * helpers. fileRows does the file side for rows, measures and columns, and execute runs one
 * statement the same way. A failure to open or run ends the whole test process with qFatal rather
 * than failing one check.
 */
#include "support/Rows.h"

#include "store/Schema.h"
#include "store/ServerSchema.h"
#include "support/ServerConnection.h"
#include "support/TestStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace quiltest {
namespace {

// Every row the statement reads from the file, each as the columns keep(record, column) accepts.
template <class Keep>
QList<QStringList> fileRows(const QString& databasePath, const QString& statement, Keep keep) {
    // One fixed connection name, removed again before return, so each call opens a fresh
    // connection.
    const QString name = QStringLiteral("quiltest-rows");
    QList<QStringList> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(databasePath));
        QSqlQuery query(db);
        if (!query.exec(statement))
            qFatal("cannot run \"%s\"", qPrintable(statement));
        while (query.next()) {
            QStringList row;
            // Values become text through QVariant::toString, so a Null reads as "".
            for (int column = 0; column < query.record().count(); ++column)
                if (keep(query.record(), column))
                    row.append(query.value(column).toString());
            result.append(row);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

QList<QStringList> rows(const QString& databasePath, const QString& table) {
    if (onServer())
        return serverRows(table);
    // The key (the first column) and the columns the grids leave out are not compared.
    return fileRows(databasePath, QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table),
                    [&table](const QSqlRecord& record, int column) {
                        return column > 0 && store::shownInGrids(table, record.fieldName(column));
                    });
}

QList<QStringList> measures(const QString& databasePath) {
    if (onServer())
        return serverMeasures();
    return fileRows(databasePath,
                    QStringLiteral("SELECT Milliseconds, NetKeystrokes FROM tblRem ORDER BY ID"),
                    [](const QSqlRecord&, int) { return true; });
}

QList<QStringList> columns(const QString& databasePath, const QString& table,
                           const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names)
        quoted << store::quotedIdentifier(name);
    // The file and the server run this same statement, with names quoted by
    // store::quotedIdentifier and rows sorted by "ID".
    const QString statement =
        QStringLiteral("SELECT %1 FROM %2 ORDER BY \"ID\"")
            .arg(quoted.join(QStringLiteral(", ")), store::quotedIdentifier(table));
    if (!onServer())
        return fileRows(databasePath, statement, [](const QSqlRecord&, int) { return true; });
    // Rows the outbox still keeps would be absent from the server; a failed send only warns.
    if (!sendOutbox())
        qWarning("the outbox still keeps rows");
    QString error;
    ServerConnection connection(serverUri(&error));
    const QList<QStringList> found = connection.rows(statement);
    // The connection reports failure through error() rather than through its result, so error() is
    // checked before the rows are returned.
    if (!connection.error().isEmpty())
        qFatal("cannot read %s: %s", qPrintable(table), qPrintable(connection.error()));
    return found;
}

void execute(const QString& databasePath, const QString& statement) {
    if (onServer())
        return serverExecute(statement);
    const QString name = QStringLiteral("quiltest-execute");
    {
        // Same pattern as fileRows: db goes out of scope before the connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        if (!db.open() || !QSqlQuery(db).exec(statement))
            qFatal("cannot run \"%s\" on %s", qPrintable(statement), qPrintable(databasePath));
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace quiltest
