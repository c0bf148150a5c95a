#include "dbinit/ServerUpgrade.h"

#include "store/Server.h"
#include "store/ServerAudit.h"

#include <QSqlDatabase>

namespace dbinit {

bool upgradeOnServer(const core::ServerUri& server, QStringList* done, QString* error) {
    const QString connection = QStringLiteral("quil-dbinit-upgrade");
    const QString shown = core::displayText(server);
    QString reason;
    bool upgraded = false;
    if (!store::openServer(connection, server, &reason))
        *error = QStringLiteral("cannot reach %1: %2").arg(shown, reason);
    else if (!(upgraded = store::upgradeServerAudit(QSqlDatabase::database(connection, false), done,
                                                    &reason)))
        *error = QStringLiteral("%1: %2").arg(shown, reason);
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
    return upgraded;
}

} // namespace dbinit
