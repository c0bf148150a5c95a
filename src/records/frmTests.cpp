// The Tests window: its controls, the list, and making, changing and removing a test.
#include "records/frmTests.h"

#include "records/Buttons.h"
#include "records/TestTexts.h"
#include "records/frmTestEditor.h"
#include "ui/Accessible.h"
#include "ui/Fonts.h"
#include "ui/MessageBox.h"
#include "ui/Zoomed.h"
#include "ui/clsOnTop.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// The caption of every message box this window shows.
const QString kTitle = QStringLiteral("Quil's Data Entry");

} // namespace

// A top-level window with no parent but the Dialog flag; it deletes itself once closed, after
// closeEvent emits closed.
frmTests::frmTests() : QWidget(nullptr, Qt::Dialog) {
    setObjectName(QStringLiteral("frmTests"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tests"));
    ui::useFont(*this, tahoma(8.25));
    // The controls are made first, because describeControls needs the widgets to exist.
    createControls();
    describeControls();
}

void frmTests::createControls() {
    note = new QLabel(QStringLiteral("The examiner's own tests, taken from the Test menu below the "
                                     "system's three. A test's records are imported from a CSV "
                                     "file, or its numbers are generated at each draw."),
                      this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    // The column count comes from testColumnTitles, so testRowTexts must give its cells in the
    // same order.
    const QStringList titles = records::testColumnTitles();
    list = new QTableWidget(0, int(titles.size()), this);
    list->setObjectName(QStringLiteral("list"));
    list->setHorizontalHeaderLabels(titles);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // With tab navigation off, Tab leaves the table for the buttons instead of moving between
    // cells.
    list->setTabKeyNavigation(false);
    list->setWordWrap(false);
    list->verticalHeader()->hide();
    // Row heights follow the vertical header even while it is hidden, so it is still zoomed.
    ui::zoomSections(*list->verticalHeader());
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->horizontalHeader()->setStretchLastSection(true);

    newButton = records::grayButton(this, "newTest", QStringLiteral("&New..."), {});
    editButton = records::grayButton(this, "editTest", QStringLiteral("&Edit..."), {});
    importButton = records::grayButton(this, "importCsv", QStringLiteral("&Import CSV..."), {});
    exportButton = records::grayButton(this, "exportCsv", QStringLiteral("E&xport CSV..."), {});
    removeButton = records::grayButton(this, "removeTest", QStringLiteral("Re&move..."), {});
    closeButton = records::grayButton(this, "close", QStringLiteral("C&lose"), {});
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {newButton, editButton, importButton, exportButton, removeButton})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(note);
    column->addWidget(list, 1);
    column->addLayout(buttons);
    ui::sizeFreely(*this, QSize(640, 300), QSize(860, 380));

    connect(newButton, &QPushButton::clicked, this, &frmTests::newTest);
    connect(editButton, &QPushButton::clicked, this, &frmTests::editTest);
    connect(importButton, &QPushButton::clicked, this, &frmTests::importCsv);
    connect(exportButton, &QPushButton::clicked, this, &frmTests::exportCsv);
    connect(removeButton, &QPushButton::clicked, this, &frmTests::removeTest);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(list, &QTableWidget::itemSelectionChanged, this, &frmTests::enableChoices);
    // Enter on a row, or a double click.
    connect(list, &QTableWidget::activated, this, &frmTests::editTest);
    // Called once here so Edit, Export and Remove start disabled while the list is empty.
    enableChoices();
}

void frmTests::describeControls() {
    ui::describe({
        {list, QStringLiteral("Tests"),
         QStringLiteral("The examiner's tests: fields, content, duration, mode, feedback, marks "
                        "and attempts")},
        {newButton, QStringLiteral("New"), QStringLiteral("Makes a test")},
        {editButton, QStringLiteral("Edit"), QStringLiteral("Changes the test chosen")},
        {importButton, QStringLiteral("Import CSV"),
         QStringLiteral("Imports a test's records from a CSV file, after a preview")},
        {exportButton, QStringLiteral("Export CSV"),
         QStringLiteral("Writes the chosen test's records to a CSV file")},
        {removeButton, QStringLiteral("Remove"),
         QStringLiteral("Removes the chosen test and its records, after asking")},
        {closeButton, QStringLiteral("Close"), QStringLiteral("Closes the Tests window")},
    });
}

void frmTests::Form_Load() {
    // Keeps the window above others through the shared onTop helper.
    onTop().MakeTopMost(this);
}

void frmTests::useShelf(records::TestShelf given) {
    // The shelf is read at once by showTests.
    shelf = std::move(given);
    showTests();
}

void frmTests::fail(const QString& what, const QString& error) {
    ui::messageBox(ui::Icon::Critical, what + QStringLiteral("\n\nError: ") + error, kTitle, this);
}

// The row chosen stays chosen, by its test's name.
bool frmTests::showTests() {
    // Remembered before the list is cleared, so the same test, found by name, is chosen again
    // afterwards.
    const std::optional<core::TestDefinition> was = chosenTest();
    tests.clear();
    sizes.clear();
    list->setRowCount(0);
    const core::Expected<QList<core::TestDefinition>> read =
        shelf.list ? shelf.list() : core::Unexpected(QStringLiteral("no store is open"));
    if (!read) {
        // On failure the list stays empty and enableChoices disables the buttons that need a
        // chosen test.
        fail(QStringLiteral("The tests could not be read."), read.error());
        enableChoices();
        return false;
    }
    tests = read.value();
    list->setRowCount(int(tests.size()));
    for (int r = 0; r < tests.size(); ++r) {
        const core::TestDefinition& test = tests.at(r);
        std::optional<int> size;
        // A count that cannot be read is kept as nothing, and that test's row still shows; one
        // failure does not stop the whole list.
        if (const core::Expected<int> counted = shelf.poolSize(test.name))
            size = counted.value();
        sizes << size;
        const QStringList cells = records::testRowTexts(test, size);
        for (int c = 0; c < cells.size(); ++c)
            list->setItem(r, c, new QTableWidgetItem(cells.at(c)));
        if (was && was->name == test.name)
            list->selectRow(r);
    }
    // If the test chosen before is gone, for example just removed, the first row is chosen.
    if (!list->selectionModel()->hasSelection() && !tests.isEmpty())
        list->selectRow(0);
    enableChoices();
    return true;
}

std::optional<int> frmTests::chosenRow() const {
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    // A selected row past the end of tests is treated as no choice.
    if (rows.isEmpty() || rows.first().row() >= tests.size())
        return std::nullopt;
    return rows.first().row();
}

std::optional<core::TestDefinition> frmTests::chosenTest() const {
    const std::optional<int> row = chosenRow();
    if (!row)
        return std::nullopt;
    return tests.at(*row);
}

void frmTests::enableChoices() {
    const bool chosen = chosenTest().has_value();
    for (QPushButton* button : {editButton, exportButton, removeButton})
        button->setEnabled(chosen);
}

// Names differing from name only by case are left out too. With an empty name, only an unnamed
// test would be left out.
QStringList frmTests::namesBut(const QString& name) const {
    QStringList names;
    for (const core::TestDefinition& test : tests)
        if (test.name.compare(name, Qt::CaseInsensitive) != 0)
            names << test.name;
    return names;
}

void frmTests::newTest() {
    core::TestDefinition test;
    // A new test starts as generated content, with zero records and no pool.
    test.content = core::Content::Generated;
    openEditor(QStringLiteral("New Test"), test, {}, 0, std::nullopt);
}

void frmTests::editTest() {
    const std::optional<int> row = chosenRow();
    if (!row)
        return;
    const core::TestDefinition test = tests.at(*row);
    // Without its count the editor would offer imported content as though it had no records.
    const core::Expected<int> records = shelf.poolSize(test.name);
    // The editor does not open when the count cannot be read.
    if (!records)
        return fail(QStringLiteral("The records of \"%1\" could not be read.").arg(test.name),
                    records.error());
    openEditor(QStringLiteral("Edit Test"), test, test.name, records.value(), std::nullopt);
}

// replacing: the name of the test edited (empty for a new one). pool: the records of a file
// imported into a new test, stored with it.
void frmTests::openEditor(const QString& title, const core::TestDefinition& test,
                          const QString& replacing, int records,
                          const std::optional<records::PoolRecords>& pool) {
    // The test's own name is left out of taken, so keeping its name is not a clash.
    const QStringList taken = namesBut(replacing);
    // was is the test as it stood before editing, and judged is false, so storeTest checks the
    // records against the edited form.
    auto store = [this, was = test, replacing, pool, records](const core::TestDefinition& edited,
                                                              const records::Told& told) {
        storeTest(records::Saving{was, edited, replacing, pool, false}, records, told);
    };
    // Parented to this window; open shows it window-modal and returns at once.
    auto* editor = new frmTestEditor(test, records, taken, store, this);
    editor->setWindowTitle(title);
    editor->open();
}

void frmTests::showAfterStoring(const QString& name) {
    // showTests reselects the previous choice; the loop then selects the test just stored, whose
    // name may be new.
    showTests();
    for (int r = 0; r < tests.size(); ++r)
        if (tests.at(r).name == name)
            list->selectRow(r);
}

void frmTests::removeTest() {
    const std::optional<core::TestDefinition> test = chosenTest();
    if (!test)
        return;
    const QString question =
        QStringLiteral("Remove the test \"%1\" and its records? The results stored of it stay. "
                       "This cannot be undone.")
            .arg(test->name);
    // Any answer but Yes leaves the test in place.
    if (ui::yesOrNo(ui::Icon::Exclamation, question, kTitle, this) != ui::Answer::Yes)
        return;
    // On failure the list is not read again.
    if (const core::Expected<void> removed = shelf.remove(test->name); !removed)
        return fail(QStringLiteral("The test \"%1\" was not removed.").arg(test->name),
                    removed.error());
    showTests();
}

void frmTests::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Emitted after the base class has handled the close.
    emit closed();
}

void frmTests::keyPressEvent(QKeyEvent* event) {
    // Escape (the Cancel key sequence) closes the window, as the Close button does.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
