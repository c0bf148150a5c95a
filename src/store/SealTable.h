#pragma once

#include "store/Access.h"
#include "store/Schema.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace store {

// The secret that seals a passing result's certificate (core/ResultSeal.h): 32 random bytes,
// made once with the store, kept as hex in the one row of tblSeal, beside the four tables as the
// audit trail is (not in schema(): no grid shows it, and a store made before it is used without
// it). On a server only the examiner's role reads it, and no role changes it: a seat that read
// it could seal a result of its own making.
inline const QString kSealTable = QStringLiteral("tblSeal");

// The statements that make the table and its row with a new secret from the system's random
// source (on a server in the schema public).
QStringList sealTableSql(Engine engine);

// Whether the table stands on the open connection.
Expected<bool> sealTableStands(const QSqlDatabase& db, Engine engine);

// What the examiner's role may do with it: read it, and nothing else. The seats get nothing.
QString examinerSealGrant(const QString& role);

// The secret, read through the access: refused, saying so, when the store has none (made
// before it, or a seat's connection that may not read it).
Expected<QByteArray> readSealSecret(Access& access);

} // namespace store
