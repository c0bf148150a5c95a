#pragma once

#include "core/ServerUri.h"
#include "store/ServerSchema.h"

#include <QString>
#include <optional>

namespace dbinit {

// The server named on the command line. Refused when the URI holds a password (or a client
// key's), which the process list would show to every user of the machine: libpq reads it
// from ~/.pgpass or the file PGPASSFILE names.
std::optional<core::ServerUri> serverFromArgument(const QString& text, QString* error);

// Makes the training room's database on the server (store::createServerTables): the roles,
// the four tables with one admin password row, and the roles' GRANTs; and writes to *script
// what was done and what is left to do, as SQL comments. The generated password, when there is
// one, is among them. False with *error when the server cannot be reached, already holds a
// table, or refuses to make the roles; nothing is changed then.
bool createOnServer(const core::ServerUri& server, const QString& adminPassword,
                    bool passwordGenerated, const store::ServerRoles& roles, QString* script,
                    QString* error);

} // namespace dbinit
