#pragma once

#include "store/Outcome.h"
#include "store/ServerSchema.h"

#include <QString>

namespace store {
class DataControl;
class ServerStore;
} // namespace store

namespace quiltest {

// Adds the k-th result row of a seat that stores numbered rows (the fault tests' and the
// load benchmark's): Name is the seat's tag and Time the number, as large as a real row.
store::Written addNumberedResult(store::DataControl& results, const QString& tag, int k);

// The roles of a test's database on a server that other databases of the test share: one
// seats' role for all, an examiner's role of the database's own (roles belong to the whole
// server, and an examiner's password is its database's admin password).
store::ServerRoles testRoles(const QString& database);

// Makes the program's four tables and roles as quil-dbinit --server does (testRoles), with the
// admin password, in the empty database the URI names; false with the reason.
bool makeSeatTables(const QString& uri, const QString& adminPassword, QString* error);

// Makes the server the URI names the seat's store, with its outbox in folder; nullptr (and the
// reason on standard error) when the URI is none.
store::ServerStore* useSeatServer(const QString& uri, const QString& folder);

} // namespace quiltest
