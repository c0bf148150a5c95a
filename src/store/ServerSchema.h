#pragma once

#include "store/Outcome.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace store {

// The workstations' role in the GRANT statements, unless another is named.
inline const QString kSeatRole = QStringLiteral("quil_seat");
inline const QString kExaminerRole = QStringLiteral("quil_examiner");

// The two roles of a training room's database. The seats sign in as the seat's role, which adds
// and reads; the admin window signs in as the examiner's, with the admin password, and does
// what that window does. Roles belong to the whole server, not to one database: each room on
// a server needs an examiner's role of its own, since its password is that room's admin
// password. Names are plain lower-case SQL names (letters, digits, _), as psql and
// pg_hba.conf take them unquoted.
struct ServerRoles {
    QString seat = kSeatRole;
    QString examiner = kExaminerRole;
};

// What createServerTables did besides the tables.
struct ServerMade {
    bool seatRoleMade = false; // false: it stood already, and keeps its password
};

// The four tables that already stand in the server database's schema public (a table, a
// view or any other relation of that name); refused when it cannot be asked.
Expected<QStringList> existingServerTables(const QSqlDatabase& db);

// Makes a training room's database on the open server connection, in one transaction: the
// seat's role when it does not stand yet (with no password: the administrator gives it one)
// and the examiner's role, which must not stand yet; the four tables in the schema public (and
// beside them the audit trail and the examiner's tests' tables); the
// one tblAdm row holding adminPassword, which the server keeps as the examiner's password from
// then on (ServerRoles.h); and the two roles' GRANTs. On failure nothing is left, and the
// failure says why. Refused when any of the tables stands, when the connection's user may not
// make roles, or when the roles named cannot be used.
Expected<ServerMade> createServerTables(const QSqlDatabase& db, const QString& adminPassword,
                                        const ServerRoles& roles = {});

// name as a double-quoted SQL identifier.
QString quotedIdentifier(const QString& name);

} // namespace store
