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

// The date and time in ISO 8601 where their texts can be read, as stored where not.
QString isoDate(const Row& row) {
    return row.date ? row.date->toString(Qt::ISODate) : core::inertText(row.stored.date);
}

QString isoTime(const Row& row) {
    return row.time ? row.time->toString(QStringLiteral("HH:mm:ss"))
                    : core::inertText(row.stored.time);
}

// The date in the system's short form where it can be read, else the stored text.
QString shortDate(const Row& row) {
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

QString day(const std::optional<QDate>& date) {
    return date ? dateText(*date) : QString();
}

const QList<SummaryColumn>& allSummaryColumns() {
    using S = TestSummary;
    static const QList<SummaryColumn> columns{
        {.title = QStringLiteral("Agent"),
         .cell = [](const S& s) { return s.agent; },
         .stored = true,
         .summaryShare = 0.20,
         .inWindow = true},
        {.title = QStringLiteral("Test"),
         .cell = [](const S& s) { return s.test; },
         .stored = true,
         .summaryShare = 0.13,
         .agentShare = 0.20,
         .inWindow = true},
        {.title = QStringLiteral("Results"),
         .cell = [](const S& s) { return QString::number(s.results); },
         .right = true,
         .summaryShare = 0.08,
         .agentShare = 0.10,
         .inWindow = true},
        {.title = QStringLiteral("Best accuracy"),
         .cell = [](const S& s) { return decimalText(s.bestAccuracy); },
         .right = true,
         .summaryShare = 0.10,
         .agentShare = 0.13,
         .inWindow = true},
        {.title = QStringLiteral("Average accuracy"),
         .cell = [](const S& s) { return decimalText(s.averageAccuracy); },
         .right = true,
         .summaryShare = 0.11,
         .agentShare = 0.13,
         .inWindow = true},
        {.title = QStringLiteral("Best KPH"),
         .cell = [](const S& s) { return core::wholeText(s.bestKph); },
         .right = true,
         .summaryShare = 0.10,
         .agentShare = 0.12,
         .inWindow = true},
        {.title = QStringLiteral("Average KPH"),
         .cell = [](const S& s) { return core::wholeText(s.averageKph); },
         .right = true,
         .summaryShare = 0.10,
         .agentShare = 0.12,
         .inWindow = true},
        {.title = QStringLiteral("Average net KPH"),
         .cell = [](const S& s) { return core::wholeText(s.averageNetKph); },
         .right = true,
         .summaryShare = 0.18,
         .agentShare = 0.20},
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
    return false;
}

} // namespace

const QList<ResultColumn>& resultColumns() {
    using R = store::ResultRow;
    static const QList<ResultColumn> columns{
        {.csvTitle = QStringLiteral("Date"),
         .csvField = isoDate,
         .pageTitle = QStringLiteral("Date"),
         .pageCell = shortDate,
         .share = 0.12},
        {.csvTitle = QStringLiteral("Time"),
         .csvField = isoTime,
         .pageTitle = QStringLiteral("Time"),
         .pageCell = shown<&R::time>,
         .share = 0.13},
        {.csvTitle = QStringLiteral("Agent"), .csvField = inert<&R::agent>},
        {.csvTitle = QStringLiteral("Test"),
         .csvField = inert<&R::test>,
         .pageTitle = QStringLiteral("Test"),
         .pageCell = shown<&R::test>,
         .share = 0.16},
        {.csvTitle = QStringLiteral("Errors"),
         .csvField = number<&R::errors>,
         .pageTitle = QStringLiteral("Errors"),
         .pageCell = shown<&R::errors>,
         .share = 0.07,
         .right = true},
        {.csvTitle = QStringLiteral("Accuracy"),
         .csvField = number<&R::accuracy>,
         .pageTitle = QStringLiteral("Accuracy"),
         .pageCell = shown<&R::accuracy>,
         .share = 0.09,
         .right = true},
        {.csvTitle = QStringLiteral("Keystrokes"),
         .csvField = number<&R::keystrokes>,
         .pageTitle = QStringLiteral("Keystrokes"),
         .pageCell = shown<&R::keystrokes>,
         .share = 0.11,
         .right = true},
        {.csvTitle = QStringLiteral("Seconds used"),
         .csvField = seconds,
         .pageTitle = QStringLiteral("Seconds"),
         .pageCell = seconds,
         .share = 0.10,
         .right = true},
        {.csvTitle = QStringLiteral("Gross KPH"),
         .csvField = gross,
         .pageTitle = QStringLiteral("KPH"),
         .pageCell = gross,
         .share = 0.10,
         .right = true},
        {.csvTitle = QStringLiteral("Net KPH"),
         .csvField = net,
         .pageTitle = QStringLiteral("Net KPH"),
         .pageCell = net,
         .share = 0.12,
         .right = true}};
    return columns;
}

QList<SummaryColumn> summaryColumns(SummaryPlace place) {
    QList<SummaryColumn> shown;
    for (const SummaryColumn& column : allSummaryColumns())
        if (shownIn(column, place))
            shown << column;
    return shown;
}

} // namespace report
