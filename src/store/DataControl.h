#pragma once

#include "core/ConnectionString.h"
#include "store/GridModel.h"
#include "store/RecordSet.h"

#include <QObject>
#include <chrono>
#include <memory>

namespace store {

class ServerStore;

// An invisible data control owned by a window: given a connection string and a record source
// "Select * from <table>", refreshed, then read through its record set or bound to a grid
// through its model. It opens the store chosen at start-up: the file its connection string
// names, through a connection of its own, or the training room's server (chosenServer()),
// through the server's thread, where no call waits longer than kServerAnswerMs; on a server,
// result and usage rows are added through the seat's outbox.
class DataControl : public QObject {
    Q_OBJECT
public:
    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    void setConnectionString(const core::Connection& given);
    QString ConnectionString() const { return connection.text; }
    void setRecordSource(const QString& text);
    QString RecordSource() const { return recordSource; }

    // Opens the file read-write (never creating it), runs the query and positions the record
    // set on its first row. Fails when the file is missing, not a database, not writable, or
    // lacks the table; on a server, when it refuses or cannot be reached (unreachable).
    Expected<void> Refresh();
    // Refresh, where the rows this control adds need one: on the file each row is added to the
    // file opened afresh; rows kept on the seat (a server's result and usage tables) need no
    // server, and none.
    Expected<void> refreshForAdding();
    // Valid after a successful Refresh.
    RecordSet* Recordset();

    // A table model over the record source on a connection of its own, fetched lazily by the
    // grid that shows it. May be asked for before the first Refresh, which then fills it.
    GridModel* model();

    QString databaseFile() const; // the file the connection string names
    QString tableName() const;    // the table named by the record source
    // The text of the last failure (or the record set's), as its outcome told it: for a log.
    QString error() const;

    // The database as messages name it: the file, or the server (never its password).
    QString where() const;
    // On a server, the statements of this control go through access from now on, in place of
    // the seat's (the admin window's own connection as the examiner); nullptr goes back to the
    // seat's. The next Refresh reads through it.
    void useServerAccess(std::shared_ptr<Access> access);

    // A row the record set kept on the seat (Stored::OnSeat): sends it, and waits for the
    // server to take it at most as long as the windows wait for the server: OnServer when it
    // did, else still OnSeat, with why. Any other row is returned as it is.
    Stored awaitDelivery(const Stored& row);
    Stored awaitDelivery(const Stored& row, std::chrono::milliseconds bound);
    // Sends every row kept on the seat and waits up to bound for them to reach the server;
    // true when none waits any more (at once on the file, where none ever waits).
    bool awaitSent(std::chrono::milliseconds bound);

private:
    // ... implementation detail
    core::Unexpected<Failure> fail(const QString& text);
    core::Unexpected<Failure> fail(const Failure& failure);
    ServerStore* server() const;
    Expected<void> refreshFile(const QString& table);
    Expected<void> refreshServer(const QString& table);
    Expected<void> openConnection(const QString& path);
    void closeConnections();
    Expected<void> probeTable(const QString& table);
    Expected<void> selectGrid();
    Expected<void> selectServerGrid();
    QString gridConnectionName() const;
    std::shared_ptr<Access> serverAccess() const;
    bool throughOutbox(const QString& table) const;

    core::Connection connection;
    QString recordSource;
    QString connectionName;
    QString lastError;
    QString openedPath;    // the file the control's connection has open
    QByteArray openedId;   // which file that path named when it was opened
    QString refreshedPath; // the file and table of the last successful Refresh
    QString refreshedTable;
    QString gridPath;                     // the file the grid's connection has open
    std::unique_ptr<RecordSet> recordset; // never null: at EOF until refreshed
    std::shared_ptr<Access> ownAccess;    // on a server, in place of the seat's
    GridModel* gridModel = nullptr;
};

} // namespace store
