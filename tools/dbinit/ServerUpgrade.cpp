#include "dbinit/ServerUpgrade.h"

#include "store/Server.h"
#include "store/ServerAudit.h"

#include <QSqlDatabase>

namespace dbinit {

namespace {

core::Expected<QStringList> upgradeThrough(const QString& connection,
                                           const core::ServerUri& server) {
    const QString shown = core::displayText(server);
    QString reason;
    if (!store::openServer(connection, server, &reason))
        return core::Unexpected(QStringLiteral("cannot reach %1: %2").arg(shown, reason));
    const store::Expected<QStringList> done =
        store::upgradeServerAudit(QSqlDatabase::database(connection, false));
    if (!done)
        return core::Unexpected(QStringLiteral("%1: %2").arg(shown, done.error().text));
    return *done;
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
