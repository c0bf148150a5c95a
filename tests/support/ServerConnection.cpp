/*
 * Wraps one named Qt SQL connection to a server for tests. The constructor opens it, exec and rows
 * run statements on it, each failure leaves its text in failure until the next one, and the
 * destructor closes and drops the connection.
 */
#include "support/ServerConnection.h"

#include "core/ServerUri.h"
#include "store/Server.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace quiltest {

ServerConnection::ServerConnection(const QString& uri) {
    // The counter gives each connection in the process its own name, so several can be open at
    // once.
    static int count = 0;
    name = QStringLiteral("test-server-connection-%1").arg(++count);
    const core::Expected<core::ServerUri> server = core::parseServerUri(uri);
    failure = server.error_or(QString());
    // open stays false when the URI cannot be parsed, with failure holding the parse error;
    // otherwise it holds openServer's reason if opening fails.
    open = server && store::openServer(name, *server, &failure);
}

ServerConnection::~ServerConnection() {
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

bool ServerConnection::exec(const QString& sql) {
    QSqlQuery query(QSqlDatabase::database(name, false));
    if (query.exec(sql))
        return true;
    failure = store::serverErrorText(query.lastError());
    return false;
}

QList<QStringList> ServerConnection::rows(const QString& sql) {
    QSqlQuery query(QSqlDatabase::database(name, false));
    QList<QStringList> result;
    if (!query.exec(sql)) {
        failure = store::serverErrorText(query.lastError());
        return result;
    }
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << (query.isNull(i) ? QString() : query.value(i).toString());
        result << row;
    }
    return result;
}

} // namespace quiltest
