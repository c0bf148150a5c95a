// The steps of TestLibrary that read a test's records and draw from them.

#include "core/PoolOrder.h"
#include "store/Schema.h"
#include "store/TestLibrary.h"
#include "store/TestRows.h"
#include "store/TestTables.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace store {

using namespace testRows;

namespace {

// An agent's place in a test's shuffled order.
struct Next {
    // The seed that fixes the order; given to core::shuffledOrdinal as unsigned.
    qint64 seed = 0;
    // Zero-based index into that order, kept below the pool's size.
    int position = 0;
};

// Where the agent's next draw lies: after the last one, or at the start of a new order (a new
// seed) when there is none, the pool was imported anew, or the order is spent.
Expected<Next> nextPlace(const QSqlDatabase& db, const Row& test, const QString& agent,
                         qint64 newSeed) {
    QSqlQuery query(db);
    // Only the agent's latest draw on this test counts, the one with the highest ID.
    if (const Expected<void> read =
            exec(db, query,
                 QStringLiteral("SELECT \"PoolId\", \"Seed\", \"Position\" FROM %1 WHERE "
                                "\"TestId\" = ? AND \"Agent\" = ? ORDER BY \"ID\" DESC LIMIT 1")
                     .arg(table(db, kDrawTable)),
                 {test.id, agent});
        !read)
        return core::Unexpected(read.error());
    // The last draw is continued only when it came from the same pool (same PoolId) and the next
    // position still lies inside it: with a pool of 5 and last position 3, the next is 4; after 4,
    // 4 + 1 is not below 5, so a new order begins.
    if (query.next() && query.value(0).toLongLong() == test.poolId &&
        query.value(2).toInt() + 1 < test.poolSize)
        return Next{query.value(1).toLongLong(), query.value(2).toInt() + 1};
    // No earlier draw, a pool imported anew, or a spent order: position 0 of the order seeded by
    // newSeed.
    return Next{newSeed, 0};
}

// Draws the agent's next record of the named test into record and logs that draw; drawRecord runs
// it in one transaction, so reading the last draw and logging the new one go together.
Expected<void> drawIn(const QSqlDatabase& db, const QString& test, const QString& agent,
                      qint64 newSeed, QStringList* record) {
    const Expected<Row> row = existing(db, test);
    if (!row)
        return core::Unexpected(row.error());
    // A pool size of 0 is refused before any draw is read.
    if (row->poolSize == 0)
        return refused(
            QStringLiteral("the test \"%1\" makes its numbers at each draw").arg(row->name));
    const Expected<Next> next = nextPlace(db, *row, agent, newSeed);
    if (!next)
        return core::Unexpected(next.error());
    // The position is mapped to a record's ordinal through the seed, so a continued order keeps
    // using the seed stored with the last draw.
    const int ordinal = core::shuffledOrdinal(quint64(next->seed), row->poolSize, next->position);
    QSqlQuery query(db);
    if (const Expected<void> read =
            exec(db, query,
                 QStringLiteral("SELECT \"Record\" FROM %1 WHERE \"TestId\" = ? AND "
                                "\"Ordinal\" = ?")
                     .arg(table(db, kPoolTable)),
                 {row->id, ordinal});
        !read)
        return read;
    // Ordinals are zero-based; the message counts from 1.
    if (!query.next())
        return refused(QStringLiteral("record %1 of the test \"%2\" is missing")
                           .arg(ordinal + 1)
                           .arg(row->name));
    *record = recordFromText(query.value(0).toString());
    // The draw is logged with its pool, seed and position, which nextPlace reads to continue; a
    // newSeed is only stored when a new order began.
    return exec(db, query,
                QStringLiteral("INSERT INTO %1 (\"TestId\", \"Agent\", \"PoolId\", \"Seed\", "
                               "\"Position\") VALUES (?, ?, ?, ?, ?)")
                    .arg(table(db, kDrawTable)),
                {row->id, agent, row->poolId, next->seed, next->position});
}

} // namespace

// Reads the test's row through place->existing and returns its stored pool size; a failed lookup
// is passed on.
Expected<int> TestLibrary::poolSize(const QString& name) {
    const Expected<Row> row = place->existing(name);
    if (!row)
        return core::Unexpected(row.error());
    return row->poolSize;
}

Expected<PoolRows> TestLibrary::poolRecords(const QString& name, int from, int count) {
    auto records = std::make_shared<PoolRows>();
    const Expected<void> read = place->run(
        [records, name, from, count](QSqlDatabase& db) -> Expected<void> {
            const Expected<Row> row = existing(db, name);
            if (!row)
                return core::Unexpected(row.error());
            QSqlQuery query(db);
            // Reads ordinals from through from + count - 1 in ordinal order; a negative count
            // reads none, and the end is summed in 64 bits so a large count does not overflow.
            if (const Expected<void> done =
                    exec(db, query,
                         QStringLiteral("SELECT \"Record\" FROM %1 WHERE \"TestId\" = ? AND "
                                        "\"Ordinal\" >= ? AND \"Ordinal\" < ? ORDER BY "
                                        "\"Ordinal\"")
                             .arg(table(db, kPoolTable)),
                         {row->id, from, qint64(from) + qMax(count, 0)});
                !done)
                return done;
            while (query.next())
                records->append(recordFromText(query.value(0).toString()));
            return {};
        },
        false);
    if (!read)
        return core::Unexpected(read.error());
    return *records;
}

Expected<QStringList> TestLibrary::drawRecord(const QString& test, const QString& agent) {
    // Made here: the step may run on a server's thread.
    const qint64 newSeed = qint64(QRandomGenerator::system()->generate64());
    auto record = std::make_shared<QStringList>();
    // Reading the last draw, reading the record and logging the new draw all run inside
    // inTransaction.
    const Expected<void> drawn = place->run(
        [test, agent, newSeed, record](QSqlDatabase& db) {
            return inTransaction(db,
                                 [&] { return drawIn(db, test, agent, newSeed, record.get()); });
        },
        true);
    if (!drawn)
        return core::Unexpected(drawn.error());
    return *record;
}

// Counts result rows with this test, agent and date, compared as given.
Expected<int> TestLibrary::attemptsOn(const QString& test, const QString& agent,
                                      const QString& date) {
    auto count = std::make_shared<int>(0);
    const Expected<void> read = place->run(
        [count, test, agent, date](QSqlDatabase& db) -> Expected<void> {
            QSqlQuery query(db);
            if (const Expected<void> done =
                    exec(db, query,
                         QStringLiteral("SELECT count(*) FROM %1 WHERE \"Test\" = ? AND \"Name\" "
                                        "= ? AND \"Date\" = ?")
                             .arg(table(db, kResultTable)),
                         {test, agent, date});
                !done)
                return done;
            // 0 stays when no row comes back.
            if (query.next())
                *count = query.value(0).toInt();
            return {};
        },
        false);
    if (!read)
        return core::Unexpected(read.error());
    return *count;
}

} // namespace store
