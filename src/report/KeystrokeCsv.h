#pragma once

// Every key event of the results' records as CSV, one row an event, for analysis elsewhere.

#include "core/KeyRecord.h"
#include "report/ReportRows.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class ChosenFile;
}

namespace report {

// The header row: result id (the row's key), agent, test, date, time, field (from 1),
// milliseconds since the test's start, the expected characters and what the key did.
QStringList keystrokeHeader();

// The rows of one result's record, one per event. The expected characters are the reference's
// where the event typed or pasted text, empty for any other. What the key did: the characters
// typed, or its words: "backspace", "delete" (with "(N characters)" past one), "refused KEY",
// "moved to N" or "selected N to M" (counted in characters from the field's start), "paste:
// TEXT", "field N", "away", "back", "record N"; a selection typed over adds "(over N
// characters)". Every text an agent or an examiner chose is made inert.
QList<QStringList> keystrokeRows(const Row& row, const core::KeyRecord& record);

// What a keystrokes export wrote.
struct KeystrokesExported {
    qint64 results = 0;            // results with a record written
    qint64 events = 0;             // rows written
    qint64 unrecorded = 0;         // results without a record: nothing written for them
    qint64 unreadableRecords = 0;  // results whose record could not be read: left out
    QList<qint64> unreadableNamed; // the keys of the first Unreadable::kNamed of them
    Unreadable unreadable;         // results whose date cannot be read

    // The records left out, in one sentence; empty when there are none.
    QString unreadableText() const;
};

// Writes the key events of the results the filter selects to the chosen file (opened here unless
// it is) as CSV, as the results' export writes it: read a page of results at a time, never the
// table held, and the file replaced once it is whole, never before. False with *error on failure.
bool exportKeystrokes(store::Access& access, const Filter& filter, platform::ChosenFile& file,
                      KeystrokesExported* exported, QString* error);

} // namespace report
