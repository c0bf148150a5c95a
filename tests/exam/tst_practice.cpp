// The Menu's Practice: a drill built from the agent's keys, run as the Numeric test, kept apart
// from the results, and drawn in Progress as a line of its own.
#include "app/frmEntry.h"
#include "core/KeyRecord.h"
#include "exam/EntryField.h"
#include "records/frmProgress.h"
#include "support/MainWindow.h"
#include "support/Rows.h"
#include "support/TestStore.h"
#include "ui/Counter.h"
#include "ui/Windows.h"

#include <QAbstractSeries>
#include <QAction>
#include <QChart>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A Numeric test typed at an even pace, every digit right but 7 (typed as 1) and 9 (as 8).
QString missesSevenAndNine() {
    // The five groups hold each digit exactly twice. Repeated over 20 references of four digits,
    // that is 80 keys, with 7 and 9 each appearing 8 times.
    const QStringList numbers{"0123", "4567", "8901", "2345", "6789"};
    core::KeyRecord record;
    QStringList references;
    for (int k = 0; k < 20; ++k)
        references << numbers[k % numbers.size()];
    record.records = {references};
    // Each key comes 200 ms after the one before, and each Field event shares the time of the
    // previous key. The 80 keys therefore span 16000 ms.
    qint64 ms = 0;
    for (int field = 0; field < references.size(); ++field) {
        record.events.push_back({ms, core::KeyAction::Field, field, 0, 0, {}});
        for (int at = 0; at < 4; ++at) {
            const QChar expected = references[field].at(at);
            // Only 7 and 9 are mistyped, as 1 and 8, so 16 of the 80 keys are wrong and they all
            // fall on those two digits.
            const QChar typed = expected == u'7' ? u'1' : expected == u'9' ? u'8' : expected;
            ms += 200;
            record.events.push_back({ms, core::KeyAction::Typed, field, at, 0, QString(typed)});
        }
    }
    // The record is encoded to text so that it can be placed in the KeyRecord column of the INSERT
    // below.
    return core::encodeKeyRecord(record);
}

// Adds count Numeric rows for the agent, all with the same key record. %1 takes k, so the rows are
// timed 9:00, 9:01 and so on. The two-argument arg then fills %2 with the agent and %3 with the
// record.
void addResultsWithRecords(const QString& path, const QString& agent, int count) {
    const QString record = missesSevenAndNine();
    for (int k = 0; k < count; ++k)
        quiltest::execute(
            path, QStringLiteral("INSERT INTO tblRem (Date, Time, Name, Test, Errors, Accuracy, "
                                 "Keystroke, Milliseconds, NetKeystrokes, KeyRecord) VALUES "
                                 "('12/9/2026', '9:0%1:00 AM', '%2', 'Numeric', '8', '90.4', "
                                 "'80', '25000', '48', '%3')")
                      .arg(k)
                      .arg(agent, record));
}

// Keeps the series in the chart's own order, so a comparison checks both which lines are drawn and
// their order.
QStringList seriesNames(const QChart* chart) {
    QStringList names;
    for (const QAbstractSeries* series : chart->series())
        names << series->name();
    return names;
}

} // namespace

class PracticeTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void onlyForAnAgentSignedInAndNoTestRunning();
    void drillLeansOnTheWeakDigitsAndIsKeptAsPracticeOnly();
    void aStoreWithoutPracticeRunsTheDrillAndSaysSoOnce();

private:
    // Opens the Menu, as the agent would, then takes Practice.
    void startPractice();
    // Types every reference into its field and presses Done.
    void typeAllRight();
    QList<QStringList> practiceRows();
    frmProgress* openProgress();

    std::unique_ptr<quiltest::MainWindow> main;
    quiltest::Seams* seams = nullptr;
    frmEntry* window = nullptr;
};

// Each test starts from a new main window. seams points into it and is valid until cleanup resets
// main.
void PracticeTest::init() {
    main = std::make_unique<quiltest::MainWindow>();
    seams = &main->seams;
    window = main->window.get();
    // Draws spread over [0, 1), as a real source gives them.
    for (int k = 1; k <= 400; ++k)
        seams->random->values.push_back(std::fmod(k * 0.6180339887, 1.0));
}

// A Progress window opened by a test is deleted before the main window goes, so the next test's
// Windows::find starts with none open.
void PracticeTest::cleanup() {
    if (frmProgress* progress = Windows::find<frmProgress>())
        delete progress;
    main.reset();
}

// Emitting aboutToShow lets the Menu decide whether Practice is enabled, as a real open would. A
// failed QVERIFY here returns only from this helper.
void PracticeTest::startPractice() {
    emit window->findChild<QMenu*>(QStringLiteral("menu"))->aboutToShow();
    QVERIFY(window->practice->isEnabled());
    window->practice->trigger();
}

// Reads the references as currently shown, so the typed text matches whatever the drill drew.
void PracticeTest::typeAllRight() {
    QStringList references;
    for (const QLabel* reference : std::as_const(window->numericReferences))
        references << reference->text();
    quiltest::MainWindow::type(window->numericFields, references);
    window->Command1->click();
}

QList<QStringList> PracticeTest::practiceRows() {
    return quiltest::columns(seams->databasePath(), QStringLiteral("tblPractice"),
                             {"Name", "Errors", "Accuracy", "Keystroke", "Milliseconds"});
}

// Opens Progress through the Menu. It returns null if no frmProgress window was opened.
frmProgress* PracticeTest::openProgress() {
    emit window->findChild<QMenu*>(QStringLiteral("menu"))->aboutToShow();
    window->progress->trigger();
    return Windows::find<frmProgress>();
}

void PracticeTest::onlyForAnAgentSignedInAndNoTestRunning() {
    QMenu* menu = window->findChild<QMenu*>(QStringLiteral("menu"));
    const QList<QAction*> items = menu->actions();
    // Practice must sit directly after Keystrokes in the Menu.
    QCOMPARE(items.indexOf(window->practice), items.indexOf(window->keystrokes) + 1);
    window->Label21->clear();
    emit menu->aboutToShow();
    QVERIFY(!window->practice->isEnabled());
    // With the agent's name set, starting the Numeric test must still keep Practice disabled while
    // that test runs.
    window->Label21->setText(quiltest::MainWindow::kAgent);
    window->number->trigger();
    emit menu->aboutToShow();
    QVERIFY(!window->practice->isEnabled());
}

void PracticeTest::drillLeansOnTheWeakDigitsAndIsKeptAsPracticeOnly() {
    const QString agent = quiltest::MainWindow::kAgent;
    addResultsWithRecords(seams->databasePath(), agent, 3);
    const QList<QStringList> results = quiltest::rows(seams->databasePath(), "tblRem");
    startPractice();

    QCOMPARE(seams->boxes.size(), 1);
    QVERIFY2(seams->boxes[0].text.startsWith(QLatin1String("Practice:")),
             qPrintable(seams->boxes[0].text));
    QCOMPARE(window->Label23->text(), QStringLiteral("Practice"));
    QVERIFY(window->picNum->isVisible() && window->Timer2->isActive());
    int digits = 0;
    int weak = 0;
    for (const QLabel* reference : std::as_const(window->numericReferences)) {
        QCOMPARE(reference->text().size(), 4);
        for (const QChar digit : reference->text()) {
            QVERIFY(digit.isDigit());
            ++digits;
            weak += digit == u'7' || digit == u'9';
        }
    }
    // More than two thirds of the drill's digits must be 7 or 9. For example, with 80 digits at
    // least 54 must be.
    QVERIFY2(weak * 3 > digits * 2, qPrintable(QStringLiteral("%1 of %2").arg(weak).arg(digits)));

    // With the clock at 20000 ms at Done, the practice row stores 20000 ms and 80 keystrokes,
    // which is 20 fields of four digits.
    seams->clock.elapsed = 20'000;
    typeAllRight();
    QCOMPARE(seams->boxes.size(), 2);
    const QStringList summary = seams->boxes[1].text.split(QStringLiteral("\r\n"));
    QCOMPARE(summary.value(4), QStringLiteral("Test: Practice"));
    QCOMPARE(summary.value(6), QStringLiteral("Accuracy: 100"));
    QCOMPARE(practiceRows(), (QList<QStringList>{{agent, "0", "100", "80", "20000"}}));
    // The drill's keys are kept with it, as a test's are.
    const QList<QStringList> kept =
        quiltest::columns(seams->databasePath(), QStringLiteral("tblPractice"), {"KeyRecord"});
    const auto record = core::decodeKeyRecord(kept.value(0).value(0));
    QVERIFY2(record, qPrintable(record ? QString() : record.error()));
    // One Typed event is kept for each of the 80 digits typed.
    QCOMPARE(std::count_if(record->events.begin(), record->events.end(),
                           [](const core::KeyEvent& event) {
                               return event.action == core::KeyAction::Typed;
                           }),
             80);
    // No result: the results window, the grids and the reports read the same rows as before.
    QCOMPARE(quiltest::rows(seams->databasePath(), "tblRem"), results);
    QVERIFY(window->Test->isEnabled() && window->picNum->isHidden());

    frmProgress* progress = openProgress();
    QVERIFY(progress);
    // Faster than the results, the drill is still no best.
    for (const QChart* chart : {progress->accuracyChart(), progress->speedChart()})
        QCOMPARE(seriesNames(chart), (QStringList{"Numeric", "Practice", "Best (Numeric)"}));
}

void PracticeTest::aStoreWithoutPracticeRunsTheDrillAndSaysSoOnce() {
    // With tblPractice gone, two rounds give five boxes: an intro, Finish! and the notice in round
    // one, then only an intro and Finish! in round two.
    quiltest::execute(seams->databasePath(), QStringLiteral("DROP TABLE \"tblPractice\""));
    for (int round = 0; round < 2; ++round) {
        startPractice();
        typeAllRight();
    }
    QCOMPARE(seams->boxes.size(), 5);
    QVERIFY(seams->boxes[1].text.startsWith(QLatin1String("Finish!")));
    QVERIFY2(seams->boxes[2].text.contains(QLatin1String("does not keep practice yet")) &&
                 seams->boxes[2].text.contains(QLatin1String("quil-dbinit --upgrade")),
             qPrintable(seams->boxes[2].text));
    QVERIFY(seams->boxes[4].text.startsWith(QLatin1String("Finish!")));
    // The drill must neither end the application nor fall back to storing a result.
    QVERIFY(seams->endCodes.isEmpty());
    QVERIFY(quiltest::rows(seams->databasePath(), "tblRem").isEmpty());

    frmProgress* progress = openProgress();
    QVERIFY(progress);
    // With no results and no practice kept, Progress shows its empty view and opens no further
    // box.
    QVERIFY(progress->empty->isVisible());
    QCOMPARE(seams->boxes.size(), 5);
}

QTEST_MAIN(PracticeTest)
#include "tst_practice.moc"
