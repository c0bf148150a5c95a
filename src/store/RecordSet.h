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
class RecordSet {
public:
    RecordSet() = default;
    RecordSet(std::shared_ptr<Access> access, QString table, bool throughOutbox = false);

    bool MoveFirst();
    bool MoveNext();
    bool atEOF() const { return eof; }

    // Field values of the current row by name (case-insensitive). A Null value is an invalid
    // QVariant. In add mode, the values set so far.
    QVariant Value(const QString& field) const;
    bool setValue(const QString& field, const QString& text);
    // Whether the table has the field (a file made before a later column lacks it); false also
    // when the columns cannot be read, with error() set.
    bool hasField(const QString& field);

    // Starts a new row; Update stores it (or, outside add mode, the changed fields of the
    // current row) and makes it the current row.
    void AddNew();
    bool Update();
    // Adds a row holding text in field unless a row of the table already holds it there, as
    // one step that no other program's can split (statements::insertUnlessPresent): *present
    // then, and nothing is added. The set is then at EOF.
    bool AddUnlessPresent(const QString& field, const QString& text, bool* present);

    // Moves to the first row, from the current one on, whose field equals value exactly.
    // The value is bound, never pasted into SQL. No match leaves the set at EOF.
    bool Find(const QString& field, const QString& value);

    // Whether the set has a table in a store (a default-made set has none).
    bool isBound() const { return access != nullptr; }

    QString error() const { return lastError; }
    // Whether the last failure was a server that could not be reached or did not answer.
    bool unreachable() const { return lastUnreachable; }
    // The id the outbox gave the last row added through it; empty when none was.
    QString lastOutboxRow() const { return outboxRow; }

private:
    // ... implementation detail
    bool fail(const QString& text);
    bool fail(const Outcome& outcome);
    bool loadColumns();
    QString columnName(const QString& field); // the table's own spelling; empty when unknown
    // Makes the first row (in key order) that meets condition ({key}: the key) the current
    // one, or sets EOF.
    bool fetchRow(const QString& condition, const QVariantList& values);
    bool insertPending();
    bool sendThroughOutbox();
    bool updatePending();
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
    bool lastUnreachable = false;
    QString outboxRow;
    QStringList columns; // the table's columns, read once
};

} // namespace store
