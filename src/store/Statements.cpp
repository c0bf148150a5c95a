/*
 * Builds the SQL for reading a table's columns and rows and for inserting, updating and deleting
 * rows, and hands each step to Access::read or Access::write as a closure on the connection. Each
 * closure fills a value held by a shared_ptr it captures, so that value lives as long as the
 * closure does, and the outer function returns it only after the call reports success. Failures
 * become the store's errors through failureOf, with the server flag taken beforehand. On a file,
 * update and remove ask fileAudit::keepsTrail and, when a trail is kept, run each change through
 * fileAudit::changeRow inside a transaction.
 */
#include "store/Statements.h"

#include "store/FileAudit.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace store::statements {
namespace {

// Quotes each name with sqlite::quoted and joins them with ", "; an empty list gives an empty
// string.
QString columnList(const QStringList& columns) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted << sqlite::quoted(column);
    return quoted.join(QStringLiteral(", "));
}

// Prepares and runs a statement with its values bound.
bool execute(QSqlQuery& query, const QString& sql, const QVariantList& bound) {
    // Values are bound by position in list order, so bound must match the statement's ?
    // placeholders one for one; on false the error is left in query.lastError().
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : bound)
        query.addBindValue(value);
    return query.exec();
}

} // namespace

Expected<QStringList> columns(Access& access, const QString& table) {
    // A server made before a table's later columns lacks them until it is upgraded: that
    // table's columns are asked for.
    const TableSchema* known = nullptr;
    // Only on a server is the program's schema consulted; on a file known stays null and the file
    // is asked.
    if (access.isServer())
        for (const TableSchema& each : schema())
            if (each.name == table)
                known = &each;
    // A table with later columns may lack them on an older server, so that server is asked; one
    // without them is ID followed by its schema columns, in that order.
    if (known && known->laterColumns.isEmpty())
        return QStringList{QStringLiteral("ID")} + known->columns;
    auto read = std::make_shared<QStringList>();
    // LIMIT 0 returns no rows but still gives the result's record, so only the column names are
    // read.
    const QString sql = QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(sqlite::quoted(table));
    const bool server = access.isServer();
    const Expected<void> done =
        access.read([read, sql, server](QSqlDatabase& db) -> Expected<void> {
            QSqlQuery query(db);
            if (!query.exec(sql))
                return failureOf(server, query.lastError(), db);
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i)
                read->append(record.fieldName(i));
            return {};
        });
    // Rows are still added through the outbox while the server cannot be asked; the sender
    // leaves out the later columns that the server lacks.
    if (!done && known && done.error().unreachable())
        return QStringList{QStringLiteral("ID")} + known->columns;
    if (!done)
        return core::Unexpected(done.error());
    // Only the names access.shows accepts are kept, in the order the engine returned them.
    QStringList names;
    for (const QString& name : std::as_const(*read))
        if (access.shows(name))
            names.append(name);
    return names;
}

Expected<QList<KeyedRow>> rows(Access& access, const QString& table, const QStringList& columns,
                               const QString& condition, const QVariantList& bound,
                               Qt::SortOrder order, int limit) {
    const QString key = access.key();
    // The key column comes first, so value 0 is the key and the asked columns start at index 1.
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3")
                      .arg(key, columnList(columns), sqlite::quoted(table));
    // Every {key} in the condition becomes the access's key column; the condition's ? placeholders
    // take bound in order.
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + QString(condition).replace(QLatin1String("{key}"), key);
    sql += QStringLiteral(" ORDER BY %1%2")
               .arg(key, order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    // A limit of 0 or below adds no LIMIT.
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    auto found = std::make_shared<QList<KeyedRow>>();
    const bool server = access.isServer();
    const Expected<void> done =
        access.read([found, sql, bound, server](QSqlDatabase& db) -> Expected<void> {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (!execute(query, sql, bound))
                return failureOf(server, query.lastError(), db);
            while (query.next()) {
                KeyedRow row;
                row.key = query.value(0).toLongLong();
                row.record = query.record();
                // The key is taken out of the record, so the record holds only the asked columns.
                row.record.remove(0);
                // Index i of the trimmed record is i + 1 of the query; a Null is stored as an
                // invalid QVariant, as KeyedRow promises.
                for (int i = 0; i < row.record.count(); ++i)
                    if (query.isNull(i + 1))
                        row.record.setValue(i, QVariant());
                found->append(row);
            }
            // A step that fails mid-way also ends the loop; lastError tells it apart from the end
            // of the rows, so a failed read is not returned as a short list.
            const QSqlError error = query.lastError();
            query.finish();
            if (error.isValid())
                return failureOf(server, error, db);
            return {};
        });
    if (!done)
        return core::Unexpected(done.error());
    return *found;
}

Expected<QVariant> insert(Access& access, const QString& table, const QStringList& names,
                          const QVariantList& values) {
    // With no names the row takes its defaults; otherwise one ? per name: names {A, B} give (A, B)
    // VALUES (?, ?), with values bound in that order.
    const QString sql =
        names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sqlite::quoted(table))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(sqlite::quoted(table), columnList(names),
                       QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    auto made = std::make_shared<QVariant>();
    const bool server = access.isServer();
    const Expected<void> done =
        access.write([made, sql, values, server](QSqlDatabase& db) -> Expected<void> {
            QSqlQuery query(db);
            if (!execute(query, sql, values))
                return failureOf(server, query.lastError(), db);
            *made = query.lastInsertId();
            query.finish();
            return {};
        });
    if (!done)
        return core::Unexpected(done.error());
    return *made;
}

Expected<int> update(Access& access, const QString& table, qint64 key, const QStringList& names,
                     const QVariantList& values) {
    QStringList assignments;
    for (const QString& name : names)
        assignments << sqlite::quoted(name) + QStringLiteral(" = ?");
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
            .arg(sqlite::quoted(table), assignments.join(QStringLiteral(", ")), access.key());
    // The key is bound last, for the WHERE's ? after the SET values, so values must match names
    // one for one.
    QVariantList bound = values;
    bound << key;
    auto count = std::make_shared<int>(0);
    const bool server = access.isServer();
    const Expected<void> done =
        access.write([count, sql, bound, server, table, key](QSqlDatabase& db) -> Expected<void> {
            // The statement itself, wrapped so fileAudit::changeRow can run it between its own
            // steps; it holds db, sql and bound by reference, so it is only used inside this
            // closure.
            const fileAudit::Change change = [&db, &sql, &bound](int* rows, QSqlError* error) {
                QSqlQuery query(db);
                if (!execute(query, sql, bound)) {
                    *error = query.lastError();
                    return false;
                }
                *rows = query.numRowsAffected();
                query.finish();
                return true;
            };
            QSqlError error;
            // Stays false on a server, where keepsTrail is not asked.
            bool traced = false;
            // A server keeps its trail by its own triggers.
            if (!server && !fileAudit::keepsTrail(db, &traced, &error))
                return failureOf(server, error, db);
            // Without a trail the update runs alone, with no transaction of its own.
            if (!traced) {
                if (!change(count.get(), &error))
                    return failureOf(server, error, db);
                return {};
            }
            // With a trail, the row's change and its trail entry are committed together or not at
            // all.
            if (!db.transaction())
                return failureOf(server, db.lastError(), db);
            if (fileAudit::changeRow(db, table, QStringLiteral("UPDATE"), key, change, count.get(),
                                     &error) &&
                db.commit())
                return {};
            // A failed commit leaves error empty, so the connection's error is reported.
            if (!error.isValid())
                error = db.lastError();
            db.rollback();
            return failureOf(server, error, db);
        });
    if (!done)
        return core::Unexpected(done.error());
    return *count;
}

Expected<Deleted> remove(Access& access, const QString& table, const QList<qint64>& keys,
                         bool keepOne) {
    const QString deletion =
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(sqlite::quoted(table), access.key());
    const QString anyLeft =
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(sqlite::quoted(table));
    auto none = std::make_shared<bool>(false);
    const bool server = access.isServer();
    const Expected<void> done = access.write([none, deletion, anyLeft, keys, keepOne, server,
                                              table](QSqlDatabase& db) -> Expected<void> {
        // One transaction holds every deletion and the keepOne check, so any failure undoes all of
        // them.
        if (!db.transaction())
            return failureOf(server, db.lastError(), db);
        QSqlError failure;
        bool traced = false;
        // A server keeps its trail by its own triggers.
        bool ok = server || fileAudit::keepsTrail(db, &traced, &failure);
        QSqlQuery query(db);
        // Prepared once; each key is then bound to its single placeholder and executed.
        if (ok && !query.prepare(deletion)) {
            ok = false;
            failure = query.lastError();
        }
        // The loop stops at the first failed key.
        for (qsizetype i = 0; ok && i < keys.size(); ++i) {
            const fileAudit::Change change = [&query, &keys, i](int* rows, QSqlError* error) {
                query.addBindValue(keys.at(i));
                if (!query.exec()) {
                    *error = query.lastError();
                    return false;
                }
                *rows = query.numRowsAffected();
                return true;
            };
            int rows = 0;
            ok = traced ? fileAudit::changeRow(db, table, QStringLiteral("DELETE"), keys.at(i),
                                               change, &rows, &failure)
                        : change(&rows, &failure);
        }
        // Asked after all deletions, inside the same transaction: none is true only when the query
        // worked and no row is left.
        if (ok && keepOne) {
            ok = query.exec(anyLeft);
            *none = ok && query.next() && !query.value(0).toBool();
            if (!ok)
                failure = query.lastError();
        }
        query.finish();
        // Commits only when every step worked and a row remains; otherwise rolls back, so deleting
        // the table's last rows with keepOne undoes every deletion in the call, not just the last
        // one.
        if (ok && !*none && db.commit())
            return {};
        // The commit's error is read before rollback.
        const QSqlError commitError = db.lastError();
        db.rollback();
        // The refusal is turned back into Deleted::LastRowKept by the caller below.
        if (*none)
            return refused(QStringLiteral("the last row of %1 is kept").arg(table));
        return failureOf(server, failure.isValid() ? failure : commitError, db);
    });
    if (done)
        return Deleted::Rows;
    // Past the bound the statement may still be under way: nothing it wrote is read.
    if (!done.error().unreachable() && *none)
        return Deleted::LastRowKept;
    return core::Unexpected(done.error());
}

} // namespace store::statements
