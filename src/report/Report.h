#pragma once

// The printable report: one page per agent (continued on further pages while the agent's
// results go on) or one summary page, for a PDF file or a printer.

#include "report/ReportRows.h"
#include "report/Summary.h"

#include <QList>
#include <QString>

class QPagedPaintDevice;

namespace platform {
class ChosenFile;
}

namespace report {

enum class Layout { PagePerAgent, SummaryPage };

// One agent's results, in key order.
struct AgentResults {
    QString agent;
    QList<Row> rows;
};

// The name that heads every report: the centre's, from the settings file, which start-up
// gives; the program's own until then. Text from a file: shown as a stored text is.
QString centreName();
void setCentreName(const QString& name);

// What a report shows.
struct ReportContent {
    QString centre; // centreName() when collected
    Filter filter;
    QString period;               // the period covered, in words
    QList<TestSummary> summaries; // every agent's, by agent and test
    QList<AgentResults> agents;   // by name; only for a page per agent
    QList<Row> flagged;           // the results flagged for review, in key order
    Unreadable unreadable;
    qint64 results = 0;
};

// Reads what the report shows, each result with its flags for review. The results of a page
// per agent are held (a printed report of them is as large); a summary holds only its sums and
// the results flagged.
store::Outcome collectReport(store::Access& access, const Filter& filter, Layout layout,
                             ReportContent* content);

// Paints the report onto device (a PDF writer, a printer) from its current page on: the
// centre's name, the agent, the period covered, best and average accuracy and KPH per test,
// each result in a table, the results flagged for review with their reasons, and a line for the
// examiner's signature. The text stays text, in a
// face the PDF embeds.
void paintReport(QPagedPaintDevice& device, const ReportContent& content, Layout layout);

// Writes the report to the chosen file (opened here unless it is) as PDF (A4 across), replacing the
// file only once it is whole: a write that fails or is refused leaves what was there as it was.
// False with *error.
bool writePdf(platform::ChosenFile& file, const ReportContent& content, Layout layout,
              QString* error);

} // namespace report
