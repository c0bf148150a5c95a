/*
 * Upgrades the tables of an existing server database over a connection opened for this alone.
 * upgradeThrough opens it, runs the audit trail's upgrade and then the tables', and joins their
 * step lists; upgradeOnServer then closes and removes the connection whatever the outcome.
 */
#include "dbinit/ServerUpgrade.h"

#include "store/Server.h"
#include "store/ServerAudit.h"
#include "store/ServerLater.h"

#include <QSqlDatabase>

namespace dbinit {

namespace {

core::Expected<QStringList> upgradeThrough(const QString& connection,
                                           const core::ServerUri& server) {
    const QString shown = core::displayText(server);
    QString reason;
    if (!store::openServer(connection, server, &reason))
        return core::Unexpected(QStringLiteral("cannot reach %1: %2").arg(shown, reason));
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    // The audit trail goes first; when it fails, the tables' upgrade is never run.
    const store::Expected<QStringList> trail = store::upgradeServerAudit(db);
    if (!trail)
        return core::Unexpected(QStringLiteral("%1: %2").arg(shown, trail.error().text));
    const store::Expected<QStringList> tables = store::upgradeServerTables(db);
    if (!tables)
        return core::Unexpected(QStringLiteral("%1: %2").arg(shown, tables.error().text));
    // Audit steps come before table steps; two empty lists give the empty list that means nothing
    // was lacking.
    return *trail + *tables;
}

} // namespace

core::Expected<QStringList> upgradeOnServer(const core::ServerUri& server) {
    const QString connection = QStringLiteral("quil-dbinit-upgrade");
    const core::Expected<QStringList> done = upgradeThrough(connection, server);
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
    return done;
}

} // namespace dbinit
