#pragma once

#include "store/ServerSchema.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

// The roles of a training room's server and what each may do. A seat's password costs no
// stored result: the seat's role adds and reads, never changes or removes a row, and never
// reads the admin password. The admin password is the examiner's role's own password, which
// the server checks when the admin window signs in; a trigger on tblAdm, run with the rights of
// the tables' owner, makes every password stored there the role's password in the same
// transaction, so that the password grid changes what the server checks in one step. On a
// server tblAdm holds that one row: a second is refused, and no role may delete it.

namespace store {

// Why the role names cannot be used (not plain lower-case names, too long, the same twice);
// empty when they can.
QString roleNamesProblem(const ServerRoles& roles);

// Checks on the server, before anything is made, that the connection's user may make the
// roles, that the examiner's role does not stand yet (it would be another room's examiner,
// whose password this would change), and that a seat's role that stands is neither a superuser
// nor that user. Whether the seat's role stands.
Expected<bool> rolesCanBeMade(QSqlQuery& query, const ServerRoles& roles);

// The statements that make the roles (the seat's only when it does not stand), the function
// that names the examiner's role to the program, the trigger that keeps tblAdm's password as
// that role's password, and the index that keeps tblAdm to one row. Run after the tables are
// made and before the admin row is added.
QStringList roleStatements(const ServerRoles& roles, bool seatStands);

// The statements that let role do on the database what a workstation does, and nothing more:
// connect, read every table but tblAdm, add agents, results and usage rows column by column
// (never a key), and nothing else (each table's ServerRights); then read the examiner's tests
// and add draws from them (seatTestGrants).
QStringList seatGrants(const QString& database, const QString& role = kSeatRole);

// The statements that let role do what the admin window does, and nothing more: connect, read
// the results, the agents and the admin password, delete results and agents, edit a result's
// Date and the admin password; examinerExtraGrants after them.
QStringList examinerGrants(const QString& database, const QString& role = kExaminerRole);

// What later tables grant the examiner's role: the audit trail's table, which the admin window
// shows, is read through a GRANT SELECT returned here; the examiner's tests are made, changed
// and removed (examinerTestGrants); the certificates' secret is read (examinerSealGrant).
QStringList examinerExtraGrants(const QString& role);

// The statement that asks the server for the name of its examiner's role, a text in one row;
// any user of the database may run it.
QString examinerRoleQuery();

} // namespace store
