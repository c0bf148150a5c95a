/*
 * Helpers for seat tests against a PostgreSQL server: one fills a result row through the store's
 * record set, one makes the schema and roles in a server database, and one installs a server as
 * the program's store. makeSeatTables opens its own connection under a fixed name and removes it
 * before returning.
 */
#include "support/SeatRows.h"

#include "core/ServerUri.h"
#include "store/DataControl.h"
#include "store/Server.h"
#include "store/ServerSchema.h"
#include "store/ServerStore.h"

#include <QDir>
#include <QSqlDatabase>
#include <cstdio>
#include <utility>

namespace quiltest {

// AddNew starts the row and the fields are set in order; the first refused field returns its error
// before Update, so no half-filled row is written. For k = 3 the row's Time is "3".
store::Written addNumberedResult(store::DataControl& results, const QString& tag, int k) {
    store::RecordSet* rows = results.Recordset();
    rows->AddNew();
    const std::pair<const char*, QString> fields[] = {
        {"Date", QStringLiteral("12/10/2026")}, {"Name", tag},
        {"Test", QStringLiteral("Numeric")},    {"Time", QString::number(k)},
        {"Errors", QStringLiteral("1")},        {"Accuracy", QStringLiteral("96.2")},
        {"Keystroke", QStringLiteral("80")}};
    for (const auto& [name, value] : fields)
        if (const store::Expected<void> set = rows->setValue(QLatin1String(name), value); !set)
            return core::Unexpected(set.error());
    return rows->Update();
}

store::ServerRoles testRoles(const QString& database) {
    // For database quil_windows the examiner's role is the examiner prefix followed by
    // _quil_windows, while the seat role is the same for every database.
    return {store::kSeatRole, store::kExaminerRole + QLatin1Char('_') + database};
}

bool makeSeatTables(const QString& uri, const QString& adminPassword, QString* error) {
    const core::Expected<core::ServerUri> server = core::parseServerUri(uri);
    if (!server) {
        *error = server.error();
        return false;
    }
    const QString name = QStringLiteral("seat-tables");
    bool made = store::openServer(name, *server, error);
    if (made) {
        const store::Expected<store::ServerMade> tables = store::createServerTables(
            QSqlDatabase::database(name, false), adminPassword, testRoles(server->databaseName));
        if (!tables) {
            *error = tables.error().text;
            made = false;
        }
    }
    // Runs whether or not the opening succeeded, so the name is free for the next call.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    return made;
}

store::ServerStore* useSeatServer(const QString& uri, const QString& folder) {
    const core::Expected<core::ServerUri> server = core::parseServerUri(uri);
    if (!server) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return nullptr;
    }
    // The store takes ownership of the new ServerStore, and the pointer returned is the one it
    // keeps.
    store::chooseServer(std::make_unique<store::ServerStore>(
        *server, QDir(folder).filePath(QStringLiteral("outbox.sqlite"))));
    return store::chosenServer();
}

} // namespace quiltest
