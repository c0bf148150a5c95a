#pragma once

#include "store/Outcome.h"

#include <QSqlDatabase>
#include <QStringList>

namespace store {

// For a training room made before them, in a transaction of its own: the later columns of the
// system's tables (TableSchema::laterColumns) and the tables of the examiner's tests
// (TestTables.h) and the certificates' secret (SealTable.h) that the database lacks are added, and
// the roles are given their rights on them: the seats' roles (every role that may add results) and
// the examiner's role, as a new room's. What was done, one line each (empty: it lacked nothing).
// Refused with the server's reason, nothing changed, when the four tables do not all stand.
Expected<QStringList> upgradeServerTables(const QSqlDatabase& db);

} // namespace store
