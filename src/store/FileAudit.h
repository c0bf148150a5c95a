#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>

namespace store::fileAudit {

// On a connection to the file, the trail of the rows the admin window's grids change or
// delete, written by the same transaction as the change: both are stored or neither is. A
// file made before the trail keeps none, and its rows are changed as they always were, until
// quil-dbinit --upgrade adds it.

// Whether the file keeps the trail; false with *error when that cannot be read.
bool keepsTrail(const QSqlDatabase& db, bool* kept, QSqlError* error);

// A change of one row: false with *error, else *changed is how many rows it changed.
using Change = std::function<bool(int* changed, QSqlError* error)>;

// The row of table whose key is key, changed by change, with its trace: the row before and
// after, by this system's user, now. The caller holds the transaction, and rolls it back on
// failure.
bool changeRow(const QSqlDatabase& db, const QString& table, const QString& action, qint64 key,
               const Change& change, int* changed, QSqlError* error);

} // namespace store::fileAudit
