#pragma once

#include "store/Outcome.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QSqlDatabase;
class QSqlError;

namespace store {

class ServerThread;

// Where a data control's statements run: on a connection to the file, at once, or on the
// server's own thread, within a bound. Statements are given as jobs that take the connection;
// a job owns what it reads and writes (values and shared pointers), since on a server it may
// outlive the call that gave it.
class Access {
public:
    using Job = std::function<Expected<void>(QSqlDatabase&)>;
    virtual ~Access() = default;

    virtual bool isServer() const = 0;
    // Reads; on a server run once more on a new connection when the old one was lost.
    virtual Expected<void> read(const Job& job) = 0;
    // Writes; to the file only while it is the file that was opened.
    virtual Expected<void> write(const Job& job) = 0;
    // One write that may take long (a large pool), on a thread other than the event thread: on
    // a server it waits up to bound instead of the windows' wait; the file's has none.
    virtual Expected<void> writeWithin(const Job& job, std::chrono::milliseconds bound) {
        (void)bound;
        return write(job);
    }
    // The expression of a row's key in a statement.
    virtual QString key() const = 0;
    // Whether a column read from the table is one the windows show and edit.
    virtual bool shows(const QString& column) const = 0;
};

// The failure of a statement on a connection to the file or to a server.
core::Unexpected<Failure> failureOf(bool server, const QSqlError& error, const QSqlDatabase& db);

// The file open on a connection of the store's (sqlite::openExisting).
std::shared_ptr<Access> fileAccess(const QString& connectionName, const QString& filePath);
// One step on the file at filePath, on a connection of its own opened for it and dropped after
// (a step that may run on any thread: a connection is its thread's alone).
Expected<void> runOnOwnConnection(const QString& filePath, const Access::Job& job, bool write);

// How long the event thread waits for a server's answer.
constexpr int kServerAnswerMs = 250;

// The server, through its thread; every call waits at most *boundMs for an answer.
std::shared_ptr<Access> serverAccess(std::shared_ptr<ServerThread> thread,
                                     std::shared_ptr<const std::atomic<int>> boundMs);

} // namespace store
