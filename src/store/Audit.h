#pragma once

#include "store/Schema.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace store {

// The audit trail: one row for every change of a stored result, agent or admin password, never
// changed or removed once written. It stands beside the system's four tables, not among them:
// no seat reads or writes it, no window of the system shows it in its grids, and a file made
// before it is used without it (quil-dbinit --upgrade adds it).
//
// At: when, in ISO 8601 with the UTC offset (on a server the server's time, on the file the
// machine's). Who: on a server the role that signed in (and the role it acts as, when another)
// with the connection's application name; on the file the system's user and the window.
// TableName and Action: the table and what was done to it (UPDATE, DELETE, INSERT, TRUNCATE).
// Before and After: the row as a JSON object of its columns, in their order (a TRUNCATE: the
// count of rows it removed); an admin password appears as a mark, never as its text.
inline const QString kAuditTable = QStringLiteral("tblAudit");
const TableSchema& auditTable();

// The one secret of the database, shown in the trail as a mark: the admin password.
inline const QString kSecretTable = QStringLiteral("tblAdm");
inline const QString kSecretColumn = QStringLiteral("Password");

// The marks that stand for an admin password in the trail.
inline const QString kPasswordSet = QStringLiteral("(set)");
inline const QString kPasswordChanged = QStringLiteral("(changed)");
inline const QString kPasswordUnchanged = QStringLiteral("(unchanged)");

// Whether the column of that table holds a secret that the trail shows as a mark.
bool isSecretColumn(const QString& table, const QString& column);

// The row as the trail writes it: a JSON object of the columns in their order, numbers as
// numbers, texts as strings, Null as null, and a secret column as its mark. With previous (the
// same row before a change), a secret says whether it changed.
QString traceText(const QString& table, const QStringList& columns, const QVariantList& values,
                  const QVariantList* previous = nullptr);

} // namespace store
