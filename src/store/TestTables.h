#pragma once

#include "store/Schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace store {

// The tables of the examiner's own tests (TestLibrary.h). They stand beside the system's four,
// as the audit trail does, not in schema(): a store made before them is used without them, and
// no grid of the windows shows them. Their columns are typed, unlike the four's texts: the
// program alone writes them.
//
// tblTest, one row a test: Name as the examiner spelt it, Key the name case-folded (unique:
// two tests never differ by case alone), Definition (core::definitionText), PoolId (a random
// id, new with each pool imported) and PoolSize (its records, 0 for generated numbers), kept
// here so that a draw never counts the pool.
// tblPool, one row a record: TestId, Ordinal (0 .. PoolSize-1; the key with TestId) and Record,
// the record's values as a JSON array of strings.
// tblDraw, one row a draw, only ever added: TestId, Agent, PoolId, Seed (of the agent's
// shuffled order, core::shuffledOrdinal) and Position in that order; indexed by test, agent and
// ID, so that an agent's last draw is found at once.
// tblPractice, one row a practice drill an agent ran (Practice.h), only ever added: kept apart
// from the results, so that no results window, grid, report or certificate counts it. Its
// columns are tblRem's first ones without the test (Date, Time, Name, Errors, Accuracy,
// Keystroke, as texts), the measures (Milliseconds, NetKeystrokes) and the record of its keys
// (KeyRecord, Null where none was kept); on a server the row's id from the seat's outbox
// (RowId), as the results have it. Indexed by agent and ID.
inline const QString kTestTable = QStringLiteral("tblTest");
inline const QString kPoolTable = QStringLiteral("tblPool");
inline const QString kDrawTable = QStringLiteral("tblDraw");
inline const QString kPracticeTable = QStringLiteral("tblPractice");

// tblPractice's columns after its ID, in their order (RowId, on a server, after them).
const QStringList& practiceColumns();

// The four tables' names, in the order they are made.
QStringList testTableNames();

// What a table of these is for, as the upgrade names it: "the examiner's tests", "the agents'
// practice".
QString testTablePurpose(const QString& table);

// The statements that make the table and its index in that engine (on a server in the schema
// public).
QStringList testTableSql(const QString& table, Engine engine);

// The tables of the four that do not stand on the open connection, in their order. A store
// keeps the examiner's tests when none of the first three is missing, and practice when
// tblPractice is not.
Expected<QStringList> missingTestTables(const QSqlDatabase& db, Engine engine);

// What the two roles may do with them: a seat reads the tests and their records, reads and adds
// draws and practice rows; the examiner reads, adds, edits and removes tests and records, reads
// draws and removes those of a test removed, and reads practice rows.
QStringList seatTestGrants(const QString& role);
QStringList examinerTestGrants(const QString& role);

} // namespace store
