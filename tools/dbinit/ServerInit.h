#pragma once

#include "core/ServerUri.h"
#include "store/ServerSchema.h"

#include <QString>

namespace dbinit {

// The server named on the command line. Refused when the URI holds a password (or a client
// key's), which the process list would show to every user of the machine: libpq reads it
// from ~/.pgpass or the file PGPASSFILE names.
core::Expected<core::ServerUri> serverFromArgument(const QString& text);

// Makes the training room's database on the server (store::createServerTables): the roles,
// the four tables with one admin password row, and the roles' GRANTs; and gives back what was
// done and what is left to do, as SQL comments. The generated password, when there is one, is
// among them. Fails when the server cannot be reached, already holds a table, or refuses to
// make the roles; nothing is changed then.
core::Expected<QString> createOnServer(const core::ServerUri& server, const QString& adminPassword,
                                       bool passwordGenerated, const store::ServerRoles& roles);

} // namespace dbinit
