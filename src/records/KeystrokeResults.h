#pragma once

#include "core/KeyAnalysis.h"
#include "report/ReportRows.h"
#include "store/Access.h"
#include "store/Outcome.h"

#include <QList>
#include <QString>

namespace records {

// One result as the Keystrokes window lists it. Only what the list shows is kept, with the
// record's text, which is read again when the result is chosen: a thousand decoded records
// would hold a million events.
struct KeystrokeResult {
    qint64 key = 0;
    QString agent;
    QString date;
    QString time;
    QString test;
    QString accuracy;
    qint64 events = -1; // key events in its record; -1: none, or none that can be read
    QString encoded;    // empty: stored without a record
};

// An agent's results in a period, and what their records show together.
struct KeystrokeResults {
    QString agent;
    QList<KeystrokeResult> results; // in key order
    core::KeyAnalysis analysis;     // every readable record added once
    int unreadableRecords = 0;      // records whose text is not a record
    QString unreadableReason;       // the first such text's
    report::Unreadable unreadableDates;

    int recorded() const; // results with a readable record
};

// Reads the results the filter selects (their records with them) and adds each record to the
// analysis. A record that cannot be read is counted, not told as a failure of the store.
store::Outcome readKeystrokes(store::Access& access, const report::Filter& filter,
                              KeystrokeResults* read);

} // namespace records
