#include "store/ServerSchema.h"

#include "store/Schema.h"
#include "store/Server.h"
#include "store/ServerAudit.h"
#include "store/ServerRoles.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {
namespace {

bool fail(QString* error, const QString& text) {
    *error = text;
    return false;
}

bool run(QSqlQuery& query, const QString& sql, QString* error) {
    return query.exec(sql) || fail(error, serverErrorText(query.lastError()));
}

QString currentDatabase(QSqlQuery& query, QString* error) {
    if (query.exec(QStringLiteral("SELECT current_database()")) && query.next())
        return query.value(0).toString();
    *error = serverErrorText(query.lastError());
    return {};
}

// The roles first, since the trigger that the admin row fires gives the examiner's role its
// password; the GRANTs last, on the tables made.
bool fillServer(const QSqlDatabase& db, const QString& adminPassword, const ServerRoles& roles,
                ServerMade* made, QString* error) {
    QSqlQuery query(db);
    bool seatStands = false;
    const QString database = currentDatabase(query, error);
    if (database.isEmpty() || !rolesCanBeMade(query, roles, &seatStands, error))
        return false;
    made->seatRoleMade = !seatStands;
    for (const TableSchema& table : schema()) {
        if (!run(query, createTableSql(table, Engine::Server), error))
            return false;
    }
    if (!createServerAudit(db, error))
        return false;
    for (const QString& statement : roleStatements(roles, seatStands)) {
        if (!run(query, statement, error))
            return false;
    }
    if (!query.prepare(QStringLiteral("INSERT INTO public.\"tblAdm\" (\"Password\") VALUES (?)")))
        return fail(error, serverErrorText(query.lastError()));
    // Every value of the database is text, an empty password included.
    query.addBindValue(adminPassword.isNull() ? QStringLiteral("") : adminPassword);
    if (!query.exec())
        return fail(error, serverErrorText(query.lastError()));
    for (const QString& statement :
         seatGrants(database, roles.seat) + examinerGrants(database, roles.examiner)) {
        if (!run(query, statement, error))
            return false;
    }
    return true;
}

} // namespace

QString quotedIdentifier(const QString& name) {
    QString text = name;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

std::optional<QStringList> existingServerTables(const QSqlDatabase& db, QString* error) {
    QStringList standing;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"))) {
        *error = serverErrorText(query.lastError());
        return std::nullopt;
    }
    for (const TableSchema& table : schema()) {
        query.addBindValue(QStringLiteral("public.") + quotedIdentifier(table.name));
        if (!query.exec() || !query.next()) {
            *error = serverErrorText(query.lastError());
            return std::nullopt;
        }
        if (query.value(0).toBool())
            standing << table.name;
    }
    return standing;
}

bool createServerTables(const QSqlDatabase& db, const QString& adminPassword, QString* error,
                        const ServerRoles& roles, ServerMade* made) {
    const std::optional<QStringList> standing = existingServerTables(db, error);
    if (!standing)
        return false;
    if (!standing->isEmpty())
        return fail(error, QStringLiteral("the database already holds %1; it is left as it is")
                               .arg(standing->join(QStringLiteral(", "))));
    QSqlDatabase connection = db;
    if (!connection.transaction())
        return fail(error, serverErrorText(connection.lastError()));
    // A second tool creating the same tables meanwhile makes one of the two fail here, and its
    // transaction leaves nothing behind.
    ServerMade done;
    if (!fillServer(db, adminPassword, roles, &done, error)) {
        connection.rollback();
        return false;
    }
    if (connection.commit()) {
        if (made)
            *made = done;
        return true;
    }
    *error = serverErrorText(connection.lastError());
    connection.rollback();
    return false;
}

} // namespace store
