/*
 * Gathers a report's content from the store and paints it through ReportPainter, either as a page
 * per agent or as one summary page. collectReport reads the filtered results with their flags in
 * one pass. That pass feeds the per-test sums and the flagged list, and, for a page per agent
 * only, each agent's rows grouped by name. paintReport then lays out headings, per-test tables,
 * result tables, flagged tables and a closing signature, repeating a table's heading on every page
 * it spills onto. writePdf opens the chosen file, paints onto an A4 landscape PDF writer and
 * commits the file only after the writer is done.
 */
#include "report/Report.h"

#include "platform/ChosenFile.h"
#include "platform/Clock.h"
#include "report/Columns.h"
#include "report/ReportPainter.h"
#include "report/ShownText.h"

#include <QMap>
#include <QPdfWriter>

namespace report {
namespace {

const QString kProgram = QStringLiteral("Quil's Data Entry");

// A function-local static, so the name starts as the program's on first use and keeps any later
// setCentreName.
QString& centre() {
    static QString name = kProgram;
    return name;
}

// Empty text, meaning the filter makes no choice, is replaced by the words for all.
QString orAll(const QString& text, const QString& all) {
    return text.isEmpty() ? all : text;
}

QList<Column> perTestColumns(bool withAgent) {
    QList<Column> columns;
    // The summary page, which names agents, takes the summary's column set and widths; an agent's
    // own page takes the agent-page set.
    const auto place = withAgent ? SummaryPlace::SummaryPage : SummaryPlace::AgentPage;
    for (const SummaryColumn& column : summaryColumns(place))
        columns << Column{column.title, withAgent ? column.summaryShare : column.agentShare,
                          column.right};
    return columns;
}

// Every stored text is set apart (isolated).
QStringList perTestCells(const TestSummary& s, bool withAgent) {
    QStringList cells;
    const auto place = withAgent ? SummaryPlace::SummaryPage : SummaryPlace::AgentPage;
    for (const SummaryColumn& column : summaryColumns(place))
        cells << (column.stored ? isolated(column.cell(s)) : column.cell(s));
    return cells;
}

const QList<Column>& pageResultColumns() {
    // Built once, on the first call, holding only the columns with a page title; resultCells
    // filters the same way, so the cells line up with the headings.
    static const QList<Column> columns = [] {
        QList<Column> page;
        for (const ResultColumn& column : resultColumns())
            if (!column.pageTitle.isEmpty())
                page << Column{column.pageTitle, column.share, column.right};
        return page;
    }();
    return columns;
}

QStringList resultCells(const Row& row) {
    QStringList cells;
    for (const ResultColumn& column : resultColumns())
        if (!column.pageTitle.isEmpty())
            cells << column.pageCell(row);
    return cells;
}

// The results flagged for review, each with its reasons: their own table under the results,
// which keeps every measure's column whole.
void flaggedTable(ReportPainter& page, const QList<const Row*>& flagged, bool withAgent,
                  const QString& continued) {
    if (flagged.isEmpty())
        return;
    page.gap(4);
    page.line(QStringLiteral("Flagged for review (%1)").arg(flagged.size()), 10, true);
    // Shares are fractions of the page width and add up to one either way: 0.10 + 0.08 + 0.20 +
    // 0.22 + 0.40 with the agent, and 0.10 + 0.08 + 0.30 + 0.52 without.
    QList<Column> columns{{QStringLiteral("Date"), 0.10}, {QStringLiteral("Time"), 0.08}};
    if (withAgent)
        columns << Column{QStringLiteral("Agent"), 0.20};
    columns << Column{QStringLiteral("Test"), withAgent ? 0.22 : 0.30}
            << Column{QStringLiteral("Reasons"), withAgent ? 0.40 : 0.52};
    QList<QStringList> rows;
    for (const Row* row : flagged) {
        // A date that was read is shown in the report's format; one that could not be read is
        // shown as stored.
        QStringList cells{row->date ? dateText(*row->date) : isolated(row->stored.date),
                          isolated(row->stored.time)};
        if (withAgent)
            cells << isolated(row->stored.agent);
        cells << isolated(row->stored.test) << core::flagReasons(row->flags);
        rows << cells;
    }
    page.table(columns, rows, continued);
}

void heading(ReportPainter& page, const ReportContent& content, const QString& subject) {
    // The centre's name comes from a settings file, so it is isolated like stored text.
    page.title(isolated(content.centre));
    page.line(subject, 12, true);
    page.line(QStringLiteral("Period: ") + content.period, 9);
    page.line(QStringLiteral("Test: ") +
                  orAll(isolated(content.filter.test), QStringLiteral("every test")),
              9);
    page.line(QStringLiteral("Made on ") + platform::clock().dateText(), 8);
    page.gap(3);
}

void closing(ReportPainter& page, const ReportContent& content, bool last) {
    // The note on unreadable results goes only on the last agent's page or on the summary, so it
    // appears once per report.
    if (last && !content.unreadable.text().isEmpty()) {
        page.gap(2);
        page.paragraph(controlsShown(content.unreadable.text()));
    }
    page.signature(QStringLiteral("Examiner's signature"));
}

void agentPages(ReportPainter& page, const ReportContent& content) {
    bool first = true;
    for (const AgentResults& agent : content.agents) {
        // A new page comes before each agent but the first, so the report opens on the page it is
        // given.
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
        page.table(pageResultColumns(), rows, name + QStringLiteral(", results (continued)"));
        QList<const Row*> flagged;
        // Pointers into agent.rows, which outlive the flagged table drawn from them.
        for (const Row& row : agent.rows)
            if (!row.flags.isEmpty())
                flagged << &row;
        flaggedTable(page, flagged, false, name + QStringLiteral(", flagged (continued)"));
        // The last agent is found by address, since agent refers into content.agents itself.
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
    // The table still draws its heading; this line says why it is empty.
    if (content.results == 0)
        page.line(QStringLiteral("No result was found."), 9);
    QList<const Row*> flagged;
    for (const Row& row : content.flagged)
        flagged << &row;
    flaggedTable(page, flagged, true, QStringLiteral("Flagged for review (continued)"));
    closing(page, content, true);
}

} // namespace

QString centreName() {
    return centre();
}

void setCentreName(const QString& name) {
    centre() = name;
}

store::Outcome collectReport(store::Access& access, const Filter& filter, Layout layout,
                             ReportContent* content) {
    *content = ReportContent{};
    content->centre = centreName();
    content->filter = filter;
    Filter flagged = filter;
    // Asks readRows to carry each result's flags for review; content keeps the caller's filter as
    // given.
    flagged.flags = true;
    Summaries summaries;
    QMap<QString, QList<Row>> byAgent;
    const store::Outcome outcome = readRows(
        access, flagged,
        [&](const Row& row) {
            summaries.add(row);
            ++content->results;
            // Every result feeds the sums and the count, but only flagged ones are kept as rows,
            // so a summary never holds the whole table.
            if (!row.flags.isEmpty())
                content->flagged << row;
            if (layout == Layout::PagePerAgent)
                byAgent[row.stored.agent] << row;
            return true;
        },
        &content->unreadable);
    if (!outcome.ok)
        return outcome;
    content->summaries = summaries.all();
    // The period is worded from the filter and from the first and last results the sums saw.
    content->period = periodText(filter, summaries.first(), summaries.last());
    for (auto it = byAgent.cbegin(); it != byAgent.cend(); ++it)
        content->agents << AgentResults{it.key(), it.value()};
    return {};
}

void paintReport(QPagedPaintDevice& device, const ReportContent& content, Layout layout) {
    ReportPainter page(device);
    // With no agents held, either for a summary or for a page per agent that found nothing, the
    // summary page is drawn, so the report always has a page.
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
        pdf.setTitle(controlsShown(content.centre) + QStringLiteral(" results"));
        pdf.setCreator(kProgram);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // Across: each result's measures side by side, every heading whole.
        pdf.setPageOrientation(QPageLayout::Landscape);
        // Margins in millimetres: 15 on the left, top and right, and 12 at the foot.
        pdf.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
        // At 600 dots per inch, the painter's mm() turns 25.4 mm into 600 device units.
        pdf.setResolution(600);
        paintReport(pdf, content, layout);
    }
    // The file is replaced only here, after the whole PDF has been written.
    if (!file.commit()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace report
