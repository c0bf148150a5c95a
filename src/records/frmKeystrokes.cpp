// The Keystrokes window: its controls and their layout.
#include "records/frmKeystrokes.h"

#include "records/Buttons.h"
#include "records/KeypadPicture.h"
#include "records/ReplayPanel.h"
#include "ui/Accessible.h"
#include "ui/Fonts.h"
#include "ui/Zoomed.h"
#include "ui/clsOnTop.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a table that cannot be edited and selects one whole row at a time. It has no row numbers,
// and its last column stretches to the table's width. Wrapping is off, so each line stays one row
// high. The number of columns is the number of titles given.
QTableWidget* table(QWidget* parent, const char* name, const QStringList& titles) {
    auto* grid = new QTableWidget(0, int(titles.size()), parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels(titles);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    ui::zoomSections(*grid->verticalHeader());
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setWordWrap(false);
    return grid;
}

// The text is set later by the code that fills the window; wrapping lets a long note run over
// several lines rather than widening the window.
QLabel* wrapped(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

} // namespace

// Opens as a top-level dialog window that is deleted once closed, so no pointer to it may be kept
// past its closed signal. The controls are built first because describeControls names each of
// them.
frmKeystrokes::frmKeystrokes() : QWidget(nullptr, Qt::Dialog) {
    setObjectName(QStringLiteral("frmKeystrokes"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Keystrokes"));
    ui::useFont(*this, tahoma(8.25));
    createControls();
    describeControls();
}

void frmKeystrokes::createControls() {
    agentName = new QLabel(this);
    agentName->setObjectName(QStringLiteral("agentName"));
    ui::useFont(*agentName, tahoma(11.25));
    // Column 3, "Keys", holds the count of keystrokes; fillList fills the columns in this order.
    results = table(this, "results",
                    {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Test"),
                     QStringLiteral("Keys"), QStringLiteral("Accuracy")});
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(keysPage(), QStringLiteral("&Keys"));
    tabs->addTab(rhythmPage(), QStringLiteral("R&hythm"));
    // The Replay tab is the panel itself, not a page built around it, and it is kept so that
    // choose can load or clear it.
    replay = new records::ReplayPanel(this);
    tabs->addTab(replay, QStringLiteral("Rep&lay"));
    // noRecord takes the place of the tabs through showNothing; unreadable is shown by readAndShow
    // only when there are notes about results it could not read.
    noRecord = wrapped(this, "noRecord");
    noRecord->setAlignment(Qt::AlignCenter);
    noRecord->hide();
    unreadable = wrapped(this, "unreadable");
    unreadable->hide();
    // The rectangle is empty because the layout below places the button.
    closeButton = records::grayButton(this, "close", QStringLiteral("&Close"), {});
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // A selected row is passed to choose; row 0 is the "(all results)" line. An empty selection,
    // as after the table is cleared, changes nothing. fillList blocks this signal while it refills
    // the table and calls choose itself.
    connect(results, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem*> chosen = results->selectedItems();
        if (!chosen.isEmpty())
            choose(chosen.first()->row());
    });

    // The tabs and noRecord share one column on the right, and only one of them is visible at a
    // time.
    auto* shownSide = new QWidget(this);
    auto* shownColumn = new QVBoxLayout(shownSide);
    shownColumn->setContentsMargins(0, 0, 0, 0);
    shownColumn->addWidget(tabs, 1);
    shownColumn->addWidget(noRecord, 1);
    // The results sit on the left and the shown side on the right. Stretch factor 1 on index 1
    // gives any extra width to the right side, and neither side can be collapsed to nothing. The
    // sizes 340 and 620 are only the starting split.
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("split"));
    split->setChildrenCollapsible(false);
    split->addWidget(results);
    split->addWidget(shownSide);
    split->setStretchFactor(1, 1);
    split->setSizes({340, 620});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(unreadable, 1);
    buttons->addWidget(closeButton, 0, Qt::AlignBottom);
    auto* column = new QVBoxLayout(this);
    column->addWidget(agentName);
    column->addWidget(split, 1);
    column->addLayout(buttons);
    // With no size constraint, the layout does not hold the window to its minimum size, so the
    // window can be sized freely.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    ui::sizeFreely(*this, QSize(760, 520), QSize(980, 680));
}

// The keys table sits above the keypad picture. The tooltips on headers 5 and 6 depend on these
// titles staying in this order, which is also the order fillKeys fills the columns in.
QWidget* frmKeystrokes::keysPage() {
    auto* page = new QWidget(this);
    keys = table(page, "keys",
                 {QStringLiteral("Expected"), QStringLiteral("Typed"), QStringLiteral("Wrong"),
                  QStringLiteral("Error %"), QStringLiteral("Hit instead"),
                  QStringLiteral("Median ms"), QStringLiteral("90th percentile ms")});
    keys->horizontalHeaderItem(5)->setToolTip(
        QStringLiteral("The middle time from the key before in the same field"));
    keys->horizontalHeaderItem(6)->setToolTip(
        QStringLiteral("Nine in ten keys came within this time of the key before"));
    keypad = new records::KeypadPicture(page);
    auto* column = new QVBoxLayout(page);
    column->addWidget(keys, 1);
    column->addWidget(keypad);
    return page;
}

// The summary sits on top, with the hesitations table and the chart below in a 1 to 3 width ratio.
// The chart has no legend and no animation because it holds a single line that fillRhythm replaces
// on every choice.
QWidget* frmKeystrokes::rhythmPage() {
    auto* page = new QWidget(this);
    rhythmSummary = wrapped(page, "rhythmSummary");
    hesitations =
        table(page, "hesitations", {QStringLiteral("Field"), QStringLiteral("Hesitations")});
    hesitations->horizontalHeaderItem(1)->setToolTip(
        QStringLiteral("Gaps of over a second between two keys in the field"));
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    kpm = new QChartView(chart, page);
    kpm->setObjectName(QStringLiteral("kpm"));
    kpm->setRenderHint(QPainter::Antialiasing);
    auto* row = new QHBoxLayout;
    row->addWidget(hesitations, 1);
    row->addWidget(kpm, 3);
    auto* column = new QVBoxLayout(page);
    column->addWidget(rhythmSummary);
    column->addLayout(row, 1);
    return page;
}

// Gives each control an accessible name and description; it must run after createControls, since
// it refers to every control.
void frmKeystrokes::describeControls() {
    ui::describe({
        {agentName, QStringLiteral("Agent"),
         QStringLiteral("The agent and the days whose keystrokes are shown")},
        {results, QStringLiteral("Results"),
         QStringLiteral("The agent's results: all of them together first, then each alone")},
        {tabs, QStringLiteral("What the keystrokes show"),
         QStringLiteral("The keys, the rhythm and the replay of the results chosen")},
        {keys, QStringLiteral("Keys"),
         QStringLiteral("Each expected character: how often it was typed, how often wrong, the "
                        "keys hit instead and the time before it")},
        {keypad, QStringLiteral("Keypad"),
         QStringLiteral("The keys coloured by their error rate: white none, red the worst, grey "
                        "never typed")},
        {rhythmSummary, QStringLiteral("Rhythm"), QStringLiteral("The hesitations in all")},
        {hesitations, QStringLiteral("Hesitations"),
         QStringLiteral("Gaps of over a second between two keys, per field")},
        {kpm, QStringLiteral("Keystrokes per minute"),
         QStringLiteral("Keystrokes in each minute of the test")},
        {noRecord, QStringLiteral("No keystroke record"),
         QStringLiteral("Why there is nothing to show")},
        {unreadable, QStringLiteral("Unreadable"),
         QStringLiteral("Results whose date or record cannot be read")},
        {closeButton, QStringLiteral("Close"), QStringLiteral("Closes the Keystrokes window")},
    });
}

void frmKeystrokes::Form_Load() {
    onTop().MakeTopMost(this);
}

// The base handler runs before closed is emitted, so listeners learn of the close as the window
// goes.
void frmKeystrokes::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

// A key that records::closeOrPressDefault acts on stops here; any other key gets the default
// handling.
void frmKeystrokes::keyPressEvent(QKeyEvent* event) {
    if (records::closeOrPressDefault(*this, event, closeButton))
        return;
    QWidget::keyPressEvent(event);
}
