/*
 * Builds an audit trail on the server: two plpgsql trigger functions, the trail's table, triggers
 * on every schema table, and append-only guards on the trail itself. createServerAudit issues all
 * of these inside the caller's transaction, ordered functions, table, then triggers, because each
 * trigger needs its function and table to exist. upgradeServerAudit runs upgradeIn under
 * upgradeInTransaction: it requires every schema table, takes a lock, asks missing which parts are
 * absent and runs only those, with the functions re-created first by CREATE OR REPLACE.
 * auditGrants gives the examiner read access only.
 */
#include "store/ServerAudit.h"

#include "store/Audit.h"
#include "store/Schema.h"
#include "store/Server.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {
namespace {

// Written schema-qualified with argument parentheses, so the same text serves in CREATE FUNCTION,
// in EXECUTE FUNCTION and in REVOKE.
const QString kTraceFunction = QStringLiteral("public.quil_audit_trace()");
const QString kRefuseFunction = QStringLiteral("public.quil_audit_refuse()");

// Runs as the role that made the tables, whoever changed the row: only it writes the trail.
// Inside it current_user is that role, so the trail names the role that signed in and the
// role it acts as (SET ROLE), when another. A fixed search_path: no object a caller makes
// stands in for one of the server's own.
QString traceFunctionSql() {
    return QStringLiteral(R"sql(CREATE OR REPLACE FUNCTION %1 RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $trace$
DECLARE
    acting text := current_setting('role');
    who text := session_user::text;
    old_row record;
    new_row record;
    before_text text;
    after_text text;
    removed bigint;
BEGIN
    IF acting <> 'none' AND acting <> session_user::text THEN
        who := who || ' as ' || acting;
    END IF;
    who := who || ' (' || coalesce(nullif(current_setting('application_name'), ''),
                                   'no application name') || ')';
    IF TG_LEVEL = 'STATEMENT' THEN
        EXECUTE format('SELECT count(*) FROM %I.%I', TG_TABLE_SCHEMA, TG_TABLE_NAME) INTO removed;
        before_text := '{"Rows":' || removed || '}';
    ELSE
        IF TG_OP <> 'INSERT' THEN
            old_row := OLD;
        END IF;
        IF TG_OP <> 'DELETE' THEN
            new_row := NEW;
        END IF;
        IF TG_TABLE_NAME = '%3' THEN
            IF TG_OP <> 'INSERT' AND OLD."%4" IS NOT NULL THEN
                old_row."%4" := '%5';
            END IF;
            IF TG_OP = 'INSERT' AND NEW."%4" IS NOT NULL THEN
                new_row."%4" := '%5';
            ELSIF TG_OP = 'UPDATE' AND NEW."%4" IS NOT NULL THEN
                IF NEW."%4" IS NOT DISTINCT FROM OLD."%4" THEN
                    new_row."%4" := '%6';
                ELSE
                    new_row."%4" := '%7';
                END IF;
            END IF;
        END IF;
        IF TG_OP <> 'INSERT' THEN
            before_text := row_to_json(old_row)::text;
        END IF;
        IF TG_OP <> 'DELETE' THEN
            after_text := row_to_json(new_row)::text;
        END IF;
    END IF;
    INSERT INTO public.%2 ("At", "Who", "TableName", "Action", "Before", "After")
        VALUES (to_json(statement_timestamp()) #>> '{}', who, TG_TABLE_NAME, TG_OP,
                before_text, after_text);
    RETURN NULL;
END
$trace$)sql")
        .arg(kTraceFunction, quotedIdentifier(kAuditTable), kSecretTable, kSecretColumn,
             kPasswordSet, kPasswordUnchanged, kPasswordChanged);
}

// Raises for any operation with an insufficient_privilege code, so the UPDATE, DELETE or TRUNCATE
// is undone; it writes nothing and needs no SECURITY DEFINER.
QString refuseFunctionSql() {
    return QStringLiteral(R"sql(CREATE OR REPLACE FUNCTION %1 RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $refuse$
BEGIN
    RAISE EXCEPTION 'the audit trail only takes new rows: % refused', TG_OP
        USING ERRCODE = 'insufficient_privilege';
END
$refuse$)sql")
        .arg(kRefuseFunction);
}

// name and table let missing look the trigger up in pg_trigger; sql is its CREATE statement.
struct Trigger {
    QString name;
    QString table;
    QString sql;
};

// The name and table are quoted as identifiers, while when and function are inserted as they are.
Trigger trigger(const QString& name, const QString& table, const QString& when,
                const QString& function) {
    return {name, table,
            QStringLiteral("CREATE TRIGGER %1 %2 ON public.%3 %4")
                .arg(quotedIdentifier(name), when, quotedIdentifier(table), function)};
}

// Trigger names repeat from table to table, which the server allows because a trigger's name only
// has to be unique on its own table. For n schema tables including the secret table, the list
// holds 2n + 3 triggers.
QList<Trigger> triggers() {
    const QString eachRow = QStringLiteral("FOR EACH ROW EXECUTE FUNCTION ");
    const QString eachStatement = QStringLiteral("FOR EACH STATEMENT EXECUTE FUNCTION ");
    QList<Trigger> all;
    for (const TableSchema& table : schema()) {
        all << trigger(QStringLiteral("quil_audit"), table.name,
                       QStringLiteral("AFTER UPDATE OR DELETE"), eachRow + kTraceFunction);
        // No window adds a password: a new one is news.
        if (table.name == kSecretTable)
            all << trigger(QStringLiteral("quil_audit_insert"), table.name,
                           QStringLiteral("AFTER INSERT"), eachRow + kTraceFunction);
        // BEFORE, so the count in the trace function still sees the rows about to go.
        all << trigger(QStringLiteral("quil_audit_truncate"), table.name,
                       QStringLiteral("BEFORE TRUNCATE"), eachStatement + kTraceFunction);
    }
    // These fire BEFORE the change, so it never happens, and they fire for the table's owner too;
    // INSERT is left open so the trace function can append.
    all << trigger(QStringLiteral("quil_audit_append_only"), kAuditTable,
                   QStringLiteral("BEFORE UPDATE OR DELETE"), eachRow + kRefuseFunction)
        << trigger(QStringLiteral("quil_audit_append_only_truncate"), kAuditTable,
                   QStringLiteral("BEFORE TRUNCATE"), eachStatement + kRefuseFunction);
    return all;
}

// The functions come first, so any trigger that follows can name them.
QStringList functionStatements() {
    return {traceFunctionSql(), refuseFunctionSql(),
            QStringLiteral("REVOKE ALL ON FUNCTION %1, %2 FROM PUBLIC")
                .arg(kTraceFunction, kRefuseFunction)};
}

// Stops at the first statement that fails and returns the server's words; the statements already
// run are left to the enclosing transaction to roll back.
Expected<void> runAll(const QSqlDatabase& db, const QStringList& statements) {
    QSqlQuery query(db);
    for (const QString& sql : statements) {
        if (!query.exec(sql))
            return refused(serverErrorText(query.lastError()));
    }
    return {};
}

// Whether the relation, or the trigger on it, stands.
Expected<bool> stands(const QSqlDatabase& db, const QString& table, const QString& name) {
    QSqlQuery query(db);
    const QString sql = name.isEmpty()
                            ? QStringLiteral("SELECT to_regclass(?) IS NOT NULL")
                            : QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_trigger "
                                             "WHERE tgrelid = to_regclass(?) AND tgname = ?)");
    query.prepare(sql);
    // The table is quoted, so a mixed-case name resolves as written.
    query.addBindValue(QStringLiteral("public.") + quotedIdentifier(table));
    if (!name.isEmpty())
        query.addBindValue(name);
    // A failed query, or one that returns no row, is reported as refused.
    if (!query.exec() || !query.next())
        return refused(serverErrorText(query.lastError()));
    return query.value(0).toBool();
}

// What the database lacks of the trail: the statements that add it, and what they do.
struct Lacking {
    QStringList statements;
    QStringList done;
};

// Returns empty lists when nothing is missing, so an up-to-date database runs no statement at all.
Expected<Lacking> missing(const QSqlDatabase& db) {
    const Expected<bool> table = stands(db, kAuditTable, {});
    if (!table)
        return core::Unexpected(table.error());
    Lacking lacking;
    if (!*table) {
        lacking.statements << createTableSql(auditTable(), Engine::Server);
        lacking.done << QStringLiteral("added the table %1 (the audit trail)").arg(kAuditTable);
    }
    for (const Trigger& each : triggers()) {
        // When the trail table is absent, each trigger is taken as missing without querying.
        const Expected<bool> there = *table ? stands(db, each.table, each.name) : false;
        if (!there)
            return core::Unexpected(there.error());
        if (*there)
            continue;
        lacking.statements << each.sql;
        lacking.done << QStringLiteral("added the trigger %1 on %2").arg(each.name, each.table);
    }
    if (!lacking.statements.isEmpty())
        lacking.statements = functionStatements() + lacking.statements;
    return lacking;
}

// Refuses with the names of the absent schema tables before anything is locked or changed.
Expected<QStringList> upgradeIn(const QSqlDatabase& db) {
    const Expected<QStringList> standing = existingServerTables(db);
    if (!standing)
        return core::Unexpected(standing.error());
    QStringList absent;
    for (const TableSchema& table : schema())
        if (!standing->contains(table.name))
            absent << table.name;
    if (!absent.isEmpty())
        return refused(
            QStringLiteral("the database lacks %1: quil-dbinit --server makes the tables")
                .arg(absent.join(QStringLiteral(", "))));
    // Two tools upgrading at once: the second waits for the first, then finds nothing lacking.
    QSqlQuery lock(db);
    // SHARE ROW EXCLUSIVE conflicts with itself and is held until the transaction ends, so a
    // second upgrade waits here and then reads the first one's result.
    if (!lock.exec(QStringLiteral("LOCK TABLE public.%1 IN SHARE ROW EXCLUSIVE MODE")
                       .arg(quotedIdentifier(kSecretTable))))
        return refused(serverErrorText(lock.lastError()));
    const Expected<Lacking> lacking = missing(db);
    if (!lacking)
        return core::Unexpected(lacking.error());
    if (const Expected<void> added = runAll(db, lacking->statements); !added)
        return core::Unexpected(added.error());
    return lacking->done;
}

} // namespace

// Expects the schema tables to exist already, since the triggers are created on them.
Expected<void> createServerAudit(const QSqlDatabase& db) {
    QStringList statements = functionStatements();
    statements << createTableSql(auditTable(), Engine::Server);
    for (const Trigger& each : triggers())
        statements << each.sql;
    return runAll(db, statements);
}

Expected<QStringList> upgradeServerAudit(const QSqlDatabase& db) {
    // upgradeIn runs in a transaction of its own, so a failure part way rolls back every
    // statement.
    return upgradeInTransaction(db, upgradeIn);
}

// Only SELECT is granted, so the examiner's role adds to the trail solely through the triggers'
// definer rights.
QStringList auditGrants(const QString& examinerRole) {
    return {QStringLiteral("GRANT SELECT ON TABLE public.%1 TO %2;")
                .arg(quotedIdentifier(kAuditTable), quotedIdentifier(examinerRole))};
}

} // namespace store
