#pragma once

#include "core/ServerUri.h"
#include "store/Access.h"

#include <QString>
#include <memory>

namespace store {

// Where the reports read the results, for as long as the source lives: the database file on a
// read-only connection of its own (never made, never written, and nothing made beside it but
// what the engine's locking needs), or a server on a connection of its own: for a command-line
// tool on its own thread, which waits as long as the server takes; for the windows (chosen())
// on a thread of its own beside the windows' server thread, which a long read never holds up,
// each page of rows within kReportAnswerMs.
class ReadSource {
public:
    ~ReadSource();
    ReadSource(const ReadSource&) = delete;
    ReadSource& operator=(const ReadSource&) = delete;

    // How long a window waits for a page of rows from a server.
    static constexpr int kReportAnswerMs = 10'000;

    // The store chosen at start-up: the server, when one was chosen, else the file at
    // filePath.
    static std::unique_ptr<ReadSource> chosen(const QString& filePath, QString* error);
    // nullptr with *error when the file is missing or cannot be opened.
    static std::unique_ptr<ReadSource> file(const QString& filePath, QString* error);
    // nullptr with *error (the engine's reason) when the server cannot be reached.
    static std::unique_ptr<ReadSource> server(const core::ServerUri& server, QString* error);

    Access& access() { return *reads; }
    bool isServer() const { return reads->isServer(); }
    // The database as messages name it: the file, or the server (never its password).
    QString where() const { return place; }

private:
    ReadSource(std::shared_ptr<Access> reads, QString connectionName, QString place);

    std::shared_ptr<Access> reads;
    QString connectionName; // the connection of its own, if any
    QString place;
};

} // namespace store
