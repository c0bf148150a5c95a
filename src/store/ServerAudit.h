#pragma once

#include "store/ServerSchema.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace store {

// The audit trail on a server (Audit.h): the table, filled by triggers on the system's tables
// (a change or deletion of any row, a new admin password, a TRUNCATE) through a function that
// runs with its owner's rights, the role that made the tables. Nobody else writes the table:
// a role that changes a result only sets the triggers off. The table refuses every UPDATE,
// DELETE and TRUNCATE, its owner's too, for as long as its triggers stand.

// Adds the trail to the open connection's database, inside the caller's transaction, after
// the four tables. Refused with the engine's reason.
Expected<void> createServerAudit(const QSqlDatabase& db);

// For a database made before the trail, inside a transaction of its own: what it lacks of the
// trail is added; what, one line each (empty: it lacked nothing). Refused when the four tables
// do not all stand.
Expected<QStringList> upgradeServerAudit(const QSqlDatabase& db);

// The statements that let the examiner's role read the trail. Neither the examiner nor the
// seats are given any other right on it: they add to it only through the triggers.
QStringList auditGrants(const QString& examinerRole = kExaminerRole);

} // namespace store
