/*
 * Stores examiners' tests: each test's row holds its name, a key from keyOf, its definition text,
 * and the id and size of its record pool, while the records sit in a pool table by test id and
 * zero-based ordinal. Each operation is a closure handed to place->run (or place->runLong for a
 * save that may wait), and the writing ones wrap their steps in inTransaction. save checks the
 * definition and records before any database work; saveIn then finds the test, refuses a clash
 * with another test's name, keeps or replaces the pool and writes the row. New records always get
 * a new random PoolId, by which a draw notices the pool was imported anew.
 */
#include "store/TestLibrary.h"

#include "store/Sqlite.h"
#include "store/TestRows.h"
#include "store/TestTables.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <algorithm>

namespace store {

using namespace testRows;

namespace {

// Given when tablesStand reports that the tests' tables are absent.
const QString kNoTables = QStringLiteral("this database was made before the examiner's own tests: "
                                         "quil-dbinit --upgrade adds their tables");

// Given when a long save's begin callback returns false.
const QString kCancelled = QStringLiteral("the save was cancelled before it began");

// A random id, never 0, as both engines keep it (a signed 64-bit integer).
qint64 randomId() {
    // The top bit is shifted off, so the id is never negative; the loop repeats only on a zero.
    qint64 id = 0;
    while (id == 0)
        id = qint64(QRandomGenerator::system()->generate64() >> 1);
    return id;
}

// Why the records cannot be the definition's pool; empty when they can.
QString poolProblem(const core::TestDefinition& definition, const std::optional<PoolRows>& pool) {
    // Checked in order: no records is fine here (keptPool decides later); a generated test takes
    // none; the count must be 1 to kMaxPoolRecords; each record has one value per field: with 3
    // fields and a second record of 2 values, "record 2 has 2 values for the form's 3 fields".
    const bool generated = definition.content == core::Content::Generated;
    if (!pool)
        return {};
    if (generated)
        return QStringLiteral("the test \"%1\" makes its numbers at each draw and keeps no "
                              "records")
            .arg(definition.name);
    if (pool->isEmpty() || pool->size() > core::kMaxPoolRecords)
        return QStringLiteral("a test holds 1 to %1 records, not %2")
            .arg(core::kMaxPoolRecords)
            .arg(pool->size());
    for (qsizetype i = 0; i < pool->size(); ++i)
        if (pool->at(i).size() != definition.fields.size())
            return QStringLiteral("record %1 has %2 values for the form's %3 fields")
                .arg(i + 1)
                .arg(pool->at(i).size())
                .arg(definition.fields.size());
    return {};
}

// The records as one JSON array of records, which a single statement spreads into rows.
QString poolText(const PoolRows& pool) {
    QStringList records;
    records.reserve(pool.size());
    for (const QStringList& record : pool)
        records << recordText(record);
    // Two records give [first,second], each written by recordText.
    return QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString poolInsert(const QSqlDatabase& db) {
    // SQLite's json_each gives each element's zero-based index as key, so key is the ordinal.
    if (db.driverName() == QLatin1String("QSQLITE"))
        return QStringLiteral("INSERT INTO %1 (\"TestId\", \"Ordinal\", \"Record\") SELECT ?, "
                              "key, value FROM json_each(?)")
            .arg(table(db, kPoolTable));
    // json_array_elements WITH ORDINALITY counts from 1, so n - 1 gives the same zero-based
    // ordinal as the other branch.
    return QStringLiteral("INSERT INTO %1 (\"TestId\", \"Ordinal\", \"Record\") SELECT ?, "
                          "(e.n - 1)::integer, e.v::text FROM json_array_elements(?::json) WITH "
                          "ORDINALITY AS e(v, n)")
        .arg(table(db, kPoolTable));
}

// What a save stores, owned by its job.
struct Saving {
    core::TestDefinition definition;
    QByteArray text;
    std::optional<QString> pool; // poolText, when records were given
    // 0 until records are given or keptPool copies the old size.
    int poolSize = 0;
    // 0 likewise; a fresh randomId when records are given.
    qint64 poolId = 0;
    // The name of the test being replaced; empty to save under the definition's own name.
    QString replacing;
};

// The pool a test keeps when no records come with its new definition: its own, when they still
// fit the form.
Expected<void> keptPool(const QSqlDatabase& db, const std::optional<Row>& target, Saving& saving) {
    // A generated test keeps no pool, so poolId and poolSize stay 0.
    if (saving.definition.content == core::Content::Generated)
        return {};
    const QString needs = QStringLiteral("the test \"%1\" needs its records: import them")
                              .arg(saving.definition.name);
    if (!target || target->poolSize == 0)
        return refused(needs);
    // Only the first record (ordinal 0) is checked against the form's field count, so a form whose
    // number of fields changed needs new records.
    QSqlQuery query(db);
    if (const Expected<void> read = exec(db, query,
                                         QStringLiteral("SELECT \"Record\" FROM %1 WHERE "
                                                        "\"TestId\" = ? AND \"Ordinal\" = 0")
                                             .arg(table(db, kPoolTable)),
                                         {target->id});
        !read)
        return read;
    if (!query.next() ||
        recordFromText(query.value(0).toString()).size() != saving.definition.fields.size())
        return refused(needs);
    saving.poolId = target->poolId;
    saving.poolSize = target->poolSize;
    return {};
}

// The test's row, added or changed; its id.
Expected<qint64> storeRow(const QSqlDatabase& db, const std::optional<Row>& target,
                          const Saving& saving) {
    // Bound in the same column order in both statements; the update adds the id for its WHERE.
    const QVariantList values{saving.definition.name, keyOf(saving.definition.name),
                              QString::fromUtf8(saving.text), saving.poolId, saving.poolSize};
    QSqlQuery query(db);
    if (target) {
        const Expected<void> changed =
            exec(db, query,
                 QStringLiteral("UPDATE %1 SET \"Name\" = ?, \"Key\" = ?, \"Definition\" = ?, "
                                "\"PoolId\" = ?, \"PoolSize\" = ? WHERE \"ID\" = ?")
                     .arg(table(db, kTestTable)),
                 values + QVariantList{target->id});
        if (!changed)
            return core::Unexpected(changed.error());
        return target->id;
    }
    const Expected<void> added =
        exec(db, query,
             QStringLiteral("INSERT INTO %1 (\"Name\", \"Key\", \"Definition\", \"PoolId\", "
                            "\"PoolSize\") VALUES (?, ?, ?, ?, ?) RETURNING \"ID\"")
                 .arg(table(db, kTestTable)),
             values);
    if (!added)
        return core::Unexpected(added.error());
    if (!query.next())
        return refused(QStringLiteral("the new test's row was not returned"));
    return query.value(0).toLongLong();
}

Expected<void> saveIn(QSqlDatabase& db, Saving saving) {
    const Expected<bool> stand = tablesStand(db);
    if (!stand)
        return core::Unexpected(stand.error());
    if (!*stand)
        return refused(kNoTables);
    // The name the stored test goes by now: replacing when given, else the definition's own.
    const QString was = saving.replacing.isEmpty() ? saving.definition.name : saving.replacing;
    const Expected<std::optional<Row>> target = find(db, was);
    if (!target)
        return core::Unexpected(target.error());
    if (!saving.replacing.isEmpty() && !*target)
        return refused(QStringLiteral("there is no test named \"%1\"").arg(saving.replacing));
    // Only when the keys differ can the new name belong to another test; with equal keys the row
    // found is the test's own.
    if (keyOf(was) != keyOf(saving.definition.name)) {
        const Expected<std::optional<Row>> other = find(db, saving.definition.name);
        if (!other)
            return core::Unexpected(other.error());
        if (*other)
            return refused(
                QStringLiteral("a test named \"%1\" already exists").arg((*other)->name));
    }
    // Without new records the old pool is kept, or the save is refused.
    if (!saving.pool)
        if (const Expected<void> kept = keptPool(db, *target, saving); !kept)
            return kept;
    const Expected<qint64> id = storeRow(db, *target, saving);
    if (!id)
        return core::Unexpected(id.error());
    QSqlQuery query(db);
    // The old records go when new ones came or the test is now generated; storeRow kept the
    // target's id, so *id names them.
    const bool replaced = saving.pool || saving.definition.content == core::Content::Generated;
    if (*target && replaced)
        if (const Expected<void> removed = exec(
                db, query,
                QStringLiteral("DELETE FROM %1 WHERE \"TestId\" = ?").arg(table(db, kPoolTable)),
                {*id});
            !removed)
            return removed;
    if (saving.pool)
        return exec(db, query, poolInsert(db), {*id, *saving.pool});
    return {};
}

} // namespace

// Each library gets its own connection name, dropped again by the destructor.
TestLibrary::TestLibrary(const QString& filePath) : place(std::make_unique<Place>()) {
    place->filePath = filePath;
    place->connectionName = sqlite::uniqueConnectionName(QStringLiteral("tests"));
}

// Delegates with an empty file path and then keeps the given access in place->own.
TestLibrary::TestLibrary(std::shared_ptr<Access> access) : TestLibrary(QString()) {
    place->own = std::move(access);
}

TestLibrary::~TestLibrary() {
    sqlite::drop(place->connectionName);
}

void TestLibrary::useServerAccess(std::shared_ptr<Access> access) {
    place->own = std::move(access);
}

Expected<QList<core::TestDefinition>> TestLibrary::list() {
    auto found = std::make_shared<QList<core::TestDefinition>>();
    const Expected<void> read = place->run(
        [found](QSqlDatabase& db) -> Expected<void> {
            const Expected<bool> stand = tablesStand(db);
            // Without the tests' tables the list is empty rather than an error.
            if (!stand || !*stand)
                return stand ? Expected<void>() : core::Unexpected(stand.error());
            QSqlQuery query(db);
            if (const Expected<void> done = exec(
                    db, query,
                    QStringLiteral("SELECT \"Definition\" FROM %1").arg(table(db, kTestTable)));
                !done)
                return done;
            // A definition that cannot be read is left out of the list.
            while (query.next())
                if (const core::Expected<core::TestDefinition> definition =
                        core::definitionFromText(query.value(0).toString().toUtf8()))
                    found->append(*definition);
            return {};
        },
        false);
    if (!read)
        return core::Unexpected(read.error());
    // Sorted by name without regard to case.
    std::sort(found->begin(), found->end(), [](const auto& a, const auto& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return *found;
}

Expected<core::TestDefinition> TestLibrary::definition(const QString& name) {
    const Expected<Row> row = place->existing(name);
    if (!row)
        return core::Unexpected(row.error());
    const core::Expected<core::TestDefinition> definition =
        core::definitionFromText(row->definition);
    if (!definition)
        return refused(
            QStringLiteral("the test \"%1\" cannot be read: %2").arg(name, definition.error()));
    return *definition;
}

Expected<void> TestLibrary::save(const core::TestDefinition& definition,
                                 const std::optional<PoolRows>& pool, const QString& replacing,
                                 const std::optional<LongSave>& atLength) {
    // Both checks run before any database work, so an invalid save touches nothing.
    if (const core::Expected<void> valid = core::validate(definition); !valid)
        return refused(valid.error());
    if (const QString problem = poolProblem(definition, pool); !problem.isEmpty())
        return refused(problem);
    Saving saving{definition, core::definitionText(definition), std::nullopt, 0, 0, replacing};
    // New records are turned into one JSON text and given a fresh pool id.
    if (pool) {
        saving.pool = poolText(*pool);
        saving.poolSize = int(pool->size());
        saving.poolId = randomId();
    }
    if (!atLength)
        return place->run(
            [saving](QSqlDatabase& db) {
                return inTransaction(db, [&] { return saveIn(db, saving); });
            },
            true);
    return place->runLong(
        [saving, begin = atLength->begin](QSqlDatabase& db) {
            // begin may be empty; when it returns false the save is refused before its transaction
            // starts.
            if (begin && !begin())
                return Expected<void>(refused(kCancelled));
            return inTransaction(db, [&] { return saveIn(db, saving); });
        },
        atLength->wait);
}

Expected<void> TestLibrary::remove(const QString& name) {
    return place->run(
        [name](QSqlDatabase& db) {
            return inTransaction(db, [&]() -> Expected<void> {
                const Expected<Row> row = existing(db, name);
                if (!row)
                    return core::Unexpected(row.error());
                QSqlQuery query(db);
                // The test's draws and pool rows go first, then its own row, all in one
                // transaction.
                for (const QString& each : {kDrawTable, kPoolTable})
                    if (const Expected<void> done =
                            exec(db, query,
                                 QStringLiteral("DELETE FROM %1 WHERE \"TestId\" = ?")
                                     .arg(table(db, each)),
                                 {row->id});
                        !done)
                        return done;
                return exec(
                    db, query,
                    QStringLiteral("DELETE FROM %1 WHERE \"ID\" = ?").arg(table(db, kTestTable)),
                    {row->id});
            });
        },
        true);
}

} // namespace store
