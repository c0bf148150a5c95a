#pragma once

#include "core/ConnectionString.h"
#include "store/GridModel.h"
#include "store/RecordSet.h"

#include <QObject>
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
    // set on its first row. False, with error() set, when the file is missing, not a
    // database, not writable, or lacks the table; on a server, when it refuses or cannot be
    // reached (unreachable()).
    bool Refresh();
    // Valid after a successful Refresh.
    RecordSet* Recordset();

    // A table model over the record source on a connection of its own, fetched lazily by the
    // grid that shows it. May be asked for before the first Refresh, which then fills it.
    GridModel* model();

    QString databaseFile() const; // the file the connection string names
    QString tableName() const;    // the table named by the record source
    QString error() const;        // the engine's text of the last failure (or the record set's)

    // The server the control opens, when one was chosen; nullptr: the file.
    ServerStore* server() const;
    // The database as messages name it: the file, or the server (never its password).
    QString where() const;
    // Whether the last failure (or the record set's) was a server that could not be reached
    // or did not answer in time.
    bool unreachable() const;
    // On a server, the statements of this control go through access from now on, in place of
    // the seat's (the admin window's own connection as the examiner); nullptr goes back to the
    // seat's. The next Refresh reads through it.
    void useServerAccess(std::shared_ptr<Access> access);
    // Whether rows added through the record set go to the seat's outbox (a server's result or
    // usage table): they are then kept on the seat at once, and need no refresh.
    bool addsThroughOutbox() const;

private:
    // ... implementation detail
    bool fail(const QString& text, bool serverUnreachable = false);
    bool refreshFile(const QString& table);
    bool refreshServer(const QString& table);
    bool openConnection(const QString& path);
    void closeConnections();
    bool probeTable(const QString& table);
    bool selectGrid();
    bool selectServerGrid();
    QString gridConnectionName() const;
    std::shared_ptr<Access> serverAccess() const;
    bool throughOutbox(const QString& table) const;

    core::Connection connection;
    QString recordSource;
    QString connectionName;
    QString lastError;
    bool lastUnreachable = false;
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
