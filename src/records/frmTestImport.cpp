/*
 * Shows the head of a CSV file in a table, then judges the whole file with core::readPool against
 * the form of the test chosen in into (or no form for a new test), and offers Save only when no
 * line is refused. The constructor builds the controls, fills the preview once through
 * showRecords, then calls judge at once for a small file or queues it for a large one. judge
 * clears accepted and disables Save, then reads the file either on the spot or inside a BusyBox;
 * both paths end in showJudged, which sets accepted, the summary and the refused lines. save_Click
 * hands accepted to the Store callback and closes the dialog only when that callback reports
 * success.
 */
#include "records/frmTestImport.h"

#include "core/CsvReader.h"
#include "records/BusyBox.h"
#include "records/Buttons.h"
#include "ui/Accessible.h"
#include "ui/Fonts.h"
#include "ui/MessageBox.h"
#include "ui/Zoomed.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// The first item of into, at index 0; chosenTest subtracts one from the index, so this item maps
// to no test.
const QString kNewTest = QStringLiteral("(a new test)");
// Above this size a file is judged off the event thread: it takes a moment (a second for the
// largest pool).
constexpr qsizetype kQuickBytes = 512 * 1024;

// Sets the object name and returns the same widget, so a widget can be made and named in one
// assignment.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Singular only for exactly one: 1 gives "1 record", 0 gives "0 records".
QString recordsText(qsizetype records) {
    return records == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(records);
}

} // namespace

// bytes and tests are moved into the members, so the body must use this->bytes and this->tests,
// never the moved-from parameters of the same names.
frmTestImport::frmTestImport(QByteArray bytes, const QString& fileName,
                             QList<core::TestDefinition> tests,
                             const std::optional<QString>& chosen, Store store, QWidget* parent)
    : QDialog(parent), bytes(std::move(bytes)), fileName(fileName), tests(std::move(tests)),
      store(std::move(store)) {
    setObjectName(QStringLiteral("frmTestImport"));
    // The dialog deletes itself once closed, which is why save_Click watches it through a
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowTitle(QStringLiteral("Import CSV: %1").arg(fileName));
    ui::useFont(*this, tahoma(8.25));

    into = named(new QComboBox(this), "into");
    into->addItem(kNewTest);
    // this->tests, not the parameter, which has been moved from.
    for (const core::TestDefinition& test : this->tests)
        into->addItem(test.name);
    // findText gives -1 for a name not listed, and std::max turns that into index 0, the new-test
    // item. This runs before the connect below, so it does not start a judgement.
    if (chosen)
        into->setCurrentIndex(std::max(0, into->findText(*chosen)));
    auto* intoCaption = new QLabel(QStringLiteral("Import &into"), this);
    intoCaption->setBuddy(into);
    summary = named(new QLabel(this), "summary");
    summary->setWordWrap(true);
    preview = named(new QTableWidget(this), "preview");
    preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview->setWordWrap(false);
    preview->horizontalHeader()->setStretchLastSection(true);
    ui::zoomSections(*preview->verticalHeader());
    auto* refusalsCaption = new QLabel(QStringLiteral("&Refused lines"), this);
    refusals = named(new QPlainTextEdit(this), "refusals");
    refusals->setReadOnly(true);
    refusalsCaption->setBuddy(refusals);
    ui::limitHeight(*refusals, 110);
    saveButton = records::grayButton(this, "save", QStringLiteral("&Save"), {});
    saveButton->setDefault(true);
    saveButton->setEnabled(false); // until the file is judged
    cancelButton = records::grayButton(this, "cancel", QStringLiteral("&Cancel"), {});

    auto* intoLine = new QHBoxLayout;
    intoLine->addWidget(intoCaption);
    intoLine->addWidget(into, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    auto* column = new QVBoxLayout(this);
    column->addLayout(intoLine);
    column->addWidget(summary);
    column->addWidget(preview, 1);
    column->addWidget(refusalsCaption);
    column->addWidget(refusals);
    column->addLayout(buttons);
    ui::sizeFreely(*this, QSize(560, 380), QSize(720, 460));

    // Connected only after into is filled and its first choice set, so judge never runs before the
    // other widgets exist.
    connect(into, &QComboBox::currentIndexChanged, this, &frmTestImport::judge);
    connect(saveButton, &QPushButton::clicked, this, &frmTestImport::save_Click);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ui::describe({
        {into, QStringLiteral("Import into"),
         QStringLiteral("The test whose records the file replaces, or a new test")},
        {summary, QStringLiteral("Summary"), QStringLiteral("What the file holds")},
        {preview, QStringLiteral("Preview"),
         QStringLiteral("The file's first records, each by the line it starts on")},
        {refusals, QStringLiteral("Refused lines"),
         QStringLiteral("Every line of the file that cannot be imported, and why")},
        {saveButton, QStringLiteral("Save"), QStringLiteral("Stores the records")},
        {cancelButton, QStringLiteral("Cancel"), QStringLiteral("Closes without importing")},
    });
    // The preview reads only the file's head and does not depend on the test chosen, so it is
    // built once; only the judgement is redone on each choice.
    showRecords();
    // A large file is judged once the preview shows, so that the busy box stands over it.
    if (this->bytes.size() > kQuickBytes)
        QMetaObject::invokeMethod(this, &frmTestImport::judge, Qt::QueuedConnection);
    else
        judge();
}

std::optional<core::TestDefinition> frmTestImport::chosenTest() const {
    // Index 0 (the new-test item) becomes -1, and -1 means no test; any other index maps to
    // tests[index - 1].
    const int index = into->currentIndex() - 1;
    if (index < 0 || index >= tests.size())
        return std::nullopt;
    return tests.at(index);
}

void frmTestImport::judge() {
    // Cleared first so that, while a new judgement is pending, Save cannot store a pool judged for
    // the previous choice.
    accepted.reset();
    saveButton->setEnabled(false);
    const std::optional<core::TestDefinition> test = chosenTest();
    // The form is copied into an optional so the worker lambda can capture it by value; the
    // pointer passed to readPool points into that copy.
    const std::optional<QList<core::FormField>> form =
        test ? std::optional(test->fields) : std::nullopt;
    using Read = core::Expected<core::ImportedPool, QList<core::CsvRefusal>>;
    if (bytes.size() <= kQuickBytes)
        return showJudged(core::readPool(bytes, form ? &*form : nullptr));
    auto* box = new records::BusyBox(QStringLiteral("Reading %1...").arg(fileName), this);
    // Cancel on the busy box rejects the whole preview, not just the reading.
    box->offerCancel(
        [this] {
            reject();
            return true;
        },
        {});
    // bytes and form are captured by value, so the reading does not touch the dialog's members;
    // its result goes to showJudged.
    box->run<Read>([bytes = bytes, form] { return core::readPool(bytes, form ? &*form : nullptr); },
                   [this](Read read) { showJudged(read); });
}

void frmTestImport::showJudged(
    const core::Expected<core::ImportedPool, QList<core::CsvRefusal>>& read) {
    // Read again here so the summary names the test chosen now.
    const std::optional<core::TestDefinition> test = chosenTest();
    if (read) {
        accepted = read.value();
        // For example, 3 records under a header of 5 fields give "data.csv: 3 records of 5 fields,
        // none refused."; the first arg fills %1 and %2, the second %3.
        summary->setText(QStringLiteral("%1: %2 of %3 fields, none refused.")
                             .arg(fileName, recordsText(read->records.size()))
                             .arg(read->header.size()));
        refusals->setPlainText(QStringLiteral("No line is refused."));
    } else {
        const QString target =
            test ? QStringLiteral("\"%1\"").arg(test->name) : QStringLiteral("a new test");
        summary->setText(QStringLiteral("%1 cannot be imported into %2: the lines refused are "
                                        "named below.")
                             .arg(fileName, target));
        refusals->setPlainText(core::refusalText(read.error()));
    }
    // accepted is set only in the success branch and is reset by judge, so Save is enabled only
    // for a file with no refusals.
    saveButton->setEnabled(accepted.has_value());
}

// The file's first records as they stand, refused or not, each by the line it starts on, so
// that a line named below can be seen: read from the file's head only, whatever its size.
void frmTestImport::showRecords() {
    // The preview never parses more than 256 KiB, however large the file.
    constexpr qsizetype kHeadBytes = 256 * 1024;
    const bool cut = bytes.size() > kHeadBytes;
    const QString head = QString::fromUtf8(bytes.left(kHeadBytes));
    core::CsvReader reader(head);
    core::CsvReader::Record record;
    QStringList header;
    // The first record is the header; an empty file gives no columns and no rows.
    if (reader.next(record))
        header = record.values;
    QList<core::CsvReader::Record> shown;
    // Stops at kPreviewRecords (20) records.
    while (shown.size() < kPreviewRecords && reader.next(record))
        shown << record;
    // The last record of a head cut short may be cut short too.
    if (cut && shown.size() < kPreviewRecords && !shown.isEmpty())
        shown.removeLast();
    preview->setColumnCount(int(header.size()));
    preview->setHorizontalHeaderLabels(header);
    preview->setRowCount(int(shown.size()));
    QStringList lines;
    // Values past the header's width are not shown, and a short record leaves its trailing cells
    // empty.
    for (int r = 0; r < shown.size(); ++r) {
        const QStringList& values = shown.at(r).values;
        // Row labels are the line each record starts on, so a row can be matched with a line named
        // among the refusals.
        lines << QString::number(shown.at(r).line);
        for (int c = 0; c < values.size() && c < header.size(); ++c)
            preview->setItem(r, c, new QTableWidgetItem(values.at(c)));
    }
    preview->setVerticalHeaderLabels(lines);
    preview->resizeColumnsToContents();
}

void frmTestImport::save_Click() {
    if (!accepted)
        return;
    // The Store callback may answer later, after the dialog has closed and deleted itself; the
    // QPointer is then null and the answer is ignored.
    QPointer<frmTestImport> self(this);
    store(chosenTest(), *accepted, [self](const core::Expected<void>& stored) {
        if (!self)
            return;
        // On failure the preview stays open with a message; on success accept closes it, and
        // WA_DeleteOnClose deletes it.
        if (!stored)
            return ui::messageBox(ui::Icon::Critical,
                                  QStringLiteral("The records were not imported.\n\nError: ") +
                                      stored.error(),
                                  QStringLiteral("Quil's Data Entry"), self);
        self->accept();
    });
}
