/*
 * Turns the store's result rows into the rows the reports show, and hands the ones a Filter
 * selects to a caller's callback. readRows runs through store::readResults page by page and builds
 * each Row with rowOf. It checks each row's date against the filter's period and judges key flags
 * only for chosen rows, and only when asked. It counts rows whose date text cannot be read in the
 * caller's Unreadable, whose text() then puts that count, with up to kNamed of them named, into
 * one sentence.
 */
#include "report/ReportRows.h"

#include "core/FieldsRight.h"
#include "platform/DateText.h"

#include <QLocale>
#include <QStringList>

namespace report {

namespace {

// Rows in a page: as the store reads them, and fewer with their records of keys, which take a
// few KiB each.
constexpr int kPageRows = 2000;
constexpr int kRecordPageRows = 200;

// The caller's one DateTextReader serves every row; systemTest is true when core::systemTestFields
// yields a value for the stored test.
Row rowOf(const store::ResultRow& stored, platform::DateTextReader& texts) {
    return Row{stored,
               texts.date(stored.date),
               texts.time(stored.time),
               core::speedOf(stored.keystrokes, stored.rightCharacters, stored.milliseconds),
               core::systemTestFields(stored.test).has_value(),
               core::fieldsRightPercent(stored.test, stored.errors, stored.fieldsRight)};
}

} // namespace

void Unreadable::add(const store::ResultRow& row) {
    ++count;
    // Every unreadable row is counted, but only the first kNamed are kept, so the text can say how
    // many more there are.
    if (named.size() < kNamed)
        named << row;
}

QString Unreadable::text() const {
    if (count == 0)
        return {};
    QStringList names;
    for (const store::ResultRow& row : named)
        names << QStringLiteral("result %1 (%2, %3): \"%4\"")
                     .arg(row.key)
                     .arg(row.agent, row.test, row.date);
    QString text = count == 1
                       ? QStringLiteral("1 result has a date that cannot be read")
                       : QStringLiteral("%1 results have a date that cannot be read").arg(count);
    // Worded for one result, then made plural by swapping the verb: with 3 results it reads "have
    // a date ... and are left out".
    text += leftOut ? QStringLiteral(" and is left out of the period: ")
                    : QStringLiteral(" and is shown with it as stored: ");
    if (count > 1)
        text.replace(QLatin1String(" and is "), QLatin1String(" and are "));
    text += names.join(QStringLiteral("; "));
    if (count > named.size())
        text += QStringLiteral("; and %1 more").arg(count - named.size());
    return text + QLatin1Char('.');
}

store::Outcome readRows(store::Access& access, const Filter& filter,
                        const std::function<bool(const Row&)>& take, Unreadable* unreadable) {
    // Rows without a readable date are dropped only when the filter has a period, so the text must
    // say which of the two happened.
    unreadable->leftOut = filter.hasPeriod();
    // A result after the first one kept with a record was expected to have one.
    std::optional<qint64> firstRecorded;
    if (filter.flags) {
        const store::Expected<std::optional<qint64>> first = store::firstRecordedKey(access);
        if (!first)
            return store::Expected<void>(core::Unexpected(first.error()));
        firstRecorded = *first;
    }
    // Records of keys are read when the caller wants them or when flags are judged from them;
    // either way the smaller page size is used.
    const bool records = filter.keyRecords || filter.flags;
    platform::DateTextReader texts;
    return store::readResults(
        access, {filter.agent, filter.test, filter.key, records},
        [&](const store::ResultRow& stored) {
            Row row = rowOf(stored, texts);
            // A dated row is chosen unless it lies before from or after to, each end checked only
            // where set; an undated row is chosen only without a period, so a filter with from
            // alone leaves it out.
            const bool chosen = row.date ? !(filter.from && *row.date < *filter.from) &&
                                               !(filter.to && *row.date > *filter.to)
                                         : !filter.hasPeriod();
            // Only a result chosen has its record read; then the record is let go.
            if (chosen && filter.flags)
                row.flags = core::storedKeyFlags(stored.keyRecord,
                                                 firstRecorded && stored.key > *firstRecorded);
            // The record is dropped after flags are judged and before take sees the row, unless
            // the caller asked to keep it.
            if (!filter.keyRecords)
                row.stored.keyRecord.clear();
            if (!row.date)
                unreadable->add(row.stored);
            // A row not chosen keeps the reading going; for a chosen one, take's answer decides
            // whether reading stops.
            return !chosen || take(row);
        },
        records ? kRecordPageRows : kPageRows);
}

QString dateText(const QDate& date) {
    const QLocale locale;
    return locale.toString(date, platform::shortDateFormat(locale));
}

} // namespace report
