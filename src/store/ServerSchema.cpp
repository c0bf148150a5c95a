/*
 * Builds a training room's database on an open server connection. createServerTables asks which of
 * the schema's tables already stand and refuses if any do, then opens a transaction and runs
 * fillServer, which checks the roles, makes the tables, audit trail, test tables, seal table and
 * role statements, adds the one admin row, and grants last. Any failing step rolls the whole
 * transaction back, and so does a failed commit. run and runAll stop at the first statement the
 * server refuses and pass on its words.
 */
#include "store/ServerSchema.h"

#include "store/Schema.h"
#include "store/SealTable.h"
#include "store/Server.h"
#include "store/ServerAudit.h"
#include "store/ServerRoles.h"
#include "store/TestTables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {
namespace {

// Runs one statement; on refusal the server's own text becomes the error.
Expected<void> run(QSqlQuery& query, const QString& sql) {
    if (query.exec(sql))
        return {};
    return refused(serverErrorText(query.lastError()));
}

// Stops at the first refused statement; the ones before it stay run until the caller's transaction
// is rolled back.
Expected<void> runAll(QSqlQuery& query, const QStringList& statements) {
    for (const QString& statement : statements)
        if (const Expected<void> done = run(query, statement); !done)
            return done;
    return {};
}

// The database's name, which the GRANT statements need to name the database itself.
Expected<QString> currentDatabase(QSqlQuery& query) {
    if (query.exec(QStringLiteral("SELECT current_database()")) && query.next())
        return query.value(0).toString();
    return refused(serverErrorText(query.lastError()));
}

// The roles first, since the trigger that the admin row fires gives the examiner's role its
// password; the GRANTs last, on the tables made.
Expected<ServerMade> fillServer(const QSqlDatabase& db, const QString& adminPassword,
                                const ServerRoles& roles) {
    QSqlQuery query(db);
    const Expected<QString> database = currentDatabase(query);
    if (!database)
        return core::Unexpected(database.error());
    // Asked before anything is made; its answer decides whether roleStatements makes the seat's
    // role and what ServerMade reports.
    const Expected<bool> seatStands = rolesCanBeMade(query, roles);
    if (!seatStands)
        return core::Unexpected(seatStands.error());
    QStringList tables;
    for (const TableSchema& table : schema())
        tables << createTableSql(table, Engine::Server);
    if (const Expected<void> made = runAll(query, tables); !made)
        return core::Unexpected(made.error());
    if (const Expected<void> trail = createServerAudit(db); !trail)
        return core::Unexpected(trail.error());
    for (const QString& table : testTableNames())
        if (const Expected<void> made = runAll(query, testTableSql(table, Engine::Server)); !made)
            return core::Unexpected(made.error());
    if (const Expected<void> made = runAll(query, sealTableSql(Engine::Server)); !made)
        return core::Unexpected(made.error());
    if (const Expected<void> made = runAll(query, roleStatements(roles, *seatStands)); !made)
        return core::Unexpected(made.error());
    // Only after roleStatements, so the trigger they make is already there when this row is added,
    // and it sets the examiner's password.
    if (!query.prepare(QStringLiteral("INSERT INTO public.\"tblAdm\" (\"Password\") VALUES (?)")))
        return refused(serverErrorText(query.lastError()));
    // Every value of the database is text, an empty password included.
    query.addBindValue(adminPassword.isNull() ? QStringLiteral("") : adminPassword);
    if (!query.exec())
        return refused(serverErrorText(query.lastError()));
    if (const Expected<void> granted = runAll(query, seatGrants(*database, roles.seat) +
                                                         examinerGrants(*database, roles.examiner));
        !granted)
        return core::Unexpected(granted.error());
    // seatRoleMade is true only when the seat's role did not stand before.
    return ServerMade{!*seatStands};
}

} // namespace

// Doubles each inner quote, so a"b becomes "a""b"; the name's case is kept, as unquoted SQL names
// would be folded to lower case.
QString quotedIdentifier(const QString& name) {
    QString text = name;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

Expected<QStringList> existingServerTables(const QSqlDatabase& db) {
    QStringList standing;
    QSqlQuery query(db);
    // Prepared once and bound afresh for each table; to_regclass gives null for a name with no
    // relation, so the column is false, e.g. for public."tblAdm" before it is made.
    if (!query.prepare(QStringLiteral("SELECT to_regclass(?) IS NOT NULL")))
        return refused(serverErrorText(query.lastError()));
    for (const TableSchema& table : schema()) {
        query.addBindValue(QStringLiteral("public.") + quotedIdentifier(table.name));
        if (!query.exec() || !query.next())
            return refused(serverErrorText(query.lastError()));
        if (query.value(0).toBool())
            standing << table.name;
    }
    return standing;
}

Expected<ServerMade> createServerTables(const QSqlDatabase& db, const QString& adminPassword,
                                        const ServerRoles& roles) {
    const Expected<QStringList> standing = existingServerTables(db);
    if (!standing)
        return core::Unexpected(standing.error());
    // One standing table is enough to refuse, and the message names each one found.
    if (!standing->isEmpty())
        return refused(QStringLiteral("the database already holds %1; it is left as it is")
                           .arg(standing->join(QStringLiteral(", "))));
    // A copy of the same connection, so the transaction covers the queries fillServer runs on db.
    QSqlDatabase connection = db;
    if (!connection.transaction())
        return refused(serverErrorText(connection.lastError()));
    // A second tool creating the same tables meanwhile makes one of the two fail here, and its
    // transaction leaves nothing behind.
    const Expected<ServerMade> made = fillServer(db, adminPassword, roles);
    if (!made) {
        connection.rollback();
        return made;
    }
    if (connection.commit())
        return made;
    // The commit's error is read before rollback, which may leave its own error on the connection.
    const QString error = serverErrorText(connection.lastError());
    connection.rollback();
    return refused(error);
}

} // namespace store
