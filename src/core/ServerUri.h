#pragma once

#include "core/Expected.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace core {

// A PostgreSQL server as a libpq connection URI names it:
//   postgresql://[user[:password]@][host][:port][/dbname][?param=value&...]
// (also postgres://), read by libpq itself (PQconninfoParse), so that the program takes every
// parameter, and nothing else, that libpq will connect with. The query's host, port, dbname,
// user and password fill those parts; every other parameter is kept for libpq as it is.
struct ServerUri {
    QString user;     // empty: libpq's default (the system user)
    QString password; // empty: libpq looks in ~/.pgpass or PGPASSFILE
    QString host;     // a name, an address (IPv6 without brackets), or a socket folder ("/...")
    int port = -1;    // -1: libpq's default
    QString databaseName;
    QList<std::pair<QString, QString>> options; // the other libpq parameters, in their order
};

// Fails when text is no such URI, names several servers or a port out of range, or is one
// that checkTransport refuses. No error text quotes a part of the URI but a parameter's name
// (libpq's own messages quote the piece they refuse, and are never shown): none shows a
// password, wherever it was put by mistake.
Expected<ServerUri> parseServerUri(const QString& text);

// The server as messages name it, without its password or any parameter's value:
// "postgresql://agent@db.example:5432/quil", "postgresql:///quil?host=/run/quil".
QString displayText(const ServerUri& server);

// The other parameters as libpq keyword text ("sslmode='require' connect_timeout='5'") for
// QSqlDatabase::setConnectOptions; each value is quoted, and \ and ' in it escaped.
QString connectOptions(const ServerUri& server);

// The value of the parameter named, or a null string.
QString option(const ServerUri& server, const QString& name);

} // namespace core
