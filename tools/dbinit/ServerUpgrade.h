#pragma once

#include "core/ServerUri.h"

#include <QString>
#include <QStringList>

namespace dbinit {

// Brings the tables on the server up to this version: adds the audit trail and its triggers
// where the database was made before them, in one transaction, then the later columns and the
// tables of the examiner's tests with the roles' rights on them, in a second. What was done, one
// line each (empty: it lacked nothing). Fails when the server cannot be reached or lacks the four
// tables; nothing is changed then.
core::Expected<QStringList> upgradeOnServer(const core::ServerUri& server);

} // namespace dbinit
