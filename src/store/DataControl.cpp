#include "store/DataControl.h"

#include "core/ConnectionString.h"
#include "core/ServerUri.h"
#include "store/FileGuard.h"
#include "store/GridModel.h"
#include "store/Schema.h"
#include "store/ServerStore.h"
#include "store/Sqlite.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace store {
namespace {

// "Select * from <table>", the table name bare or in brackets, an optional closing ";".
const QRegularExpression& recordSourcePattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+)"
                       R"((?:\[([A-Za-z_][A-Za-z0-9_]*)\]|([A-Za-z_][A-Za-z0-9_]*))\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The table of the program's schema that the name means; the file's engine takes table names
// in any case, and a server is given the schema's own spelling.
const TableSchema* schemaTable(const QString& name) {
    for (const TableSchema& table : schema())
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

} // namespace

DataControl::DataControl(QObject* parent)
    : QObject(parent), connectionName(sqlite::uniqueConnectionName(QStringLiteral("control"))),
      recordset(std::make_unique<RecordSet>()) {}

DataControl::~DataControl() {
    // Everything that holds a handle of the connections goes before them.
    delete gridModel;
    gridModel = nullptr;
    recordset.reset();
    sqlite::drop(connectionName);
    sqlite::drop(gridConnectionName());
}

void DataControl::setConnectionString(const core::Connection& given) {
    connection = given;
}

void DataControl::setRecordSource(const QString& text) {
    recordSource = text;
}

QString DataControl::databaseFile() const {
    return connection.databaseFile;
}

ServerStore* DataControl::server() const {
    return chosenServer();
}

QString DataControl::where() const {
    return server() ? server()->name() : databaseFile();
}

QString DataControl::tableName() const {
    const QRegularExpressionMatch match = recordSourcePattern().match(recordSource);
    if (!match.hasMatch())
        return {};
    return match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
}

QString DataControl::error() const {
    return lastError.isEmpty() ? recordset->error() : lastError;
}

Stored DataControl::awaitDelivery(const Stored& row) {
    ServerStore* kept = row.keptOnSeat() ? server() : nullptr;
    return kept ? awaitDelivery(row, kept->answerWait()) : row;
}

Stored DataControl::awaitDelivery(const Stored& row, std::chrono::milliseconds bound) {
    ServerStore* kept = row.keptOnSeat() ? server() : nullptr;
    if (!kept)
        return row;
    kept->sendSoon();
    const QString reason = kept->awaitDelivery(row.rowId, bound);
    if (reason.isEmpty())
        return {Stored::Where::OnServer, row.rowId, {}};
    return {Stored::Where::OnSeat, row.rowId, reason};
}

bool DataControl::awaitSent(std::chrono::milliseconds bound) {
    ServerStore* kept = server();
    if (!kept)
        return true;
    kept->sendSoon();
    return kept->awaitEmpty(bound);
}

bool DataControl::throughOutbox(const QString& table) const {
    const TableSchema* known = schemaTable(table);
    return server() && known && known->throughOutbox;
}

std::shared_ptr<Access> DataControl::serverAccess() const {
    return ownAccess ? ownAccess : server()->access();
}

void DataControl::useServerAccess(std::shared_ptr<Access> access) {
    ownAccess = std::move(access);
    // The record set is bound afresh, to the new access.
    *recordset = RecordSet();
}

RecordSet* DataControl::Recordset() {
    // On a server, rows are added to a result or usage table through the outbox before any
    // refresh, and without one.
    if (server() && !recordset->isBound() && !tableName().isEmpty()) {
        const TableSchema* known = schemaTable(tableName());
        const QString table = known ? known->name : tableName();
        *recordset = RecordSet(serverAccess(), table, throughOutbox(table));
    }
    return recordset.get();
}

Expected<void> DataControl::Refresh() {
    const QString table = tableName();
    if (table.isEmpty())
        return fail(QStringLiteral("unsupported record source \"%1\" (expected \"Select * from "
                                   "<table>\")")
                        .arg(recordSource));
    return server() ? refreshServer(table) : refreshFile(table);
}

Expected<void> DataControl::refreshFile(const QString& table) {
    const QString path = databaseFile();
    if (path.isEmpty())
        return fail(QStringLiteral("the connection string names no data source"));
    if (const Expected<void> opened = openConnection(path); !opened)
        return fail(opened.error());
    if (const Expected<void> writable = sqlite::checkWritable(path); !writable)
        return fail(writable.error());
    if (const Expected<void> probed = probeTable(table); !probed)
        return fail(probed.error());
    refreshedPath = path;
    refreshedTable = table;
    if (gridModel)
        if (const Expected<void> selected = selectGrid(); !selected)
            return fail(selected.error());
    *recordset = RecordSet(fileAccess(connectionName, path), table);
    if (const Expected<void> moved = recordset->MoveFirst(); !moved)
        return fail(moved.error());
    lastError.clear();
    return {};
}

Expected<void> DataControl::refreshServer(const QString& given) {
    const TableSchema* known = schemaTable(given);
    const QString table = known ? known->name : given;
    refreshedPath.clear();
    refreshedTable = table;
    *recordset = RecordSet(serverAccess(), table, throughOutbox(table));
    if (const Expected<void> moved = recordset->MoveFirst(); !moved)
        return fail(moved.error());
    if (gridModel)
        if (const Expected<void> selected = selectServerGrid(); !selected)
            return fail(selected.error());
    lastError.clear();
    return {};
}

Expected<void> DataControl::refreshForAdding() {
    if (throughOutbox(tableName()))
        return {};
    return Refresh();
}

GridModel* DataControl::model() {
    if (gridModel)
        return gridModel;
    if (server()) {
        gridModel = new GridModel(this, serverAccess());
        if (!refreshedTable.isEmpty())
            selectServerGrid();
        return gridModel;
    }
    if (!QSqlDatabase::contains(gridConnectionName()))
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), gridConnectionName());
    gridModel = new GridModel(this, fileAccess(gridConnectionName(), QString()));
    if (!refreshedTable.isEmpty())
        selectGrid();
    return gridModel;
}

core::Unexpected<Failure> DataControl::fail(const QString& text) {
    return fail(Failure{Failure::Kind::Refused, text});
}

// A window whose policy passes the failure over goes on with an empty record set at its end
// and an empty grid; the connections are closed, so the next Refresh starts afresh. On a
// server the record set stays the server's: rows it adds through the outbox need no server.
core::Unexpected<Failure> DataControl::fail(const Failure& failure) {
    lastError = failure.text;
    refreshedPath.clear();
    const QString table = refreshedTable;
    refreshedTable.clear();
    *recordset = server() ? RecordSet(serverAccess(), table, throughOutbox(table)) : RecordSet();
    if (gridModel)
        gridModel->clear();
    closeConnections();
    return core::Unexpected(failure);
}

void DataControl::closeConnections() {
    sqlite::close(gridConnectionName());
    gridPath.clear();
    sqlite::close(connectionName);
    openedPath.clear();
}

// An open connection keeps a removed or replaced file alive unseen, and opening the path afresh
// would quietly go on with another file. So a changed file is an error.
Expected<void> DataControl::openConnection(const QString& path) {
    if (openedPath == path && QSqlDatabase::database(connectionName, false).isOpen()) {
        // The same checks as before a write: a copy over the file keeps its inode.
        if (fileIdentity(path) != openedId)
            return refused(fileGuard::replacedError());
        return fileGuard::beforeWrite(QSqlDatabase::database(connectionName, false), path);
    }
    closeConnections(); // the grid follows the control to the new file
    if (const Expected<void> opened = sqlite::openExisting(connectionName, path); !opened)
        return opened;
    openedPath = path;
    openedId = fileIdentity(path);
    return {};
}

// Proves that the file is a database holding the table, in the engine's words when not.
Expected<void> DataControl::probeTable(const QString& table) {
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    if (query.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(sqlite::quoted(table))))
        return {};
    return refused(sqlite::errorText(query.lastError()));
}

// The grid reads through a connection of its own, so that its writes and the record set's
// never share a transaction.
Expected<void> DataControl::selectGrid() {
    QSqlDatabase db = QSqlDatabase::database(gridConnectionName(), false);
    if (gridPath != refreshedPath || !db.isOpen()) {
        gridPath.clear();
        if (const Expected<void> opened = sqlite::openExisting(gridConnectionName(), refreshedPath);
            !opened)
            return opened;
        gridPath = refreshedPath;
    }
    gridModel->setAccess(fileAccess(gridConnectionName(), refreshedPath));
    if (gridModel->tableName() != refreshedTable)
        gridModel->setTable(refreshedTable);
    if (gridModel->select())
        return {};
    return refused(gridModel->lastError().text());
}

// On a server the grid's statements go through the server's thread, as the record set's do.
Expected<void> DataControl::selectServerGrid() {
    gridModel->setAccess(serverAccess());
    if (gridModel->tableName() != refreshedTable)
        gridModel->setTable(refreshedTable);
    if (gridModel->select())
        return {};
    const QString text = gridModel->lastError().text();
    return gridModel->unreachable() ? unreachable(text) : refused(text);
}

QString DataControl::gridConnectionName() const {
    return connectionName + QStringLiteral("-grid");
}

} // namespace store
