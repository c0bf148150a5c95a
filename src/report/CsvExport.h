#pragma once

#include "report/ReportRows.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {
class ChosenFile;
}

namespace report {

// The header row of an export, and the fields of one result under it: the CSV titles and fields
// of the result columns (report/Columns).
QStringList csvHeader();
QStringList csvFields(const Row& row);

// What an export wrote.
struct Exported {
    qint64 rows = 0;
    Unreadable unreadable;
    bool cancelled = false;
};

// Writes the results the filter selects to the chosen file (opened here unless it is) as CSV (RFC
// 4180, UTF-8 without a byte order mark, CR LF, a header row), each with its flags for review,
// row by row as they are read: the table is never held. The file is replaced at once when all is
// written, never before: a write that fails, is refused (the database, a chain of links, ...) or is
// cancelled leaves what was there (or nothing) as it was. progress is told the rows written so far
// now and then, and cancels the export by returning false. False with *error on failure.
bool exportCsv(store::Access& access, const Filter& filter, platform::ChosenFile& file,
               Exported* exported, QString* error,
               const std::function<bool(qint64 rows)>& progress = {});

} // namespace report
