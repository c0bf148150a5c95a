#pragma once

#include "store/Access.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace store {

// The record set behind a data control: a cursor over one table in key order. It keeps no
// statement open between calls (it remembers the key of its current row), so holding it for a
// whole run never pins an old snapshot of the file or blocks another connection.
//
// On a server, the rows of a table that comes through the outbox are added to the outbox of the
// chosen server (chosenServer()): the row is kept on the seat and sent from there, and becomes
// no current row.
//
// Each step returns its outcome; error() keeps the text of the last failure for a log.
class RecordSet {
public:
    RecordSet() = default;
    RecordSet(std::shared_ptr<Access> access, QString table, bool throughOutbox = false);

    Expected<void> MoveFirst();
    Expected<void> MoveNext();
    bool atEOF() const { return eof; }

    // Field values of the current row by name (case-insensitive). A Null value is an invalid
    // QVariant. In add mode, the values set so far.
    QVariant Value(const QString& field) const;
    Expected<void> setValue(const QString& field, const QString& text);
    // Whether the table has the field (a file made before a later column lacks it); false also
    // when the columns cannot be read, with error() set.
    bool hasField(const QString& field);

    // Starts a new row; Update stores it (or, outside add mode, the changed fields of the
    // current row) and makes it the current row. Where it went: the file, the server, or the
    // seat's outbox (Stored::OnSeat, with the row's id; DataControl::awaitDelivery sends it).
    void AddNew();
    Written Update();
    // Adds a row holding text in field unless a row of the table already holds it there, as
    // one step that no other program's can split (statements::insertUnlessPresent): whether it
    // was added, or was there already (nothing added then). The set is then at EOF.
    enum class Adding { Added, AlreadyPresent };
    Expected<Adding> AddUnlessPresent(const QString& field, const QString& text);

    // Moves to the first row, from the current one on, whose field equals value exactly.
    // The value is bound, never pasted into SQL. No match leaves the set at EOF.
    Expected<void> Find(const QString& field, const QString& value);

    // Whether the set has a table in a store (a default-made set has none).
    bool isBound() const { return access != nullptr; }

    QString error() const { return lastError; }

private:
    // ... implementation detail
    core::Unexpected<Failure> fail(const QString& text);
    core::Unexpected<Failure> fail(const Failure& failure);
    Expected<void> loadColumns();
    // The table's own spelling of the field.
    Expected<QString> columnName(const QString& field);
    // Makes the first row (in key order) that meets condition ({key}: the key) the current
    // one, or sets EOF.
    Expected<void> fetchRow(const QString& condition, const QVariantList& values);
    Written insertPending();
    Written sendThroughOutbox();
    Written updatePending();
    // Where a row this set stored went (not through the outbox).
    Stored stored() const;
    void clearPending();

    std::shared_ptr<Access> access;
    QString table;
    bool throughOutbox = false;
    QSqlRecord current;
    qint64 currentKey = 0;
    bool eof = true;
    bool adding = false;
    QStringList pendingNames;
    QStringList pendingValues;
    QString lastError;
    QStringList columns; // the table's columns, read once
};

} // namespace store
