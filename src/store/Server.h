#pragma once

#include <functional>

#include "core/ServerUri.h"
#include "store/Outcome.h"

#include <QString>

class QSqlDatabase;
class QSqlError;

namespace store {

// Qt's driver for PostgreSQL servers (Debian: libqt6sql6-psql).
inline const QString kServerDriver = QStringLiteral("QPSQL");

// How long a connection waits for a server that does not answer, unless the URI's
// connect_timeout says otherwise.
constexpr int kConnectSeconds = 10;

// Gives db (a QPSQL connection) the server's host, port, database, user and password, and
// its other parameters as connection options, those that guard the password set explicitly
// (core::guarded): over TCP, TLS with the server's certificate and host name checked, and
// channel binding. Without a password in the URI, libpq takes it from ~/.pgpass or the file
// PGPASSFILE names (a program with raised ids has no PG... variables left).
void configureServer(QSqlDatabase& db, const core::ServerUri& server);

// Opens a connection to the server under connectionName (added when needed). On failure
// returns false with the engine's reason in *error, and a word on what it likely means when
// the engine's own words would not tell; the connection is then left closed.
bool openServer(const QString& connectionName, const core::ServerUri& server, QString* error);

// The engine's words for an error on a server connection, blank lines and tabs dropped.
QString serverErrorText(const QSqlError& error);

// A failed statement on a server connection: unreachable when the connection is gone (the
// server stopped or restarted, the network broke), a refusal when the server answered.
core::Unexpected<Failure> serverFailure(const QSqlError& error, const QSqlDatabase& db);

// The steps of an upgrade in one transaction on the server connection: committed when they
// succeed, else rolled back; what they did, one line each.
Expected<QStringList>
upgradeInTransaction(const QSqlDatabase& db,
                     const std::function<Expected<QStringList>(const QSqlDatabase&)>& steps);

} // namespace store
