#include "store/InsertOnce.h"

#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

namespace store::statements {
namespace {

// On a server, the lock lasts until the transaction ends; its first key keeps it apart from
// locks other programs may take on the same database.
const QString kServerLock =
    QStringLiteral("SELECT pg_advisory_xact_lock(%1, hashtext(?))").arg(kApplicationId);

struct Statements {
    QString begin, lock, look, insert;
};

Statements statementsFor(bool server, const QString& table, const QString& column) {
    const QString quotedTable = sqlite::quoted(table);
    const QString quotedColumn = sqlite::quoted(column);
    // The file's IMMEDIATE transaction takes the write lock at once: a second program waits
    // for the first one's commit before it looks.
    return {server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"),
            server ? kServerLock : QString(),
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 = ?)")
                .arg(quotedTable, quotedColumn),
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(quotedTable, quotedColumn)};
}

bool run(QSqlQuery& query, const QString& sql, const QString& value) {
    if (!query.prepare(sql))
        return false;
    if (!value.isNull())
        query.addBindValue(value);
    return query.exec();
}

} // namespace

Expected<bool> insertUnlessPresent(Access& access, const QString& table, const QString& column,
                                   const QString& value) {
    const bool server = access.isServer();
    const Statements sql = statementsFor(server, table, column);
    // Every value the program writes is text, never Null.
    const QString text = value.isNull() ? QStringLiteral("") : value;
    auto found = std::make_shared<bool>(false);
    const Expected<void> outcome =
        access.write([sql, text, server, found](QSqlDatabase& db) -> Expected<void> {
            QSqlQuery query(db);
            if (!query.exec(sql.begin))
                return failureOf(server, query.lastError(), db);
            bool ok = sql.lock.isEmpty() || run(query, sql.lock, text);
            ok = ok && run(query, sql.look, text) && query.next();
            if (ok)
                *found = query.value(0).toBool();
            ok = ok && (*found || run(query, sql.insert, text));
            const QSqlError error = query.lastError();
            query.finish();
            if (ok && query.exec(QStringLiteral("COMMIT")))
                return {};
            const core::Unexpected<Failure> failed =
                failureOf(server, ok ? query.lastError() : error, db);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            return failed;
        });
    if (!outcome)
        return core::Unexpected(outcome.error());
    return *found;
}

} // namespace store::statements
