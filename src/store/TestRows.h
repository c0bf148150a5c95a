#pragma once

// The statements TestLibrary's steps share; not part of the store's public face.

#include "store/Access.h"
#include "store/TestLibrary.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace store {

namespace testRows {
struct Row;
}

// Where a library's steps run: the access given, the server chosen at start-up, or the file.
struct TestLibrary::Place {
    QString filePath;
    QString connectionName;
    std::shared_ptr<Access> own; // given, or the examiner's on a server

    // Runs the step on the store, reading or writing; on the file through a connection opened
    // for it.
    Expected<void> run(const Access::Job& job, bool write);
    // Runs one long write on the calling thread, whichever it is: on a server waiting up to
    // bound; on the file through a connection made, used and removed on this thread alone, as
    // the engine's connections must be.
    Expected<void> runLong(const Access::Job& job, std::chrono::milliseconds bound);
    // The test of that name read on the store, refused when there is none.
    Expected<testRows::Row> existing(const QString& name);
};

namespace testRows {

// A test's row, its pool's size and id with it.
struct Row {
    qint64 id = 0;
    QString name;
    QByteArray definition;
    qint64 poolId = 0;
    int poolSize = 0;
};

// The name as tests are told apart: case-folded, spaces around dropped.
QString keyOf(const QString& name);

// The table's name as a statement gives it on that connection.
QString table(const QSqlDatabase& db, const QString& name);

// Runs the statement with its values bound; refused (or unreachable) in the engine's words.
Expected<void> exec(const QSqlDatabase& db, QSqlQuery& query, const QString& sql,
                    const QVariantList& values = {});

// Whether the tables of the examiner's tests stand.
Expected<bool> tablesStand(const QSqlDatabase& db);

// The test of that name, if any.
Expected<std::optional<Row>> find(const QSqlDatabase& db, const QString& name);
// The same, refused when there is none (or no tables of the examiner's tests).
Expected<Row> existing(const QSqlDatabase& db, const QString& name);

// A record as the pool keeps it (a JSON array of strings), and back.
QString recordText(const QStringList& values);
QStringList recordFromText(const QString& text);

// The steps in one transaction: committed when they succeed, else undone.
Expected<void> inTransaction(QSqlDatabase& db, const std::function<Expected<void>()>& steps);

} // namespace testRows
} // namespace store
