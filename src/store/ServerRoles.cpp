/*
 * Checks and sets up the two login roles a server database uses: one for the seats and one for the
 * examiner. roleNamesProblem and rolesCanBeMade test the names, the current user's right to create
 * roles and the roles already on the server before anything is made. roleStatements then gives the
 * statements that create the roles, a one-row index on tblAdm, and a trigger that copies each new
 * admin password onto the examiner's role. seatGrants and examinerGrants build GRANT texts from
 * each table's rights in schema(), with the test, audit and seal grants appended.
 */
#include "store/ServerRoles.h"

#include "store/Schema.h"
#include "store/SealTable.h"
#include "store/Server.h"
#include "store/ServerAudit.h"
#include "store/TestTables.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

namespace store {
namespace {

// The longest name the server keeps whole (NAMEDATALEN - 1 bytes); a longer one would be cut.
constexpr int kLongestName = 63;

const QString kOnePasswordIndex = QStringLiteral("tblAdm_one_password");
const QString kRoleFunction = QStringLiteral("public.quil_examiner_role()");
const QString kPasswordFunction = QStringLiteral("public.quil_examiner_password()");

// Quotes each column and joins them with commas, for column-level INSERT and UPDATE grants.
QString columnList(const QStringList& columns) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted << quotedIdentifier(column);
    return quoted.join(QStringLiteral(", "));
}

// Checks run in order, and the first one that fails is reported: an empty name or "Seat1" fails
// the pattern, and "pg_seat" passes it but fails on the prefix. The pattern allows only ASCII, so
// the count of characters equals the count of bytes the server limits.
QString nameProblem(const QString& what, const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        return QStringLiteral("the %1 \"%2\" is no plain role name: give lower-case letters, "
                              "digits and _, not starting with a digit")
            .arg(what, name);
    if (name.size() > kLongestName)
        return QStringLiteral("the %1 \"%2\" is longer than the %3 characters the server keeps")
            .arg(what, name)
            .arg(kLongestName);
    if (name.startsWith(QLatin1String("pg_")))
        return QStringLiteral("the %1 \"%2\" starts with pg_, which the server keeps for its own "
                              "roles")
            .arg(what, name);
    return {};
}

// One row of a statement with the role's name bound (an empty record when there is none).
Expected<QSqlRecord> roleRow(QSqlQuery& query, const QString& sql, const QString& role) {
    // A null role binds nothing, for a statement without a ? mark; only the first row is read.
    if (!query.prepare(sql))
        return refused(serverErrorText(query.lastError()));
    if (!role.isNull())
        query.addBindValue(role);
    if (!query.exec())
        return refused(serverErrorText(query.lastError()));
    return query.next() ? query.record() : QSqlRecord();
}

// The trigger's function runs with its owner's rights (the tables' owner, who made the
// examiner's role) and only the server's own functions in reach. A password that could not be
// typed, or that the server would take for a stored hash, is refused before it replaces the
// one that works; the server's words about a failed change never repeat the statement, which
// holds the password.
QString passwordFunction() {
    // The text is checked before ALTER ROLE because the server stores a password of the
    // md5-plus-32-hex or SCRAM form as a hash already made, which no one could type. The role name
    // comes from the role function and is quoted with %I, and the password is quoted as a literal
    // with %L. The inner EXCEPTION block raises only SQLERRM, so the failed statement is not
    // quoted. Any error aborts the insert or update on tblAdm, so the admin row and the role's
    // password stay in step.
    return QStringLiteral(
               "CREATE FUNCTION %1 RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
               "SET search_path = pg_catalog, pg_temp SET password_encryption = 'scram-sha-256' "
               "AS $body$\n"
               "BEGIN\n"
               "  IF NEW.\"Password\" IS NULL OR NEW.\"Password\" !~ '\\S' THEN\n"
               "    RAISE EXCEPTION 'An admin password cannot be empty or blank.';\n"
               "  END IF;\n"
               "  IF NEW.\"Password\" ~ '^md5[0-9a-fA-F]{32}$' OR "
               "NEW.\"Password\" LIKE 'SCRAM-SHA-256$%' THEN\n"
               "    RAISE EXCEPTION 'An admin password cannot be written as the server writes a "
               "stored password.';\n"
               "  END IF;\n"
               "  BEGIN\n"
               "    EXECUTE format('ALTER ROLE %I PASSWORD %L', %2, NEW.\"Password\");\n"
               "  EXCEPTION WHEN others THEN\n"
               "    RAISE EXCEPTION 'The examiner''s password could not be changed: %', SQLERRM;\n"
               "  END;\n"
               "  RETURN NULL;\n"
               "END\n"
               "$body$")
        .arg(kPasswordFunction, kRoleFunction);
}

} // namespace

// The seat name is checked first, then the examiner's, then whether they are equal; an empty
// result means the names can be used.
QString roleNamesProblem(const ServerRoles& roles) {
    if (QString problem = nameProblem(QStringLiteral("seats' role"), roles.seat);
        !problem.isEmpty())
        return problem;
    if (QString problem = nameProblem(QStringLiteral("examiner's role"), roles.examiner);
        !problem.isEmpty())
        return problem;
    if (roles.seat == roles.examiner)
        return QStringLiteral("the seats and the examiner need two roles, not one (\"%1\")")
            .arg(roles.seat);
    return {};
}

// Returns whether the seats' role already exists, which roleStatements uses to skip creating it;
// an examiner's role that already exists is always refused.
Expected<bool> rolesCanBeMade(QSqlQuery& query, const ServerRoles& roles) {
    if (QString problem = roleNamesProblem(roles); !problem.isEmpty())
        return refused(problem);
    // QString() leaves nothing to bind, and the statement has no ? mark to fill.
    const Expected<QSqlRecord> user = roleRow(
        query,
        QStringLiteral("SELECT rolname, rolsuper OR rolcreaterole FROM pg_catalog.pg_roles WHERE "
                       "rolname = current_user"),
        QString());
    if (!user)
        return core::Unexpected(user.error());
    if (!user->value(1).toBool())
        return refused(QStringLiteral("the user %1 may not create roles (CREATEROLE), which "
                                      "the seats' and the examiner's roles need")
                           .arg(user->value(0).toString()));
    const Expected<QSqlRecord> examiner =
        roleRow(query, QStringLiteral("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = ?"),
                roles.examiner);
    if (!examiner)
        return core::Unexpected(examiner.error());
    if (!examiner->isEmpty())
        return refused(QStringLiteral("the role %1 already exists: it may be the examiner of "
                                      "another database on this server, whose password "
                                      "would become this one's admin password. Name "
                                      "another examiner's role, or drop that one first")
                           .arg(roles.examiner));
    const Expected<QSqlRecord> seat = roleRow(
        query,
        QStringLiteral("SELECT rolsuper, rolname = current_user FROM pg_catalog.pg_roles WHERE "
                       "rolname = ?"),
        roles.seat);
    if (!seat)
        return core::Unexpected(seat.error());
    const bool seatStands = !seat->isEmpty();
    // A seats' role that exists is accepted only when it is neither a superuser nor the current
    // user.
    if (seatStands && (seat->value(0).toBool() || seat->value(1).toBool()))
        return refused(QStringLiteral("the role %1 is a superuser or the tables' owner: a "
                                      "seat signed in as it could change and remove every "
                                      "result. Name another seats' role")
                           .arg(roles.seat));
    return seatStands;
}

// The unique index on the constant (true) gives every row the same key, so tblAdm can hold at most
// one row. The role function must exist before the password function first runs, because the
// password function calls it to learn which role to alter, and the trigger comes last because it
// names the password function.
QStringList roleStatements(const ServerRoles& roles, bool seatStands) {
    QStringList statements;
    if (!seatStands)
        statements << QStringLiteral("CREATE ROLE %1 LOGIN").arg(quotedIdentifier(roles.seat));
    // The role's password comes with the admin row, through the trigger.
    statements << QStringLiteral("CREATE ROLE %1 LOGIN").arg(quotedIdentifier(roles.examiner))
               << QStringLiteral("CREATE UNIQUE INDEX %1 ON public.\"tblAdm\" ((true))")
                      .arg(quotedIdentifier(kOnePasswordIndex))
               // The name is plain (roleNamesProblem): it needs no escaping in the literal.
               << QStringLiteral("CREATE FUNCTION %1 RETURNS text LANGUAGE sql STABLE AS "
                                 "$body$SELECT '%2'::text$body$")
                      .arg(kRoleFunction, roles.examiner)
               << passwordFunction()
               << QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(kPasswordFunction)
               << QStringLiteral("CREATE TRIGGER quil_examiner_password AFTER INSERT OR UPDATE "
                                 "OF \"Password\" ON public.\"tblAdm\" FOR EACH ROW EXECUTE "
                                 "FUNCTION %1")
                      .arg(kPasswordFunction);
    // The examiner's role has no password until the admin row is written and fires the trigger.
    return statements;
}

namespace {

// Expects grantee already quoted, while the database name is quoted here.
QStringList connectGrants(const QString& database, const QString& grantee) {
    return {QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2;")
                .arg(quotedIdentifier(database), grantee),
            QStringLiteral("GRANT USAGE ON SCHEMA public TO %1;").arg(grantee)};
}

QString tableGrant(const QStringList& rights, const QString& table, const QString& grantee) {
    return QStringLiteral("GRANT %1 ON TABLE public.%2 TO %3;")
        .arg(rights.join(QStringLiteral(", ")), quotedIdentifier(table), grantee);
}

} // namespace

// Seats get SELECT where the table allows it, and INSERT only on the columns namedColumns gives
// for the server, so any other column keeps its default.
QStringList seatGrants(const QString& database, const QString& role) {
    const QString grantee = quotedIdentifier(role);
    QStringList statements = connectGrants(database, grantee);
    for (const TableSchema& table : schema()) {
        QStringList rights;
        if (table.rights.seatReads)
            rights << QStringLiteral("SELECT");
        if (table.rights.seatAdds)
            rights << QStringLiteral("INSERT (%1)")
                          .arg(columnList(namedColumns(table, Engine::Server)));
        if (!rights.isEmpty())
            statements << tableGrant(rights, table.name, grantee);
    }
    return statements + seatTestGrants(role);
}

// The examiner gets SELECT, column-level UPDATE and DELETE as each table's rights allow; a table
// that allows none is skipped.
QStringList examinerGrants(const QString& database, const QString& role) {
    const QString grantee = quotedIdentifier(role);
    QStringList statements = connectGrants(database, grantee);
    for (const TableSchema& table : schema()) {
        QStringList rights;
        if (table.rights.examinerReads)
            rights << QStringLiteral("SELECT");
        if (!table.rights.examinerEdits.isEmpty())
            rights << QStringLiteral("UPDATE (%1)").arg(columnList(table.rights.examinerEdits));
        if (table.rights.examinerDeletes)
            rights << QStringLiteral("DELETE");
        if (!rights.isEmpty())
            statements << tableGrant(rights, table.name, grantee);
    }
    return statements + examinerExtraGrants(role);
}

// The trail, the test tables and the seal; ServerLater calls the test and seal parts on their own
// when it adds those tables.
QStringList examinerExtraGrants(const QString& role) {
    return auditGrants(role) + examinerTestGrants(role) + QStringList{examinerSealGrant(role)};
}

// Reads the examiner's role back from the function roleStatements creates, as examinerRoleOf in
// ServerLater does.
QString examinerRoleQuery() {
    return QStringLiteral("SELECT ") + kRoleFunction;
}

} // namespace store
