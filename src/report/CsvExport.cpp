/*
 * Writes the filtered results to a chosen file as UTF-8 CSV: a header from csvColumns, then one
 * record for each row readRows yields, built from the same columns so fields line up under their
 * titles. Every kProgressRows rows the caller hears the count and may cancel. A failed read, a
 * failed write or a cancel discards the partial file; only a whole export is committed.
 */
#include "report/CsvExport.h"

#include "core/Csv.h"
#include "platform/ChosenFile.h"
#include "report/Columns.h"

namespace report {
namespace {

// Rows between two words to the caller.
constexpr qint64 kProgressRows = 5000;

} // namespace

QStringList csvHeader() {
    QStringList header;
    for (const ResultColumn& column : csvColumns())
        header << column.csvTitle;
    return header;
}

QStringList csvFields(const Row& row) {
    QStringList fields;
    for (const ResultColumn& column : csvColumns())
        fields << column.csvField(row);
    return fields;
}

bool exportCsv(store::Access& access, const Filter& filter, platform::ChosenFile& file,
               Exported* exported, QString* error, const std::function<bool(qint64)>& progress) {
    *exported = Exported{};
    const QString path = file.path();
    if (!file.isOpen() && !file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    bool written = file.write(core::csvRecord(csvHeader()).toUtf8()) >= 0;
    Filter flagged = filter;
    // A copy of the caller's filter, with flags asked for; the Flags column writes row.flags.
    flagged.flags = true;
    const store::Outcome outcome = readRows(
        access, flagged,
        [&](const Row& row) {
            written = file.write(core::csvRecord(csvFields(row)).toUtf8()) >= 0;
            if (!written)
                return false;
            ++exported->rows;
            // Called at 5000, 10000 and so on; a false answer marks the export cancelled and stops
            // the read.
            if (progress && exported->rows % kProgressRows == 0 && !progress(exported->rows)) {
                exported->cancelled = true;
                return false;
            }
            return true;
        },
        &exported->unreadable);
    if (!outcome.ok || !written || exported->cancelled) {
        // The reason is taken before cancelWriting, while the file still holds its own error.
        const QString reason = !outcome.ok ? outcome.error : file.errorString();
        file.cancelWriting();
        // A cancel is a success with nothing written and no error; exported->cancelled tells the
        // caller.
        if (exported->cancelled)
            return true;
        *error = outcome.ok ? QStringLiteral("%1 cannot be written: %2").arg(path, reason) : reason;
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace report
