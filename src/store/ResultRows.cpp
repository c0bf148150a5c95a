/*
 * Reads the results table for the reports in pages by key. readResults finds the table's own
 * spelling of the system's columns and of whichever measures it has, and builds one paged SELECT.
 * It runs each page through readPage inside access.read, and hands the rows to the caller's take
 * once the page is complete. readPage runs one prepared statement to its end and reports the
 * engine's failure. firstRecordedKey and distinctResultTexts each run a single statement through
 * the same access.
 */
#include "store/ResultRows.h"

#include "store/Schema.h"
#include "store/Sqlite.h"
#include "store/Statements.h"

#include <memory>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace store {
namespace {

// Order matters: indexes 0 to 6 fill ResultRow's date through keystrokes, and the filters below
// take Name at 2 and Test at 3.
const QStringList kSystemColumns{QStringLiteral("Date"),     QStringLiteral("Time"),
                                 QStringLiteral("Name"),     QStringLiteral("Test"),
                                 QStringLiteral("Errors"),   QStringLiteral("Accuracy"),
                                 QStringLiteral("Keystroke")};

// The measures, in ResultRow's order. The fields typed right came with the examiner's tests,
// after the others: a file made before them lacks it.
const QStringList kMeasureColumns{kMillisecondsColumn, kNetKeystrokesColumn, kFieldsRightColumn,
                                  kKeyRecordColumn};

// The table's own spelling of each wanted column, or empty where it has none.
QStringList spelled(const QStringList& wanted, const QStringList& present) {
    // The comparison ignores case, and where two present names match, the later one wins: wanted
    // {"Name"} against {"ID", "name"} gives {"name"}. The result always has wanted's length and
    // order, which the index-based code below relies on.
    QStringList found;
    for (const QString& column : wanted) {
        QString name;
        for (const QString& candidate : present)
            if (candidate.compare(column, Qt::CaseInsensitive) == 0)
                name = candidate;
        found << name;
    }
    return found;
}

} // namespace

Expected<void> readResults(Access& access, const ResultSelection& selection,
                           const std::function<bool(const ResultRow&)>& take, int pageRows) {
    // The columns are taken from the table as stored, so a file made before the measures is read
    // without them instead of being refused.
    const Expected<QStringList> known = statements::columns(access, kResultTable);
    if (!known)
        return core::Unexpected(known.error());
    const QStringList& present = *known;
    const QStringList system = spelled(kSystemColumns, present);
    for (qsizetype i = 0; i < system.size(); ++i)
        if (system.at(i).isEmpty())
            return refused(QStringLiteral("the table %1 has no column %2")
                               .arg(kResultTable, kSystemColumns.at(i)));
    // The measures the table has, each read after the system's columns; -1 for one it lacks.
    QStringList measures = spelled(kMeasureColumns, present);
    // Without keyRecords the last measure, KeyRecord, is treated as if the table lacked it, so
    // every row's keyRecord stays empty.
    if (!selection.keyRecords)
        measures.last().clear();
    QStringList read = system;
    QList<int> at;
    for (const QString& measure : measures) {
        // at holds each measure's place in read, and the query's column is that place plus one
        // because column 0 is the key. For a table without FieldsRight and no key records, at =
        // {7, 8, -1, -1}, read from query columns 8 and 9.
        at << (measure.isEmpty() ? -1 : int(read.size()));
        if (!measure.isEmpty())
            read << measure;
    }

    QString filter;
    QVariantList filterValues;
    if (!selection.agent.isEmpty()) {
        filter += QStringLiteral(" AND %1 = ?").arg(sqlite::quoted(system.at(2)));
        filterValues << selection.agent;
    }
    if (!selection.test.isEmpty()) {
        filter += QStringLiteral(" AND %1 = ?").arg(sqlite::quoted(system.at(3)));
        filterValues << selection.test;
    }
    if (selection.key) {
        filter += QStringLiteral(" AND %1 = ?").arg(access.key());
        filterValues << *selection.key;
    }
    // The statement of every page: the rows after the last key read, in key order.
    const QString key = access.key();
    QStringList quoted;
    for (const QString& column : std::as_const(read))
        quoted << sqlite::quoted(column);
    // The bound values must follow the placeholders: the last key first, then agent, test and key
    // in the order their filters were added. pageRows goes into the text and is not bound.
    const QString sql =
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 > ?%4 ORDER BY %1 LIMIT %5")
            .arg(key, quoted.join(QStringLiteral(", ")), sqlite::quoted(kResultTable), filter)
            .arg(pageRows);
    const bool server = access.isServer();

    // The first page takes every key above -1; each later page starts after the last row handed to
    // take.
    qint64 after = -1;
    for (;;) {
        // The closure holds the page through a shared pointer and copies of everything else, so it
        // relies on no local of this frame.
        auto page = std::make_shared<QList<ResultRow>>();
        QVariantList bound{after};
        bound << filterValues;
        const Expected<void> outcome =
            access.read([page, sql, bound, server, at](QSqlDatabase& db) -> Expected<void> {
                return readPage(db, server, sql, bound, [&page, &at](const QSqlQuery& query) {
                    const auto text = [&query](int index) {
                        return index < 0 ? QString() : query.value(index + 1).toString();
                    };
                    page->append({query.value(0).toLongLong(), text(0), text(1), text(2), text(3),
                                  text(4), text(5), text(6), text(at[0]), text(at[1]), text(at[2]),
                                  text(at[3])});
                });
            });
        if (!outcome)
            return outcome;
        // Rows reach take only after the whole page is read, so take runs outside access.read;
        // take returning false ends the read at once with success.
        for (const ResultRow& row : std::as_const(*page)) {
            if (!take(row))
                return {};
            after = row.key;
        }
        // A short page is the last one. With pageRows 2000 and exactly 2000 matching rows, a
        // second, empty page is read before returning.
        if (page->size() < pageRows)
            return {};
    }
}

Expected<void> readPage(QSqlDatabase& db, bool server, const QString& sql,
                        const QVariantList& values,
                        const std::function<void(const QSqlQuery& row)>& read) {
    // Forward-only: each row is visited once, so the engine need not keep rows already read.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return failureOf(server, query.lastError(), db);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return failureOf(server, query.lastError(), db);
    while (query.next())
        read(query);
    // next() returning false can mean an error as well as the end, so the error is taken after the
    // loop, before finish() releases the statement.
    const QSqlError error = query.lastError();
    query.finish();
    if (error.isValid())
        return failureOf(server, error, db);
    return {};
}

Expected<std::optional<qint64>> firstRecordedKey(Access& access) {
    const Expected<QStringList> known = statements::columns(access, kResultTable);
    if (!known)
        return core::Unexpected(known.error());
    // When the table has no KeyRecord column, the result is none, not a failure.
    const QString column = spelled({kKeyRecordColumn}, *known).first();
    if (column.isEmpty())
        return std::optional<qint64>();
    // A NULL or empty record counts as none. With no matching row, min() still yields one row
    // holding NULL, which the isNull check leaves as none.
    const QString sql =
        QStringLiteral("SELECT min(%1) FROM %2 WHERE %3 IS NOT NULL AND %3 <> ''")
            .arg(access.key(), sqlite::quoted(kResultTable), sqlite::quoted(column));
    auto found = std::make_shared<std::optional<qint64>>();
    const bool server = access.isServer();
    const Expected<void> read =
        access.read([found, sql, server](QSqlDatabase& db) -> Expected<void> {
            return readPage(db, server, sql, {}, [&found](const QSqlQuery& query) {
                if (!query.isNull(0))
                    *found = query.value(0).toLongLong();
            });
        });
    if (!read)
        return core::Unexpected(read.error());
    return *found;
}

// The column is quoted into the statement as given and not checked against the table. texts is set
// only on success and is left as it was on failure.
Outcome distinctResultTexts(Access& access, const QString& column, QStringList* texts) {
    const QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY 1")
                            .arg(sqlite::quoted(column), sqlite::quoted(kResultTable));
    auto found = std::make_shared<QStringList>();
    const bool server = access.isServer();
    const Expected<void> outcome =
        access.read([found, sql, server](QSqlDatabase& db) -> Expected<void> {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (!query.exec(sql))
                return failureOf(server, query.lastError(), db);
            while (query.next())
                found->append(query.value(0).toString());
            const QSqlError error = query.lastError();
            query.finish();
            if (error.isValid())
                return failureOf(server, error, db);
            return {};
        });
    if (outcome)
        *texts = *found;
    return outcome;
}

} // namespace store
