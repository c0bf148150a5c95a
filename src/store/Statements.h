#pragma once

// Statements that the record set and the grid model share, written once for the file and the
// server: each takes the connection and owns what it reads.

#include "store/Access.h"

#include <QList>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace store::statements {

// The table's columns that the windows see, in the table's order and spelling; fails (in the
// engine's words) when there is no such table. On a server, the tables of the program's own
// schema are known without asking it.
Expected<QStringList> columns(Access& access, const QString& table);

// A row read with its key.
struct KeyedRow {
    qint64 key = 0;
    QSqlRecord record; // the columns asked for; a Null value is an invalid QVariant
};

// Rows of the table, the given columns, in key order (or its reverse), at most limit of them
// (0: no limit); condition is a WHERE clause in which {key} stands for the key.
Expected<QList<KeyedRow>> rows(Access& access, const QString& table, const QStringList& columns,
                               const QString& condition, const QVariantList& bound,
                               Qt::SortOrder order, int limit);

// INSERT of the named columns' texts; the new row's key where the engine tells it (else an
// invalid QVariant).
Expected<QVariant> insert(Access& access, const QString& table, const QStringList& names,
                          const QVariantList& values);

// UPDATE of the named columns of the row with this key; the rows it changed.
Expected<int> update(Access& access, const QString& table, qint64 key, const QStringList& names,
                     const QVariantList& values);

// DELETE of the rows with these keys, in one transaction. With keepOne, a deletion that would
// leave the table without a row is undone: Deleted::LastRowKept.
enum class Deleted { Rows, LastRowKept };
Expected<Deleted> remove(Access& access, const QString& table, const QList<qint64>& keys,
                         bool keepOne);

} // namespace store::statements
