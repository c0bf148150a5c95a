#include "store/Upgrade.h"

#include "store/Audit.h"
#include "store/FileHeader.h"
#include "store/Schema.h"
#include "store/Sqlite.h"
#include "store/StartupCheck.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace store {
namespace {

bool run(QSqlQuery& query, const QString& sql, QString* error) {
    if (query.exec(sql))
        return true;
    *error = sqlite::errorText(query.lastError());
    return false;
}

// The later columns the file lacks: what is added, and the statements.
bool missingColumns(QSqlQuery& query, QStringList* done, QStringList* statements, QString* error) {
    for (const TableSchema& table : schema()) {
        if (table.laterColumns.isEmpty())
            continue;
        if (!query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"))) {
            *error = sqlite::errorText(query.lastError());
            return false;
        }
        query.addBindValue(table.name);
        if (!query.exec()) {
            *error = sqlite::errorText(query.lastError());
            return false;
        }
        QStringList present;
        while (query.next())
            present << query.value(0).toString().toLower();
        for (const QString& column : table.laterColumns) {
            if (present.contains(column.toLower()))
                continue;
            *done << QStringLiteral("added the column %1.%2").arg(table.name, column);
            *statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT")
                               .arg(sqlite::quoted(table.name), sqlite::quoted(column));
        }
    }
    return true;
}

// The audit trail, when the file was made before it: what is added, and the statement.
bool missingTrail(QSqlQuery& query, QStringList* done, QStringList* statements, QString* error) {
    if (!query.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_schema WHERE type = "
                                      "'table' AND name = ? COLLATE NOCASE)"))) {
        *error = sqlite::errorText(query.lastError());
        return false;
    }
    query.addBindValue(kAuditTable);
    if (!query.exec() || !query.next()) {
        *error = sqlite::errorText(query.lastError());
        return false;
    }
    if (!query.value(0).toBool()) {
        *done << QStringLiteral("added the table %1 (the audit trail)").arg(kAuditTable);
        *statements << createTableSql(auditTable(), Engine::File);
    }
    query.finish();
    return true;
}

// Everything added in one transaction; *done says what.
bool addMissing(const QString& path, QStringList* done, QString* error) {
    const QString name = sqlite::uniqueConnectionName(QStringLiteral("upgrade"));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(
            QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
            QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            *error = sqlite::errorText(db.lastError());
        } else {
            QSqlQuery query(db);
            QStringList steps;
            QStringList statements;
            // Written at once, or not at all: a program storing meanwhile waits for it.
            ok = run(query, QStringLiteral("PRAGMA synchronous=FULL"), error) &&
                 run(query, QStringLiteral("BEGIN IMMEDIATE"), error) &&
                 missingColumns(query, &steps, &statements, error) &&
                 missingTrail(query, &steps, &statements, error);
            for (const QString& statement : std::as_const(statements))
                ok = ok && run(query, statement, error);
            ok = ok && run(query, QStringLiteral("COMMIT"), error);
            if (!ok)
                query.exec(QStringLiteral("ROLLBACK"));
            else
                *done = steps;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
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
    if (before->applicationId == 0)
        done << QStringLiteral("gave the file its ids");
    if (before->writeAheadLog)
        done << QStringLiteral("switched the file from the write-ahead log to the rollback "
                               "journal");
    QStringList added;
    QString error;
    if (!addMissing(path, &added, &error))
        return refused(error);
    return done << added;
}

} // namespace store
