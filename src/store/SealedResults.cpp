/*
 * Reads the passing results for certificates. The seal's columns are the schema's result columns
 * without KeyRecord. readPassingResults pages through rows whose Verdict is PASS, by key, the same
 * way readResults does, and gives each row's texts in that order. Unlike readResults it names
 * every column outright, so the statement fails where the table lacks one.
 */
#include "store/SealedResults.h"

#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace store {

QStringList sealedColumns() {
    // knownTable finds kResultTable because schema() lists it; removing KeyRecord from its 17
    // columns leaves 16.
    QStringList columns = knownTable(kResultTable)->columns;
    columns.removeAll(kKeyRecordColumn);
    return columns;
}

QString SealedResult::text(const QString& column) const {
    // A column that is not sealed gives index -1, for which value returns an empty QString.
    return texts.value(sealedColumns().indexOf(column));
}

Expected<void> readPassingResults(Access& access, const ResultSelection& selection,
                                  const std::function<bool(const SealedResult&)>& take,
                                  int pageRows) {
    QStringList quoted;
    for (const QString& column : sealedColumns())
        quoted << sqlite::quoted(column);
    QString filter;
    // PASS is bound right after the last key, matching the Verdict placeholder; agent and test
    // follow in the order their filters are added.
    QVariantList filterValues{QStringLiteral("PASS")};
    if (!selection.agent.isEmpty()) {
        filter += QStringLiteral(" AND \"Name\" = ?");
        filterValues << selection.agent;
    }
    if (!selection.test.isEmpty()) {
        filter += QStringLiteral(" AND \"Test\" = ?");
        filterValues << selection.test;
    }
    const QString key = access.key();
    const QString sql =
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 > ? AND %4 = ?%5 ORDER BY "
                       "%1 LIMIT %6")
            .arg(key, quoted.join(QStringLiteral(", ")), sqlite::quoted(kResultTable),
                 sqlite::quoted(kVerdictColumn), filter)
            .arg(pageRows);
    const bool server = access.isServer();
    const int columns = int(quoted.size());
    qint64 after = -1;
    for (;;) {
        auto page = std::make_shared<QList<SealedResult>>();
        QVariantList bound{after};
        bound << filterValues;
        const Expected<void> read =
            access.read([page, sql, bound, server, columns](QSqlDatabase& db) -> Expected<void> {
                return readPage(db, server, sql, bound, [&page, columns](const QSqlQuery& query) {
                    SealedResult row{query.value(0).toLongLong(), {}};
                    // Columns start at 1 because 0 is the key; isNull keeps a NULL apart from an
                    // empty text.
                    for (int c = 1; c <= columns; ++c)
                        row.texts << (query.isNull(c) ? QString() : query.value(c).toString());
                    page->append(row);
                });
            });
        if (!read)
            return read;
        for (const SealedResult& row : std::as_const(*page)) {
            if (!take(row))
                return {};
            after = row.key;
        }
        // A short page ends the read; take returning false ends it earlier, with success.
        if (page->size() < pageRows)
            return {};
    }
}

} // namespace store
