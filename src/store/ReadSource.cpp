/*
 * Makes the places the reports read from. For a file, it checks the path, the header and the files
 * beside it, then opens a read-only SQLite connection of its own. For a server given by URI, it
 * opens a connection of its own. For the chosen server, it uses a dedicated server thread with a
 * bounded wait per page. OnConnection is the Access for the first two: it runs each job at once on
 * its named connection and refuses every write. ReadSource owns that connection: its destructor
 * releases the access first and then drops the connection by name.
 */
#include "store/ReadSource.h"

#include "platform/DataFolderRights.h"
#include "store/EngineFile.h"
#include "store/EnginePath.h"
#include "store/FileHeader.h"
#include "store/Schema.h"
#include "store/Server.h"
#include "store/ServerStore.h"
#include "store/ServerThread.h"
#include "store/SideFiles.h"
#include "store/Sqlite.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>

namespace store {
namespace {

// Statements run at once on a connection of the caller's thread, which waits for them.
class OnConnection final : public Access {
public:
    // server decides how rows are keyed and which columns show: the quoted ID column on a server,
    // SQLite's rowid on a file.
    OnConnection(QString connectionName, bool server)
        : connectionName(std::move(connectionName)), server(server) {}

    bool isServer() const override { return server; }

    // The connection is looked up without being opened, so once it is closed or dropped, jobs are
    // refused rather than reopening anything.
    Expected<void> read(const Job& job) override {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (!db.isOpen())
            return refused(QStringLiteral("the connection is closed"));
        return job(db);
    }

    Expected<void> write(const Job&) override {
        return refused(QStringLiteral("the reports only read"));
    }

    QString key() const override {
        return server ? sqlite::quoted(QStringLiteral("ID")) : QStringLiteral("rowid");
    }

    // On a server the kRowIdColumn column, matched case-insensitively, is hidden; on a file every
    // column shows.
    bool shows(const QString& column) const override {
        return !server || column.compare(kRowIdColumn, Qt::CaseInsensitive) != 0;
    }

private:
    const QString connectionName;
    const bool server;
};

// Closed before removeDatabase; a name never added is left alone, so a half-made source can call
// this as well.
void dropConnection(const QString& name) {
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

// A journal or log beside the file that the engine would apply first, which a read-only
// connection cannot; empty when there is none.
QString sideFileReason(const QSqlDatabase& db, const QString& path, const FileHeader& header) {
    // Passed as a function, so whether a writer is active is asked at the moment each check needs
    // it, not once up front.
    const auto writing = [&db] { return writerActive(db); };
    const QStringList faults = sideFileFaults(path, header, writing);
    if (!faults.isEmpty())
        return faults.join(QLatin1Char('\n'));
    if (!writing() && ownJournalBeside(path, header))
        return QStringLiteral("%1-journal lies beside the file: the journal of an unfinished "
                              "write, which the engine rolls back before the file can be read. "
                              "Start Quil's Data Entry once (it rolls the write back), then "
                              "read the file again.")
            .arg(path);
    return {};
}

} // namespace

ReadSource::ReadSource(std::shared_ptr<Access> given, QString name, QString shown)
    : reads(std::move(given)), connectionName(std::move(name)), place(std::move(shown)) {}

// The access goes first, so nothing that runs jobs on the connection outlives it; an empty name,
// as for the chosen server, drops nothing.
ReadSource::~ReadSource() {
    reads.reset();
    if (!connectionName.isEmpty())
        dropConnection(connectionName);
}

std::unique_ptr<ReadSource> ReadSource::chosen(const QString& filePath, QString* error) {
    // Each call makes its own server thread named server-reports, and bound holds the wait for one
    // page, kReportAnswerMs (10 000 ms). No connection name is kept, so the destructor has nothing
    // to drop.
    if (ServerStore* server = chosenServer()) {
        auto thread =
            std::make_shared<ServerThread>(server->server(), QStringLiteral("server-reports"));
        auto bound = std::make_shared<const std::atomic<int>>(kReportAnswerMs);
        return std::unique_ptr<ReadSource>(
            new ReadSource(serverAccess(std::move(thread), std::move(bound)), {}, server->name()));
    }
    return file(filePath, error);
}

std::unique_ptr<ReadSource> ReadSource::file(const QString& filePath, QString* error) {
    const QFileInfo info(filePath);
    const QString path = info.absoluteFilePath();
    if (!platform::isThere(filePath)) {
        *error = QStringLiteral("there is no database file %1").arg(path);
        return nullptr;
    }
    // Looked at without blocking before the engine opens it: the engine's open of a FIFO would
    // wait for a writer for ever.
    QString reason = pathTooLong(path);
    if (!reason.isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(path, reason);
        return nullptr;
    }
    const Expected<FileHeader> header = readFileHeader(path);
    if (!header) {
        *error = QStringLiteral("%1: %2").arg(path, header.error().text);
        return nullptr;
    }
    // A fresh name for each source, so each report opens and later drops a connection of its own.
    const QString name = sqlite::uniqueConnectionName(QStringLiteral("reports"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // mode=ro: a missing file is never made, and the file is never written.
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=ro"));
        // The URI option makes SQLite read ?mode=ro; FullyEncoded above percent-encodes characters
        // such as '#' or '?' in the path so they stay part of the file name. The busy timeout
        // waits up to 5000 ms for another connection's lock before a statement fails.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            reason = sqlite::errorText(db.lastError());
        else
            reason = sideFileReason(db, path, *header);
        // On any failure the handle is released (db = QSqlDatabase()) before the connection is
        // removed, since Qt expects no live handle at removeDatabase.
        if (!reason.isEmpty()) {
            *error = QStringLiteral("%1: %2").arg(path, reason);
            db = QSqlDatabase();
            dropConnection(name);
            return nullptr;
        }
    }
    return std::unique_ptr<ReadSource>(
        new ReadSource(std::make_shared<OnConnection>(name, false), name, path));
}

// A failure names the server by displayText, and the half-made connection is dropped.
std::unique_ptr<ReadSource> ReadSource::server(const core::ServerUri& server, QString* error) {
    const QString name = sqlite::uniqueConnectionName(QStringLiteral("reports-server"));
    QString reason;
    if (!openServer(name, server, &reason)) {
        *error = QStringLiteral("%1: %2").arg(core::displayText(server), reason);
        dropConnection(name);
        return nullptr;
    }
    return std::unique_ptr<ReadSource>(new ReadSource(std::make_shared<OnConnection>(name, true),
                                                      name, core::displayText(server)));
}

} // namespace store
