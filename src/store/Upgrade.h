#pragma once

#include "store/Outcome.h"

#include <QString>
#include <QStringList>

namespace store {

// Brings a database file made by an earlier version up to this one's schema: each later
// column it lacks (see TableSchema), the audit trail (Audit.h) and the tables of the examiner's
// tests (TestTables.h) are added, all in one
// transaction, and a file without its ids or with a write-ahead log is given them and the
// rollback journal, as the program's first start would. What was done, one line each (empty: the
// file lacked nothing). Refused, with nothing changed, for a file that start-up would refuse: the
// failure names why.
Expected<QStringList> upgradeFile(const QString& path);

} // namespace store
