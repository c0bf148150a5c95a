/*
 * Decides where each of TestLibrary's steps runs and holds the statements those steps share.
 * Place::run and Place::runLong pick the place's own access, else the chosen server's access, else
 * the database file. The testRows helpers work on any open connection: they find a test by its
 * case-folded key, name tables with the server's schema, bind values in order, check that the test
 * tables stand, turn records into JSON text and back, and wrap steps in one transaction.
 * Place::existing joins the two halves by running testRows::existing as a reading job.
 */
#include "store/TestRows.h"

#include "store/Server.h"
#include "store/ServerStore.h"
#include "store/Sqlite.h"
#include "store/TestTables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>

namespace store {

// The order of choice is fixed: an access given or set with useServerAccess comes first, then the
// server chosen at start-up, and only when there is neither is the file used.
Expected<void> TestLibrary::Place::run(const Access::Job& job, bool write) {
    std::shared_ptr<Access> access = own;
    if (!access && chosenServer())
        access = chosenServer()->access();
    if (access)
        return write ? access->write(job) : access->read(job);
    // A failed open returns at once: no job runs, and the close below is skipped.
    if (const Expected<void> opened = sqlite::openExisting(connectionName, filePath); !opened)
        return opened;
    const std::shared_ptr<Access> file = fileAccess(connectionName, filePath);
    const Expected<void> done = write ? file->write(job) : file->read(job);
    // The connection is closed whether or not the job succeeded, so no step leaves the named
    // connection open for the next one.
    sqlite::close(connectionName);
    return done;
}

// Chooses where to run the same way run does, but always writes, and on a server waits up to
// bound.
Expected<void> TestLibrary::Place::runLong(const Access::Job& job,
                                           std::chrono::milliseconds bound) {
    std::shared_ptr<Access> access = own;
    if (!access && chosenServer())
        access = chosenServer()->access();
    if (access)
        return access->writeWithin(job, bound);
    // The file's step runs through a connection of its own rather than connectionName, so a long
    // save on another thread never shares the place's connection.
    return runOnOwnConnection(filePath, job, true);
}

namespace testRows {

namespace {
bool onServer(const QSqlDatabase& db) {
    return db.driverName() == kServerDriver;
}
} // namespace

// For example, "  Speed Test " and "speed test" both give the key "speed test", so they name the
// same test.
QString keyOf(const QString& name) {
    return name.trimmed().toCaseFolded();
}

// On a server the quoted name is prefixed with "public."; on the file it is the quoted name alone.
QString table(const QSqlDatabase& db, const QString& name) {
    return (onServer(db) ? QStringLiteral("public.") : QString()) + sqlite::quoted(name);
}

Expected<void> exec(const QSqlDatabase& db, QSqlQuery& query, const QString& sql,
                    const QVariantList& values) {
    // A failed prepare is remembered and the values are still bound, but && skips exec, and the
    // error then comes from query.lastError().
    bool done = query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (done && query.exec())
        return {};
    return failureOf(onServer(db), query.lastError(), db);
}

Expected<bool> tablesStand(const QSqlDatabase& db) {
    const Expected<QStringList> missing =
        missingTestTables(db, onServer(db) ? Engine::Server : Engine::File);
    if (!missing)
        return core::Unexpected(missing.error());
    // Practice's table stands apart: a store may keep the tests without it.
    return missing->isEmpty() || *missing == QStringList{kPracticeTable};
}

// Key is unique, so at most one row can match. No match gives an empty optional, not a refusal.
Expected<std::optional<Row>> find(const QSqlDatabase& db, const QString& name) {
    QSqlQuery query(db);
    if (const Expected<void> done =
            exec(db, query,
                 QStringLiteral("SELECT \"ID\", \"Name\", \"Definition\", \"PoolId\", "
                                "\"PoolSize\" FROM %1 WHERE \"Key\" = ?")
                     .arg(table(db, kTestTable)),
                 {keyOf(name)});
        !done)
        return core::Unexpected(done.error());
    if (!query.next())
        return std::optional<Row>();
    return std::optional<Row>(Row{query.value(0).toLongLong(), query.value(1).toString(),
                                  query.value(2).toString().toUtf8(), query.value(3).toLongLong(),
                                  query.value(4).toInt()});
}

Expected<Row> existing(const QSqlDatabase& db, const QString& name) {
    const QString none = QStringLiteral("there is no test named \"%1\"").arg(name);
    const Expected<bool> stand = tablesStand(db);
    if (!stand)
        return core::Unexpected(stand.error());
    // A store made before these tables is refused with the same words as a store that has no such
    // test.
    if (!*stand)
        return refused(none);
    const Expected<std::optional<Row>> found = find(db, name);
    if (!found)
        return core::Unexpected(found.error());
    if (!*found)
        return refused(none);
    return **found;
}

QString recordText(const QStringList& values) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON array gives an empty list, and an element that is not a string gives an
// empty string.
QStringList recordFromText(const QString& text) {
    QStringList values;
    for (const QJsonValue& value : QJsonDocument::fromJson(text.toUtf8()).array())
        values << value.toString();
    return values;
}

// The steps run only after the transaction has begun, and commit is tried only when they succeed.
Expected<void> inTransaction(QSqlDatabase& db, const std::function<Expected<void>()>& steps) {
    if (!db.transaction())
        return failureOf(onServer(db), db.lastError(), db);
    const Expected<void> done = steps();
    if (done && db.commit())
        return {};
    // The steps' own error is kept when they fail; otherwise the failure is the commit's, in the
    // engine's words. The rollback runs in both cases.
    const Expected<void> failed =
        done ? Expected<void>(failureOf(onServer(db), db.lastError(), db)) : done;
    db.rollback();
    return failed;
}

} // namespace testRows
} // namespace store

namespace store {

Expected<testRows::Row> TestLibrary::Place::existing(const QString& name) {
    // A job can return only Expected<void>, so the row comes out through this shared pointer,
    // which the job captures by copy. It is read only after run succeeds.
    auto found = std::make_shared<testRows::Row>();
    const Expected<void> read = run(
        [found, name](QSqlDatabase& db) -> Expected<void> {
            const Expected<testRows::Row> row = testRows::existing(db, name);
            if (!row)
                return core::Unexpected(row.error());
            *found = *row;
            return {};
        },
        false);
    if (!read)
        return core::Unexpected(read.error());
    return *found;
}

} // namespace store
