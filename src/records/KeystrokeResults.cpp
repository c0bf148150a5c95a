/*
 * Reads an agent's results for a period together with their stored key records and lists each
 * result. Every record that decodes is folded into one shared analysis, and the records that don't
 * decode are counted.
 */
#include "records/KeystrokeResults.h"

#include "core/KeyRecord.h"

namespace records {

int KeystrokeResults::recorded() const {
    int count = 0;
    for (const KeystrokeResult& result : results)
        count += result.events >= 0 ? 1 : 0;
    return count;
}

namespace {

KeystrokeResult listed(const report::Row& row) {
    KeystrokeResult result;
    result.key = row.stored.key;
    result.agent = row.stored.agent;
    // Falls back to the stored text when the row's date or time did not parse.
    result.date = row.date ? report::dateText(*row.date) : row.stored.date;
    result.time = row.time ? row.time->toString(QStringLiteral("HH:mm")) : row.stored.time;
    result.test = row.stored.test;
    result.accuracy = row.stored.accuracy;
    return result;
}

} // namespace

store::Outcome readKeystrokes(store::Access& access, const report::Filter& filter,
                              KeystrokeResults* read) {
    *read = KeystrokeResults{};
    read->agent = filter.agent;
    report::Filter withRecords = filter;
    withRecords.keyRecords = true;
    const auto take = [read](const report::Row& row) {
        KeystrokeResult result = listed(row);
        if (!row.stored.keyRecord.isEmpty()) {
            // Kept either way: a record that cannot be read says why when it is chosen.
            result.encoded = row.stored.keyRecord;
            const auto record = core::decodeKeyRecord(row.stored.keyRecord);
            if (record) {
                result.events = qint64(record->events.size());
                core::addToAnalysis(read->analysis, *record);
            } else if (read->unreadableRecords++ == 0) {
                read->unreadableReason = record.error();
            }
        }
        read->results << result;
        return true;
    };
    return report::readRows(access, withRecords, take, &read->unreadableDates);
}

} // namespace records
