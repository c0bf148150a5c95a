/*
 * Exercises examiner-defined tests in the main entry window. The window's ownTests hooks are
 * replaced with lambdas that list definitions, report the attempts used today and hand out records
 * from a deque in order, and results are read back from the result table by column name. offer
 * installs a list and rebuilds the Test menu; starting an item draws a record, shows the
 * description box, lays out caption, reference and field widgets found by object name, and runs
 * the Timer6 countdown, whose tick the tests call by hand. Done, the countdown's end, Reset or a
 * refusal then leaves a recorded box, a stored row or nothing, which each slot checks.
 */
#include "app/frmEntry.h"
#include "exam/OwnField.h"
#include "store/Schema.h"
#include "support/MainWindow.h"
#include "support/Rows.h"
#include "ui/Counter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <memory>

using exam::OwnField;

namespace {

// Builds a definition with a 30-second countdown; mode defaults to one record and feedback to red
// on leaving, which these tests treat as training, while Feedback::None makes an exam.
core::TestDefinition test(const QString& name, QList<core::FormField> fields,
                          core::Mode mode = core::Mode::OneRecord,
                          core::Feedback feedback = core::Feedback::RedOnLeaving) {
    core::TestDefinition made;
    made.name = name;
    made.fields = std::move(fields);
    made.seconds = 30;
    made.mode = mode;
    made.feedback = feedback;
    return made;
}

// Three fields limited to 6, 12 and 8 characters; the record most tests draw fills them with 6 + 7
// + 5 = 18 reference characters.
const QList<core::FormField> kInvoice{{"Invoice", 6, core::Accepts::Digits},
                                      {"Customer", 12, core::Accepts::Letters},
                                      {"Amount", 8, core::Accepts::DigitsAndMarks}};

} // namespace

// An examiner's test in the main window, its records and definitions given through the
// window's hooks, its row read back from the file.
class OwnTestsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void testMenuListsTheTestsBelowTheSystemsWithTheirKeys();
    void ctrl4StartsTheFirstTest();
    void nobodySignedInOpensTheSignIn();
    void oneRecordIsScoredAndStored_data();
    void oneRecordIsScoredAndStored();
    void recordsUntilTimeMoveOnAndScoreAtTheEnd();
    void fieldsTakeOnlyWhatTheyAccept_data();
    void fieldsTakeOnlyWhatTheyAccept();
    void refusalsStartNothing_data();
    void refusalsStartNothing();
    void examLocksTheMenusAndRefusesPaste();
    void resetAsksAndStoresAnAbandonedExam();
    void focusLossesAreCountedInAnExam();
    void practiceRecordComesFirstAndIsNotStored();
    void layoutKeepsEveryFieldInsideItsPanel_data();
    void layoutKeepsEveryFieldInsideItsPanel();

private:
    void offer(const QList<core::TestDefinition>& tests);
    // Fields, references and captions are found by object name with a 1-based index; findChild
    // gives null for an index past the test's field count.
    OwnField* field(int k) {
        return window->findChild<OwnField*>(QStringLiteral("ownField%1").arg(k));
    }
    QLabel* reference(int k) {
        return window->findChild<QLabel*>(QStringLiteral("ownReference%1").arg(k));
    }
    void typeRecord(const QStringList& entries);
    void runOut(int seconds);
    QList<QMap<QString, QString>> storedRows();
    // Empty text when no box was recorded, so a contains() check fails instead of reading past the
    // list.
    QString lastBoxText() const {
        return seams->boxes.isEmpty() ? QString() : seams->boxes.last().text;
    }

    std::unique_ptr<quiltest::MainWindow> main;
    quiltest::Seams* seams = nullptr;
    frmEntry* window = nullptr;
    std::deque<QStringList> records; // what the pool gives, in order
    QList<const core::TestDefinition*> drawnFor;
    // Returned by the attemptsToday hook; refusalsStartNothing sets it, and there -1 means the
    // hook is replaced.
    int attemptsUsed = 0;
};

void OwnTestsTest::init() {
    main = std::make_unique<quiltest::MainWindow>();
    seams = &main->seams;
    window = main->window.get();
    records.clear();
    attemptsUsed = 0;
    // Draws refuse any agent but the fixture's signed-in one, and refuse when the pool is empty;
    // otherwise the front record is removed and returned, so a test can count draws by what is
    // left.
    window->ownTests.drawRecord =
        [this](const QString& agent, const core::TestDefinition&) -> core::Expected<QStringList> {
        if (agent != quiltest::MainWindow::kAgent)
            return core::Unexpected(QStringLiteral("drawn for somebody else"));
        if (records.empty())
            return core::Unexpected(QStringLiteral("the pool is empty"));
        QStringList next = records.front();
        records.pop_front();
        return next;
    };
    // Reports attemptsUsed whatever the agent or test.
    window->ownTests.attemptsToday = [this](const QString&,
                                            const core::TestDefinition&) -> core::Expected<int> {
        return attemptsUsed;
    };
}

void OwnTestsTest::cleanup() {
    main.reset();
}

void OwnTestsTest::offer(const QList<core::TestDefinition>& tests) {
    // The list is captured by value, so later calls of the hook, such as when the menu is about to
    // show, keep returning it.
    window->ownTests.listTests = [tests]() -> core::Expected<QList<core::TestDefinition>> {
        return tests;
    };
    window->refreshOwnTests();
}

void OwnTestsTest::typeRecord(const QStringList& entries) {
    for (int k = 0; k < entries.size(); ++k)
        if (!entries[k].isEmpty())
            QTest::keyClicks(field(k + 1), entries[k]);
}

// Each call of the tick slot stands for one second of the countdown.
void OwnTestsTest::runOut(int seconds) {
    for (int k = 0; k < seconds; ++k)
        window->Timer6_Timer();
}

QList<QMap<QString, QString>> OwnTestsTest::storedRows() {
    // Column names come from the schema's own list, and value() turns a missing column into an
    // empty string.
    const QStringList names = store::knownTable(store::kResultTable)->columns;
    QList<QMap<QString, QString>> rows;
    for (const QStringList& texts :
         quiltest::columns(seams->databasePath(), store::kResultTable, names)) {
        QMap<QString, QString> row;
        for (int c = 0; c < names.size(); ++c)
            row[names[c]] = texts.value(c);
        rows.append(row);
    }
    return rows;
}

void OwnTestsTest::testMenuListsTheTestsBelowTheSystemsWithTheirKeys() {
    QList<core::TestDefinition> tests;
    // Seven tests: one more than the six keys Ctrl+4 to Ctrl+9.
    for (int k = 0; k < 7; ++k)
        tests << test(QStringLiteral("Test %1").arg(k), kInvoice);
    offer(tests);
    const QList<QAction*> items = window->Test->menu()->actions();
    // Three system items, a separator, then the seven tests.
    QCOMPARE(items.size(), 3 + 1 + 7);
    QCOMPARE(items[0], window->alpha);
    QCOMPARE(items[2], window->an);
    QVERIFY(items[3]->isSeparator() && items[3]->isVisible());
    for (int k = 0; k < 7; ++k) {
        QCOMPARE(items[4 + k]->objectName(), QStringLiteral("ownTest%1").arg(k));
        QCOMPARE(items[4 + k]->text(), QStringLiteral("Test %1").arg(k));
        // Key_4 + k gives Ctrl+4 for the first test up to Ctrl+9 for the sixth; the seventh has no
        // key.
        QCOMPARE(items[4 + k]->shortcut(),
                 k < 6 ? QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_4 + k)) : QKeySequence());
    }
    // Listed again as the menu opens: a test removed meanwhile is gone, the separator with the
    // last one; a list that fails then keeps the items and shows no box over the menu.
    window->ownTests.listTests = [] { return core::Expected<QList<core::TestDefinition>>(); };
    emit window->Test->menu()->aboutToShow();
    // With no tests listed, only the system items are left and the separator is hidden.
    QCOMPARE(window->Test->menu()->actions().size(), 4);
    QVERIFY(!window->Test->menu()->actions()[3]->isVisible());
    offer({test("Kept", kInvoice)});
    window->ownTests.listTests = [] {
        return core::Expected<QList<core::TestDefinition>>(
            core::Unexpected(QStringLiteral("down")));
    };
    emit window->Test->menu()->aboutToShow();
    QCOMPARE(window->ownTestItems.size(), 1);
    QVERIFY(seams->boxes.isEmpty());
    // An explicit refresh, unlike the menu opening, reports the failure in a box.
    window->refreshOwnTests();
    QCOMPARE(seams->boxes.size(), 1);
    QVERIFY(lastBoxText().contains("down"));
}

void OwnTestsTest::ctrl4StartsTheFirstTest() {
    offer({test("Invoices", kInvoice), test("Other", {{"A", 3, core::Accepts::Anything}})});
    records = {{"123456", "Ann Lee", "12.50"}};
    // Ctrl+4 starts the first offered test without opening the menu.
    QTest::keyClick(window, Qt::Key_4, Qt::ControlModifier);
    QCOMPARE(seams->boxes.size(), 1); // the description
    // The description names the test, its field count and the mode.
    QVERIFY(seams->boxes[0].text.startsWith("Invoices:\r\nDescription: 3 Fields, one record"));
    QCOMPARE(window->Label23->text(), QStringLiteral("Invoices"));
    QCOMPARE(reference(1)->text(), QStringLiteral("123456"));
    QCOMPARE(reference(3)->text(), QStringLiteral("12.50"));
    QCOMPARE(window->findChild<QLabel*>("ownCaption2")->text(), QStringLiteral("Customer"));
    QVERIFY(window->ownEntries->isVisible() && window->ownReferences->isVisible());
    QVERIFY(window->Timer6->isActive() && !window->Test->isEnabled() && window->Reste->isEnabled());
    QCOMPARE(QApplication::focusWidget(), field(1));
    // A 30-second test shows its countdown in seconds; the records-until-time test shows minutes
    // and seconds.
    QCOMPARE(window->quilr->text(), QStringLiteral("Timer: 30 sec"));
    // The next key of the running test's menu does nothing while it runs.
    QTest::keyClick(field(1), Qt::Key_5, Qt::ControlModifier);
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(field(1)->text(), QString());
}

void OwnTestsTest::nobodySignedInOpensTheSignIn() {
    offer({test("Invoices", kInvoice)});
    records = {{"1", "A", "2"}};
    // No agent is shown, so starting the test must open the sign-in first.
    window->Label21->clear();
    window->ownTestItems[0]->trigger();
    QVERIFY(seams->boxes.isEmpty());
    QVERIFY(!window->isEnabled()); // the sign-in is over it
    QVERIFY(window->ownEntries->isHidden());
    // No record was drawn from the pool.
    QCOMPARE(records.size(), size_t(1));
}

void OwnTestsTest::oneRecordIsScoredAndStored_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("done"); // else the countdown runs out
    QTest::addColumn<QStringList>(
        "stored"); // Errors Accuracy Keystroke NetKeystrokes Verdict Records FieldsRight
    QTest::addColumn<QString>("milliseconds");
    // Reference: 123456 | Ann Lee | 12.50 (18 characters); marks: accuracy 90.0.
    QTest::newRow("all right") << QStringList{"123456", "Ann Lee", "12.50"} << true
                               << QStringList{"0", "100.0", "18", "18", "PASS", "1", "3"}
                               << "12000";
    // One digit off makes the field wrong; 17 of 18 characters match for 94.4 %, and net
    // keystrokes count only the two right fields, 7 + 5 = 12.
    QTest::newRow("one character wrong")
        << QStringList{"123457", "Ann Lee", "12.50"} << true
        << QStringList{"1", "94.4", "18", "12", "PASS", "1", "2"} << "12000";
    // Done reaches every field: the one skipped is wrong.
    QTest::newRow("a field skipped")
        << QStringList{"123456", "", "12.50"} << true
        << QStringList{"1", "61.1", "11", "11", "FAIL", "1", "2"} << "12000";
    // The countdown's end reaches the fields up to the last one typed in.
    QTest::newRow("time out, two reached")
        << QStringList{"123456", "Ann Lx", ""} << false
        << QStringList{"1", "84.6", "12", "6", "FAIL", "1", "1"} << "30000";
    // With nothing typed, no field is reached, so records, accuracy and every count are zero.
    QTest::newRow("nothing typed, time out")
        << QStringList{"", "", ""} << false << QStringList{"0", "0.0", "0", "0", "FAIL", "0", "0"}
        << "30000";
}

void OwnTestsTest::oneRecordIsScoredAndStored() {
    QFETCH(QStringList, entries);
    QFETCH(bool, done);
    QFETCH(QStringList, stored);
    QFETCH(QString, milliseconds);
    core::TestDefinition invoices = test("Invoices", kInvoice);
    invoices.marks.accuracy = 90.0;
    offer({invoices});
    records = {{"123456", "Ann Lee", "12.50"}};
    window->ownTestItems[0]->trigger();
    typeRecord(entries);
    if (done) {
        // Done reads the clock, so 12000 is stored; a time-out stores the full 30000 instead.
        seams->clock.elapsed = 12000;
        window->ownDone->click();
    } else {
        runOut(30);
    }
    QCOMPARE(seams->boxes.size(), 2);
    const quiltest::Box& box = seams->boxes[1];
    QCOMPARE(box.icon, ui::Icon::Information);
    QCOMPARE(box.title, QStringLiteral("Quil's Data Entry"));
    QVERIFY2(box.text.startsWith(done ? "Finish!\r\n" : "Time's Up!\r\n"), qPrintable(box.text));
    // The summary's counts match the expected columns: records, fields right, fields wrong (the
    // Errors column) and accuracy.
    QVERIFY(box.text.contains(QStringLiteral("\r\nTest: Invoices\r\nRecords keyed: %1\r\n"
                                             "Fields right: %2\r\nFields wrong: %3\r\nAccuracy: "
                                             "%4 %\r\n")
                                  .arg(stored[5], stored[6], stored[0], stored[1])));
    QVERIFY(box.text.contains(
        QStringLiteral("\r\nResult: %1 (marks: accuracy 90.0 %)\r\n").arg(stored[4])));
    QVERIFY(!box.text.contains("Focus lost")); // training, not an exam

    const QList<QMap<QString, QString>> rows = storedRows();
    QCOMPARE(rows.size(), 1);
    const QMap<QString, QString>& row = rows[0];
    QCOMPARE(row["Name"], quiltest::MainWindow::kAgent);
    QCOMPARE(row["Test"], QStringLiteral("Invoices"));
    const QStringList got{row["Errors"],  row["Accuracy"], row["Keystroke"],  row["NetKeystrokes"],
                          row["Verdict"], row["Records"],  row["FieldsRight"]};
    QCOMPARE(got, stored);
    QCOMPARE(row["Milliseconds"], milliseconds);
    // Marks are stored beside the result: the accuracy mark as set, no speed mark, and the
    // exam-only columns left empty for training.
    QCOMPARE(row["PassAccuracy"], QStringLiteral("90.0"));
    QCOMPARE(row["PassKph"], QString());
    QCOMPARE(row["Abandoned"], QString());
    QCOMPARE(row["FocusLost"], QString());
    // Idle again: the panels hidden, the Test menu back.
    QVERIFY(window->ownEntries->isHidden() && window->Test->isEnabled() &&
            !window->Timer6->isActive());
}

void OwnTestsTest::recordsUntilTimeMoveOnAndScoreAtTheEnd() {
    const QList<core::FormField> form{{"Code", 3, core::Accepts::Digits},
                                      {"Name", 5, core::Accepts::Letters}};
    // Records until time: Done is hidden, and the 90-second countdown shows as 1:30.
    core::TestDefinition entry = test("Codes", form, core::Mode::RecordsUntilTime);
    entry.seconds = 90;
    offer({entry});
    records = {{"111", "Ann"}, {"222", "Bea"}, {"333", "Cyd"}, {"444", "Dot"}};
    window->ownTestItems[0]->trigger();
    QVERIFY(window->ownDone->isHidden());
    QCOMPARE(window->quilr->text(), QStringLiteral("Timer: 1:30"));
    QCOMPARE(window->ownRecordLine->text(), QStringLiteral("Record 1"));

    // The last field full moves to the next record.
    typeRecord({"111", "Annie"});
    QCOMPARE(reference(1)->text(), QStringLiteral("222"));
    QCOMPARE(field(1)->text(), QString());
    QCOMPARE(QApplication::focusWidget(), field(1));
    QCOMPARE(window->ownRecordLine->text(), QStringLiteral("Record 2"));
    // Undo cannot bring back what the record before had, and keeps no history of it.
    QVERIFY(!field(1)->isUndoAvailable());
    QTest::keyClick(field(1), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field(1)->text(), QString());
    // Enter on the last field too; Enter on another field moves to the next field.
    QTest::keyClicks(field(1), "22");
    QTest::keyClick(field(1), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), field(2));
    QTest::keyClicks(field(2), "Bea");
    QTest::keyClick(field(2), Qt::Key_Enter);
    QCOMPARE(reference(1)->text(), QStringLiteral("333"));
    // The third is begun when the time runs out.
    QTest::keyClicks(field(1), "333");
    // After 89 ticks one second is left and nothing is scored; the ninetieth tick ends the test.
    runOut(89);
    QCOMPARE(window->quilr->text(), QStringLiteral("Timer: 0:01"));
    QCOMPARE(seams->boxes.size(), 1);
    runOut(1);
    QCOMPARE(seams->boxes.size(), 2);
    QVERIFY(seams->boxes[1].text.startsWith("Time's Up!"));
    QVERIFY(seams->boxes[1].text.contains("\r\nTime used: 1:30\r\nResult: no pass marks set\r\n"));

    const QMap<QString, QString> row = storedRows().value(0);
    // 111|Annie (wrong), 22|Bea (wrong, right), 333 reached alone (right): 6 fields... 5 reached.
    QCOMPARE(row["Records"], QStringLiteral("3"));
    QCOMPARE(row["FieldsRight"], QStringLiteral("3"));
    QCOMPARE(row["Errors"], QStringLiteral("2"));
    // Keystrokes are every character typed, 3 + 5 + 2 + 3 + 3 = 16; net keystrokes only those of
    // the three right fields, 3 + 3 + 3 = 9.
    QCOMPARE(row["Keystroke"], QStringLiteral("16"));
    QCOMPARE(row["NetKeystrokes"], QStringLiteral("9"));
    QCOMPARE(row["Milliseconds"], QStringLiteral("90000"));
    // No marks set, so no verdict is stored.
    QCOMPARE(row["Verdict"], QString());
    // Three of the four records were drawn.
    QCOMPARE(records.size(), size_t(1));
}

void OwnTestsTest::fieldsTakeOnlyWhatTheyAccept_data() {
    QTest::addColumn<int>("accepts");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("kept");
    // Each row's keys go to a field limited to 10 characters; kept is what the field holds after
    // all of them.
    QTest::newRow("digits") << int(core::Accepts::Digits) << "1a2.-/ 3"
                            << "123";
    QTest::newRow("digits and marks") << int(core::Accepts::DigitsAndMarks) << "1a2.-/ 3"
                                      << "12.-/3";
    // Letters accept spaces and accented letters, but no digits or marks.
    QTest::newRow("letters and spaces") << int(core::Accepts::Letters) << "Zoë 1-Ñ."
                                        << "Zoë Ñ";
    QTest::newRow("anything") << int(core::Accepts::Anything) << "a1 .-/#"
                              << "a1 .-/#";
    // The limit stops typing as well.
    QTest::newRow("limit") << int(core::Accepts::Anything) << "abcdefghijkl"
                           << "abcdefghij";
}

void OwnTestsTest::fieldsTakeOnlyWhatTheyAccept() {
    QFETCH(int, accepts);
    QFETCH(QString, keys);
    QFETCH(QString, kept);
    offer({test("Keys",
                {{"One", 10, core::Accepts(accepts)}, {"Two", 10, core::Accepts::Anything}})});
    records = {{"x", "y"}};
    window->ownTestItems[0]->trigger();
    // Letters beyond Latin-1's keys as a keyboard layout would send them.
    for (QChar key : keys)
        QTest::sendKeyEvent(QTest::Click, field(1), Qt::Key_unknown, QString(key), Qt::NoModifier);
    QCOMPARE(field(1)->text(), kept);
}

void OwnTestsTest::refusalsStartNothing_data() {
    QTest::addColumn<int>("used");  // attempts used today; -1: they cannot be counted
    QTest::addColumn<bool>("pool"); // whether the pool gives a record
    QTest::addColumn<QString>("told");
    // Two used of two allowed refuses the start, naming the test and the limit.
    QTest::newRow("attempts used up")
        << 2 << true << "used every attempt at \"Limited\" allowed in a day (2)";
    QTest::newRow("attempts not counted") << -1 << true << "could not be counted";
    QTest::newRow("no record drawn") << 1 << false << "the pool is empty";
}

void OwnTestsTest::refusalsStartNothing() {
    QFETCH(int, used);
    QFETCH(bool, pool);
    QFETCH(QString, told);
    core::TestDefinition limited = test("Limited", kInvoice);
    limited.attemptsPerDay = 2;
    offer({limited});
    attemptsUsed = used;
    // -1 swaps the hook for one that fails, so the attempts cannot be counted.
    if (used < 0)
        window->ownTests.attemptsToday = [](const QString&, const core::TestDefinition&) {
            return core::Expected<int>(core::Unexpected(QStringLiteral("the server is down")));
        };
    if (pool)
        records = {{"1", "A", "2"}};
    window->ownTestItems[0]->trigger();
    // Each refusal shows one exclamation box and leaves the window idle, with nothing stored.
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes[0].icon, ui::Icon::Exclamation);
    QVERIFY2(seams->boxes[0].text.contains(told), qPrintable(seams->boxes[0].text));
    QVERIFY(window->ownEntries->isHidden() && !window->Timer6->isActive());
    QVERIFY(window->Test->isEnabled() && window->menu->isEnabled());
    QVERIFY(storedRows().isEmpty());
}

void OwnTestsTest::examLocksTheMenusAndRefusesPaste() {
    // Feedback::None makes an exam, which locks every menu but Reset while it runs.
    offer({test("Exam", kInvoice, core::Mode::OneRecord, core::Feedback::None),
           test("Training", kInvoice)});
    records = {{"123456", "Ann Lee", "12.50"}, {"1", "B", "2"}};
    window->ownTestItems[0]->trigger();
    for (QAction* locked :
         {window->menu, window->Test, window->amd, window->result, window->About, window->help})
        QVERIFY2(!locked->isEnabled(), qPrintable(locked->objectName()));
    QVERIFY(window->Reste->isEnabled());

    // Ctrl+V, Shift+Insert and a middle click each try to paste; none of them reaches the field,
    // which also has no context menu and takes no drops.
    QApplication::clipboard()->setText(QStringLiteral("123456"));
    QTest::keyClick(field(1), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field(1), Qt::Key_Insert, Qt::ShiftModifier);
    QTest::mouseClick(field(1), Qt::MiddleButton);
    QCOMPARE(field(1)->text(), QString());
    QCOMPARE(field(1)->contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(!field(1)->acceptDrops());
    // Typing still works.
    QTest::keyClicks(field(1), "12");
    QCOMPARE(field(1)->text(), QStringLiteral("12"));

    // Done ends the exam and gives the menus back.
    window->ownDone->click();
    QVERIFY(window->menu->isEnabled() && window->amd->isEnabled() && window->help->isEnabled());
    // A training test leaves the menus and paste as they are.
    window->ownTestItems[1]->trigger();
    QVERIFY(window->menu->isEnabled() && window->result->isEnabled());
    // In training the same paste fills the field: six digits, within its limit.
    QTest::keyClick(field(1), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field(1)->text(), QStringLiteral("123456"));
}

void OwnTestsTest::resetAsksAndStoresAnAbandonedExam() {
    core::TestDefinition exam = test("Exam", kInvoice, core::Mode::OneRecord, core::Feedback::None);
    exam.marks.netKph = 100;
    offer({exam});
    records = {{"123456", "Ann Lee", "12.50"}};
    window->ownTestItems[0]->trigger();
    typeRecord({"123456"});
    // The 7000 ms on the clock at Reset become the stored time.
    seams->clock.elapsed = 7000;

    // No goes on with the exam.
    seams->answers = {ui::Answer::No};
    window->Reste->trigger();
    QCOMPARE(seams->boxes.size(), 2);
    // Reset in an exam asks first; No keeps the countdown and the panels and stores nothing.
    QVERIFY(seams->boxes[1].question);
    QVERIFY(seams->boxes[1].text.contains("abandoned attempt"));
    QVERIFY(window->Timer6->isActive() && window->ownEntries->isVisible());
    QVERIFY(storedRows().isEmpty());

    seams->answers = {ui::Answer::Yes};
    window->Reste->trigger();
    QCOMPARE(seams->boxes.size(), 3); // the question; no summary
    QVERIFY(window->ownEntries->isHidden() && !window->Timer6->isActive());
    QVERIFY(window->Test->isEnabled() && window->menu->isEnabled());
    const QList<QMap<QString, QString>> rows = storedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0]["Abandoned"], QStringLiteral("1"));
    QCOMPARE(rows[0]["Milliseconds"], QStringLiteral("7000"));
    // Only the first field was typed, and it was right.
    QCOMPARE(rows[0]["FieldsRight"], QStringLiteral("1"));
    // Its speed would pass the mark: given up, it does not.
    QCOMPARE(rows[0]["Verdict"], QStringLiteral("FAIL"));
    QCOMPARE(rows[0]["PassKph"], QStringLiteral("100"));
    // An exam stores its focus count, zero here, where training leaves the column empty.
    QCOMPARE(rows[0]["FocusLost"], QStringLiteral("0"));
}

void OwnTestsTest::focusLossesAreCountedInAnExam() {
    offer({test("Exam", kInvoice, core::Mode::OneRecord, core::Feedback::None)});
    records = {{"123456", "Ann Lee", "12.50"}};
    window->ownTestItems[0]->trigger();
    // Two rounds of leaving and returning; the states passed between inactive and active within
    // one round count as a single loss.
    for (int k = 0; k < 2; ++k) {
        // Away and back through more than one state counts once.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationHidden);
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
    }
    window->ownDone->click();
    // Only an exam's summary carries the focus line.
    QVERIFY(lastBoxText().contains("\r\nFocus lost: 2 times\r\n"));
    QCOMPARE(storedRows().value(0)["FocusLost"], QStringLiteral("2"));
}

void OwnTestsTest::practiceRecordComesFirstAndIsNotStored() {
    core::TestDefinition practised = test("Practised", kInvoice);
    practised.practiceRecord = true;
    offer({practised});
    // The practice record is drawn first, so the pool holds it ahead of the scored record.
    records = {{"999999", "Pat", "1"}, {"123456", "Ann Lee", "12.50"}};
    window->ownTestItems[0]->trigger();
    QVERIFY(seams->boxes[0].text.contains("A practice record comes first"));
    QCOMPARE(reference(1)->text(), QStringLiteral("999999"));
    // The practice is untimed: no countdown runs, and the display shows Practice.
    QVERIFY(!window->Timer6->isActive());
    QCOMPARE(window->quilr->text(), QStringLiteral("Practice"));
    // Not timed: the clock moving on during it does not count.
    seams->clock.elapsed = 50000;
    typeRecord({"999999", "Pat"});
    window->ownDone->click();
    QCOMPARE(seams->boxes.size(), 2);
    QVERIFY(seams->boxes[1].text.startsWith("The practice is over."));
    QCOMPARE(reference(1)->text(), QStringLiteral("123456"));
    QCOMPARE(field(1)->text(), QString());
    // Closing the practice starts the countdown on the second record.
    QVERIFY(window->Timer6->isActive());
    typeRecord({"123456", "Ann Lee", "12.50"});
    seams->clock.elapsed = 56000;
    window->ownDone->click();
    const QList<QMap<QString, QString>> rows = storedRows();
    QCOMPARE(rows.size(), 1);
    // Time runs from the practice's end at 50000 to Done at 56000, giving 6000 ms; only the scored
    // record is stored.
    QCOMPARE(rows[0]["Milliseconds"], QStringLiteral("6000"));
    QCOMPARE(rows[0]["FieldsRight"], QStringLiteral("3"));
}

void OwnTestsTest::layoutKeepsEveryFieldInsideItsPanel_data() {
    QTest::addColumn<int>("count");
    // From a single field up to 30, where the panels must hold many rows.
    for (int count : {1, 3, 7, 30})
        QTest::newRow(qPrintable(QString::number(count))) << count;
}

void OwnTestsTest::layoutKeepsEveryFieldInsideItsPanel() {
    QFETCH(int, count);
    QList<core::FormField> form;
    QStringList record;
    for (int k = 0; k < count; ++k) {
        // A 64-character limit on every field, so the widths are tested with long values.
        form.append({QStringLiteral("Field %1").arg(k + 1), 64, core::Accepts::Anything});
        record << QStringLiteral("Value %1").arg(k + 1);
    }
    offer({test("Wide", form)});
    records = {record};
    window->ownTestItems[0]->trigger();
    QWidget* done = window->ownDone;
    for (int k = 1; k <= count; ++k) {
        for (QWidget* w :
             QList<QWidget*>{window->findChild<QLabel*>(QStringLiteral("ownCaption%1").arg(k)),
                             reference(k), field(k)}) {
            // Each caption, reference and field is visible, wholly inside its parent, at least 60
            // pixels wide, and clear of Done when it shares Done's parent.
            QVERIFY(w->isVisible());
            QVERIFY2(w->parentWidget()->rect().contains(w->geometry()),
                     qPrintable(w->objectName()));
            QVERIFY(w->width() >= 60);
            QVERIFY(!w->geometry().intersects(done->geometry()) ||
                    w->parentWidget() != done->parentWidget());
        }
        // Captions and references do not overlap one another.
        const QRect mine = reference(k)->geometry();
        // Later rows' references and fields must not overlap this row's.
        for (int j = k + 1; j <= count; ++j)
            QVERIFY(!mine.intersects(reference(j)->geometry()) &&
                    !field(k)->geometry().intersects(field(j)->geometry()));
        QVERIFY(!mine.intersects(
            window->findChild<QLabel*>(QStringLiteral("ownCaption%1").arg(k))->geometry()));
    }
    // However few the rows, the references sit at their panel's foot, next to the fields
    // below it, not a screen's height above them.
    const QRect last = reference(count)->geometry();
    // The gap below the last reference may be at most one reference height.
    QVERIFY2(window->ownReferences->height() - last.bottom() <= last.height(),
             qPrintable(QStringLiteral("%1 pixels below the references")
                            .arg(window->ownReferences->height() - last.bottom())));
    // Tab runs through the fields in order, then to Done.
    QCOMPARE(QApplication::focusWidget(), field(1));
    // Tab visits fields 2 to count in order, then Done.
    for (int k = 2; k <= count; ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), field(k));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), done);
}

QTEST_MAIN(OwnTestsTest)
#include "tst_owntests.moc"
