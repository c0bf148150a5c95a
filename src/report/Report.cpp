#include "report/Report.h"

#include "platform/ChosenFile.h"
#include "platform/Clock.h"
#include "report/ReportPainter.h"
#include "report/ShownText.h"

#include <QMap>
#include <QPdfWriter>

namespace report {
namespace {

const QString kCentre = QStringLiteral("Quil's Data Entry");

QString orAll(const QString& text, const QString& all) {
    return text.isEmpty() ? all : text;
}

QList<Column> perTestColumns(bool withAgent) {
    QList<Column> columns;
    if (withAgent)
        columns << Column{QStringLiteral("Agent"), 0.20};
    columns << Column{QStringLiteral("Test"), withAgent ? 0.13 : 0.20}
            << Column{QStringLiteral("Results"), withAgent ? 0.08 : 0.10, true}
            << Column{QStringLiteral("Best accuracy"), withAgent ? 0.10 : 0.13, true}
            << Column{QStringLiteral("Average accuracy"), withAgent ? 0.11 : 0.13, true}
            << Column{QStringLiteral("Best KPH"), withAgent ? 0.10 : 0.12, true}
            << Column{QStringLiteral("Average KPH"), withAgent ? 0.10 : 0.12, true}
            << Column{QStringLiteral("Average net KPH"), withAgent ? 0.18 : 0.20, true};
    return columns;
}

QStringList perTestCells(const TestSummary& s, bool withAgent) {
    QStringList cells;
    if (withAgent)
        cells << isolated(s.agent);
    cells << isolated(s.test) << QString::number(s.results) << decimalText(s.bestAccuracy)
          << decimalText(s.averageAccuracy) << core::wholeText(s.bestKph)
          << core::wholeText(s.averageKph) << core::wholeText(s.averageNetKph);
    return cells;
}

const QList<Column>& resultColumns() {
    static const QList<Column> columns{
        {QStringLiteral("Date"), 0.12},           {QStringLiteral("Time"), 0.13},
        {QStringLiteral("Test"), 0.16},           {QStringLiteral("Errors"), 0.07, true},
        {QStringLiteral("Accuracy"), 0.09, true}, {QStringLiteral("Keystrokes"), 0.11, true},
        {QStringLiteral("Seconds"), 0.10, true},  {QStringLiteral("KPH"), 0.10, true},
        {QStringLiteral("Net KPH"), 0.12, true}};
    return columns;
}

// The date as the report shows it: the system's short form where it can be read, else the
// stored text. Every stored text is set apart (isolated).
QStringList resultCells(const Row& row) {
    const store::ResultRow& s = row.stored;
    return {row.date ? dateText(*row.date) : isolated(s.date),
            isolated(s.time),
            isolated(s.test),
            isolated(s.errors),
            isolated(s.accuracy),
            isolated(s.keystrokes),
            core::secondsText(row.speed.milliseconds),
            core::wholeText(row.speed.gross),
            core::wholeText(row.speed.net)};
}

void heading(ReportPainter& page, const ReportContent& content, const QString& subject) {
    page.title(kCentre);
    page.line(subject, 12, true);
    page.line(QStringLiteral("Period: ") + content.period, 9);
    page.line(QStringLiteral("Test: ") +
                  orAll(isolated(content.filter.test), QStringLiteral("every test")),
              9);
    page.line(QStringLiteral("Made on ") + platform::clock().dateText(), 8);
    page.gap(3);
}

void closing(ReportPainter& page, const ReportContent& content, bool last) {
    if (last && !content.unreadable.text().isEmpty()) {
        page.gap(2);
        page.paragraph(controlsShown(content.unreadable.text()));
    }
    page.signature(QStringLiteral("Examiner's signature"));
}

void agentPages(ReportPainter& page, const ReportContent& content) {
    bool first = true;
    for (const AgentResults& agent : content.agents) {
        if (!first)
            page.newPage();
        first = false;
        const QString name = isolated(agent.agent);
        heading(page, content, QStringLiteral("Agent: ") + name);
        page.line(QStringLiteral("Best and average per test"), 10, true);
        QList<QStringList> tests;
        for (const TestSummary& summary : content.summaries)
            if (summary.agent == agent.agent)
                tests << perTestCells(summary, false);
        page.table(perTestColumns(false), tests, name + QStringLiteral(", per test (continued)"));
        page.gap(4);
        page.line(QStringLiteral("Results (%1)").arg(agent.rows.size()), 10, true);
        QList<QStringList> rows;
        rows.reserve(agent.rows.size());
        for (const Row& row : agent.rows)
            rows << resultCells(row);
        page.table(resultColumns(), rows, name + QStringLiteral(", results (continued)"));
        closing(page, content, &agent == &content.agents.constLast());
    }
}

void summaryPage(ReportPainter& page, const ReportContent& content) {
    heading(page, content,
            QStringLiteral("Agents: ") +
                orAll(isolated(content.filter.agent), QStringLiteral("every agent")));
    page.line(
        QStringLiteral("Best and average per agent and test (%1 results)").arg(content.results), 10,
        true);
    QList<QStringList> rows;
    for (const TestSummary& summary : content.summaries)
        rows << perTestCells(summary, true);
    page.table(perTestColumns(true), rows, QStringLiteral("Summary (continued)"));
    if (content.results == 0)
        page.line(QStringLiteral("No result was found."), 9);
    closing(page, content, true);
}

} // namespace

store::Outcome collectReport(store::Access& access, const Filter& filter, Layout layout,
                             ReportContent* content) {
    *content = ReportContent{};
    content->filter = filter;
    Summaries summaries;
    QMap<QString, QList<Row>> byAgent;
    const store::Outcome outcome = readRows(
        access, filter,
        [&](const Row& row) {
            summaries.add(row);
            ++content->results;
            if (layout == Layout::PagePerAgent)
                byAgent[row.stored.agent] << row;
            return true;
        },
        &content->unreadable);
    if (!outcome.ok)
        return outcome;
    content->summaries = summaries.all();
    content->period = periodText(filter, summaries.first(), summaries.last());
    for (auto it = byAgent.cbegin(); it != byAgent.cend(); ++it)
        content->agents << AgentResults{it.key(), it.value()};
    return {};
}

void paintReport(QPagedPaintDevice& device, const ReportContent& content, Layout layout) {
    ReportPainter page(device);
    if (layout == Layout::SummaryPage || content.agents.isEmpty())
        summaryPage(page, content);
    else
        agentPages(page, content);
}

bool writePdf(platform::ChosenFile& file, const ReportContent& content, Layout layout,
              QString* error) {
    const QString path = file.path();
    if (!file.isOpen() && !file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setTitle(kCentre + QStringLiteral(" results"));
        pdf.setCreator(kCentre);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
        pdf.setResolution(600);
        paintReport(pdf, content, layout);
    }
    if (!file.commit()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace report
