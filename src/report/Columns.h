#pragma once

// The reports' columns, each one entry of one table that every report reading it follows: a
// new column is a new entry.

#include "report/ReportRows.h"
#include "report/Summary.h"

#include <QList>
#include <QString>

namespace report {

// A column of the results, one result a row: the CSV export's field and the printed report's
// cell. The two name and write it each their own way; a column without one of the titles is
// left out of that report.
struct ResultColumn {
    QString csvTitle = {};
    QString (*csvField)(const Row&) = nullptr;
    QString pageTitle = {};
    QString (*pageCell)(const Row&) = nullptr;
    double share = 0;   // of the page's width
    bool right = false; // a number, standing at the column's right
    // Written after the export's first columns: a script that reads them by their place finds
    // them where it always did.
    bool csvLast = false;
};

// In the order the page shows them.
const QList<ResultColumn>& resultColumns();
// A result's date and time as the export writes them: in ISO 8601 where their texts can be
// read, as stored (made inert) where not.
QString csvDate(const Row& row);
QString csvTime(const Row& row);
// The export's, in its order.
const QList<ResultColumn>& csvColumns();

// Where the best and average per agent and test are shown: the Reports window, the summary page
// (every agent) or an agent's own page.
enum class SummaryPlace { Window, SummaryPage, AgentPage };

// A column of the best and average per agent and test, one agent's test a row.
struct SummaryColumn {
    QString title = {};
    QString tip = {}; // what the figure is, where the window shows it
    QString (*cell)(const TestSummary&) = nullptr;
    // Plain text the window shows over a row's cell (lines apart); empty for none.
    QString (*cellTip)(const TestSummary&) = nullptr;
    bool right = false;      // a number, standing at the column's right
    bool stored = false;     // a stored text, set apart on the page (isolated)
    double summaryShare = 0; // of the summary page's width; 0: not on that page
    double agentShare = 0;   // of an agent's page's width; 0: not on that page
    bool inWindow = false;   // shown in the Reports window
};

// The columns shown in place, in order.
QList<SummaryColumn> summaryColumns(SummaryPlace place);

} // namespace report
