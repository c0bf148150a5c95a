/*
 * Upgrades an older database in one transaction: the later columns, the test tables and the seal
 * table that are missing are added, and rights on them are granted as a new database would grant
 * them. upgradeIn checks the table count, locks the secret table, then missingColumns,
 * missingTests and missingSeal fill a shared Lacking, and grantsFor appends grants based on what
 * those found. Every catalog read happens before any statement runs, and the statements then run
 * in order; a failure returns a refusal, and upgradeInTransaction rolls back whatever had run.
 */
#include "store/ServerLater.h"

#include "store/Audit.h"
#include "store/Schema.h"
#include "store/SealTable.h"
#include "store/Server.h"
#include "store/ServerRoles.h"
#include "store/ServerSchema.h"
#include "store/TestTables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {
namespace {

// The rows of a one-column statement with its values bound.
Expected<QStringList> texts(const QSqlDatabase& db, const QString& sql,
                            const QStringList& values = {}) {
    // Prepared first so a bad statement is reported before binding; values bind to the ? marks in
    // order, and only column 0 of each row is read.
    QSqlQuery query(db);
    if (!query.prepare(sql))
        return refused(serverErrorText(query.lastError()));
    for (const QString& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return refused(serverErrorText(query.lastError()));
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString();
    return rows;
}

QString qualified(const QString& table) {
    // The name is quoted, so mixed-case table names keep their case.
    return QStringLiteral("public.") + quotedIdentifier(table);
}

// The roles that may add results: a seat's role is given INSERT column by column.
Expected<QStringList> seatRoles(const QSqlDatabase& db) {
    // A role counts as a seat when it holds column-level INSERT on the results table's Date
    // column; grantee 0 (PUBLIC) is excluded, and DISTINCT removes repeats from several grantors.
    return texts(db,
                 QStringLiteral("SELECT DISTINCT pg_catalog.pg_get_userbyid(a.grantee) FROM "
                                "pg_catalog.pg_attribute c, pg_catalog.aclexplode(c.attacl) a "
                                "WHERE c.attrelid = to_regclass(?) AND c.attname = 'Date' AND "
                                "a.privilege_type = 'INSERT' AND a.grantee <> 0 ORDER BY 1"),
                 {qualified(kResultTable)});
}

// A database made before the function that names it has the examiner's role of that time.
Expected<QString> examinerRoleOf(const QSqlDatabase& db) {
    // to_regprocedure gives NULL instead of an error when the function is absent, and the bool
    // comes back as the text "true".
    const Expected<QStringList> named =
        texts(db, QStringLiteral("SELECT to_regprocedure('public.quil_examiner_role()') IS NOT "
                                 "NULL"));
    if (!named)
        return core::Unexpected(named.error());
    if (named->value(0) != QLatin1String("true"))
        return kExaminerRole;
    const Expected<QStringList> role = texts(db, examinerRoleQuery());
    if (!role)
        return core::Unexpected(role.error());
    // Falls back to the built-in name when the function returns no row.
    return role->value(0, kExaminerRole);
}

// What the database lacks: the statements that add it, what they do, and the seats' grants of
// the columns added.
struct Lacking {
    QStringList statements;
    QStringList done;
    QStringList seatGrants;
};

// Reads the live columns of each table that has later columns; attnum > 0 skips system columns and
// NOT attisdropped skips dropped ones. With later columns A and B and only A present, one ALTER
// adds B as text.
Expected<void> missingColumns(const QSqlDatabase& db, Lacking* lacking) {
    for (const TableSchema& table : schema()) {
        if (table.laterColumns.isEmpty())
            continue;
        const Expected<QStringList> present =
            texts(db,
                  QStringLiteral("SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = "
                                 "to_regclass(?) AND attnum > 0 AND NOT attisdropped"),
                  {qualified(table.name)});
        if (!present)
            return core::Unexpected(present.error());
        QStringList added;
        for (const QString& column : table.laterColumns) {
            if (present->contains(column))
                continue;
            added << quotedIdentifier(column);
            lacking->done << QStringLiteral("added the column %1.%2").arg(table.name, column);
            lacking->statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 text")
                                       .arg(qualified(table.name), quotedIdentifier(column));
        }
        // A grant fragment is made only for tables whose seats may add rows, and it names just the
        // columns added now.
        if (!added.isEmpty() && table.rights.seatAdds)
            lacking->seatGrants << QStringLiteral("INSERT (%1) ON TABLE %2")
                                       .arg(added.join(QStringLiteral(", ")),
                                            qualified(table.name));
    }
    return {};
}

// Returns whether any test table is to be added, which grantsFor uses to decide on the seats' and
// examiner's test grants.
Expected<bool> missingTests(const QSqlDatabase& db, Lacking* lacking) {
    const Expected<QStringList> missing = missingTestTables(db, Engine::Server);
    if (!missing)
        return core::Unexpected(missing.error());
    for (const QString& table : *missing) {
        lacking->done
            << QStringLiteral("added the table %1 (%2)").arg(table, testTablePurpose(table));
        lacking->statements << testTableSql(table, Engine::Server);
    }
    return !missing->isEmpty();
}

// The certificates' secret, made by the tables' owner and read by the examiner's role alone.
Expected<bool> missingSeal(const QSqlDatabase& db, Lacking* lacking) {
    // Returns whether the seal table is to be added; when it already stands, nothing is queued.
    const Expected<bool> stands = sealTableStands(db, Engine::Server);
    if (!stands)
        return core::Unexpected(stands.error());
    if (*stands)
        return false;
    lacking->done
        << QStringLiteral("added the table %1 (the certificates' secret)").arg(kSealTable);
    lacking->statements << sealTableSql(Engine::Server);
    return true;
}

// The rights on what was added, for every seats' role and the examiner's.
Expected<void> grantsFor(const QSqlDatabase& db, bool testsAdded, bool sealAdded,
                         Lacking* lacking) {
    // When nothing that needs rights was added, the catalog is not queried for seat roles at all.
    if (lacking->seatGrants.isEmpty() && !testsAdded && !sealAdded)
        return {};
    const Expected<QStringList> seats = seatRoles(db);
    if (!seats)
        return core::Unexpected(seats.error());
    // The seats get nothing of the secret.
    const bool seatsGain = !lacking->seatGrants.isEmpty() || testsAdded;
    for (const QString& seat : seatsGain ? *seats : QStringList()) {
        for (const QString& rights : std::as_const(lacking->seatGrants))
            lacking->statements
                << QStringLiteral("GRANT %1 TO %2").arg(rights, quotedIdentifier(seat));
        if (testsAdded)
            lacking->statements << seatTestGrants(seat);
        // One line per seat role, written even when that role received only test grants.
        lacking->done << QStringLiteral("gave the seats' role %1 its rights on them").arg(seat);
    }
    // Added columns alone give the examiner nothing new here; only new tests or a new seal need
    // the examiner's role.
    if (!testsAdded && !sealAdded)
        return {};
    const Expected<QString> examiner = examinerRoleOf(db);
    if (!examiner)
        return core::Unexpected(examiner.error());
    if (testsAdded)
        lacking->statements << examinerTestGrants(*examiner);
    if (sealAdded)
        lacking->statements << examinerSealGrant(*examiner);
    lacking->done
        << QStringLiteral("gave the examiner's role %1 its rights on them").arg(*examiner);
    return {};
}

Expected<QStringList> upgradeIn(const QSqlDatabase& db) {
    const Expected<QStringList> standing = existingServerTables(db);
    if (!standing)
        return core::Unexpected(standing.error());
    // Compares only the number of tables existingServerTables lists with the number schema()
    // names, and refuses before the lock or any change.
    if (standing->size() < schema().size())
        return refused(QStringLiteral("the database lacks some of its tables: quil-dbinit "
                                      "--server makes them"));
    // Two tools upgrading at once: the second waits for the first, then finds nothing lacking.
    QSqlQuery query(db);
    // Locking before any catalog read means a second upgrade waits and then sees the first's
    // additions as already present.
    if (!query.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE")
                        .arg(qualified(kSecretTable))))
        return refused(serverErrorText(query.lastError()));
    Lacking lacking;
    if (const Expected<void> columns = missingColumns(db, &lacking); !columns)
        return core::Unexpected(columns.error());
    const Expected<bool> tests = missingTests(db, &lacking);
    if (!tests)
        return core::Unexpected(tests.error());
    const Expected<bool> seal = missingSeal(db, &lacking);
    if (!seal)
        return core::Unexpected(seal.error());
    if (const Expected<void> granted = grantsFor(db, *tests, *seal, &lacking); !granted)
        return core::Unexpected(granted.error());
    // Run in the order queued: columns, tables, then grants, so each grant finds its object made.
    for (const QString& statement : std::as_const(lacking.statements))
        if (!query.exec(statement))
            return refused(serverErrorText(query.lastError()));
    return lacking.done;
}

} // namespace

// upgradeIn runs in its own transaction, so a failed statement leaves the database as it was.
Expected<QStringList> upgradeServerTables(const QSqlDatabase& db) {
    return upgradeInTransaction(db, upgradeIn);
}

} // namespace store
