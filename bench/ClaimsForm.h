#pragma once

// A 30-field examiner's test as a hiring day would set one: a health claims form, its records
// made up but shaped as real ones are (numbers, dates, names, addresses, amounts), each value
// fitting its field. The same seed gives the same records.

#include "core/TestDefinition.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace bench {

QList<core::FormField> claimsForm();
QList<QStringList> claimsRecords(int count, quint32 seed);
// The records as a CSV file with a header row of the form's captions.
QByteArray claimsCsv(int count, quint32 seed);
// An exam (no feedback, no marks) of the claims form, its records imported.
core::TestDefinition claimsTest(const QString& name, core::Mode mode, int seconds);
// Stores the test with that many records into the database file; false with a message on
// stderr when it cannot.
bool saveClaimsTest(const QString& database, const core::TestDefinition& test, int records);

} // namespace bench
