/*
 * Defines the reports' column tables as static lists of entries whose cells are plain function
 * pointers over a result Row or a TestSummary. resultColumns gives the per-result columns in page
 * order. csvColumns filters those for the export and moves the csvLast entries after the rest.
 * summaryColumns picks the summary columns for one place from their inWindow flag and their page
 * shares. The small templates bind a member pointer of store::ResultRow at compile time, so one
 * helper serves any stored text field. Texts bound for the CSV pass through core::inertText, and
 * texts bound for a page pass through isolated.
 */
#include "report/Columns.h"

#include "core/Csv.h"
#include "core/Speed.h"
#include "report/ShownText.h"

namespace report {
namespace {

using Stored = QString store::ResultRow::*;

// A text as stored, made inert in the export (a spreadsheet would run a formula).
template <Stored field> QString inert(const Row& row) {
    return core::inertText(row.stored.*field);
}

// A number as stored; a text that is none (a hand-made row) made inert like any other text.
template <Stored field> QString number(const Row& row) {
    const QString& text = row.stored.*field;
    bool isNumber = false;
    text.toDouble(&isNumber);
    return isNumber ? text : core::inertText(text);
}

// A text as stored, set apart on the page.
template <Stored field> QString shown(const Row& row) {
    return isolated(row.stored.*field);
}

// The date in the system's short form where it can be read, else the stored text.
QString shortDate(const Row& row) {
    // row.date is set only where the stored date could be read; otherwise the stored text is
    // shown, set apart.
    return row.date ? dateText(*row.date) : isolated(row.stored.date);
}

QString seconds(const Row& row) {
    return core::secondsText(row.speed.milliseconds);
}

QString gross(const Row& row) {
    return core::wholeText(row.speed.gross);
}

QString net(const Row& row) {
    return core::wholeText(row.speed.net);
}

// The stored accuracy where it is of the kind the column shows (credits for the system's tests,
// a percentage for an examiner's), empty where it is of the other.
template <bool system> QString csvAccuracy(const Row& row) {
    // Each row fills exactly one of the two accuracy columns: for a system test the credits column
    // gets the stored value and the percent column stays empty, and for an examiner's test it is
    // the other way round.
    return row.systemTest == system ? number<&store::ResultRow::accuracy>(row) : QString();
}

template <bool system> QString pageAccuracy(const Row& row) {
    return row.systemTest == system ? shown<&store::ResultRow::accuracy>(row) : QString();
}

QString fieldsRight(const Row& row) {
    return decimalText(row.fieldsRight);
}

QString flags(const Row& row) {
    return core::flagReasons(row.flags);
}

// A summary's accuracy in the column of its kind.
template <bool system> QString bestAccuracy(const TestSummary& s) {
    // The same split for summaries, keyed on the summary's systemTest.
    return s.systemTest == system ? decimalText(s.bestAccuracy) : QString();
}

template <bool system> QString averageAccuracy(const TestSummary& s) {
    return s.systemTest == system ? decimalText(s.averageAccuracy) : QString();
}

const QString kCreditsTip = QStringLiteral(
    "The system's tests' accuracy: a sum of credits per field, not a percentage. A field typed "
    "right earns its full credit, a field wrong or empty still most of it: a Numeric test with "
    "every field wrong scores 72");
const QString kPercentTip =
    QStringLiteral("An examiner's test's accuracy: the characters typed right as a percentage of "
                   "the characters of the fields reached");
const QString kFieldsRightTip =
    QStringLiteral("The fields typed exactly right, as a percentage of the test's fields (of an "
                   "examiner's test, of the fields reached)");
const QString kNetTip = QStringLiteral(
    "Keystrokes per hour counting only the characters of the fields typed exactly right");

// A summary with no first or last date gets an empty cell.
QString day(const std::optional<QDate>& date) {
    return date ? dateText(*date) : QString();
}

const QString kFlaggedTip = QStringLiteral(
    "Results flagged for a person to review, never a verdict: text that arrived without keys "
    "(pasted, or keys faster than any person types), long stretches away from the program, or "
    "no record of the keys where one was expected. Point at a row's figure for its results");

QString flagged(const TestSummary& s) {
    // Zero shows as an empty cell rather than "0".
    return s.flagged == 0 ? QString() : QString::number(s.flagged);
}

// Each flagged result named by its date and time, with its reasons.
QString flaggedResults(const TestSummary& s) {
    // flaggedNamed can hold fewer results than flagged counts, and the rest are summed up in one
    // line. With 5 flagged and 3 named, the tip lists three lines and then "and 2 more". A date
    // that could not be read falls back to the stored text.
    if (s.flagged == 0)
        return {};
    QStringList lines{QStringLiteral("Flagged for review:")};
    for (const Row& row : s.flaggedNamed)
        lines << QStringLiteral("%1 %2: %3")
                     .arg(row.date ? dateText(*row.date) : row.stored.date, row.stored.time,
                          core::flagReasons(row.flags));
    if (s.flagged > s.flaggedNamed.size())
        lines << QStringLiteral("and %1 more").arg(s.flagged - s.flaggedNamed.size());
    return lines.join(QLatin1Char('\n'));
}

const QList<SummaryColumn>& allSummaryColumns() {
    using S = TestSummary;
    // Built once, on first use. The list order is the order every place shows its columns in. An
    // entry with a share of 0 for a page is left off that page: Flagged, From and To appear only
    // in the window, and Agent is not on an agent's page.
    static const QList<SummaryColumn> columns{
        {.title = QStringLiteral("Agent"),
         .cell = [](const S& s) { return s.agent; },
         .stored = true,
         .summaryShare = 0.12,
         .inWindow = true},
        {.title = QStringLiteral("Test"),
         .cell = [](const S& s) { return s.test; },
         .stored = true,
         .summaryShare = 0.17,
         .agentShare = 0.22,
         .inWindow = true},
        {.title = QStringLiteral("Results"),
         .cell = [](const S& s) { return QString::number(s.results); },
         .right = true,
         .summaryShare = 0.05,
         .agentShare = 0.06,
         .inWindow = true},
        // The printed report lists the flagged results themselves.
        {.title = QStringLiteral("Flagged"),
         .tip = kFlaggedTip,
         .cell = flagged,
         .cellTip = flaggedResults,
         .right = true,
         .inWindow = true},
        {.title = QStringLiteral("Best accuracy (credits)"),
         .tip = kCreditsTip,
         .cell = bestAccuracy<true>,
         .right = true,
         .summaryShare = 0.08,
         .agentShare = 0.08,
         .inWindow = true},
        {.title = QStringLiteral("Average accuracy (credits)"),
         .tip = kCreditsTip,
         .cell = averageAccuracy<true>,
         .right = true,
         .summaryShare = 0.08,
         .agentShare = 0.08,
         .inWindow = true},
        {.title = QStringLiteral("Best accuracy %"),
         .tip = kPercentTip,
         .cell = bestAccuracy<false>,
         .right = true,
         .summaryShare = 0.07,
         .agentShare = 0.07,
         .inWindow = true},
        {.title = QStringLiteral("Average accuracy %"),
         .tip = kPercentTip,
         .cell = averageAccuracy<false>,
         .right = true,
         .summaryShare = 0.07,
         .agentShare = 0.07,
         .inWindow = true},
        {.title = QStringLiteral("Average fields right %"),
         .tip = kFieldsRightTip,
         .cell = [](const S& s) { return decimalText(s.averageFieldsRight); },
         .right = true,
         .summaryShare = 0.08,
         .agentShare = 0.08,
         .inWindow = true},
        {.title = QStringLiteral("Best KPH"),
         .cell = [](const S& s) { return core::wholeText(s.bestKph); },
         .right = true,
         .summaryShare = 0.07,
         .agentShare = 0.08,
         .inWindow = true},
        {.title = QStringLiteral("Average KPH"),
         .cell = [](const S& s) { return core::wholeText(s.averageKph); },
         .right = true,
         .summaryShare = 0.07,
         .agentShare = 0.09,
         .inWindow = true},
        {.title = QStringLiteral("Best net KPH"),
         .tip = kNetTip,
         .cell = [](const S& s) { return core::wholeText(s.bestNetKph); },
         .right = true,
         .summaryShare = 0.07,
         .agentShare = 0.08,
         .inWindow = true},
        {.title = QStringLiteral("Average net KPH"),
         .tip = kNetTip,
         .cell = [](const S& s) { return core::wholeText(s.averageNetKph); },
         .right = true,
         .summaryShare = 0.07,
         .agentShare = 0.09,
         .inWindow = true},
        {.title = QStringLiteral("From"),
         .cell = [](const S& s) { return day(s.first); },
         .inWindow = true},
        {.title = QStringLiteral("To"),
         .cell = [](const S& s) { return day(s.last); },
         .inWindow = true}};
    return columns;
}

bool shownIn(const SummaryColumn& column, SummaryPlace place) {
    switch (place) {
    case SummaryPlace::Window:
        return column.inWindow;
    case SummaryPlace::SummaryPage:
        return column.summaryShare > 0;
    case SummaryPlace::AgentPage:
        return column.agentShare > 0;
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

} // namespace

QString csvDate(const Row& row) {
    // QDate in Qt::ISODate form, yyyy-MM-dd.
    return row.date ? row.date->toString(Qt::ISODate) : core::inertText(row.stored.date);
}

QString csvTime(const Row& row) {
    // Hours on the 24-hour clock, always with seconds.
    return row.time ? row.time->toString(QStringLiteral("HH:mm:ss"))
                    : core::inertText(row.stored.time);
}

const QList<ResultColumn>& resultColumns() {
    using R = store::ResultRow;
    // Built once, in page order. Agent and Flags have no page title, so they appear only in the
    // export.
    static const QList<ResultColumn> columns{
        {.csvTitle = QStringLiteral("Date"),
         .csvField = csvDate,
         .pageTitle = QStringLiteral("Date"),
         .pageCell = shortDate,
         .share = 0.10},
        {.csvTitle = QStringLiteral("Time"),
         .csvField = csvTime,
         .pageTitle = QStringLiteral("Time"),
         .pageCell = shown<&R::time>,
         .share = 0.10},
        {.csvTitle = QStringLiteral("Agent"), .csvField = inert<&R::agent>},
        {.csvTitle = QStringLiteral("Test"),
         .csvField = inert<&R::test>,
         .pageTitle = QStringLiteral("Test"),
         .pageCell = shown<&R::test>,
         .share = 0.23},
        {.csvTitle = QStringLiteral("Errors"),
         .csvField = number<&R::errors>,
         .pageTitle = QStringLiteral("Errors"),
         .pageCell = shown<&R::errors>,
         .share = 0.05,
         .right = true},
        {.csvTitle = QStringLiteral("Accuracy (credits)"),
         .csvField = csvAccuracy<true>,
         .pageTitle = QStringLiteral("Accuracy (credits)"),
         .pageCell = pageAccuracy<true>,
         .share = 0.08,
         .right = true},
        {.csvTitle = QStringLiteral("Accuracy %"),
         .csvField = csvAccuracy<false>,
         .pageTitle = QStringLiteral("Accuracy %"),
         .pageCell = pageAccuracy<false>,
         .share = 0.07,
         .right = true,
         .csvLast = true},
        {.csvTitle = QStringLiteral("Fields right %"),
         .csvField = fieldsRight,
         .pageTitle = QStringLiteral("Fields right %"),
         .pageCell = fieldsRight,
         .share = 0.07,
         .right = true,
         .csvLast = true},
        {.csvTitle = QStringLiteral("Keystrokes"),
         .csvField = number<&R::keystrokes>,
         .pageTitle = QStringLiteral("Keystrokes"),
         .pageCell = shown<&R::keystrokes>,
         .share = 0.08,
         .right = true},
        {.csvTitle = QStringLiteral("Seconds used"),
         .csvField = seconds,
         .pageTitle = QStringLiteral("Seconds"),
         .pageCell = seconds,
         .share = 0.07,
         .right = true},
        {.csvTitle = QStringLiteral("Gross KPH"),
         .csvField = gross,
         .pageTitle = QStringLiteral("KPH"),
         .pageCell = gross,
         .share = 0.07,
         .right = true},
        {.csvTitle = QStringLiteral("Net KPH"),
         .csvField = net,
         .pageTitle = QStringLiteral("Net KPH"),
         .pageCell = net,
         .share = 0.08,
         .right = true},
        // Our own words; the printed report lists the flagged results apart.
        {.csvTitle = QStringLiteral("Flags"), .csvField = flags, .csvLast = true}};
    return columns;
}

const QList<ResultColumn>& csvColumns() {
    // Built once. This is a stable split: entries keep their table order within each half. The
    // export reads Date, Time, Agent, Test, Errors, Accuracy (credits), Keystrokes, Seconds used,
    // Gross KPH, Net KPH, and then Accuracy %, Fields right %, Flags.
    static const QList<ResultColumn> columns = [] {
        QList<ResultColumn> first;
        QList<ResultColumn> last;
        for (const ResultColumn& column : resultColumns())
            if (!column.csvTitle.isEmpty())
                (column.csvLast ? last : first) << column;
        return first + last;
    }();
    return columns;
}

QList<SummaryColumn> summaryColumns(SummaryPlace place) {
    // A fresh list on each call, in table order, holding only the columns shownIn accepts for
    // place.
    QList<SummaryColumn> shown;
    for (const SummaryColumn& column : allSummaryColumns())
        if (shownIn(column, place))
            shown << column;
    return shown;
}

} // namespace report
