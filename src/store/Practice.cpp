/*
 * Keeps the agents' practice drills in the chosen store. It can check whether that store has the
 * practice table, add a drill and read an agent's drills back page by page. A drill is added
 * either to the chosen server's outbox or, in one transaction, to the file. standsIn is asked
 * before each statement, on the file and on a server alike, so a store without the table answers
 * with a refusal or with no rows rather than an engine error. Jobs run through Access hand their
 * results back through shared values they fill in.
 */
#include "store/Practice.h"

#include "store/ResultRows.h"
#include "store/Schema.h"
#include "store/Server.h"
#include "store/ServerStore.h"
#include "store/Sqlite.h"
#include "store/TestRows.h"
#include "store/TestTables.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <memory>

namespace store {
namespace {

bool onServer(const QSqlDatabase& db) {
    return db.driverName() == kServerDriver;
}

// True when missingTestTables, asked for the engine this connection's driver names, does not list
// kPracticeTable; a failure to look is passed on as it came.
Expected<bool> standsIn(const QSqlDatabase& db) {
    const Expected<QStringList> missing =
        missingTestTables(db, onServer(db) ? Engine::Server : Engine::File);
    if (!missing)
        return core::Unexpected(missing.error());
    return !missing->contains(kPracticeTable);
}

// The values are paired by position with practiceColumns(), both in insertIn's statement and in
// the outbox's put, so the two lists must keep one order; keyRecord stays last because insertIn
// makes the last value Null when the record is empty.
QStringList valuesOf(const PracticeRow& row) {
    return {row.date,       row.time,         row.agent,           row.errors,   row.accuracy,
            row.keystrokes, row.milliseconds, row.rightCharacters, row.keyRecord};
}

Expected<void> insertIn(QSqlDatabase& db, const PracticeRow& row) {
    const Expected<bool> stands = standsIn(db);
    if (!stands)
        return core::Unexpected(stands.error());
    if (!*stands)
        return refused(QStringLiteral("this database keeps no practice yet: quil-dbinit "
                                      "--upgrade adds its table"));
    // One quoted name and one placeholder per column: for a list of three columns the statement
    // would end (a, b, c) VALUES (?, ?, ?), with the values bound by position.
    QStringList quoted;
    for (const QString& column : practiceColumns())
        quoted << sqlite::quoted(column);
    QSqlQuery query(db);
    return testRows::exec(db, query,
                          QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(testRows::table(db, kPracticeTable),
                                   quoted.join(QStringLiteral(", ")),
                                   QStringList(practiceColumns().size(), QStringLiteral("?"))
                                       .join(QStringLiteral(", "))),
                          [&row] {
                              QVariantList values;
                              for (const QString& value : valuesOf(row))
                                  values << value;
                              // No record: Null, not an empty text.
                              if (row.keyRecord.isEmpty())
                                  values.last() = QVariant(QMetaType::fromType<QString>());
                              return values;
                          }());
}

} // namespace

Expected<bool> keepsPractice(const QString& filePath) {
    // The job only fills this shared flag, so the answer is read once read() or runOnOwnConnection
    // has returned, wherever the job ran.
    auto stands = std::make_shared<bool>(false);
    const Access::Job job = [stands](QSqlDatabase& db) -> Expected<void> {
        const Expected<bool> found = standsIn(db);
        if (!found)
            return core::Unexpected(found.error());
        *stands = *found;
        return {};
    };
    const Expected<void> asked = chosenServer() ? chosenServer()->access()->read(job)
                                                : runOnOwnConnection(filePath, job, false);
    if (!asked)
        return core::Unexpected(asked.error());
    return *stands;
}

Written addPractice(const QString& filePath, const PracticeRow& row) {
    // With a server chosen, nothing is written to the server here: the row goes to the seat's
    // outbox, and the id returned lets the caller wait for its delivery.
    if (ServerStore* server = chosenServer()) {
        const Expected<QString> kept =
            server->outbox().put(kPracticeTable, practiceColumns(), valuesOf(row));
        if (!kept)
            return core::Unexpected(kept.error());
        return Stored{Stored::Where::OnSeat, *kept, {}};
    }
    const Expected<void> added = runOnOwnConnection(
        filePath,
        [row](QSqlDatabase& db) {
            return testRows::inTransaction(db, [&] { return insertIn(db, row); });
        },
        true);
    if (!added)
        return core::Unexpected(added.error());
    return Stored{Stored::Where::InFile, {}, {}};
}

Expected<void> readPractice(Access& access, const QString& agent,
                            const std::function<void(const PracticeRow&)>& take, int pageRows) {
    QStringList quoted;
    for (const QString& column : practiceColumns())
        quoted << sqlite::quoted(column);
    // Key-set paging: each page asks only for IDs above the last one handed on, so no row is
    // handed to take twice.
    qint64 after = 0;
    const bool server = access.isServer();
    for (;;) {
        auto page = std::make_shared<QList<PracticeRow>>();
        auto absent = std::make_shared<bool>(false);
        const Expected<void> read = access.read([=](QSqlDatabase& db) -> Expected<void> {
            // Emptied first, so the page holds only the rows of the job's last run.
            page->clear();
            const Expected<bool> stands = standsIn(db);
            if (!stands)
                return core::Unexpected(stands.error());
            *absent = !*stands;
            if (*absent)
                return {};
            const QString sql =
                QStringLiteral("SELECT \"ID\", %1 FROM %2 WHERE \"Name\" = ? AND \"ID\" > ? "
                               "ORDER BY \"ID\" LIMIT %3")
                    .arg(quoted.join(QStringLiteral(", ")), testRows::table(db, kPracticeTable))
                    .arg(pageRows);
            // Column 0 is the ID, kept as the row's key; the texts at columns 1 to 9 fill the
            // remaining fields in the order PracticeRow declares them.
            return readPage(db, server, sql, {agent, after}, [&page](const QSqlQuery& query) {
                const auto text = [&query](int column) { return query.value(column).toString(); };
                page->append({query.value(0).toLongLong(), text(1), text(2), text(3), text(4),
                              text(5), text(6), text(7), text(8), text(9)});
            });
        });
        if (!read)
            return read;
        // take is called after the job has returned, so it is not called while the job holds the
        // connection.
        for (const PracticeRow& row : std::as_const(*page)) {
            take(row);
            after = row.key;
        }
        // A short page is the last: with pageRows 2000 and 4500 rows the pages hold 2000, 2000 and
        // 500; with exactly 4000 rows, a third, empty page ends the loop.
        if (*absent || page->size() < pageRows)
            return {};
    }
}

} // namespace store
