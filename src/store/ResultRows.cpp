#include "store/ResultRows.h"

#include "store/Schema.h"
#include "store/Sqlite.h"
#include "store/Statements.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace store {
namespace {

const QStringList kSystemColumns{QStringLiteral("Date"),     QStringLiteral("Time"),
                                 QStringLiteral("Name"),     QStringLiteral("Test"),
                                 QStringLiteral("Errors"),   QStringLiteral("Accuracy"),
                                 QStringLiteral("Keystroke")};

// The table's own spelling of each wanted column, or empty where it has none.
QStringList spelled(const QStringList& wanted, const QStringList& present) {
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

QString text(const QSqlRecord& record, int index) {
    if (index < 0)
        return {};
    const QVariant value = record.value(index);
    return value.isValid() ? value.toString() : QString();
}

} // namespace

Outcome readResults(Access& access, const ResultSelection& selection,
                    const std::function<bool(const ResultRow&)>& take, int pageRows) {
    QStringList present;
    const Outcome known = statements::columns(access, kResultTable, &present);
    if (!known.ok)
        return known;
    const QStringList system = spelled(kSystemColumns, present);
    for (qsizetype i = 0; i < system.size(); ++i)
        if (system.at(i).isEmpty())
            return Outcome::failed(QStringLiteral("the table %1 has no column %2")
                                       .arg(kResultTable, kSystemColumns.at(i)));
    const QStringList measures = spelled({kMillisecondsColumn, kNetKeystrokesColumn}, present);
    QStringList read = system;
    for (const QString& measure : measures)
        if (!measure.isEmpty())
            read << measure;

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
    const int milliseconds = measures.at(0).isEmpty() ? -1 : int(read.indexOf(measures.at(0)));
    const int right = measures.at(1).isEmpty() ? -1 : int(read.indexOf(measures.at(1)));

    qint64 after = -1;
    for (;;) {
        QList<statements::KeyedRow> page;
        const Outcome outcome = statements::rows(
            access, kResultTable, read, QStringLiteral("{key} > ?") + filter,
            QVariantList{after} + filterValues, Qt::AscendingOrder, pageRows, &page);
        if (!outcome.ok)
            return outcome;
        for (const statements::KeyedRow& keyed : std::as_const(page)) {
            const QSqlRecord& r = keyed.record;
            const ResultRow row{keyed.key,     text(r, 0), text(r, 1),
                                text(r, 2),    text(r, 3), text(r, 4),
                                text(r, 5),    text(r, 6), text(r, milliseconds),
                                text(r, right)};
            if (!take(row))
                return {};
            after = keyed.key;
        }
        if (page.size() < pageRows)
            return {};
    }
}

Outcome distinctResultTexts(Access& access, const QString& column, QStringList* texts) {
    const QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY 1")
                            .arg(sqlite::quoted(column), sqlite::quoted(kResultTable));
    auto found = std::make_shared<QStringList>();
    const bool server = access.isServer();
    const Outcome outcome = access.read([found, sql, server](QSqlDatabase& db) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(sql))
            return failureOf(server, query.lastError(), db);
        while (query.next())
            found->append(query.value(0).toString());
        const QSqlError error = query.lastError();
        query.finish();
        return error.isValid() ? failureOf(server, error, db) : Outcome{};
    });
    if (outcome.ok)
        *texts = *found;
    return outcome;
}

} // namespace store
