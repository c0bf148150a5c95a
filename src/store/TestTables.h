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
inline const QString kTestTable = QStringLiteral("tblTest");
inline const QString kPoolTable = QStringLiteral("tblPool");
inline const QString kDrawTable = QStringLiteral("tblDraw");

// The three tables' names, in the order they are made.
QStringList testTableNames();

// The statements that make the table and its index in that engine (on a server in the schema
// public).
QStringList testTableSql(const QString& table, Engine engine);

// The tables of the three that do not stand on the open connection, in their order.
Expected<QStringList> missingTestTables(const QSqlDatabase& db, Engine engine);

// What the two roles may do with them: a seat reads the tests and their records, reads and adds
// draws; the examiner reads, adds, edits and removes tests and records, reads draws and removes
// those of a test removed.
QStringList seatTestGrants(const QString& role);
QStringList examinerTestGrants(const QString& role);

} // namespace store
