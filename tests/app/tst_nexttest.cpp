// One test after another in the same window: whichever test ran before, and whether it ran out
// or was reset, the next one starts with only its own panels and its own countdown, from clean
// counters, and scores and stores as if it were the first.
#include "app/frmEntry.h"
#include "core/NumericContent.h"
#include "core/WordContent.h"
#include "exam/EntryField.h"
#include "support/MainWindow.h"
#include "support/Rows.h"
#include "ui/Counter.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// The order of these enumerators matters: start's array of menu actions and the fullTime table are
// both indexed by int(test), so Numeric, Alpha and AlphaNumeric are positions 0, 1 and 2.
enum class Test { Numeric, Alpha, AlphaNumeric };
enum class Ending { RanOut, Reset };

// These names serve as the data rows' labels and also as the text that Label23 and the stored row
// must show for the test that ran.
const char* nameOf(Test test) {
    switch (test) {
    case Test::Numeric:
        return "Numeric";
    case Test::Alpha:
        return "alpha";
    case Test::AlphaNumeric:
        return "alpha numeric";
    }
    return "";
}

// The right entries of the record or set that draw 0 selects.
QStringList rightEntries(Test test) {
    QStringList entries;
    // Numeric entries come from the first number set. Both word tests read the first record of
    // their own pool, so the list is in the same order as the fields it is typed into and checked
    // against.
    if (test == Test::Numeric) {
        for (const char* number : core::kNumberSets[0])
            entries.append(QLatin1String(number));
        return entries;
    }
    const core::WordPool& pool = test == Test::Alpha ? core::kAlphaPool : core::kAlphaNumericPool;
    for (const char* value : pool[0].values)
        entries.append(QLatin1String(value));
    return entries;
}

// Gives the keystroke total that the summary and the stored row must show once every right entry
// is typed. For the word tests it is the record's keystrokeBase plus each entry's character count;
// for the numeric test it is a fixed figure.
int keystrokesOfRightEntries(Test test) {
    if (test == Test::Numeric)
        return 80;
    const core::WordPool& pool = test == Test::Alpha ? core::kAlphaPool : core::kAlphaNumericPool;
    int total = pool[0].keystrokeBase;
    for (const QString& entry : rightEntries(test))
        total += entry.length();
    return total;
}

} // namespace

// Registering both enums lets QTest::addColumn and QFETCH carry them as data columns.
Q_DECLARE_METATYPE(Test)
Q_DECLARE_METATYPE(Ending)

class NextTestTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void nextTestStartsCleanAfterAnyTest_data();
    void nextTestStartsCleanAfterAnyTest();

private:
    void start(Test test);
    QList<QWidget*> panelsOf(Test test) const;
    QTimer* countdownOf(Test test) const;
    QList<EntryField*> fieldsOf(Test test) const;
    QPushButton* doneOf(Test test) const;
    void tick(Test test);

    // Each data row gets a fresh window and seams: init builds them and cleanup drops them, so
    // only the row's own earlier test can leave anything behind.
    std::unique_ptr<quiltest::MainWindow> main;
    quiltest::Seams* seams = nullptr;
    frmEntry* window = nullptr;
};

void NextTestTest::init() {
    main = std::make_unique<quiltest::MainWindow>();
    seams = &main->seams;
    window = main->window.get();
}

void NextTestTest::cleanup() {
    main.reset();
}

void NextTestTest::start(Test test) {
    // A single random value is queued before each trigger, so both the earlier test and the next
    // one get the same record, and rightEntries holds for whichever runs.
    seams->random->values = {0.5 / 7}; // draw 0
    QAction* items[] = {window->number, window->alpha, window->an};
    items[int(test)]->trigger();
}

QList<QWidget*> NextTestTest::panelsOf(Test test) const {
    // Alpha and AlphaNumeric get the same pair of panels, which the visibility check in the test
    // relies on.
    if (test == Test::Numeric)
        return {window->picNum, window->picNumb};
    return {window->pical, window->pical2};
}

QTimer* NextTestTest::countdownOf(Test test) const {
    return test == Test::Numeric ? window->Timer2 : window->Timer5;
}

QList<EntryField*> NextTestTest::fieldsOf(Test test) const {
    return test == Test::Numeric ? window->numericFields : window->wordFields;
}

QPushButton* NextTestTest::doneOf(Test test) const {
    return test == Test::Numeric ? window->Command1 : window->Command2;
}

// Calls the countdown's slot directly instead of waiting on the QTimer, so each tick costs no real
// time.
void NextTestTest::tick(Test test) {
    if (test == Test::Numeric)
        window->Timer2_Timer();
    else
        window->Timer5_Timer();
}

// Builds 3 × 2 × 3 = 18 rows: every earlier test, each way it ends, and every next test.
void NextTestTest::nextTestStartsCleanAfterAnyTest_data() {
    QTest::addColumn<Test>("before");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<Test>("next");
    const Test tests[] = {Test::Numeric, Test::Alpha, Test::AlphaNumeric};
    for (Test before : tests) {
        for (Ending ending : {Ending::RanOut, Ending::Reset}) {
            for (Test next : tests)
                QTest::addRow("%s %s, then %s", nameOf(before),
                              ending == Ending::RanOut ? "ran out" : "reset", nameOf(next))
                    << before << ending << next;
        }
    }
}

void NextTestTest::nextTestStartsCleanAfterAnyTest() {
    QFETCH(Test, before);
    QFETCH(Ending, ending);
    QFETCH(Test, next);
    // The test before leaves a wrong entry, keystrokes and errors behind.
    start(before);
    // Typing a 9 into the first field gives the earlier test a wrong entry and a keystroke that it
    // could leave behind.
    QTest::keyClicks(fieldsOf(before).first(), QStringLiteral("9"));
    if (ending == Ending::RanOut) {
        // Ticks until the countdown stops, at most 60 times. Running out leaves two boxes where a
        // reset leaves one, and it also stores a row, which is why the final row count is 2
        // against 1.
        for (int tick = 0; tick < 60 && countdownOf(before)->isActive(); ++tick)
            this->tick(before);
        QCOMPARE(seams->boxes.size(), 2);
    } else {
        // One tick first, so the reset comes after the countdown has already moved.
        tick(before);
        window->Reste->trigger();
        QCOMPARE(seams->boxes.size(), 1);
    }
    // Boxes counted from here on belong to the next test alone.
    const qsizetype boxesBefore = seams->boxes.size();

    start(next);
    // Starting a test adds exactly one box.
    QCOMPARE(seams->boxes.size(), boxesBefore + 1);
    // The word tests share their panels and their countdown.
    for (Test test : {Test::Numeric, Test::Alpha}) {
        // Checking Numeric and Alpha covers all three tests, because AlphaNumeric uses Alpha's
        // panels and countdown. The next test's own set must be visible and running, and the other
        // set hidden and stopped.
        const bool own = panelsOf(test) == panelsOf(next);
        for (QWidget* panel : panelsOf(test))
            QCOMPARE(panel->isVisible(), own);
        QCOMPARE(countdownOf(test)->isActive(), own);
    }
    const Counter* seconds = next == Test::Numeric ? window->s : window->aa;
    const char* fullTime[] = {"25", "35", "40"};
    QCOMPARE(seconds->text(), QLatin1String(fullTime[int(next)]));
    QCOMPARE(window->Label23->text(), QLatin1String(nameOf(next)));
    QCOMPARE(window->error->text(), QStringLiteral("0"));
    QCOMPARE(window->correct->text(), QStringLiteral("0"));
    const QStringList entries = rightEntries(next);
    // Every field must start empty, with its reference label showing the right entry at the same
    // index.
    for (int k = 0; k < entries.size(); ++k) {
        QCOMPARE(fieldsOf(next)[k]->text(), QString());
        QCOMPARE(fieldsOf(next)[k]->referenceLabel()->text(), entries[k]);
    }
    QCOMPARE(QApplication::focusWidget(), fieldsOf(next).first());
    QVERIFY(doneOf(next)->isEnabled());
    // While a test runs, the Test item is disabled and Reset is enabled.
    QVERIFY(!window->Test->isEnabled() && window->Reste->isEnabled());

    // After every right entry is typed and done is clicked, the summary must show no errors, full
    // accuracy and the expected keystrokes, so the earlier test's wrong 9 must not leak into the
    // count.
    quiltest::MainWindow::type(fieldsOf(next), entries);
    doneOf(next)->click();
    QCOMPARE(seams->boxes.size(), boxesBefore + 2);
    const QString keystrokes = QString::number(keystrokesOfRightEntries(next));
    QVERIFY2(seams->boxes.last().text.contains(QStringLiteral("Errors: 0\r\nAccuracy: 100\r\n"
                                                              "KeyStroke: ") +
                                               keystrokes + QStringLiteral("\r\n")),
             qPrintable(seams->boxes.last().text));
    // A reset earlier test stored nothing, so the next test's row is the last either way. Its
    // columns from index 3 on must hold the name, errors, accuracy and keystrokes.
    const auto stored = quiltest::rows(seams->databasePath(), QStringLiteral("tblRem"));
    QCOMPARE(stored.size(), ending == Ending::RanOut ? 2 : 1);
    QCOMPARE(stored.last().mid(3),
             (QStringList{QLatin1String(nameOf(next)), "0", "100", keystrokes}));
    // Scoring hides the test's panels and stops its countdown.
    for (QWidget* panel : panelsOf(next))
        QVERIFY(panel->isHidden());
    QVERIFY(!countdownOf(next)->isActive());
}

QTEST_MAIN(NextTestTest)
#include "tst_nexttest.moc"
