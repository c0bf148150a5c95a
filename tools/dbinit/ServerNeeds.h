#pragma once

#include "store/ServerSchema.h"

#include <QString>
#include <QStringList>

namespace dbinit {

// What the server itself must be given so that a seat's password reaches it alone, as SQL
// comments for the end of the printed script: TLS with a certificate for the host name the
// seats name, passwords kept as SCRAM (which channel binding needs), and the pg_hba.conf lines
// that take the seat's and the examiner's roles on database through TLS or the local socket.
QStringList serverNeeds(const QString& database, const store::ServerRoles& roles = {});

} // namespace dbinit
