/*
 * Folds report rows into one running sum per agent and test, then turns the sums into averages,
 * and formats the figures and the period for the reports. add updates the counts, bests and sums
 * of the row's pair and widens the overall first and last day. all reads the map in key order, so
 * the list comes out by agent, then by test. Each average divides by the number of rows that had
 * that figure, not by results.
 */
#include "report/Summary.h"

#include <cmath>

namespace report {
namespace {

void widen(std::optional<QDate>& first, std::optional<QDate>& last, const QDate& day) {
    if (!first || day < *first)
        first = day;
    if (!last || day > *last)
        last = day;
}

// Speeds average to a whole number: a sum of 301 over 2 rounds 150.5 to 151; no rows give no
// average.
std::optional<qint64> average(double sum, qint64 count) {
    if (count == 0)
        return std::nullopt;
    return std::llround(sum / double(count));
}

} // namespace

void Summaries::add(const Row& row) {
    Sums& s = sums[{row.stored.agent, row.stored.test}];
    s.summary.agent = row.stored.agent;
    s.summary.test = row.stored.test;
    s.summary.systemTest = row.systemTest;
    ++s.summary.results;
    bool number = false;
    // Accuracy is stored as text; one that is not a finite number is left out of the best and the
    // average but still counts as a result.
    const double accuracy = row.stored.accuracy.trimmed().toDouble(&number);
    if (number && std::isfinite(accuracy)) {
        s.accuracySum += accuracy;
        ++s.accuracies;
        if (!s.summary.bestAccuracy || accuracy > *s.summary.bestAccuracy)
            s.summary.bestAccuracy = accuracy;
    }
    if (row.speed.gross) {
        s.kphSum += double(*row.speed.gross);
        ++s.speeds;
        if (!s.summary.bestKph || *row.speed.gross > *s.summary.bestKph)
            s.summary.bestKph = row.speed.gross;
    }
    if (row.speed.net) {
        s.netSum += double(*row.speed.net);
        ++s.netSpeeds;
        if (!s.summary.bestNetKph || *row.speed.net > *s.summary.bestNetKph)
            s.summary.bestNetKph = row.speed.net;
    }
    if (row.fieldsRight) {
        s.fieldsRightSum += *row.fieldsRight;
        ++s.fieldsRights;
    }
    // Every flagged row is counted, but it is named only while within the first kFlaggedNamed, so
    // the 21st is counted and not kept.
    if (!row.flags.isEmpty() && ++s.summary.flagged <= TestSummary::kFlaggedNamed)
        s.summary.flaggedNamed << row;
    if (row.date) {
        widen(s.summary.first, s.summary.last, *row.date);
        widen(earliest, latest, *row.date);
    }
}

QList<TestSummary> Summaries::all() const {
    QList<TestSummary> list;
    for (const Sums& s : sums) {
        TestSummary summary = s.summary;
        if (s.accuracies > 0)
            summary.averageAccuracy = s.accuracySum / double(s.accuracies);
        summary.averageKph = average(s.kphSum, s.speeds);
        summary.averageNetKph = average(s.netSum, s.netSpeeds);
        if (s.fieldsRights > 0)
            summary.averageFieldsRight = s.fieldsRightSum / double(s.fieldsRights);
        list << summary;
    }
    return list;
}

QString decimalText(std::optional<double> value) {
    if (!value)
        return {};
    // Rounds to one decimal before printing: 87.25 gives 87.3 and 90.0 gives 90; 15 significant
    // digits keep binary noise out of the text.
    return QString::number(std::round(*value * 10) / 10, 'g', 15);
}

QString periodText(const Filter& filter, std::optional<QDate> first, std::optional<QDate> last) {
    const std::optional<QDate> from = filter.from ? filter.from : first;
    const std::optional<QDate> to = filter.to ? filter.to : last;
    // With one end open, the words name only the filter's end, whatever the rows' days; the rows'
    // first and last fill in only when neither end is set.
    if (filter.from && !filter.to)
        return QStringLiteral("from %1 on").arg(dateText(*filter.from));
    if (!filter.from && filter.to)
        return QStringLiteral("up to %1").arg(dateText(*filter.to));
    if (!from || !to)
        return QStringLiteral("no day can be read");
    if (*from == *to)
        return dateText(*from);
    return QStringLiteral("%1 to %2").arg(dateText(*from), dateText(*to));
}

} // namespace report
