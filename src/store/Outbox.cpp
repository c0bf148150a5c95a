/*
 * Keeps rows on this seat in a SQLite file until a server takes them, then sends them in the order
 * they were kept. put and waiting open the file lazily through openOutbox, which checks the folder
 * and the file's place first and creates the one table, waiting. Each row is keyed by a fresh UUID
 * and by serverKey, so one file holds rows for several servers. Column names and values are stored
 * as JSON arrays of text. sendWaiting inserts each row with its UUID in the row id column, so a
 * row sent twice is stored once, and deletes it from the file only after the server has it.
 */
#include "store/Outbox.h"

#include "platform/FolderBelow.h"
#include "platform/RaisedIds.h"
#include "platform/UserName.h"
#include "store/Outcome.h"
#include "store/Schema.h"
#include "store/Server.h"
#include "store/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QUuid>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {
namespace {

const QString kFolderName = QStringLiteral("quil-data-entry");
const QString kFileName = QStringLiteral("outbox.sqlite");

// Rows go out in the order they were kept; id is the row's id on the server too.
const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS waiting (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
    "id TEXT NOT NULL UNIQUE, server TEXT NOT NULL, tbl TEXT NOT NULL, names TEXT NOT NULL, "
    "vals TEXT NOT NULL, kept TEXT NOT NULL, refusal TEXT)");

// Compact JSON array, so a whole list of texts fits in one TEXT column; fromJson turns it back.
QString toJson(const QStringList& texts) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON array gives an empty list, and an element that is not a string reads as
// an empty string.
QStringList fromJson(const QString& text) {
    QStringList texts;
    for (const QJsonValue& value : QJsonDocument::fromJson(text.toUtf8()).array())
        texts << value.toString();
    return texts;
}

// The statement that stores one row on the server, once: a row whose id is there already is
// passed over.
QString serverInsert(const QString& table, const QStringList& names) {
    // The row id column comes last, after the given names, so sendWaiting binds the values in
    // order and then the id. For names {a, b} the statement has three columns and three
    // placeholders.
    QStringList columns;
    for (const QString& name : names)
        columns << sqlite::quoted(name);
    columns << sqlite::quoted(kRowIdColumn);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO NOTHING")
        .arg(sqlite::quoted(table), columns.join(QStringLiteral(", ")),
             QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
             sqlite::quoted(kRowIdColumn));
}

// The outbox's folder, made when missing, and no link in the outbox file's place.
Expected<void> prepareFolder(const QString& path) {
    const QFileInfo file(path);
    const Expected<int> fd = openOutboxFolder(path);
    if (!fd)
        return core::Unexpected(fd.error());
    // The name is looked up in the folder opened above, without following a link, so a link is
    // seen as a link.
    struct stat info {};
    const bool there = ::fstatat(*fd, QFile::encodeName(file.fileName()).constData(), &info,
                                 AT_SYMLINK_NOFOLLOW) == 0;
    ::close(*fd);
    // A missing file is fine, because opening the database creates it. An existing regular file is
    // fine too.
    if (!there || S_ISREG(info.st_mode))
        return {};
    return refused(S_ISLNK(info.st_mode)
                       ? QStringLiteral("%1 is a symbolic link, which Quil's Data Entry does not "
                                        "follow: the outbox must be a file of its own there")
                             .arg(file.absoluteFilePath())
                       : QStringLiteral("%1 is not a regular file").arg(file.absoluteFilePath()));
}

} // namespace

// The caller owns the returned descriptor and must close it, as prepareFolder does.
Expected<int> openOutboxFolder(const QString& path) {
    QString error;
    const int fd = platform::openOwnFolder(QFileInfo(path).absolutePath(), &error);
    if (fd < 0)
        return refused(error);
    // The user's own rows: nobody else reads the folder or the file.
    ::fchmod(fd, S_IRWXU);
    return fd;
}

// With raised ids the path is built from the user's home, so /home/u gives
// /home/u/.local/share/quil-data-entry/outbox.sqlite. Otherwise Qt's generic data location is
// used.
QString Outbox::defaultPath() {
    const QString dataHome =
        platform::runsWithRaisedIds()
            ? QDir(platform::userHome()).filePath(QStringLiteral(".local/share"))
            : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(dataHome).filePath(kFolderName + QLatin1Char('/') + kFileName);
}

// Calling this again is cheap once the named connection is open, so put and waiting call it each
// time. After a failure the connection is left closed, and the next call tries every step again.
Expected<void> openOutbox(const QString& connectionName, const QString& path) {
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (db.isOpen())
        return {};
    if (const Expected<void> prepared = prepareFolder(path); !prepared)
        return prepared;
    db.setDatabaseName(path);
    // Another connection's lock on the file is waited out for up to 5 seconds before a statement
    // fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return refused(sqlite::errorText(db.lastError()));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QSqlQuery query(db);
    // A kept row must survive a power cut: it may exist nowhere else.
    if (!query.exec(QStringLiteral("PRAGMA synchronous=FULL")) || !query.exec(kCreate)) {
        const QString error = sqlite::errorText(query.lastError());
        db.close();
        return refused(error);
    }
    return {};
}

// Each Outbox has its own connection name, so two Outbox objects on one file never share a
// connection. Nothing is opened here.
Outbox::Outbox(QString path, QString server)
    : filePath(std::move(path)), serverKey(std::move(server)),
      connectionName(sqlite::uniqueConnectionName(QStringLiteral("outbox"))) {}

Outbox::~Outbox() {
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
}

Expected<QString> Outbox::put(const QString& table, const QStringList& names,
                              const QStringList& values) {
    if (const Expected<void> opened = openOutbox(connectionName, filePath); !opened)
        return refused(QStringLiteral("the row could not be kept on this seat (%1): %2")
                           .arg(filePath, opened.error().text));
    // The returned id is also the row's id on the server, which is how a resend is recognised
    // there.
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.prepare(QStringLiteral("INSERT INTO waiting (id, server, tbl, names, vals, kept) "
                                 "VALUES (?, ?, ?, ?, ?, datetime('now'))"));
    for (const QString& value : {made, serverKey, table, toJson(names), toJson(values)})
        query.addBindValue(value);
    if (!query.exec())
        return refused(QStringLiteral("the row could not be kept on this seat (%1): %2")
                           .arg(filePath, sqlite::errorText(query.lastError())));
    return made;
}

Expected<int> Outbox::waiting() {
    if (const Expected<void> opened = openOutbox(connectionName, filePath); !opened)
        return core::Unexpected(opened.error());
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    // Refused rows count too, because a refusal only adds its reason and leaves the row waiting.
    query.prepare(QStringLiteral("SELECT count(*) FROM waiting WHERE server = ?"));
    query.addBindValue(serverKey);
    if (!query.exec() || !query.next())
        return refused(sqlite::errorText(query.lastError()));
    return query.value(0).toInt();
}

namespace {

// The row without the later columns that the server's table lacks (a room not yet upgraded
// stores rows without them, as an older file does). columnsOf keeps what was asked per table.
void fitToServer(QSqlDatabase& server, const QString& table, QStringList* names,
                 QStringList* values, QHash<QString, QStringList>* columnsOf) {
    // Only known tables that have later columns are checked. Others are sent with every column
    // they were kept with.
    const TableSchema* known = knownTable(table);
    if (!known || known->laterColumns.isEmpty())
        return;
    // The server's columns are asked once per table for each sendWaiting call. A failed ask is
    // cached as an empty list, so it is not repeated during that run.
    if (!columnsOf->contains(table)) {
        QSqlQuery query(server);
        QStringList present;
        if (query.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(sqlite::quoted(table))))
            for (int i = 0; i < query.record().count(); ++i)
                present << query.record().fieldName(i).toLower();
        columnsOf->insert(table, present);
    }
    const QStringList& present = columnsOf->value(table);
    if (present.isEmpty()) // not asked: the insert tells why
        return;
    // The loop walks backwards, so removeAt never shifts an index that is still to be visited.
    // Names and values stay paired.
    for (qsizetype i = names->size() - 1; i >= 0; --i)
        if (known->laterColumns.contains(names->at(i), Qt::CaseInsensitive) &&
            !present.contains(names->at(i).toLower())) {
            names->removeAt(i);
            values->removeAt(i);
        }
}

} // namespace

Expected<void> sendWaiting(QSqlDatabase& server, QSqlDatabase& outbox, const QString& serverKey,
                           Sending* report, const std::function<void(const QString&)>& sent) {
    QSqlQuery rows(outbox);
    rows.prepare(QStringLiteral("SELECT id, tbl, names, vals FROM waiting WHERE server = ? "
                                "ORDER BY seq"));
    rows.addBindValue(serverKey);
    if (!rows.exec())
        return refused(sqlite::errorText(rows.lastError()));
    struct Row {
        QString id, table;
        QStringList names, values;
    };
    QList<Row> waiting;
    // All rows are read into memory and the select is finished before the loop updates and deletes
    // rows on the same connection.
    while (rows.next())
        waiting.append({rows.value(0).toString(), rows.value(1).toString(),
                        fromJson(rows.value(2).toString()), fromJson(rows.value(3).toString())});
    rows.finish();

    // Holds the most recent failure of the run. A later success does not clear it, so one refused
    // row makes the whole call report failure.
    Expected<void> last;
    QSqlQuery done(outbox);
    QSqlQuery refusal(outbox);
    QHash<QString, QStringList> columnsOf;
    for (qsizetype i = 0; i < waiting.size(); ++i) {
        Row& row = waiting[i];
        fitToServer(server, row.table, &row.names, &row.values, &columnsOf);
        QSqlQuery insert(server);
        bool stored = insert.prepare(serverInsert(row.table, row.names));
        for (const QString& value : row.values)
            insert.addBindValue(value);
        insert.addBindValue(row.id);
        stored = stored && insert.exec();
        if (!stored) {
            last = serverFailure(insert.lastError(), server);
            // An unreachable server stops the run. This row and every row after it count as
            // waiting: with 5 rows and a failure at i = 2, waiting grows by 3.
            if (last.error().unreachable()) {
                report->waiting += int(waiting.size() - i);
                break;
            }
            // Refused (a table or a right missing on the server): it waits for the room's
            // administrator, and says why.
            refusal.prepare(QStringLiteral("UPDATE waiting SET refusal = ? WHERE id = ?"));
            refusal.addBindValue(last.error().text);
            refusal.addBindValue(row.id);
            refusal.exec();
            ++report->waiting;
            continue;
        }
        // sent is told about the row as soon as the server has it, before the row leaves the file.
        if (sent)
            sent(row.id);
        // The server has the row: a crash before this line only sends it once more, in vain.
        done.prepare(QStringLiteral("DELETE FROM waiting WHERE id = ?"));
        done.addBindValue(row.id);
        // If the delete fails, the row stays in the file while still being reported as sent. The
        // next run sends it again and the server passes over it by id.
        if (!done.exec())
            last = refused(sqlite::errorText(done.lastError()));
        report->sent << row.id;
    }
    // report->error is filled only when some row failed. The text is the last failure's.
    if (!last)
        report->error = last.error().text;
    return last;
}

} // namespace store
