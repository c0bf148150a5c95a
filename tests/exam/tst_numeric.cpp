/*
 * Drives the main entry window through its numeric typing test, with seams that record message
 * boxes, feed scripted random values and stand in a clock and a database file. Each slot builds a
 * fresh window in init, starts the test through the Numeric action, types into the twenty
 * four-character fields, and ends it by Done, by calling the countdown's tick slot by hand, or by
 * Reset. It then checks the recorded boxes, the widgets' state and the rows read back from tblRem.
 * A hook on the seams runs while a box is open, so a slot can move the clock or press keys at
 * exactly that moment.
 */
#include "app/frmEntry.h"
#include "core/IdleSelector.h"
#include "exam/EntryField.h"
#include "support/MainWindow.h"
#include "support/Rescue.h"
#include "support/Rows.h"
#include "support/TestStore.h"
#include "ui/Counter.h"
#include "ui/Windows.h"
#include "ui/frmTu.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <utility>

namespace {

// Reference entries of set 0 in field order; the scoring, keypad and colour tests type them as the
// all-right answer, the entry at index i belonging to field i + 1.
const QStringList kSet0{"8642", "1085", "6284", "3200", "1400", "9692", "2324",
                        "7714", "8957", "1637", "5080", "1700", "1935", "6895",
                        "1524", "7480", "3375", "9694", "3257", "1230"};

// Returns a copy of entries with some fields replaced, each change naming its field by the 1-based
// number the window's fields use, so {4, "3201"} replaces index 3; numbers outside 1..size are not
// checked here. The list comes in by value, so kSet0 itself is never changed.
QStringList withEntries(QStringList entries, const QList<std::pair<int, QString>>& changes) {
    for (const auto& [field, text] : changes)
        entries[field - 1] = text;
    return entries;
}

// Text colours the tests expect of a field: red once an entry that differs from its reference has
// been left, black for a right entry or one still being typed.
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

} // namespace

// One slot per behaviour of the numeric test; each starts from the window built in init, and every
// _data slot feeds its namesake one row at a time.
class NumericTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startShowsTheDescriptionThenTheChosenSet_data();
    void startShowsTheDescriptionThenTheChosenSet();
    void scoring_data();
    void scoring();
    void rowMatchesTheSummaryAndTheWindowIsIdleAfterwards();
    void countdownScoresAtZero();
    void timeUsedIsKeptBesideTheRow_data();
    void timeUsedIsKeptBesideTheRow();
    void aFileMadeBeforeTheMeasuresStoresTheRowWithoutThem();
    void doneWithAnEmptyRequiredFieldShowsTheNotice();
    void keypadDigitsAndEnterWorkLikeTheMainKeys();
    void fieldsAdvanceAtTheirLimit();
    void backspaceIsRefusedButDeleteWorks();
    void colourIsSetOnLeavingAndCarriedIntoTheNextTest();
    void tabRunsDownwards();
    void anotherWindowInFrontIsNoLostFocus();
    void scoredAndStoredOnceWhateverIsPressedMeanwhile();
    void resetAbandonsTheTest();
    void failedStoreReportsTheUnsavedResult();
    void failedStoreIsRetriedOrSaved_data();
    void failedStoreIsRetriedOrSaved();

private:
    void startNumeric(int set);
    void typeEntries(const QStringList& entries);
    // Maps the 1-based field numbers used throughout these tests onto the window's 0-based list,
    // so k runs from 1 to 20.
    EntryField* field(int k) { return window->numericFields[k - 1]; }

    // Owns the window and its seams for one slot; seams and window point into it and are valid
    // only between init and cleanup.
    std::unique_ptr<quiltest::MainWindow> main;
    quiltest::Seams* seams = nullptr;
    frmEntry* window = nullptr;
};

void NumericTest::init() {
    main = std::make_unique<quiltest::MainWindow>();
    seams = &main->seams;
    window = main->window.get();
}

// Destroying the main window after every slot keeps one slot's window, timers and recorded boxes
// away from the next.
void NumericTest::cleanup() {
    main.reset();
}

void NumericTest::startNumeric(int set) {
    // Queues one random value at the midpoint of the set's seventh of [0, 1): set 3 gives 3.5 / 7
    // = 0.5, well away from the edges 3/7 and 4/7, and the data rows expect set k's references to
    // follow. Triggering the Numeric action then shows the description box and loads that set.
    seams->random->values = {(set + 0.5) / 7};
    window->number->trigger();
}

void NumericTest::typeEntries(const QStringList& entries) {
    quiltest::MainWindow::type(window->numericFields, entries);
}

void NumericTest::startShowsTheDescriptionThenTheChosenSet_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("sixth");
    // Only the first and sixth references are checked per set, enough to tell the seven sets
    // apart.
    QTest::newRow("set 0") << 0 << "8642"
                           << "9692";
    QTest::newRow("set 1") << 1 << "1519"
                           << "2474";
    QTest::newRow("set 2") << 2 << "4243"
                           << "5625";
    QTest::newRow("set 3") << 3 << "2132"
                           << "0910";
    QTest::newRow("set 4") << 4 << "3537"
                           << "1982";
    QTest::newRow("set 5") << 5 << "9050"
                           << "7185";
    QTest::newRow("set 6") << 6 << "1332"
                           << "9396";
}

void NumericTest::startShowsTheDescriptionThenTheChosenSet() {
    QFETCH(int, set);
    QFETCH(QString, first);
    QFETCH(QString, sixth);
    bool testMenuDisabledDuringBox = false;
    // Runs while the description box is open, so it sees the window between the click and the
    // countdown's start: the Test menu must already be disabled and the panel still hidden.
    seams->onBox = [&](const quiltest::Box&) {
        testMenuDisabledDuringBox = !window->Test->isEnabled() && window->picNum->isHidden();
    };
    startNumeric(set);

    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes[0].icon, ui::Icon::Information);
    QCOMPARE(seams->boxes[0].title, QStringLiteral("Quil's Data Entry"));
    QCOMPARE(seams->boxes[0].text,
             QStringLiteral("Numberic Test:\r\nDescription: 20 Fields X 4 Numbers = 80 "
                            "Keystrokes\r\nDuration: 25 seconds"));
    QVERIFY(testMenuDisabledDuringBox);
    // After the box closes, the chosen set's references are loaded, the panels shown, the
    // countdown running, Test and Numeric disabled and Reset enabled.
    QCOMPARE(window->a->text(), QString::number(set));
    QCOMPARE(window->numericReferences[0]->text(), first);
    QCOMPARE(window->numericReferences[5]->text(), sixth);
    QCOMPARE(window->Label23->text(), QStringLiteral("Numeric"));
    QVERIFY(window->picNum->isVisible() && window->picNumb->isVisible());
    QVERIFY(window->picTx->isEnabled() && window->Command1->isEnabled());
    QVERIFY(window->Timer2->isActive());
    QVERIFY(!window->Test->isEnabled() && !window->number->isEnabled());
    QVERIFY(window->Reste->isEnabled());
    // Typing can begin in the first field without a click.
    QCOMPARE(QApplication::focusWidget(), field(1));
}

void NumericTest::scoring_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("errors");
    QTest::addColumn<QString>("accuracy");
    QTest::addColumn<QString>("keystrokes");
    // Every field of "0000" differs from its reference, so errors reach 20 while all 80 characters
    // still count as keystrokes.
    const QStringList allWrong(20, QStringLiteral("0000"));
    QTest::newRow("all right") << 0 << kSet0 << "0"
                               << "100"
                               << "80";
    QTest::newRow("all wrong") << 0 << allWrong << "20"
                               << "72"
                               << "80";
    // A field counts as one error however few of its characters are wrong.
    QTest::newRow("only Text4 wrong") << 0 << withEntries(kSet0, {{4, "3201"}}) << "1"
                                      << "98.8"
                                      << "80";
    // Four fields each one character off give four errors: errors are counted per field.
    QTest::newRow("Text5, 6, 8, 9 wrong")
        << 0 << withEntries(kSet0, {{5, "1401"}, {6, "9693"}, {8, "7715"}, {9, "8958"}}) << "4"
        << "94"
        << "80";
    // Empty fields count as errors but add no keystrokes: 18 full fields of 4 give 72.
    QTest::newRow("Text19, 20 empty") << 0 << withEntries(kSet0, {{19, ""}, {20, ""}}) << "2"
                                      << "97.1"
                                      << "72";
    const QStringList set3{"2132", "6285", "4281", "2800", "9288", "910",  "8653",
                           "9870", "9121", "5362", "9355", "8005", "4515", "1235",
                           "8581", "6465", "8797", "9519", "8817", "2341"};
    // A three-digit entry for a four-digit reference is one error and 19 × 4 + 3 = 79 keystrokes.
    QTest::newRow("910 for 0910") << 3 << set3 << "1"
                                  << "98.5"
                                  << "79";
    // Letters and a space in place of digits are taken as typed and judged as two wrong fields,
    // without changing the 80 keystrokes.
    QTest::newRow("letters and case") << 0 << withEntries(kSet0, {{1, "abcd"}, {2, "10 5"}}) << "2"
                                      << "97.3"
                                      << "80";
}

void NumericTest::scoring() {
    QFETCH(int, set);
    QFETCH(QStringList, entries);
    QFETCH(QString, errors);
    QFETCH(QString, accuracy);
    QFETCH(QString, keystrokes);
    startNumeric(set);
    typeEntries(entries);
    // With no hook set, Done leaves the summary as the second recorded box, after the description.
    window->Command1->click();

    QCOMPARE(seams->boxes.size(), 2);
    const QStringList summary = seams->boxes[1].text.split(QStringLiteral("\r\n"));
    QCOMPARE(summary.value(0), QStringLiteral("Finish!"));
    QCOMPARE(summary.value(5), QStringLiteral("Errors: ") + errors);
    QCOMPARE(summary.value(6), QStringLiteral("Accuracy: ") + accuracy);
    QCOMPARE(summary.value(7), QStringLiteral("KeyStroke: ") + keystrokes);
    const auto stored = quiltest::rows(seams->databasePath(), QStringLiteral("tblRem"));
    QCOMPARE(stored.size(), 1);
    // The stored row's last three columns hold the same texts as the summary, so the row keeps the
    // rounding that was shown.
    QCOMPARE(stored[0].mid(4), (QStringList{errors, accuracy, keystrokes}));
}

void NumericTest::rowMatchesTheSummaryAndTheWindowIsIdleAfterwards() {
    // Agent name, clock date and time label are fixed before the start so each can be traced into
    // the summary and the row.
    window->Label21->setText(QStringLiteral("Ana M. Reyes"));
    seams->clock.date = QStringLiteral("12/10/2026");
    seams->clock.time = QStringLiteral("1:52:44 PM");
    window->Label24->setText(QStringLiteral("1:52:44 PM"));
    startNumeric(0);
    typeEntries(withEntries(kSet0, {{4, "3201"}}));
    // While the box is open, midnight passes and the clock ticks on.
    seams->onBox = [&](const quiltest::Box&) {
        seams->clock.date = QStringLiteral("12/11/2026");
        window->Label24->setText(QStringLiteral("12:00:03 AM"));
    };
    window->Command1->click();

    QCOMPARE(seams->boxes.size(), 2);
    QCOMPARE(seams->boxes[1].icon, ui::Icon::Information);
    QCOMPARE(seams->boxes[1].title, QStringLiteral("Quil's Data Entry"));
    // The summary shows the date held before the box opened, not the one the hook moved it to.
    QCOMPARE(seams->boxes[1].text,
             QStringLiteral("Finish!\r\n\r\nDate: 12/10/2026\r\nAgent: Ana M. Reyes\r\n"
                            "Test: Numeric\r\nErrors: 1\r\nAccuracy: 98.8\r\nKeyStroke: 80\r\n"
                            "\r\n\r\nPress Ok to Continue..."));
    // Date from the load, time from the clock when the row was stored; columns in table order.
    const auto stored = quiltest::rows(seams->databasePath(), QStringLiteral("tblRem"));
    QCOMPARE(stored, (QList<QStringList>{{"12/10/2026", "12:00:03 AM", "Ana M. Reyes", "Numeric",
                                          "1", "98.8", "80"}}));

    // Once stored, the window is idle again: Test and Numeric enabled, Reset off, both panels
    // hidden and every field emptied.
    QVERIFY(window->Test->isEnabled() && window->number->isEnabled());
    QVERIFY(!window->Reste->isEnabled());
    QVERIFY(window->picNum->isHidden() && window->picNumb->isHidden());
    for (EntryField* entry : std::as_const(window->numericFields))
        QCOMPARE(entry->text(), QString());
    QCOMPARE(window->correct->text(), QStringLiteral("0"));
    QCOMPARE(window->error->text(), QStringLiteral("1"));
    QCOMPARE(window->ks->text(), QStringLiteral("80"));
    QCOMPARE(window->s->text(), QStringLiteral("25"));
    QCOMPARE(window->quilr->text(), QString());
    QVERIFY(!window->Command1->isEnabled());
    // Every timer is stopped, so no tick can reach the idle window.
    QVERIFY(!window->Timer2->isActive() && !window->Timer3->isActive() &&
            !window->Timer1->isActive());
}

// The countdown is driven by calling the tick slot directly instead of waiting on the timer.
void NumericTest::countdownScoresAtZero() {
    startNumeric(0);
    // The time-out scores a gap and a short entry as they stand: 2 errors and 18 × 4 + 2 = 74
    // keystrokes.
    typeEntries(withEntries(kSet0, {{3, ""}, {7, "23"}}));
    // The first tick takes the 25-second countdown to 24; ticks 2 to 24 bring it to 1 without
    // scoring.
    window->Timer2_Timer();
    QCOMPARE(window->quilr->text(), QStringLiteral("Timer: 24 sec"));
    for (int tick = 2; tick <= 24; ++tick)
        window->Timer2_Timer();
    QCOMPARE(window->quilr->text(), QStringLiteral("Timer: 1 sec"));
    QCOMPARE(seams->boxes.size(), 1);

    QString displayWhileScoring;
    seams->onBox = [&](const quiltest::Box&) { displayWhileScoring = window->quilr->text(); };
    // The twenty-fifth tick scores: the display is already cleared when the summary box opens, and
    // the timer stops.
    window->Timer2_Timer();
    QCOMPARE(seams->boxes.size(), 2);
    const QStringList summary = seams->boxes[1].text.split(QStringLiteral("\r\n"));
    QCOMPARE(summary.value(0), QStringLiteral("Time's Up!"));
    QCOMPARE(summary.value(5), QStringLiteral("Errors: 2"));
    QCOMPARE(summary.value(7), QStringLiteral("KeyStroke: 74"));
    QCOMPARE(displayWhileScoring, QString());
    QCOMPARE(window->quilr->text(), QString());
    QVERIFY(!window->Timer2->isActive());
    QCOMPARE(quiltest::rows(seams->databasePath(), QStringLiteral("tblRem")).size(), 1);
}

// The time is measured on the clock's monotonic milliseconds from the countdown's start (after
// the description box) to the scoring; a time-out used the countdown's full length.
void NumericTest::timeUsedIsKeptBesideTheRow_data() {
    QTest::addColumn<qint64>("boxOpen");   // ms the description box stays open
    QTest::addColumn<qint64>("atScoring"); // ms from the countdown's start to Done or the end
    QTest::addColumn<bool>("timeOut");
    QTest::addColumn<QString>("milliseconds");
    QTest::newRow("done at 21.537 s") << 4000LL << 21537LL << false << "21537";
    QTest::newRow("done at once") << 0LL << 0LL << false << "0";
    // A Done that waited behind the last tick used no more than the countdown gave.
    QTest::newRow("done late") << 0LL << 25300LL << false << "25000";
    QTest::newRow("time's up, ticks on time") << 1000LL << 25000LL << true << "25000";
    QTest::newRow("time's up, ticks late") << 1000LL << 26250LL << true << "25000";
}

void NumericTest::timeUsedIsKeptBesideTheRow() {
    QFETCH(qint64, boxOpen);
    QFETCH(qint64, atScoring);
    QFETCH(bool, timeOut);
    QFETCH(QString, milliseconds);
    // The monotonic clock starts at an arbitrary nonzero value, so only differences between
    // readings can make up the stored milliseconds.
    seams->clock.elapsed = 500'000;
    // Only the description box, the first recorded, advances the clock, so its time falls before
    // the countdown starts: for "done at 21.537 s" its 4000 ms are not counted and 21537 is
    // stored.
    seams->onBox = [&](const quiltest::Box&) {
        if (seams->boxes.size() == 1)
            seams->clock.elapsed += boxOpen;
    };
    startNumeric(0);
    // Field 4 typed wrong: 19 fields of 4 characters right.
    typeEntries(withEntries(kSet0, {{4, "3201"}}));
    // The whole time used is added at once after typing; on time-out, 25 ticks follow, the last of
    // which scores, and 25000 is stored even when the clock has run to 26250.
    seams->clock.elapsed += atScoring;
    if (timeOut) {
        for (int tick = 1; tick <= 25; ++tick)
            window->Timer2_Timer();
    } else {
        window->Command1->click();
    }
    QCOMPARE(seams->boxes.size(), 2);
    // Net keystrokes count only the characters of fields typed right: the wrong field's three
    // matching characters are left out, giving 76 rather than 79.
    QCOMPARE(quiltest::measures(seams->databasePath()),
             (QList<QStringList>{{milliseconds, QStringLiteral("76")}}));
    // The summary box and the system's columns are as they were.
    QCOMPARE(seams->boxes[1].text.split(QStringLiteral("\r\n")).size(), 11);
    QCOMPARE(quiltest::rows(seams->databasePath(), QStringLiteral("tblRem")).at(0).size(), 7);
}

// Builds a database in the layout without the two measure columns, by creating the current one and
// dropping them, then runs a whole numeric test on a window loaded on it.
void NumericTest::aFileMadeBeforeTheMeasuresStoresTheRowWithoutThem() {
    if (quiltest::onServer())
        QSKIP("a server is made with the measures");
    // The window from init is destroyed first; this slot builds its own window on the older seams
    // instead.
    main.reset();
    quiltest::Seams older;
    older.createDatabase();
    for (const char* column : {"Milliseconds", "NetKeystrokes"})
        quiltest::execute(
            older.databasePath(),
            QStringLiteral("ALTER TABLE tblRem DROP COLUMN %1").arg(QLatin1String(column)));
    frmEntry loaded;
    loaded.Form_Load();
    loaded.Timer1->stop();
    loaded.Label21->setText(quiltest::MainWindow::kAgent);
    loaded.show();
    QApplication::setActiveWindow(&loaded);
    QVERIFY(QTest::qWaitForWindowActive(&loaded));
    // 0.5 / 7 picks set 0, as startNumeric(0) would.
    older.random->values = {0.5 / 7};
    loaded.number->trigger();
    quiltest::MainWindow::type(loaded.numericFields, kSet0);
    older.clock.elapsed += 20'000;
    loaded.Command1->click();
    QCOMPARE(older.boxes.size(), 2);
    // No end code: the missing columns are not treated as a failed store.
    QCOMPARE(older.endCodes, QList<int>{});
    const auto stored = quiltest::rows(older.databasePath(), QStringLiteral("tblRem"));
    QCOMPARE(stored.size(), 1);
    // From the fourth column on, the row holds test name, errors, accuracy and keystrokes, the
    // same as with the full table.
    QCOMPARE(stored[0].mid(3), (QStringList{"Numeric", "0", "100", "80"}));
}

void NumericTest::doneWithAnEmptyRequiredFieldShowsTheNotice() {
    startNumeric(0);
    // A gap at field 18 below filled fields; by contrast, the scoring row with only fields 19 and
    // 20 empty finished on Done.
    typeEntries(withEntries(kSet0, {{18, ""}}));
    window->Command1->click();
    // Done opens the notice window instead of scoring; the countdown keeps running and no summary
    // box appears.
    QVERIFY(Windows::find<frmTu>());
    QVERIFY(window->Timer3->isActive());
    QVERIFY(window->Timer2->isActive());
    QCOMPARE(seams->boxes.size(), 1);

    // Once the gap is filled, Done scores normally.
    QTest::keyClicks(field(18), kSet0[17]);
    window->Command1->click();
    QCOMPARE(seams->boxes.size(), 2);
    QVERIFY(seams->boxes[1].text.startsWith(QStringLiteral("Finish!\r\n")));
}

void NumericTest::keypadDigitsAndEnterWorkLikeTheMainKeys() {
    startNumeric(0);
    // Nineteen fields typed through the helper leave the focus on field 20.
    typeEntries(kSet0.mid(0, 19));
    QCOMPARE(QApplication::focusWidget(), field(20));
    // Keypad digits arrive as the digit keys plus KeypadModifier, built from each character's
    // digit value.
    for (const QChar digit : kSet0[19])
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + digit.digitValue()),
                        Qt::KeypadModifier);
    QCOMPARE(field(20)->text(), kSet0[19]);
    // The last field does not advance when full; it keeps the focus, ready for Enter.
    QCOMPARE(QApplication::focusWidget(), field(20));
    // Keypad Enter on the last field acts as Done.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(seams->boxes.size(), 2);
    QVERIFY(seams->boxes[1].text.contains(QStringLiteral("Errors: 0\r\n")));
}

void NumericTest::fieldsAdvanceAtTheirLimit() {
    startNumeric(0);
    QTest::keyClicks(field(1), QStringLiteral("9999")); // wrong, still moves on
    QCOMPARE(QApplication::focusWidget(), field(2));
    // The full wrong entry turns red as soon as the focus moves on.
    QCOMPARE(field(1)->textColour(), kRed);
    QTest::keyClicks(field(2), QStringLiteral("108"));
    QCOMPARE(QApplication::focusWidget(), field(2));
    // A paste that overfills the field keeps only the characters up to the limit, here the single
    // "5", and then advances just as typing does.
    field(2)->insert(QStringLiteral("5-and-a-long-paste"));
    QCOMPARE(field(2)->text(), QStringLiteral("1085"));
    QCOMPARE(QApplication::focusWidget(), field(3));
    field(20)->setFocus();
    // The last field also stops at four characters but has no next field to move to.
    QTest::keyClicks(field(20), QStringLiteral("123456"));
    QCOMPARE(field(20)->text(), QStringLiteral("1234"));
    QCOMPARE(QApplication::focusWidget(), field(20));
}

void NumericTest::backspaceIsRefusedButDeleteWorks() {
    startNumeric(0);
    QTest::keyClicks(field(1), QStringLiteral("86"));
    // Backspace and Ctrl+H, its control-key form, are both refused, leaving the text as typed.
    QTest::keyClick(field(1), Qt::Key_Backspace);
    QTest::keyClick(field(1), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(field(1)->text(), QStringLiteral("86"));
    QTest::keyClick(field(1), Qt::Key_Home);
    // Delete removes the character after the cursor: from the start of "86" it leaves "6".
    QTest::keyClick(field(1), Qt::Key_Delete);
    QCOMPARE(field(1)->text(), QStringLiteral("6"));
    // Typing over a selection replaces it, so an entry can be redone without Backspace.
    field(1)->selectAll();
    QTest::keyClicks(field(1), QStringLiteral("8642"));
    QCOMPARE(field(1)->text(), QStringLiteral("8642"));
}

void NumericTest::colourIsSetOnLeavingAndCarriedIntoTheNextTest() {
    startNumeric(0);
    // A right entry is black after leaving; a transposed one, "1058" for "1085", is red.
    QTest::keyClicks(field(1), kSet0[0]);
    QCOMPARE(field(1)->textColour(), kBlack);
    QTest::keyClicks(field(2), QStringLiteral("1058"));
    QCOMPARE(field(2)->textColour(), kRed);
    typeEntries(withEntries(kSet0, {{1, ""}, {2, ""}}));
    // Done finishes the first run so a second can start on the same window.
    window->Command1->click();
    QCOMPARE(seams->boxes.size(), 2);

    startNumeric(0);
    QCOMPARE(field(2)->textColour(), kRed); // until it is left again
    QTest::keyClicks(field(1), kSet0[0]);
    QTest::keyClicks(field(2), kSet0[1]);
    // Leaving it with the right entry turns it black.
    QCOMPARE(field(2)->textColour(), kBlack);
}

void NumericTest::tabRunsDownwards() {
    startNumeric(0);
    field(5)->setFocus();
    // A short entry left by Tab is judged wrong and turns red.
    QTest::keyClicks(field(5), QStringLiteral("140"));
    QTest::keyClick(field(5), Qt::Key_Tab);
    // Tab from field 5 lands on field 4, and Shift+Tab returns to field 5.
    QCOMPARE(QApplication::focusWidget(), field(4));
    QCOMPARE(field(5)->textColour(), kRed);
    QTest::keyClick(field(4), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), field(5));
}

void NumericTest::anotherWindowInFrontIsNoLostFocus() {
    startNumeric(0);
    // A partial entry still being typed is black.
    QTest::keyClicks(field(1), QStringLiteral("86"));
    QCOMPARE(field(1)->textColour(), kBlack);
    QWidget other;
    other.show();
    // Making another window active is not leaving the field: the partial entry is not judged, so
    // it stays black.
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(field(1)->textColour(), kBlack);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Back on the entry window, the focus is again on the field that had it.
    QCOMPARE(QApplication::focusWidget(), field(1));
}

void NumericTest::scoredAndStoredOnceWhateverIsPressedMeanwhile() {
    startNumeric(0);
    typeEntries(kSet0);
    // Runs while the summary box is open: pressing Done and Return at that moment must neither
    // score nor store a second time.
    seams->onBox = [&](const quiltest::Box&) {
        window->Command1->click();
        QTest::keyClick(window, Qt::Key_Return);
    };
    // Return on the last field starts the scoring.
    QTest::keyClick(field(20), Qt::Key_Return);
    QCOMPARE(seams->boxes.size(), 2);
    QCOMPARE(quiltest::rows(seams->databasePath(), QStringLiteral("tblRem")).size(), 1);
}

void NumericTest::resetAbandonsTheTest() {
    startNumeric(0);
    typeEntries(withEntries(kSet0, {{20, ""}}));
    // One tick into the countdown, with field 20 still empty, Reset is taken.
    window->Timer2_Timer();
    window->Reste->trigger();
    // Reset stops the countdown, restores its display, clears the fields and counters, and leaves
    // no new box and no stored row.
    QVERIFY(!window->Timer2->isActive());
    QCOMPARE(window->s->text(), QStringLiteral("25"));
    QCOMPARE(window->quilr->text(), QString());
    QVERIFY(window->picNum->isHidden() && window->picNumb->isHidden());
    for (EntryField* entry : std::as_const(window->numericFields))
        QCOMPARE(entry->text(), QString());
    QCOMPARE(window->error->text(), QStringLiteral("0"));
    QCOMPARE(window->ks->text(), QStringLiteral("0"));
    QCOMPARE(seams->boxes.size(), 1);
    QVERIFY(quiltest::rows(seams->databasePath(), QStringLiteral("tblRem")).isEmpty());
}

void NumericTest::failedStoreReportsTheUnsavedResult() {
    if (quiltest::onServer())
        QSKIP("On a server the row is kept in the seat's outbox first: the server's faults "
              "cannot refuse it (tst_outbox covers the outbox's own).");
    window->Label21->setText(QStringLiteral("Ana M. Reyes"));
    startNumeric(0);
    typeEntries(kSet0);
    // The results table is gone by the time the row is stored.
    quiltest::execute(seams->databasePath(), QStringLiteral("DROP TABLE tblRem"));
    window->Command1->click();
    // The failed store records end code 1 and four boxes, the last two being the retry question
    // and the report.
    QCOMPARE(seams->endCodes, QList<int>{1});
    QCOMPARE(seams->boxes.size(), 4);
    // Retry is offered first; nobody takes it here.
    QVERIFY(seams->boxes[2].question);
    const quiltest::Box& report = seams->boxes[3];
    QCOMPARE(report.icon, ui::Icon::Critical);
    // The critical report carries the unsaved result's agent, test name, errors, accuracy and
    // keystrokes.
    for (const char* part : {"Ana M. Reyes", "Numeric", "Errors: 0", "Accuracy: 100", "80"})
        QVERIFY2(report.text.contains(QLatin1String(part)), qPrintable(report.text));
}

void NumericTest::failedStoreIsRetriedOrSaved_data() {
    // Each row names a statement that breaks tblRem, one that repairs it, what the engine reports,
    // and the scenario of answers to the rescue boxes.
    quiltest::addRescueRows(QStringLiteral("tblRem"));
}

void NumericTest::failedStoreIsRetriedOrSaved() {
    if (quiltest::onServer())
        QSKIP("On a server the row is kept in the seat's outbox first: the server's faults "
              "cannot refuse it (tst_outbox covers the outbox's own).");
    QFETCH(QString, sabotage);
    QFETCH(QString, cure);
    QFETCH(QString, engineSays);
    QFETCH(quiltest::RescueScenario, scenario);
    // An agent name with accented letters must come through into the rescued text unchanged.
    window->Label21->setText(QStringLiteral("Zoë Ñúñez"));
    window->Label24->setText(QStringLiteral("1:52:44 PM"));
    startNumeric(0);
    typeEntries(withEntries(kSet0, {{4, "3201"}}));
    // The table is broken after typing and before Done, so it is the store that fails.
    quiltest::execute(seams->databasePath(), sabotage);
    bool cured = false;
    // std::exchange sets cured and returns its old value, so the cure runs at most once, whether
    // the scripted answers call it or the check below does.
    const auto cureOnce = [&] {
        if (!std::exchange(cured, true))
            quiltest::execute(seams->databasePath(), cure);
    };
    // The script answers the rescue boxes as the scenario says and may run the cure before a
    // retry.
    quiltest::script(*seams, scenario, cureOnce);
    window->Command1->click();

    const QStringList fields{"Date: 12/10/2026", "Agent: Zoë Ñúñez", "Test: Numeric",
                             "Time: 1:52:44 PM", "Errors: 1",        "Accuracy: 98.8",
                             "KeyStroke: 80"};
    quiltest::verifyRescue(*seams, scenario, 2, {"unsaved-result", fields, engineSays});
    // The checks below read the table, which means nothing once the rescue check has failed.
    if (QTest::currentTestFailed())
        return;
    // The cure runs here if the script never ran it, so the table can be read even when nothing
    // was stored.
    cureOnce();
    const auto stored = quiltest::rows(seams->databasePath(), QStringLiteral("tblRem"));
    // Scenarios that end without storing leave the table empty.
    if (!scenario.stored()) {
        QVERIFY(stored.isEmpty());
        return;
    }
    QCOMPARE(stored, (QList<QStringList>{
                         {"12/10/2026", "1:52:44 PM", "Zoë Ñúñez", "Numeric", "1", "98.8", "80"}}));
    // A retried store ends normally: no end code, Test enabled again and Reset off.
    QVERIFY(seams->endCodes.isEmpty());
    QVERIFY(window->Test->isEnabled() && !window->Reste->isEnabled());
}

QTEST_MAIN(NumericTest)
#include "tst_numeric.moc"
