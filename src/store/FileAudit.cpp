/*
 * Records, for each row the admin window's grids change or delete in the file, one audit row
 * holding that row's text before and after. changeRow reads the row by its rowid, runs the
 * caller's change, and only when a row was changed reads it again and inserts the trace through
 * the same connection, so both fall in the caller's transaction. keepsTrail lets the caller first
 * learn whether the file has the audit table at all.
 */
#include "store/FileAudit.h"

#include "platform/UserName.h"
#include "store/Audit.h"
#include "store/Sqlite.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <cstdlib>

namespace store::fileAudit {
namespace {

// The admin window's grids are the program's only way to change or delete a stored row.
const QString kWindow = QStringLiteral("admin window");

// One row as read by rowid; found stays false when no row has that key, as after a delete.
struct Row {
    bool found = false;
    QStringList columns;
    QVariantList values;
};

bool readRow(const QSqlDatabase& db, const QString& table, qint64 key, Row* row, QSqlError* error) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(
            QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(sqlite::quoted(table)))) {
        *error = query.lastError();
        return false;
    }
    query.addBindValue(key);
    if (!query.exec()) {
        *error = query.lastError();
        return false;
    }
    *row = {};
    if (query.next()) {
        row->found = true;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i) {
            row->columns << record.fieldName(i);
            // A NULL column is kept as an invalid QVariant rather than as whatever value() returns
            // for it.
            row->values << (query.isNull(i) ? QVariant() : query.value(i));
        }
    }
    // An error met while stepping shows only here, after the loop, so it is taken before finish()
    // releases the statement.
    const QSqlError failure = query.lastError();
    query.finish();
    if (failure.isValid()) {
        *error = failure;
        return false;
    }
    return true;
}

// A row that is gone gives a null string, stored as NULL, which is a delete's after value; before,
// when given, hands the earlier values to traceText as well.
QVariant text(const Row& row, const QString& table, const Row* before = nullptr) {
    if (!row.found)
        return QVariant(QMetaType::fromType<QString>());
    return traceText(table, row.columns, row.values, before ? &before->values : nullptr);
}

// The machine's local time with its offset from UTC written out, "+00:00" included, as a
// server writes its own.
QString now() {
    const QDateTime local = QDateTime::currentDateTime();
    // Example: at UTC+05:30 the offset is 19800 seconds, written "+05:30" (19800 / 3600 = 5, 19800
    // % 3600 / 60 = 30); at UTC-03:30 it is -12600, written "-03:30".
    const int offset = local.offsetFromUtc();
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("%1%2:%3")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
               .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
}

bool addTrace(const QSqlDatabase& db, const QString& table, const QString& action,
              const QVariant& before, const QVariant& after, QSqlError* error) {
    QStringList columns;
    for (const QString& column : auditTable().columns)
        columns << sqlite::quoted(column);
    QSqlQuery query(db);
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?)")
                            .arg(sqlite::quoted(kAuditTable), columns.join(QStringLiteral(", ")));
    if (!query.prepare(sql)) {
        *error = query.lastError();
        return false;
    }
    // Bound in this order (time, user and window, table, action, before, after), so auditTable()'s
    // columns must be exactly these six, listed in this order.
    for (const QVariant& value :
         {QVariant(now()), QVariant(QStringLiteral("%1 (%2)").arg(platform::userName(), kWindow)),
          QVariant(table), QVariant(action), before, after})
        query.addBindValue(value);
    if (query.exec())
        return true;
    *error = query.lastError();
    return false;
}

} // namespace

bool keepsTrail(const QSqlDatabase& db, bool* kept, QSqlError* error) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_schema WHERE type = "
                                      "'table' AND name = ? COLLATE NOCASE)"))) {
        *error = query.lastError();
        return false;
    }
    query.addBindValue(kAuditTable);
    // EXISTS always yields one row of 0 or 1, so a missing row here means the statement failed.
    if (!query.exec() || !query.next()) {
        *error = query.lastError();
        return false;
    }
    *kept = query.value(0).toBool();
    query.finish();
    return true;
}

bool changeRow(const QSqlDatabase& db, const QString& table, const QString& action, qint64 key,
               const Change& change, int* changed, QSqlError* error) {
    Row before;
    Row after;
    if (!readRow(db, table, key, &before, error) || !change(changed, error))
        return false;
    // A change that touched no row leaves no trace and still counts as success.
    if (*changed == 0)
        return true;
    // After a delete this finds nothing, and text() then makes the after value NULL.
    if (!readRow(db, table, key, &after, error))
        return false;
    return addTrace(db, table, action, text(before, table), text(after, table, &before), error);
}

} // namespace store::fileAudit
