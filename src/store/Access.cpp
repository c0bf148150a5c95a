/*
 * Implements the two kinds of Access that a data control runs its jobs through. OnFile runs each
 * job at once on a named connection that must already be open, and wraps writes in fileGuard
 * checks. OnServer hands each job to a ServerThread, with a wait read anew from a shared atomic.
 * runOnOwnConnection opens a throwaway connection, wraps it in an OnFile and drops it after one
 * job.
 */
#include "store/Access.h"

#include "store/FileGuard.h"
#include "store/Schema.h"
#include "store/Server.h"
#include "store/ServerThread.h"
#include "store/Sqlite.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace store {
namespace {

class OnFile final : public Access {
public:
    OnFile(QString connectionName, QString filePath)
        : connectionName(std::move(connectionName)), filePath(std::move(filePath)) {}

    bool isServer() const override { return false; }

    Expected<void> read(const Job& job) override {
        // false only looks the connection up and does not open it, so a connection no Refresh has
        // opened refuses the job rather than running it.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (!db.isOpen())
            return refused(QStringLiteral("the data control has not been refreshed"));
        return job(db);
    }

    Expected<void> write(const Job& job) override {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (!db.isOpen())
            return refused(QStringLiteral("the data control has not been refreshed"));
        // The job runs only when fileGuard accepts the file as it stands; otherwise its failure is
        // returned unchanged.
        if (const Expected<void> known = fileGuard::beforeWrite(db, filePath); !known)
            return known;
        const Expected<void> done = job(db);
        // afterWrite follows only a job that succeeded; a failed job skips it.
        if (done)
            fileGuard::afterWrite(db, filePath);
        return done;
    }

    QString key() const override { return QStringLiteral("rowid"); }
    bool shows(const QString&) const override { return true; }

private:
    const QString connectionName;
    const QString filePath;
};

class OnServer final : public Access {
public:
    OnServer(std::shared_ptr<ServerThread> thread, std::shared_ptr<const std::atomic<int>> boundMs)
        : thread(std::move(thread)), boundMs(std::move(boundMs)) {}

    bool isServer() const override { return true; }

    Expected<void> read(const Job& job) override {
        // Only reads may run again after reconnecting; running a read twice does no harm.
        return thread->run(job, bound(), ServerThread::Retry::AfterReconnecting);
    }

    Expected<void> write(const Job& job) override {
        // A write whose answer was lost may have been done: it is never sent twice.
        return thread->run(job, bound());
    }

    Expected<void> writeWithin(const Job& job, std::chrono::milliseconds bound) override {
        return thread->run(job, bound);
    }

    QString key() const override { return sqlite::quoted(QStringLiteral("ID")); }

    // The row id travels with the outbox's rows; no window shows it.
    bool shows(const QString& column) const override {
        return column.compare(kRowIdColumn, Qt::CaseInsensitive) != 0;
    }

private:
    // Loaded on every call, so a change to the shared value applies to the next job without a new
    // Access.
    std::chrono::milliseconds bound() const { return std::chrono::milliseconds(boundMs->load()); }

    std::shared_ptr<ServerThread> thread;
    std::shared_ptr<const std::atomic<int>> boundMs;
};

} // namespace

// A server's error goes through serverFailure, which also sees the connection; a file's error is
// always Refused, with the engine's text.
core::Unexpected<Failure> failureOf(bool server, const QSqlError& error, const QSqlDatabase& db) {
    return server ? serverFailure(error, db) : refused(sqlite::errorText(error));
}

std::shared_ptr<Access> fileAccess(const QString& connectionName, const QString& filePath) {
    return std::make_shared<OnFile>(connectionName, filePath);
}

Expected<void> runOnOwnConnection(const QString& filePath, const Access::Job& job, bool write) {
    // A unique name per call, so calls on different threads never share a connection.
    const QString name = sqlite::uniqueConnectionName(QStringLiteral("step"));
    Expected<void> done = sqlite::openExisting(name, filePath);
    if (done) {
        const std::shared_ptr<Access> file = fileAccess(name, filePath);
        done = write ? file->write(job) : file->read(job);
    }
    // Dropped whether opening or the job failed, so no connection is left behind.
    sqlite::drop(name);
    return done;
}

std::shared_ptr<Access> serverAccess(std::shared_ptr<ServerThread> thread,
                                     std::shared_ptr<const std::atomic<int>> boundMs) {
    return std::make_shared<OnServer>(std::move(thread), std::move(boundMs));
}

} // namespace store
