#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quiltest {

// The store the window tests run against: the file beside the program (the default), or,
// with QUIL_TEST_STORE=server in the environment, a PostgreSQL server of the test process's
// own, started at the first test case that needs it and stopped at the process's end. CTest
// runs each window test both ways.
bool onServer();

// The server of this test process (started when needed); empty with *error when it is not up.
QString serverUri(QString* error);
// That server itself, for tests that stop, pause or kill it; nullptr when it is not up.
class PgServer* testServer();

// On the server: empties the four tables (keys start again at 1), adds the admin password and
// makes the server the program's store for one test case, with the seat's outbox in folder.
// False with *error.
bool useServer(const QString& folder, const QString& adminPassword, QString* error);
// On the server: the four tables made afresh, for a program of its own to use.
bool makeServerTables(const QString& adminPassword, QString* error);
// The test case's end: the program goes back to the file.
void leaveServer();

// Waits (half a minute at most) until the outbox has sent every row it keeps.
bool sendOutbox();

// The server's rows of a table, in key order, each as the texts of the columns a window
// shows, the key left out (as quiltest::rows reads the file); the outbox is sent first.
QList<QStringList> serverRows(const QString& table);
// The server's measures of every result, as quiltest::measures reads the file's.
QList<QStringList> serverMeasures();
// Runs one statement on the server's database; fails the test when it fails.
void serverExecute(const QString& statement);

// Statements for the store the test runs against (quiltest::execute runs them): a trigger
// named refuse that refuses every event ("INSERT", "UPDATE", "DELETE") on table with the
// message, and its removal.
QString refuseStatement(const QString& table, const QString& event, const QString& message);
QString allowStatement(const QString& table);
// The words for a table that is not there: the file's engine's, or the program's on a server.
QString missingTableWords(const QString& table);

} // namespace quiltest
