// The examiner's tests window from the admin window's records stage, on a shelf of its own in
// memory: its list, the editor and its refusals, a CSV file's preview with its refused lines,
// the export and the removal asked first.
#include "Grids.h"

#include "app/frmEntry.h"
#include "core/IdleSelector.h"
#include "core/PoolCsv.h"
#include "core/TestDefinition.h"
#include "records/BusyBox.h"
#include "records/TestShelf.h"
#include "records/frmAdm.h"
#include "records/frmTestEditor.h"
#include "records/frmTestImport.h"
#include "records/frmTests.h"
#include "support/FileState.h"
#include "support/Seams.h"
#include "ui/Twips.h"
#include "ui/Windows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimeEdit>
#include <QTimer>
#include <memory>
#include <sys/stat.h>

namespace {

// The examiner's tests kept in memory, each step counted; fail makes every step fail with it.
struct FakeShelf {
    // Tests returned by list in order, each matched by find without regard to case.
    QList<core::TestDefinition> tests;
    // Records of each imported test, keyed by test name as given; a test with no entry reads as
    // having no records.
    QMap<QString, records::PoolRecords> pools;
    // When not empty, every shelf function returns this text as its error and changes nothing.
    QString fail;
    // Counts only the saves that got past fail, so a refused edit leaves it at zero.
    int saves = 0;

    // Index of the first test whose name equals name in any letter case, or -1 when none does;
    // "PARTS" finds "Parts" at 0.
    qsizetype find(const QString& name) const {
        for (qsizetype i = 0; i < tests.size(); ++i)
            if (tests.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // Builds a shelf whose functions capture this, so the fake must outlive every window given the
    // shelf; each test's init replaces the fake's contents in place.
    records::TestShelf shelf() {
        records::TestShelf shelf;
        shelf.list = [this]() -> core::Expected<QList<core::TestDefinition>> {
            if (!fail.isEmpty())
                return core::Unexpected(fail);
            return tests;
        };
        // An empty replacing means a new name; otherwise replacing names the test being edited,
        // which may be renamed by test.name.
        shelf.save = [this](const core::TestDefinition& test,
                            const std::optional<records::PoolRecords>& pool,
                            const QString& replacing) -> core::Expected<void> {
            if (!fail.isEmpty())
                return core::Unexpected(fail);
            ++saves;
            // Renaming "Parts" to "Spare parts" without a pool looks up "Parts", finds index 0 and
            // takes kParts out of pools as kept.
            const qsizetype at = find(replacing.isEmpty() ? test.name : replacing);
            // Taking the old key before inserting the new one moves the records over on a rename
            // instead of leaving them under the old name.
            records::PoolRecords kept = pools.take(replacing.isEmpty() ? test.name : replacing);
            if (at >= 0)
                tests[at] = test;
            else
                tests << test;
            // A given pool replaces the records; with none, the taken records are kept under the
            // new name, so an edit that only renames keeps them.
            pools.insert(test.name, pool ? *pool : kept);
            return {};
        };
        shelf.remove = [this](const QString& name) -> core::Expected<void> {
            if (!fail.isEmpty())
                return core::Unexpected(fail);
            tests.removeAt(find(name));
            pools.remove(name);
            return {};
        };
        shelf.poolSize = [this](const QString& name) -> core::Expected<int> {
            if (!fail.isEmpty())
                return core::Unexpected(fail);
            return int(pools.value(name).size());
        };
        // Returns a page of count records from index from, as mid does; a page past the end is
        // empty.
        shelf.poolRecords = [this](const QString& name, int from,
                                   int count) -> core::Expected<records::PoolRecords> {
            if (!fail.isEmpty())
                return core::Unexpected(fail);
            return pools.value(name).mid(from, count);
        };
        return shelf;
    }
};

// Builds a form field from caption, character limit and what it accepts, in that order.
core::FormField field(const char* caption, int limit, core::Accepts accepts) {
    return {QLatin1String(caption), limit, accepts};
}

// An imported test of two fields, a part number and a name.
core::TestDefinition partsTest() {
    core::TestDefinition test;
    test.name = QStringLiteral("Parts");
    test.fields = {field("Part", 5, core::Accepts::Digits),
                   field("Name", 12, core::Accepts::Letters)};
    // 90 seconds, listed as "1 min 30 s".
    test.seconds = 90;
    test.mode = core::Mode::RecordsUntilTime;
    test.marks.netKph = 8000;
    test.marks.accuracy = 98;
    test.attemptsPerDay = 3;
    return test;
}

// A generated test of one field.
core::TestDefinition sumsTest() {
    core::TestDefinition test;
    test.name = QStringLiteral("Sums");
    test.fields = {field("Amount", 8, core::Accepts::DigitsAndMarks)};
    test.content = core::Content::Generated;
    // Five digits and two decimals, as the list shows "generated: 5 digits, 2 decimals".
    test.numbers = {5, 2, false};
    test.seconds = 300;
    test.feedback = core::Feedback::RedOnLeaving;
    test.practiceRecord = true;
    return test;
}

const records::PoolRecords kParts = {{"10001", "Bolt"}, {"10002", "Nut"}, {"10003", "Washer"}};

// Joins every cell of a row with " | ", an empty cell standing for a missing item, so a whole row
// is compared as one string.
QString cellsOf(const QTableWidget* table, int row) {
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return cells.join(QLatin1String(" | "));
}

// The window's dialog of that type that is open now, or nullptr.
template <class D> D* openDialog(QWidget* window) {
    for (D* dialog : window->findChildren<D*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

// Drives frmTests and its dialogs through the admin window; seams catch message boxes, answers and
// file choices so that no real dialog blocks a test.
class TestsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensFromTheRecordsStageMovingNoControl();
    void listsEachTestWithItsSettings();
    void aNewTestIsStoredAsEdited();
    void theEditorRefusesWhatTheRulesRefuse_data();
    void theEditorRefusesWhatTheRulesRefuse();
    void anEditRenamesInPlaceAndKeepsTheRecords();
    void aNarrowerFormIsJudgedAgainstTheRecordsKept();
    void importPreviewNamesEachRefusedLine();
    void importIntoANewTestOpensTheEditorWithTheSuggestedForm();
    void importIntoATestReplacesItsRecords();
    void aFileThatCannotBeReadIsTold_data();
    void aFileThatCannotBeReadIsTold();
    void exportWritesTheRecordsToTheFileChosen();
    void exportNeverWritesOverTheDatabase();
    void removeAsksFirst_data();
    void removeAsksFirst();
    void aStoreThatRefusesIsToldAndNothingChanges();
    void theStoreKeepsWhatTheWindowMakes();
    void aLargePoolIsStoredWhileTheWindowGoesOn_data();
    void aLargePoolIsStoredWhileTheWindowGoesOn();

private:
    // Opens the admin window at its records stage and, unless told otherwise, puts the fake shelf
    // in place of the one the admin window made.
    frmAdm* openRecordsStage(bool withFake = true);
    frmTests* openTests();
    QString writeFile(const QString& name, const QByteArray& bytes);

    // Made fresh for each test and reset only after every window is deleted.
    std::unique_ptr<quiltest::Seams> seams;
    // A QPointer, so it reads as null once the entry window is gone and cleanup deletes nothing
    // twice.
    QPointer<frmEntry> main;
    FakeShelf fake;
    // Kept for the whole run, so each test writes files of its own names or overwrites those of an
    // earlier test.
    QTemporaryDir files;
};

// The seams come first so the database and the entry window are made under them.
void TestsWindowTest::init() {
    seams = std::make_unique<quiltest::Seams>();
    seams->createDatabase();
    main = Windows::show<frmEntry>();
    // The entry window's timer is stopped so it fires nothing while a test runs.
    main->Timer1->stop();
    // Resetting the fake in place keeps its address, which the shelf lambdas of an earlier test
    // captured.
    fake = FakeShelf();
    fake.tests = {partsTest(), sumsTest()};
    fake.pools.insert(QStringLiteral("Parts"), kParts);
}

// Child windows are deleted before the entry window and the seams last, so no window outlives the
// seams it was shown under.
void TestsWindowTest::cleanup() {
    delete Windows::find<frmTests>();
    delete Windows::find<frmAdm>();
    delete main.data();
    seams.reset();
}

frmAdm* TestsWindowTest::openRecordsStage(bool withFake) {
    // The amd action opens the admin window, which is then fetched by type.
    main->amd->trigger();
    frmAdm* adm = Windows::find<frmAdm>();
    if (!adm)
        qFatal("the admin window did not open");
    // Types the password into the admin window's first field.
    QTest::keyClicks(adm->Text1, QStringLiteral("admin"));
    // Set before Return, because the stage shows with a new fixed window size that the grid
    // helpers are told to expect.
    recordstest::expectNewFixedSize();
    QTest::keyClick(adm->Text1, Qt::Key_Return);
    if (!adm->Picture1->isVisible())
        qFatal("the records stage did not open");
    // The shelf is replaced after the stage opens, so the tests window opened next reads the fake.
    if (withFake)
        adm->testShelf = fake.shelf();
    return adm;
}

// Opens the records stage with the fake shelf, then the tests window from its Tests button.
frmTests* TestsWindowTest::openTests() {
    openRecordsStage()->Command6->click();
    frmTests* tests = Windows::find<frmTests>();
    if (!tests)
        qFatal("the Tests window did not open");
    return tests;
}

QString TestsWindowTest::writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(files.path()).filePath(name);
    QFile file(path);
    // A short write counts as a failure, so a test never goes on with part of a file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The button stands in the free room above Reports; the stage's controls stay where they were.
void TestsWindowTest::opensFromTheRecordsStageMovingNoControl() {
    frmAdm* adm = openRecordsStage();
    // Each control of the stage at its place in twips; they are checked again after the tests
    // window closes to show that opening it moved nothing.
    const QList<std::pair<QWidget*, QRect>> placed{
        {adm->DataGrid1->caption(), twipsRect(120, 240, 7215, 255)},
        {adm->DataGrid2->caption(), twipsRect(120, 2280, 7215, 255)},
        {adm->DataGrid3->caption(), twipsRect(120, 4200, 3735, 255)},
        {adm->Label1, twipsRect(4080, 4320, 3135, 615)},
        {adm->Option1, twipsRect(120, 5760, 1695, 255)},
        {adm->Option2, twipsRect(2040, 5760, 1695, 255)},
        {adm->Command3, twipsRect(6240, 5640, 1095, 375)},
        {adm->Command4, twipsRect(4920, 5640, 1215, 375)},
        {adm->Command5, twipsRect(3960, 5640, 855, 375)},
    };
    // The password grid and its caption are taken together, since the button must clear both.
    const QRect passwords =
        adm->DataGrid3->geometry().united(adm->DataGrid3->caption()->geometry());
    QVERIFY(!adm->Command6->geometry().intersects(passwords));
    for (const auto& [control, place] : placed) {
        QCOMPARE(control->geometry(), place);
        QVERIFY2(!adm->Command6->geometry().intersects(control->geometry()),
                 qPrintable(control->objectName()));
    }
    // The button must lie wholly inside the stage's picture.
    QVERIFY(adm->Picture1->rect().contains(adm->Command6->geometry()));
    QVERIFY(adm->Command6->isVisible());
    QCOMPARE(adm->Command6->text(), QStringLiteral("T&ests"));
    QCOMPARE(adm->Command6->accessibleName(), QStringLiteral("Tests"));

    adm->Command6->click();
    QPointer<frmTests> tests = Windows::find<frmTests>();
    QVERIFY(tests && tests->isVisible());
    // The tests window is modal to the admin window, which stays disabled until it closes.
    QVERIFY(!adm->isEnabled());
    QCOMPARE(tests->list->rowCount(), 2);
    QTest::keyClick(tests, Qt::Key_Escape);
    // Escape may delete the window as well as hide it, so a null pointer also passes.
    QVERIFY(!tests || !tests->isVisible());
    QVERIFY(adm->isEnabled());
    for (const auto& [control, place] : placed)
        QCOMPARE(control->geometry(), place);
    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));
}

void TestsWindowTest::listsEachTestWithItsSettings() {
    frmTests* tests = openTests();
    // 98 is shown with one decimal, and a limit of 3 attempts as "3 a day".
    QCOMPARE(cellsOf(tests->list, 0),
             QStringLiteral("Parts | 2 | imported 3 records | 1 min 30 s | Records until time | "
                            "None (exam) | 8000 net KPH, 98.0 % | 3 a day"));
    QCOMPARE(cellsOf(tests->list, 1),
             QStringLiteral("Sums | 1 | generated: 5 digits, 2 decimals | 5 min | One record | "
                            "Red on leaving (training), practice first | none | no limit"));
    // The first row is chosen, and what needs a row is offered.
    QCOMPARE(tests->chosenTest()->name, QStringLiteral("Parts"));
    QVERIFY(tests->editButton->isEnabled() && tests->removeButton->isEnabled());
    // With the fake emptied and the list read again, only New and Import stay offered, since Edit,
    // Export and Remove each need a chosen test.
    fake.tests.clear();
    tests->showTests();
    QCOMPARE(tests->list->rowCount(), 0);
    QVERIFY(!tests->editButton->isEnabled());
    QVERIFY(!tests->exportButton->isEnabled());
    QVERIFY(!tests->removeButton->isEnabled());
    QVERIFY(tests->newButton->isEnabled() && tests->importButton->isEnabled());
}

void TestsWindowTest::aNewTestIsStoredAsEdited() {
    frmTests* tests = openTests();
    tests->newButton->click();
    QPointer<frmTestEditor> editor = openDialog<frmTestEditor>(tests);
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("New Test"));
    // Nothing to import from yet: only generated numbers.
    QVERIFY(editor->generated->isChecked());
    // With no file read, the editor has no records to offer, so the imported choice is disabled.
    QVERIFY(!editor->imported->isEnabled());
    QTest::keyClicks(editor->name, QStringLiteral("Invoices"));
    editor->fieldCount->setValue(2);
    // Setting two fields shows the second field row and keeps the third hidden.
    QVERIFY(editor->fieldRows.at(1).caption->isVisibleTo(editor));
    QVERIFY(!editor->fieldRows.at(2).caption->isVisibleTo(editor));
    editor->fieldRows.at(0).caption->setText(QStringLiteral("Invoice"));
    editor->fieldRows.at(1).caption->setText(QStringLiteral("Total"));
    editor->fieldRows.at(1).limit->setValue(12);
    editor->digits->setValue(6);
    editor->decimals->setValue(2);
    editor->duration->setTime(QTime(0, 15));
    // Index 1 of mode is stored as RecordsUntilTime.
    editor->mode->setCurrentIndex(1);
    editor->accuracyGiven->setChecked(true);
    editor->accuracy->setValue(97.5);
    editor->okButton->click();

    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));
    QVERIFY(!editor || !editor->isVisible());
    core::TestDefinition expected;
    expected.name = QStringLiteral("Invoices");
    // Fields left untouched keep the editor's defaults, a limit of 10 and Accepts::Anything;
    // Invoice was only renamed.
    expected.fields = {field("Invoice", 10, core::Accepts::Anything),
                       field("Total", 12, core::Accepts::Anything)};
    expected.content = core::Content::Generated;
    expected.numbers = {6, 2, false};
    // 15 minutes from the time edit, 900 seconds.
    expected.seconds = 900;
    expected.mode = core::Mode::RecordsUntilTime;
    expected.marks.accuracy = 97.5;
    QCOMPARE(fake.tests.size(), 3);
    // Definitions are compared through definitionText, so a difference shows as text.
    QCOMPARE(core::definitionText(fake.tests.last()), core::definitionText(expected));
    QCOMPARE(tests->list->rowCount(), 3);
    // The stored test becomes the chosen row.
    QCOMPARE(tests->chosenTest()->name, QStringLiteral("Invoices"));
}

void TestsWindowTest::theEditorRefusesWhatTheRulesRefuse_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // An empty told means the expected message is whatever validate gives for the definition.
    QTest::addColumn<QString>("told"); // empty: the rules' own words

    QTest::newRow("no name") << QString() << "Amount" << QString();
    QTest::newRow("a system test's name") << "alpha"
                                          << "Amount" << QString();
    QTest::newRow("no caption") << "Ledger"
                                << "" << QString();
    QTest::newRow("a formula for a caption") << "Ledger"
                                             << "=SUM(A1)" << QString();
    // validate judges one definition alone and cannot know the other tests, so this row gives the
    // window's own message; PARTS clashes with Parts regardless of case.
    QTest::newRow("another test's name, in another case")
        << "PARTS"
        << "Amount"
        << "A test named \"PARTS\" is kept already.";
}

// The editor stays open with what was typed, and nothing is stored.
void TestsWindowTest::theEditorRefusesWhatTheRulesRefuse() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, told);
    frmTests* tests = openTests();
    tests->newButton->click();
    frmTestEditor* editor = openDialog<frmTestEditor>(tests);
    QVERIFY(editor);
    editor->name->setText(name);
    editor->fieldRows.at(0).caption->setText(caption);
    // The rules' verdict is taken from the same definition the editor would store, so the box must
    // end with that error.
    const core::Expected<void> rules = core::validate(editor->definition());
    if (told.isEmpty()) {
        QVERIFY(!rules);
        // The fetched told is overwritten with the rules' message for the checks below.
        told = rules.error();
    }
    editor->okButton->click();
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes.first().icon, ui::Icon::Exclamation);
    // Only the end is compared, since the box may put its own words before the reason.
    QVERIFY2(seams->boxes.first().text.endsWith(told), qPrintable(seams->boxes.first().text));
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->name->text(), name);
    QCOMPARE(fake.saves, 0);
}

void TestsWindowTest::anEditRenamesInPlaceAndKeepsTheRecords() {
    frmTests* tests = openTests();
    // Return on the list edits the chosen row, the first by default.
    QTest::keyClick(tests->list, Qt::Key_Return); // the first row: Parts
    frmTestEditor* editor = openDialog<frmTestEditor>(tests);
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Edit Test"));
    QCOMPARE(core::definitionText(editor->definition()), core::definitionText(partsTest()));
    QVERIFY(editor->imported->isChecked());
    // The count in the label comes from the shelf's poolSize for Parts, 3.
    QCOMPARE(editor->imported->text(), QStringLiteral("&Imported records (3)"));
    editor->name->setText(QStringLiteral("Spare parts"));
    editor->fieldRows.at(1).caption->setText(QStringLiteral("Part name"));
    editor->okButton->click();

    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));
    QCOMPARE(fake.tests.size(), 2);
    QCOMPARE(fake.tests.first().name, QStringLiteral("Spare parts"));
    QCOMPARE(fake.tests.first().fields.at(1).caption, QStringLiteral("Part name"));
    // The save passed no pool, so the fake moved kParts to the new name.
    QCOMPARE(fake.pools.value(QStringLiteral("Spare parts")), kParts);
    QVERIFY(cellsOf(tests->list, 0).startsWith(QLatin1String("Spare parts | 2 | imported 3")));
}

// A form the records kept no longer fit is refused with the records' lines; one they fit is
// stored.
void TestsWindowTest::aNarrowerFormIsJudgedAgainstTheRecordsKept() {
    frmTests* tests = openTests();
    tests->editButton->click();
    frmTestEditor* editor = openDialog<frmTestEditor>(tests);
    QVERIFY(editor);
    editor->fieldRows.at(1).limit->setValue(4); // "Washer", on the fourth line, is 6 long
    editor->okButton->click();
    QCOMPARE(fake.saves, 0);
    QCOMPARE(seams->boxes.size(), 1);
    // A form the kept records break is a Critical box, not the Exclamation of a broken rule.
    QCOMPARE(seams->boxes.first().icon, ui::Icon::Critical);
    QVERIFY2(seams->boxes.first().text.contains(QLatin1String("line 4")),
             qPrintable(seams->boxes.first().text));
    QVERIFY2(!seams->boxes.first().text.contains(QLatin1String("line 3")),
             qPrintable(seams->boxes.first().text));
    QVERIFY(editor->isVisible());

    // At 6, "Washer" fits and the form is stored on this second try.
    editor->fieldRows.at(1).limit->setValue(6);
    editor->okButton->click();
    QCOMPARE(fake.saves, 1);
    QCOMPARE(fake.tests.first().fields.at(1).limit, 6);
}

// Judged by the chosen test's form: the preview shows the file's first records, every refused
// line is named, and Save is not offered.
void TestsWindowTest::importPreviewNamesEachRefusedLine() {
    const QByteArray csv = "Part,Name\r\n10001,Bolt\r\n1000X,Nut\r\n10003,Spring lock washer\r\n";
    seams->chosenFiles = {writeFile(QStringLiteral("parts.csv"), csv)};
    frmTests* tests = openTests();
    tests->importButton->click();
    // The file dialog is offered the home folder.
    QCOMPARE(seams->offeredFiles, QStringList{QDir::homePath()});
    frmTestImport* preview = openDialog<frmTestImport>(tests);
    QVERIFY(preview);
    // The import preview targets the chosen test, Parts, at first.
    QCOMPARE(preview->into->currentText(), QStringLiteral("Parts"));
    const QList<core::FormField> form = partsTest().fields;
    const auto judged = core::readPool(csv, &form);
    QVERIFY(!judged);
    // The refusals shown are exactly the refusalText of readPool judged against the Parts form.
    QCOMPARE(preview->refusals->toPlainText(), core::refusalText(judged.error()));
    QVERIFY(preview->refusals->toPlainText().contains(QLatin1String("line 3")));
    QVERIFY(preview->refusals->toPlainText().contains(QLatin1String("line 4")));
    QVERIFY(!preview->refusals->toPlainText().contains(QLatin1String("line 2")));
    QCOMPARE(preview->preview->rowCount(), 3);
    QCOMPARE(cellsOf(preview->preview, 1), QStringLiteral("1000X | Nut"));
    QCOMPARE(preview->preview->verticalHeaderItem(1)->text(), QStringLiteral("3"));
    // Any refused line leaves Save disabled.
    QVERIFY(!preview->saveButton->isEnabled());
    QVERIFY(seams->boxes.isEmpty());
    QTest::keyClick(preview, Qt::Key_Escape);
    QVERIFY(!preview->isVisible());
    QCOMPARE(fake.saves, 0);
}

// The form the file suggests comes to the editor; the records are stored with the test.
void TestsWindowTest::importIntoANewTestOpensTheEditorWithTheSuggestedForm() {
    // Plain LF line ends, unlike the CRLF of the other import.
    const QByteArray csv = "Code,City\nA-17,Oslo\nB-2,Rome\n";
    seams->chosenFiles = {writeFile(QStringLiteral("cities.csv"), csv)};
    frmTests* tests = openTests();
    tests->importButton->click();
    frmTestImport* preview = openDialog<frmTestImport>(tests);
    QVERIFY(preview);
    // Index 0 is the entry for a new test; no form judges the file, so no line is refused.
    preview->into->setCurrentIndex(0);
    QCOMPARE(preview->into->currentText(), QStringLiteral("(a new test)"));
    QVERIFY(preview->saveButton->isEnabled());
    QCOMPARE(preview->refusals->toPlainText(), QStringLiteral("No line is refused."));
    preview->saveButton->click();
    QVERIFY(!preview->isVisible());

    frmTestEditor* editor = openDialog<frmTestEditor>(tests);
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("New Test from cities.csv"));
    // The new test's name is the file's name without its suffix.
    QCOMPARE(editor->name->text(), QStringLiteral("cities"));
    QVERIFY(editor->imported->isChecked());
    // The expected fields come from suggestedForm on the same parse, as the editor's do.
    const core::ImportedPool pool = core::readPool(csv).value();
    core::TestDefinition expected;
    expected.name = QStringLiteral("cities");
    expected.fields = core::suggestedForm(pool);
    QCOMPARE(core::definitionText(editor->definition()), core::definitionText(expected));
    editor->okButton->click();
    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));
    QCOMPARE(fake.tests.last().name, QStringLiteral("cities"));
    QCOMPARE(fake.pools.value(QStringLiteral("cities")), pool.records);
}

void TestsWindowTest::importIntoATestReplacesItsRecords() {
    const QByteArray csv = "P,N\n20001,Gear\n";
    seams->chosenFiles = {writeFile(QStringLiteral("gears.csv"), csv)};
    frmTests* tests = openTests();
    // Choosing Sums makes it the preview's first target.
    tests->list->selectRow(1); // Sums: generated until now
    tests->importButton->click();
    frmTestImport* preview = openDialog<frmTestImport>(tests);
    QVERIFY(preview);
    QCOMPARE(preview->into->currentText(), QStringLiteral("Sums"));
    // Two values against a form of one field.
    QVERIFY(!preview->saveButton->isEnabled());
    // Parts has two fields; "20001" fits its five digits and "Gear" its twelve letters, so Save is
    // offered.
    preview->into->setCurrentIndex(preview->into->findText(QStringLiteral("Parts")));
    QVERIFY(preview->saveButton->isEnabled());
    preview->saveButton->click();
    QVERIFY(!preview->isVisible());
    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));
    // The file's one record replaces the three of kParts.
    QCOMPARE(fake.pools.value(QStringLiteral("Parts")), (records::PoolRecords{{"20001", "Gear"}}));
    QCOMPARE(fake.tests.first().content, core::Content::Imported);
    // One record is written in the singular, ended by the column mark.
    QVERIFY(cellsOf(tests->list, 0).contains(QLatin1String("imported 1 record |")));
}

void TestsWindowTest::aFileThatCannotBeReadIsTold_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told");
    QTest::newRow("missing") << "missing"
                             << "there is no file";
    // A folder exists but is no regular file, so it is refused before any read.
    QTest::newRow("a folder") << "folder"
                              << "it is a directory, not a regular file";
    // Opened without waiting for a writer that never comes.
    QTest::newRow("a FIFO") << "fifo"
                            << "it is a FIFO, not a regular file";
}

void TestsWindowTest::aFileThatCannotBeReadIsTold() {
    QFETCH(QString, kind);
    QFETCH(QString, told);
    // Only the folder and FIFO rows make something at the path; the missing row leaves it absent.
    const QString path = QDir(files.path()).filePath(QStringLiteral("in-") + kind);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    seams->chosenFiles = {path};
    frmTests* tests = openTests();
    tests->importButton->click();
    // No preview opens for a file that cannot be read; one Critical box names the reason and the
    // path.
    QVERIFY(!openDialog<frmTestImport>(tests));
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes.first().icon, ui::Icon::Critical);
    QVERIFY2(seams->boxes.first().text.contains(told) && seams->boxes.first().text.contains(path),
             qPrintable(seams->boxes.first().text));
    QVERIFY(tests->isEnabled());
}

void TestsWindowTest::exportWritesTheRecordsToTheFileChosen() {
    const QString path = QDir(files.path()).filePath(QStringLiteral("out.csv"));
    // The target file already holds other bytes, which the export must overwrite wholly.
    writeFile(QStringLiteral("out.csv"), "older");
    seams->chosenFiles = {path};
    frmTests* tests = openTests();
    tests->exportButton->click();
    // The file dialog suggests the test's name with .csv in the home folder.
    QCOMPARE(seams->offeredFiles, QStringList{QDir::home().filePath(QStringLiteral("Parts.csv"))});
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The file must match poolCsv for the Parts captions and records byte for byte.
    QCOMPARE(written.readAll(), core::poolCsv({"Part", "Name"}, kParts));
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes.first().icon, ui::Icon::Information);
    QVERIFY2(seams->boxes.first().text.startsWith(QStringLiteral("3 records of \"Parts\"")),
             qPrintable(seams->boxes.first().text));

    // A generated test has no records: no file is asked for.
    tests->list->selectRow(1);
    tests->exportButton->click();
    // offeredFiles stays at one, since no file dialog opened for Sums.
    QCOMPARE(seams->offeredFiles.size(), 1);
    QCOMPARE(seams->boxes.size(), 2);
    QVERIFY(seams->boxes.last().text.contains(QLatin1String("no records to export")));
}

void TestsWindowTest::exportNeverWritesOverTheDatabase() {
    // The database's state is taken before the export so any write to it would change it.
    const quiltest::FileState before = quiltest::fileState(seams->databasePath());
    // The database file itself is chosen as the export target.
    seams->chosenFiles = {seams->databasePath()};
    frmTests* tests = openTests();
    tests->exportButton->click();
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes.first().icon, ui::Icon::Critical);
    QVERIFY2(seams->boxes.first().text.startsWith(QLatin1String("The records were not exported.")),
             qPrintable(seams->boxes.first().text));
    // Refused before writing: the file is unchanged, not only reported.
    QVERIFY(quiltest::fileState(seams->databasePath()) == before);
}

void TestsWindowTest::removeAsksFirst_data() {
    QTest::addColumn<ui::Answer>("answer");
    QTest::addColumn<QStringList>("left");
    // Yes removes Parts and its records; No leaves both tests.
    QTest::newRow("yes") << ui::Answer::Yes << QStringList{"Sums"};
    QTest::newRow("no") << ui::Answer::No << QStringList{"Parts", "Sums"};
}

void TestsWindowTest::removeAsksFirst() {
    QFETCH(ui::Answer, answer);
    QFETCH(QStringList, left);
    // The queued answer replies to the confirming question box.
    seams->answers = {answer};
    frmTests* tests = openTests();
    tests->removeButton->click();
    QCOMPARE(seams->boxes.size(), 1);
    // The only box is the question; a removal that succeeds says nothing after.
    QVERIFY(seams->boxes.first().question);
    QVERIFY(seams->boxes.first().text.startsWith(QLatin1String("Remove the test \"Parts\"")));
    QStringList names;
    for (const core::TestDefinition& test : fake.tests)
        names << test.name;
    QCOMPARE(names, left);
    QCOMPARE(tests->list->rowCount(), left.size());
    // The records go only with the test, so they remain exactly when No was answered.
    QCOMPARE(fake.pools.contains(QStringLiteral("Parts")), answer == ui::Answer::No);
}

// Each step tells the store's words and leaves the window working.
void TestsWindowTest::aStoreThatRefusesIsToldAndNothingChanges() {
    // With the store failing, opening the window reads no test, tells the store's words and lists
    // nothing.
    fake.fail = QStringLiteral("the database is locked");
    frmTests* tests = openTests();
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes.first().text,
             QStringLiteral("The tests could not be read.\n\nError: the database is locked"));
    QCOMPARE(tests->list->rowCount(), 0);

    // The failure is lifted only for showTests, so the list has Parts chosen before the store
    // fails again.
    fake.fail.clear();
    tests->showTests();
    fake.fail = QStringLiteral("the database is locked");
    // Not opened as though the test had no records, which would make its content generated.
    tests->editButton->click();
    QVERIFY(!openDialog<frmTestEditor>(tests));
    QCOMPARE(seams->boxes.last().text, QStringLiteral("The records of \"Parts\" could not be "
                                                      "read.\n\nError: the database is locked"));
    // With the store working, the editor opens; it fails again before OK so only the save is
    // refused.
    fake.fail.clear();
    tests->editButton->click();
    fake.fail = QStringLiteral("the database is locked");
    frmTestEditor* editor = openDialog<frmTestEditor>(tests);
    QVERIFY(editor);
    editor->okButton->click();
    QCOMPARE(seams->boxes.last().icon, ui::Icon::Critical);
    QVERIFY2(seams->boxes.last().text.endsWith(QLatin1String("Error: the database is locked")),
             qPrintable(seams->boxes.last().text));
    // A refused save keeps the editor open with what it held; reject closes it for the remaining
    // steps.
    QVERIFY(editor->isVisible());
    editor->reject();

    // Yes is queued, so the removal is tried and refused; both tests remain and the window stays
    // usable.
    seams->answers = {ui::Answer::Yes};
    tests->removeButton->click();
    QVERIFY2(
        seams->boxes.last().text.startsWith(QLatin1String("The test \"Parts\" was not removed")),
        qPrintable(seams->boxes.last().text));
    QCOMPARE(fake.tests.size(), 2);
    QVERIFY(tests->isEnabled());
}

// The shelf the admin window makes itself: on the file, or on a server as the examiner's role,
// the only one that may change the tests.
void TestsWindowTest::theStoreKeepsWhatTheWindowMakes() {
    // Without the fake, the admin window's own shelf on the test database is used, which starts
    // with no tests.
    openRecordsStage(false)->Command6->click();
    frmTests* tests = Windows::find<frmTests>();
    QVERIFY(tests);
    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));
    QCOMPARE(tests->list->rowCount(), 0);
    tests->newButton->click();
    frmTestEditor* editor = openDialog<frmTestEditor>(tests);
    QVERIFY(editor);
    // Only a name is given, so the test has the default single generated field.
    editor->name->setText(QStringLiteral("Sums"));
    editor->okButton->click();
    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));
    QCOMPARE(tests->list->rowCount(), 1);
    QVERIFY(cellsOf(tests->list, 0).startsWith(QLatin1String("Sums | 1 | generated")));

    const QByteArray csv = "Part,Name\n10001,Bolt\n10002,Nut\n";
    seams->chosenFiles = {writeFile(QStringLiteral("parts.csv"), csv)};
    tests->importButton->click();
    frmTestImport* preview = openDialog<frmTestImport>(tests);
    QVERIFY(preview);
    // Imported into a new test named after parts.csv, with the suggested form, after the editor's
    // OK.
    preview->into->setCurrentIndex(0);
    preview->saveButton->click();
    editor = openDialog<frmTestEditor>(tests);
    QVERIFY(editor);
    editor->okButton->click();
    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));
    QCOMPARE(tests->list->rowCount(), 2);
    // The new test is expected as the first row.
    QVERIFY(cellsOf(tests->list, 0).startsWith(QLatin1String("parts | 2 | imported 2 records")));

    const QString path = QDir(files.path()).filePath(QStringLiteral("back.csv"));
    seams->chosenFiles = {path};
    // Selecting the row picks parts for export and then for removal.
    tests->list->selectRow(0);
    tests->exportButton->click();
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    // The exported bytes must equal poolCsv of the file's captions and two records, showing they
    // were stored whole.
    QCOMPARE(back.readAll(),
             core::poolCsv({"Part", "Name"}, {{"10001", "Bolt"}, {"10002", "Nut"}}));

    seams->answers = {ui::Answer::Yes};
    // After removing parts, Sums is the only row and becomes chosen.
    tests->removeButton->click();
    QCOMPARE(tests->list->rowCount(), 1);
    QCOMPARE(tests->chosenTest()->name, QStringLiteral("Sums"));
}

// The most records a test holds, each of 30 fields, as an examiner's largest spreadsheet.
QByteArray largestPoolCsv() {
    QStringList header;
    for (int f = 1; f <= 30; ++f)
        header << QStringLiteral("Field %1").arg(f);
    QByteArray csv = header.join(QLatin1Char(',')).toUtf8() + "\r\n";
    // Reserves 28 MiB up front so the appends below do not reallocate as the text grows.
    csv.reserve(28 << 20);
    for (int r = 0; r < core::kMaxPoolRecords; ++r) {
        for (int f = 0; f < 30; ++f) {
            // Each value stays within 100000 to 999999, six digits; for r = 1 and f = 2 it is
            // 100000 + 45 = 100045.
            csv += QByteArray::number(100000 + (r * 31 + f * 7) % 900000);
            // Commas follow fields 0 to 28 and CRLF follows field 29.
            csv += f < 29 ? "," : "\r\n";
        }
    }
    return csv;
}

void TestsWindowTest::aLargePoolIsStoredWhileTheWindowGoesOn_data() {
    QTest::addColumn<bool>("closeWhileSaving");
    // Both rows expect the save to be stored and no box to be shown.
    QTest::newRow("the window kept open") << false;
    // The save lands all the same, whole; nobody is told of it.
    QTest::newRow("the window closed meanwhile") << true;
}

// Judged and stored on the store the admin window works on, off the event thread: a timer of
// the window's thread goes on ticking while the busy box shows. The longest pause between two
// ticks is written out, as a figure, never judged.
void TestsWindowTest::aLargePoolIsStoredWhileTheWindowGoesOn() {
    // Closing the window while saving tests that the stored result does not depend on the window
    // that started it.
    QFETCH(bool, closeWhileSaving);
    seams->chosenFiles = {writeFile(QStringLiteral("claims.csv"), largestPoolCsv())};
    // The admin window's own store is used, so the large pool is really written.
    openRecordsStage(false)->Command6->click();
    QPointer<frmTests> tests = Windows::find<frmTests>();
    QVERIFY(tests);
    int ticks = 0;
    qint64 longestPause = 0;
    QElapsedTimer sinceTick;
    QTimer timer;
    // Each tick restarts the clock, so longestPause is the widest gap between ticks, the first
    // measured from start.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        longestPause = std::max(longestPause, sinceTick.restart());
    });
    sinceTick.start();
    // A 10 ms timer on this thread ticks only while the event loop runs, so a rising count shows
    // the work is off the event thread.
    timer.start(10);

    tests->importButton->click();
    frmTestImport* preview = openDialog<frmTestImport>(tests);
    QVERIFY(preview);
    // Save is disabled while the file is still being judged.
    QVERIFY(!preview->saveButton->isEnabled());
    // The busy box is sought on the preview within 10 seconds, marking that judging has begun.
    QTRY_VERIFY_WITH_TIMEOUT(preview->findChild<records::BusyBox*>(), 10000);
    const int ticksBeforeJudged = ticks;
    QTRY_VERIFY_WITH_TIMEOUT(preview->saveButton->isEnabled(), 60000);
    // Ticks grew between the busy box showing and Save being enabled, so judging did not block the
    // loop.
    QVERIFY(ticks > ticksBeforeJudged);
    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));
    preview->saveButton->click();
    frmTestEditor* editor = openDialog<frmTestEditor>(tests);
    QVERIFY(editor);
    editor->okButton->click();
    records::BusyBox* busy = tests->findChild<records::BusyBox*>();
    QVERIFY(busy && busy->isVisible());
    // The text expects the pool limit to be 100,000 records, written with a thousands separator.
    QCOMPARE(busy->text->text(), QStringLiteral("Saving 100,000 records..."));
    const int ticksAtSave = ticks;
    if (closeWhileSaving) {
        // The window is closed and the pointer must become null, showing it was deleted.
        tests->close();
        QTRY_VERIFY(!tests);
        // Waiting for the global thread pool lets the background save finish, and processEvents
        // delivers what it queued, before the window is opened again.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        // A new tests window reads the store afresh, so it lists the test only if the save landed
        // whole.
        Windows::find<frmAdm>()->Command6->click();
        tests = Windows::find<frmTests>();
        QVERIFY(tests);
    }
    // Waits up to two minutes for the row or for any box, so a failure ends the wait and is
    // reported below.
    QTRY_VERIFY_WITH_TIMEOUT(tests->list->rowCount() == 1 || !seams->boxes.isEmpty(), 120000);
    QVERIFY(ticks > ticksAtSave);
    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));
    // The list shows the test named after claims.csv, with 30 fields and all 100000 records,
    // written without a separator.
    QVERIFY2(cellsOf(tests->list, 0)
                 .startsWith(QLatin1String("claims | 30 | imported 100000 "
                                           "records")),
             qPrintable(cellsOf(tests->list, 0)));
    QVERIFY(!openDialog<frmTestEditor>(tests));
    // The figure is only printed for the reader, never compared.
    qInfo("longest pause of the event loop: %lld ms", longestPause);
}

QTEST_MAIN(TestsWindowTest)
#include "tst_testswindow.moc"
