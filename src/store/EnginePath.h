#pragma once

#include <QString>

namespace store {

// The engine opens a database file only by a path of at most its limit (SQLite's
// SQLITE_MAX_PATHNAME, 512 bytes as Debian builds it), less the room that the journal's name
// takes beside it; a longer one fails as "unable to open database file". Empty when the
// engine can open databaseFile (its path as given, and where its links lead); else why not:
// "the folder's path is too long for the database engine (N characters, at most M)", counted
// as the engine counts them (in bytes: a character outside ASCII takes more than one).
QString pathTooLong(const QString& databaseFile);

// The longest folder that can hold dbTWRes.mdb, in bytes.
int longestFolder();

} // namespace store
