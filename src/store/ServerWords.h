#pragma once

#include "core/ServerUri.h"

#include <QString>

namespace store {

// What went wrong with a training room's server, in the program's words: what happened, then
// what the agent can do, and the driver's own words after them ("Details: ...") only where they
// tell more than the program's. Never the password.

// A connection that could not be made: nothing answers, the host is unknown, no answer in time,
// the password refused or withheld, no such database, a program at the address that is no
// PostgreSQL server, and the like. driverText: serverErrorText of the failure.
QString connectionFailure(const QString& driverText, const core::ServerUri& server);

// A statement that failed on an open connection. lost: the connection is gone (the server
// stopped or restarted, the network broke); else code is the server's SQLSTATE, database and
// role those of the connection.
QString statementFailure(const QString& driverText, const QString& code, bool lost,
                         const QString& database, const QString& role);

// A step the server did not answer within the window's bound (seconds, as shown).
QString noAnswerWithin(double seconds);

} // namespace store
