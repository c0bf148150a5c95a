// The Reports window: its controls, the filter and the summary.
#include "records/frmReports.h"

#include "core/ConnectionString.h"
#include "platform/DateText.h"
#include "platform/ProgramFolder.h"
#include "records/Buttons.h"
#include "report/Columns.h"
#include "store/ReadSource.h"
#include "store/ResultRows.h"
#include "ui/Accessible.h"
#include "ui/Fonts.h"
#include "ui/MessageBox.h"
#include "ui/Zoomed.h"
#include "ui/clsOnTop.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// The placeholders must stay the first entry of their lists: filter() and enableAgentButtons()
// read index 0 as "no agent" or "no test", and only a later index as a real choice.
const QString kEveryAgent = QStringLiteral("(every agent)");
const QString kEveryTest = QStringLiteral("(every test)");

// Starts at today in the locale's short date format, and disabled: it becomes usable only while
// its From or To check box is ticked, through the toggled connections below.
QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(platform::shortDateFormat(QLocale()));
    edit->setEnabled(false);
    return edit;
}

// Returns the widget it names, so that creating, naming and storing a control fit in one
// expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// The controls exist before they are described, because describeControls reads the member
// pointers; nothing is read from the store until Form_Load.
frmReports::frmReports() : QWidget(nullptr, Qt::Dialog) {
    setObjectName(QStringLiteral("frmReports"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Reports"));
    ui::useFont(*this, tahoma(8.25));
    createControls();
    describeControls();
}

// Builds the filter grid, the summary table, the count line, the unreadable-dates box, the layout
// choice and the buttons, then wires them; every member pointer is set here before any connection
// uses it.
void frmReports::createControls() {
    auto* filters = new QGridLayout;
    agent = named(new QComboBox(this), "agent");
    test = named(new QComboBox(this), "test");
    fromGiven = named(new QCheckBox(QStringLiteral("&From"), this), "fromGiven");
    toGiven = named(new QCheckBox(QStringLiteral("T&o"), this), "toGiven");
    from = dateEdit(this, "from");
    to = dateEdit(this, "to");
    showChosen = named(new QPushButton(QStringLiteral("S&how"), this), "showChosen");
    showChosen->setDefault(true);
    auto* agentCaption = new QLabel(QStringLiteral("&Agent"), this);
    agentCaption->setBuddy(agent);
    auto* testCaption = new QLabel(QStringLiteral("&Test"), this);
    testCaption->setBuddy(test);
    filters->addWidget(agentCaption, 0, 0);
    filters->addWidget(agent, 0, 1);
    filters->addWidget(testCaption, 0, 2);
    filters->addWidget(test, 0, 3);
    filters->addWidget(fromGiven, 1, 0);
    filters->addWidget(from, 1, 1);
    filters->addWidget(toGiven, 1, 2);
    filters->addWidget(to, 1, 3);
    filters->addWidget(showChosen, 1, 4);
    // Only the columns holding the combo boxes and date edits take extra width; the captions and
    // the Show button keep their natural size.
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(3, 1);

    // showResults asks for the same Window columns again to fill the cells, so the headers and the
    // cells line up only while both calls give the same list in the same order.
    const QList<report::SummaryColumn> columns =
        report::summaryColumns(report::SummaryPlace::Window);
    summary = named(new QTableWidget(0, int(columns.size()), this), "summary");
    QStringList titles;
    for (const report::SummaryColumn& column : columns)
        titles << column.title;
    summary->setHorizontalHeaderLabels(titles);
    // What a figure is where its title alone could mislead: the system's accuracy reads like a
    // percentage and is none.
    for (int c = 0; c < columns.size(); ++c)
        summary->horizontalHeaderItem(c)->setToolTip(columns.at(c).tip);
    summary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    summary->setSelectionBehavior(QAbstractItemView::SelectRows);
    summary->setSelectionMode(QAbstractItemView::SingleSelection);
    summary->verticalHeader()->hide();
    ui::zoomSections(*summary->verticalHeader());
    // Each column fits its contents and the last one takes the width left over, so the table spans
    // the window.
    summary->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    summary->horizontalHeader()->setStretchLastSection(true);
    summary->setWordWrap(false);
    count = named(new QLabel(this), "count");
    unreadable = named(new QPlainTextEdit(this), "unreadable");
    unreadable->setReadOnly(true);
    // Kept low and hidden until showUnreadable has rows to list.
    ui::limitHeight(*unreadable, 60);
    unreadable->hide();

    pagePerAgent =
        named(new QRadioButton(QStringLiteral("A page per a&gent"), this), "pagePerAgent");
    summaryPage = named(new QRadioButton(QStringLiteral("One summary pag&e"), this), "summaryPage");
    // The two radio buttons share a parent and so exclude each other; with this one checked,
    // layout() gives PagePerAgent until the user picks the summary page.
    pagePerAgent->setChecked(true);
    exportCsv = records::grayButton(this, "exportCsv", QStringLiteral("Export &CSV..."), {});
    reportPdf = records::grayButton(this, "reportPdf", QStringLiteral("Report &PDF..."), {});
    print = records::grayButton(this, "print", QStringLiteral("P&rint..."), {});
    progress = records::grayButton(this, "progress", QStringLiteral("Progre&ss..."), {});
    keystrokes = records::grayButton(this, "keystrokes", QStringLiteral("&Keystrokes..."), {});
    certificate = records::grayButton(this, "certificate", QStringLiteral("Certif&icate..."), {});
    // Stays off until a summary row is selected for which chosenOwnTest() gives a result, as the
    // selection handler below decides.
    certificate->setEnabled(false);
    closeButton = records::grayButton(this, "close", QStringLiteral("C&lose"), {});

    auto* layoutChoice = new QHBoxLayout;
    layoutChoice->addWidget(pagePerAgent);
    layoutChoice->addWidget(summaryPage);
    layoutChoice->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {exportCsv, reportPdf, print, progress, keystrokes, certificate})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(closeButton);

    auto* column = new QVBoxLayout(this);
    column->addLayout(filters);
    column->addWidget(summary, 1);
    column->addWidget(count);
    column->addWidget(unreadable);
    column->addLayout(layoutChoice);
    column->addLayout(buttons);
    // The window's least size is set once, before it shows; the lines that come and go
    // (unreadable dates) share the room the layout has.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    ui::sizeFreely(*this, QSize(640, 380), QSize(840, 440));

    // filter() reads a date only while its box is ticked, so a date left in a disabled edit never
    // narrows the report.
    connect(fromGiven, &QCheckBox::toggled, from, &QWidget::setEnabled);
    connect(toGiven, &QCheckBox::toggled, to, &QWidget::setEnabled);
    connect(showChosen, &QPushButton::clicked, this, &frmReports::showResults);
    connect(exportCsv, &QPushButton::clicked, this, &frmReports::exportCsv_Click);
    connect(reportPdf, &QPushButton::clicked, this, &frmReports::reportPdf_Click);
    connect(print, &QPushButton::clicked, this, &frmReports::print_Click);
    connect(progress, &QPushButton::clicked, this, &frmReports::progress_Click);
    connect(certificate, &QPushButton::clicked, this, &frmReports::certificate_Click);
    // Each change of selection decides again whether Certificate and Keystrokes apply to the row
    // now chosen.
    connect(summary, &QTableWidget::itemSelectionChanged, this, [this] {
        certificate->setEnabled(chosenOwnTest() != nullptr);
        enableAgentButtons();
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Changing the agent only updates the agent buttons; the summary is not read again until Show
    // is pressed.
    connect(agent, &QComboBox::currentIndexChanged, this, &frmReports::enableAgentButtons);
    connect(keystrokes, &QPushButton::clicked, this, &frmReports::keystrokes_Click);
}

void frmReports::describeControls() {
    ui::describe({
        {agent, QStringLiteral("Agent"), QStringLiteral("The agent whose results are reported")},
        {test, QStringLiteral("Test"), QStringLiteral("The test whose results are reported")},
        {fromGiven, QStringLiteral("From"), QStringLiteral("Reports from a first day on")},
        {from, QStringLiteral("First day"), QStringLiteral("The first day reported")},
        {toGiven, QStringLiteral("To"), QStringLiteral("Reports up to a last day")},
        {to, QStringLiteral("Last day"), QStringLiteral("The last day reported")},
        {showChosen, QStringLiteral("Show"), QStringLiteral("Shows the results chosen")},
        {summary, QStringLiteral("Summary"),
         QStringLiteral("Best and average accuracy, fields right and speed per agent and test")},
        {count, QStringLiteral("Results"), QStringLiteral("How many results are chosen")},
        {unreadable, QStringLiteral("Unreadable dates"),
         QStringLiteral("The results whose date cannot be read")},
        {pagePerAgent, QStringLiteral("A page per agent"),
         QStringLiteral("The report has a page for each agent")},
        {summaryPage, QStringLiteral("One summary page"),
         QStringLiteral("The report is one page for every agent")},
        {exportCsv, QStringLiteral("Export CSV"),
         QStringLiteral("Writes the results chosen to a file for spreadsheets")},
        {reportPdf, QStringLiteral("Report PDF"),
         QStringLiteral("Writes the report to a PDF file")},
        {print, QStringLiteral("Print"), QStringLiteral("Prints the report after a preview")},
        {progress, QStringLiteral("Progress"),
         QStringLiteral("Shows the chosen agent's progress as a chart")},
        {keystrokes, QStringLiteral("Keystrokes"),
         QStringLiteral("Shows what the keystroke records of the chosen agent, or of the "
                        "summary's chosen row, show")},
        {certificate, QStringLiteral("Certificate"),
         QStringLiteral("Writes the certificate of the chosen agent's latest passing result of "
                        "the chosen examiner's test to a PDF file")},
        {closeButton, QStringLiteral("Close"), QStringLiteral("Closes the Reports window")},
    });
}

// fillLists has already told of a store that cannot be read; skipping showResults then keeps
// collect from showing a second message for the same failure.
void frmReports::Form_Load() {
    onTop().MakeTopMost(this);
    // A store that cannot be read is told once.
    if (fillLists())
        showResults();
}

// Worked out again on each call, so every read opens the store named by the data folder's
// connection string at that moment.
QString frmReports::databaseFile() const {
    return core::connectionStringA(platform::dataFolder()).databaseFile;
}

// The error text follows the description after a blank line in a critical message box owned by
// this window.
void frmReports::fail(const QString& what, const QString& error) {
    ui::messageBox(ui::Icon::Critical, what + QStringLiteral("\n\nError: ") + error,
                   QStringLiteral("Quil's Data Entry"), this);
}

// The Test column is read only after the Name column succeeds. Whatever the outcome, both combo
// boxes are rebuilt with their placeholder first, so after a failure they still hold at least
// "(every agent)" and "(every test)".
bool frmReports::fillLists() {
    QString error;
    const auto source = store::ReadSource::chosen(databaseFile(), &error);
    QStringList agents;
    QStringList tests;
    store::Outcome outcome = store::Outcome::failed(error);
    if (source) {
        outcome = store::distinctResultTexts(source->access(), QStringLiteral("Name"), &agents);
        if (outcome.ok)
            outcome = store::distinctResultTexts(source->access(), QStringLiteral("Test"), &tests);
    }
    if (!outcome.ok)
        fail(QStringLiteral("The results could not be read."), outcome.error);
    // Refilling an emptied combo box leaves the placeholder current, so the agent buttons are
    // worked out again below for index 0.
    agent->clear();
    agent->addItem(kEveryAgent);
    agent->addItems(agents);
    test->clear();
    test->addItem(kEveryTest);
    test->addItems(tests);
    enableAgentButtons();
    return outcome.ok;
}

// Leaves out each part of the filter that was not chosen: with the agent list at index 2 and
// neither date box ticked, only agent is set, to the text of that entry.
report::Filter frmReports::filter() const {
    report::Filter chosen;
    if (agent->currentIndex() > 0)
        chosen.agent = agent->currentText();
    if (test->currentIndex() > 0)
        chosen.test = test->currentText();
    if (fromGiven->isChecked())
        chosen.from = from->date();
    if (toGiven->isChecked())
        chosen.to = to->date();
    return chosen;
}

report::Layout frmReports::layout() const {
    return summaryPage->isChecked() ? report::Layout::SummaryPage : report::Layout::PagePerAgent;
}

// On success the content is filled and true returned. Otherwise the message shows the store's
// opening error when no source was chosen, or the read's error when collecting failed, and false
// is returned.
bool frmReports::collect(report::Layout chosen, report::ReportContent* content) {
    QString error;
    const auto source = store::ReadSource::chosen(databaseFile(), &error);
    if (source) {
        // A large table takes a moment to read.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const store::Outcome outcome =
            report::collectReport(source->access(), filter(), chosen, content);
        QApplication::restoreOverrideCursor();
        if (outcome.ok)
            return true;
        error = outcome.error;
    }
    fail(QStringLiteral("The results could not be read."), error);
    return false;
}

// The summary is always collected as a summary page, whichever layout the radio buttons choose,
// since the window shows only the sums.
void frmReports::showResults() {
    report::ReportContent content;
    // Only the sums are shown here.
    const bool read = collect(report::Layout::SummaryPage, &content);
    // Emptying the table first means a failed read leaves no rows from an earlier Show behind.
    summary->setRowCount(0);
    shown = content.summaries;
    // The selection went with the old rows, so Certificate stays off until a new row is chosen.
    certificate->setEnabled(false);
    enableAgentButtons();
    if (!read) {
        count->setText(QStringLiteral("The results could not be read."));
        showUnreadable({});
        return;
    }
    const QList<report::SummaryColumn> columns =
        report::summaryColumns(report::SummaryPlace::Window);
    summary->setRowCount(int(content.summaries.size()));
    for (int r = 0; r < content.summaries.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            auto* item = new QTableWidgetItem(columns.at(c).cell(content.summaries.at(r)));
            // Plain text, each line whole: a stored date's text is never read as markup.
            if (columns.at(c).cellTip)
                item->setToolTip(Qt::convertFromPlainText(
                    columns.at(c).cellTip(content.summaries.at(r)), Qt::WhiteSpacePre));
            if (columns.at(c).right)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            summary->setItem(r, c, item);
        }
    }
    // With 12 results and two flagged, the line reads "12 results, " and the period's text,
    // followed by "; 2 flagged for review".
    QString counted = QStringLiteral("%1 results, %2").arg(content.results).arg(content.period);
    if (!content.flagged.isEmpty())
        counted += QStringLiteral("; %1 flagged for review").arg(content.flagged.size());
    count->setText(counted);
    showUnreadable(content.unreadable);
}

// Progress needs an agent chosen; Keystrokes an agent or a row of the summary.
void frmReports::enableAgentButtons() {
    // Index 0 is the "(every agent)" placeholder, so Progress needs a named agent; Keystrokes can
    // also take its agent from a chosen summary row.
    progress->setEnabled(agent->currentIndex() > 0);
    keystrokes->setEnabled(agent->currentIndex() > 0 || chosenRow() != nullptr);
}

// The box takes room in the layout only when there is at least one unreadable row to list.
void frmReports::showUnreadable(const report::Unreadable& rows) {
    unreadable->setPlainText(rows.text());
    unreadable->setVisible(rows.count > 0);
}

// The base handler runs before closed is emitted; the window was set to be deleted on close.
void frmReports::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

// When records::closeOrPressDefault handles the key, with Show as the default button, the base
// handler is skipped.
void frmReports::keyPressEvent(QKeyEvent* event) {
    if (records::closeOrPressDefault(*this, event, showChosen))
        return;
    QWidget::keyPressEvent(event);
}
