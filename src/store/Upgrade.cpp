/*
 * Brings an older database file up to the current schema. upgradeFile refuses any file that
 * start-up would refuse. It then reads the header before adoptOlderFile changes anything, so the
 * lines it returns describe the file as it was. addMissing opens the file read-write on a
 * connection of its own. addIn takes the write lock, collects what is missing (later columns, the
 * audit trail, the test tables, the seal table) into one Lacking, and runs those statements and
 * the COMMIT in the same transaction. On any failure addMissing rolls back, so nothing is added.
 */
#include "store/Upgrade.h"

#include "store/Audit.h"
#include "store/FileHeader.h"
#include "store/Schema.h"
#include "store/SealTable.h"
#include "store/Sqlite.h"
#include "store/StartupCheck.h"
#include "store/TestTables.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace store {
namespace {

// Runs raw SQL with nothing bound, and gives SQLite's error text as the refusal.
Expected<void> run(QSqlQuery& query, const QString& sql) {
    if (query.exec(sql))
        return {};
    return refused(sqlite::errorText(query.lastError()));
}

// What a file lacks: what is added, and the statements that add it.
struct Lacking {
    QStringList done;
    // This does not run parallel to done: one line in done can bring several statements, since a
    // test table is made by its table statement and its index statement together.
    QStringList statements;
};

// The later columns the file lacks.
Expected<void> missingColumns(QSqlQuery& query, Lacking* lacking) {
    // Only tables that have later columns are checked. The names on both sides are lower-cased
    // before they are compared, so a column stored as "remark" counts as present for "Remark".
    // Each absent column is added as TEXT.
    for (const TableSchema& table : schema()) {
        if (table.laterColumns.isEmpty())
            continue;
        if (!query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)")))
            return refused(sqlite::errorText(query.lastError()));
        query.addBindValue(table.name);
        if (!query.exec())
            return refused(sqlite::errorText(query.lastError()));
        QStringList present;
        while (query.next())
            present << query.value(0).toString().toLower();
        for (const QString& column : table.laterColumns) {
            if (present.contains(column.toLower()))
                continue;
            lacking->done << QStringLiteral("added the column %1.%2").arg(table.name, column);
            lacking->statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT")
                                       .arg(sqlite::quoted(table.name), sqlite::quoted(column));
        }
    }
    return {};
}

// The audit trail, when the file was made before it.
Expected<void> missingTrail(QSqlQuery& query, Lacking* lacking) {
    // The table is looked for case-insensitively, so a trail whose name differs only in case
    // counts as standing.
    if (!query.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_schema WHERE type = "
                                      "'table' AND name = ? COLLATE NOCASE)")))
        return refused(sqlite::errorText(query.lastError()));
    query.addBindValue(kAuditTable);
    // A query that gives no row is refused just as a failed query is.
    if (!query.exec() || !query.next())
        return refused(sqlite::errorText(query.lastError()));
    if (!query.value(0).toBool()) {
        lacking->done << QStringLiteral("added the table %1 (the audit trail)").arg(kAuditTable);
        lacking->statements << createTableSql(auditTable(), Engine::File);
    }
    // Ends the active SELECT before the same query goes on to run the later statements in addIn.
    query.finish();
    return {};
}

// The tables of the examiner's tests, when the file was made before them.
Expected<void> missingTests(const QSqlDatabase& db, Lacking* lacking) {
    // Unlike tablesStand, this adds every missing table, tblPractice included.
    const Expected<QStringList> missing = missingTestTables(db, Engine::File);
    if (!missing)
        return core::Unexpected(missing.error());
    for (const QString& table : *missing) {
        lacking->done
            << QStringLiteral("added the table %1 (%2)").arg(table, testTablePurpose(table));
        lacking->statements << testTableSql(table, Engine::File);
    }
    return {};
}

// The certificates' secret, when the file was made before it.
Expected<void> missingSeal(const QSqlDatabase& db, Lacking* lacking) {
    const Expected<bool> stands = sealTableStands(db, Engine::File);
    if (!stands)
        return core::Unexpected(stands.error());
    if (!*stands) {
        lacking->done
            << QStringLiteral("added the table %1 (the certificates' secret)").arg(kSealTable);
        lacking->statements << sealTableSql(Engine::File);
    }
    return {};
}

// Everything the file lacks, added in one transaction (written at once, or not at all: a
// program storing meanwhile waits for it); what was added.
Expected<QStringList> addIn(const QSqlDatabase& db, QSqlQuery& query) {
    Lacking lacking;
    // BEGIN IMMEDIATE takes the write lock before any check. What is found missing therefore
    // cannot change before the commit, and another writer waits on the busy timeout.
    for (const QString& step :
         {QStringLiteral("PRAGMA synchronous=FULL"), QStringLiteral("BEGIN IMMEDIATE")})
        if (const Expected<void> done = run(query, step); !done)
            return core::Unexpected(done.error());
    if (const Expected<void> columns = missingColumns(query, &lacking); !columns)
        return core::Unexpected(columns.error());
    if (const Expected<void> trail = missingTrail(query, &lacking); !trail)
        return core::Unexpected(trail.error());
    if (const Expected<void> tests = missingTests(db, &lacking); !tests)
        return core::Unexpected(tests.error());
    if (const Expected<void> seal = missingSeal(db, &lacking); !seal)
        return core::Unexpected(seal.error());
    // COMMIT is appended as the last statement. A failure before it returns with the transaction
    // still open, for addMissing to roll back. A file that lacks nothing runs only the COMMIT and
    // gives an empty list.
    for (const QString& statement : lacking.statements << QStringLiteral("COMMIT"))
        if (const Expected<void> done = run(query, statement); !done)
            return core::Unexpected(done.error());
    return lacking.done;
}

Expected<QStringList> addMissing(const QString& path) {
    const QString name = sqlite::uniqueConnectionName(QStringLiteral("upgrade"));
    Expected<QStringList> added;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Opening with a URI in mode=rw opens the file read-write but never creates it, so a path
        // with no file is refused. The busy timeout is 5000 ms.
        db.setDatabaseName(
            QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
            QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            added = refused(sqlite::errorText(db.lastError()));
        } else {
            QSqlQuery query(db);
            added = addIn(db, query);
            if (!added)
                query.exec(QStringLiteral("ROLLBACK"));
        }
        db.close();
    }
    // Runs only after db has left the inner block, so no QSqlDatabase still uses the connection
    // when it is removed.
    QSqlDatabase::removeDatabase(name);
    return added;
}

} // namespace

Expected<QStringList> upgradeFile(const QString& path) {
    const QStringList faults = startupFaults(path);
    if (!faults.isEmpty())
        return refused(faults.join(QLatin1Char('\n')));
    const Expected<FileHeader> before = readFileHeader(path);
    if (!before)
        return core::Unexpected(before.error());
    if (const Expected<void> adopted = adoptOlderFile(path); !adopted)
        return core::Unexpected(adopted.error());
    QStringList done;
    // The header lines come first in the result, followed by the lines from addMissing.
    if (before->applicationId == 0)
        done << QStringLiteral("gave the file its ids");
    if (before->writeAheadLog)
        done << QStringLiteral("switched the file from the write-ahead log to the rollback "
                               "journal");
    const Expected<QStringList> added = addMissing(path);
    if (!added)
        return core::Unexpected(added.error());
    return done << *added;
}

} // namespace store
