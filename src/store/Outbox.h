#pragma once

#include "store/Outcome.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace store {

// The seat's outbox: a small SQLite file of the user's own in which each result and usage row
// is kept, synced to the disk, before it is sent to the server. Each row carries an id made on
// the seat, which the server keeps unique, so that a row sent again after a lost answer is
// never stored twice. Rows are kept for the server they were meant for and sent only there.
class Outbox {
public:
    // $XDG_DATA_HOME/quil-data-entry/outbox.sqlite (by default under ~/.local/share); with
    // raised ids always under the user's own home folder's .local/share.
    static QString defaultPath();

    // server: the server the rows are for, as displayText names it.
    Outbox(QString filePath, QString server);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Keeps the row: its id once it is on the disk. Refused when it cannot be kept (the folder
    // cannot be made, the disk is full): the row is then not kept.
    Expected<QString> put(const QString& table, const QStringList& names,
                          const QStringList& values);

    // The rows kept for the server that still wait; refused when the outbox cannot be read.
    Expected<int> waiting();

    QString path() const { return filePath; }
    QString server() const { return serverKey; }

private:
    const QString filePath;
    const QString serverKey;
    const QString connectionName;
};

// What one sending did.
struct Sending {
    QStringList sent; // the ids of the rows the server now holds, in the order sent
    int waiting = 0;  // rows for this server still in the outbox afterwards
    QString error;    // why the rest waits
};

// The folder of the outbox file at path, made when missing, the user's own (0700), reached
// below the user's home folder without following a link: its descriptor (the caller closes it).
Expected<int> openOutboxFolder(const QString& path);

// Opens the outbox file at path on a connection of the calling thread's own (made when needed,
// with its folder and table). Below the user's home folder each folder on the way is made or
// opened without following a link, and a link in the file's place is refused: the failure
// names it.
Expected<void> openOutbox(const QString& connectionName, const QString& path);

// Sends each row waiting in the outbox for serverKey to the server, oldest first, and takes it
// out of the outbox once the server has it. Runs on the sender's thread: server is its
// connection to the server, outboxConnection its own connection to the outbox file. A row the
// server refuses waits, and the others go on; a server that cannot be reached ends the sending.
// Returns the last failure (unreachable when the server could not be reached).
// sent is told each row's id as soon as the server has it.
Expected<void> sendWaiting(QSqlDatabase& server, QSqlDatabase& outbox, const QString& serverKey,
                           Sending* report, const std::function<void(const QString&)>& sent = {});

} // namespace store
