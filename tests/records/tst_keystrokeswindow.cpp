// The Keystrokes window: what the records of an agent's keys show, opened from Reports. Run
// against the file and against a server.
#include "app/frmEntry.h"
#include "core/IdleSelector.h"
#include "core/KeyAnalysis.h"
#include "core/KeyRecord.h"
#include "core/KeyReplay.h"
#include "records/KeypadPicture.h"
#include "records/ReplayPanel.h"
#include "records/frmAdm.h"
#include "records/frmKeystrokes.h"
#include "records/frmReports.h"
#include "support/Rows.h"
#include "support/Seams.h"
#include "ui/Windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using core::KeyAction;

// Drives the keystroke review window against four tblRem results: Ann's numeric and word results
// with key records, Ann's numeric result without one, and Ben's numeric result with the same
// record as hers. typed and focus build the events, and addResults encodes the records into rows.
// Each test opens the window for an agent, or reaches it through the entry window, the admin login
// and Reports. It then checks the key table, keypad colours, replay and messages against figures
// worked out from those events and against core's analysis and replay functions.
core::KeyEvent typed(qint64 ms, int field, int at, const QString& text) {
    return {ms, KeyAction::Typed, field, at, 0, text};
}

core::KeyEvent focus(qint64 ms, int field) {
    return {ms, KeyAction::Field, field, 0, 0, {}};
}

// Three numbers: 4711 right, 905 with 8 for its 0 put right by Backspace, 28 with 7 for its 8
// after a pause of a second and a half.
core::KeyRecord numericRecord() {
    // Events give the time in ms, the action, the field and the position before the text. The
    // Erased event at 1300 ms removes the 8 at position 1, so the 0 typed at 1500 lands in its
    // place. There are thirteen events in all, the 13 that the results table shows for this
    // record.
    core::KeyRecord record;
    record.records = {{QStringLiteral("4711"), QStringLiteral("905"), QStringLiteral("28")}};
    record.events = {
        typed(0, 0, 0, "4"),    typed(200, 0, 1, "7"),
        typed(400, 0, 2, "1"),  typed(600, 0, 3, "1"),
        focus(700, 1),          typed(900, 1, 0, "9"),
        typed(1100, 1, 1, "8"), {1300, KeyAction::Erased, 1, 1, 1, core::kBackspaceKey},
        typed(1500, 1, 1, "0"), typed(1700, 1, 2, "5"),
        focus(1800, 2),         typed(3000, 2, 0, "2"),
        typed(4500, 2, 1, "7")};
    return record;
}

// A name typed with m for its n.
core::KeyRecord wordRecord() {
    core::KeyRecord record;
    record.records = {{QStringLiteral("Ann")}};
    // n is expected twice and hit once, m standing in at 300 ms, which makes n the worst letter
    // the keypad test looks for.
    record.events = {typed(0, 0, 0, "A"), typed(150, 0, 1, "n"), typed(300, 0, 2, "m")};
    return record;
}

QString row(const QString& date, const QString& agent, const QString& test, const QString& record) {
    // Every row shares the time and the scores; only date, agent, test and record differ, and an
    // empty record stands for a result stored without one.
    return QStringLiteral("('%1', '09:00:00', '%2', '%3', '1', '95', '80', '24000', '76', '%4')")
        .arg(date, agent, test, record);
}

void addResults(const QString& databasePath) {
    const QString numeric = core::encodeKeyRecord(numericRecord());
    // Ann gets results dated 1, 2 and 3 October and Ben one dated 3 October, so the tests can tell
    // one agent's rows, and a period's rows, from the rest.
    quiltest::execute(
        databasePath,
        QStringLiteral("INSERT INTO tblRem (Date, Time, Name, Test, Errors, Accuracy, Keystroke, "
                       "Milliseconds, NetKeystrokes, KeyRecord) VALUES ") +
            QStringList{row("1 Oct 2026", "Ann", "Numeric", numeric),
                        row("2 Oct 2026", "Ann", "alpha", core::encodeKeyRecord(wordRecord())),
                        row("3 Oct 2026", "Ann", "Numeric", {}),
                        row("3 Oct 2026", "Ben", "Numeric", numeric)}
                .join(QStringLiteral(", ")));
}

QStringList cells(const QTableWidget* grid, int r) {
    QStringList texts;
    // A missing item reads as an empty string, so rows with blank cells still compare column by
    // column.
    for (int c = 0; c < grid->columnCount(); ++c)
        texts << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return texts;
}

} // namespace

class KeystrokesWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The C locale fixes how dates and figures such as 50.0 are written, which the text
    // comparisons below rely on.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init();
    void cleanup();

    void theTableShowsExpectedAgainstTyped();
    void theKeypadColoursTheWorstKeyReddest();
    void theReplayShowsTheFieldsAsTheyWere();
    void aResultWithoutARecordSaysSo();
    void reportsOpensItForTheAgentOrTheRowChosen();

private:
    frmKeystrokes* open(const QString& agent);

    std::unique_ptr<quiltest::Seams> seams;
};

void KeystrokesWindowTest::init() {
    seams = std::make_unique<quiltest::Seams>();
    seams->createDatabase();
    addResults(seams->databasePath());
}

void KeystrokesWindowTest::cleanup() {
    // Deleting each window type a test may open keeps one test's windows from being found by the
    // next through Windows::find.
    delete Windows::find<frmKeystrokes>();
    delete Windows::find<frmReports>();
    delete Windows::find<frmAdm>();
    seams.reset();
}

frmKeystrokes* KeystrokesWindowTest::open(const QString& agent) {
    frmKeystrokes* window = Windows::show<frmKeystrokes>();
    window->showAgent(agent);
    return window;
}

void KeystrokesWindowTest::theTableShowsExpectedAgainstTyped() {
    frmKeystrokes* window = open(QStringLiteral("Ann"));
    // Four rows: the all-results row on top, then Ann's three results; Ben's is not listed.
    QCOMPARE(window->results->rowCount(), 4);
    QCOMPARE(window->results->item(0, 0)->text(), QStringLiteral("(all results)"));
    QCOMPARE(cells(window->results, 1),
             (QStringList{"1 Oct 2026", "09:00", "Numeric", "13", "95"}));
    // The 3 October result has no record, so its count column says none.
    QCOMPARE(window->results->item(3, 3)->text(), QStringLiteral("none"));

    // The Numeric result alone: digits only, in their order, each with what was hit instead.
    window->results->selectRow(1);
    QTableWidget* keys = window->keys;
    QStringList expected;
    for (int r = 0; r < keys->rowCount(); ++r)
        expected << keys->item(r, 0)->text();
    // Each digit of 4711, 905 and 28 appears, sorted, and no other key.
    QCOMPARE(expected, (QStringList{"0", "1", "2", "4", "5", "7", "8", "9"}));
    // The figures fit expected, missed, percent missed and what came instead: 0 was wanted twice
    // at the second place of 905. It was missed once by the 8 and hit after the Backspace, giving
    // 1 of 2 and 50.0.
    QCOMPARE(cells(keys, 0).mid(0, 5), (QStringList{"0", "2", "1", "50.0", "8 \u00d71"}));
    // 8 was wanted once in 28 and got 7, so 1 of 1 and 100.0; 1 was wanted twice in 4711 and never
    // missed.
    QCOMPARE(cells(keys, 6).mid(0, 5), (QStringList{"8", "1", "1", "100.0", "7 \u00d71"}));
    QCOMPARE(cells(keys, 1).mid(0, 5), (QStringList{"1", "2", "0", "0.0", ""}));
    // The third field's pause of a second and a half is its one hesitation.
    QVERIFY2(window->rhythmSummary->text().startsWith(QLatin1String("1 hesitations")),
             qPrintable(window->rhythmSummary->text()));

    // Every result together: the name's letters come after the digits.
    window->results->selectRow(0);
    QCOMPARE(keys->item(keys->rowCount() - 1, 0)->text(), QStringLiteral("n"));
    // Two records, not three: the result without one adds nothing to the analysis.
    QCOMPARE(window->analysis().records, 2);
    // The times before each key are the analysis's own figures.
    for (int r = 0; r < keys->rowCount(); ++r) {
        // Looking the key up by the cell's character ties each table row to that key's own gaps in
        // the analysis.
        const core::ExpectedKey& key = window->analysis().keys[keys->item(r, 0)->text().at(0)];
        QCOMPARE(keys->item(r, 5)->text().toInt(), core::medianMs(key.gapsMs));
        QCOMPARE(keys->item(r, 6)->text().toInt(), core::percentile90Ms(key.gapsMs));
    }
    QVERIFY(seams->boxes.isEmpty());
}

void KeystrokesWindowTest::theKeypadColoursTheWorstKeyReddest() {
    frmKeystrokes* window = open(QStringLiteral("Ann"));
    window->results->selectRow(1);
    records::KeypadPicture* keypad = window->keypad;
    // A digits-only record shows the keypad without letters.
    QVERIFY(!keypad->showsLetters());
    // Red the more, the less green: 8 missed every time, 0 half the time, 4 never.
    const auto green = [keypad](char key) { return keypad->colourOf(QLatin1Char(key)).green(); };
    QVERIFY(green('8') < green('0'));
    QVERIFY(green('0') < green('4'));
    // 4 was always hit, so it stays plain white.
    QCOMPARE(keypad->colourOf(QLatin1Char('4')), QColor(Qt::white));
    // A key never expected is grey, not white.
    QCOMPARE(keypad->colourOf(QLatin1Char('3')), keypad->colourOf(QLatin1Char('6')));
    QVERIFY(keypad->colourOf(QLatin1Char('3')) != QColor(Qt::white));

    // The word test's letters bring the letter keys, n as the worst of them.
    window->results->selectRow(2);
    // Row 2 is the word result, so letter keys appear.
    QVERIFY(keypad->showsLetters());
    QVERIFY(keypad->colourOf(QLatin1Char('N')).green() <
            keypad->colourOf(QLatin1Char('a')).green());
    QVERIFY(!keypad->grab().isNull());
}

void KeystrokesWindowTest::theReplayShowsTheFieldsAsTheyWere() {
    frmKeystrokes* window = open(QStringLiteral("Ann"));
    window->results->selectRow(1);
    window->tabs->setCurrentWidget(window->replay);
    records::ReplayPanel* replay = window->replay;
    const core::KeyRecord record = numericRecord();
    // The replay runs to the last event at 4500 ms, which the clock shows as 0:04.
    QCOMPARE(replay->lastMs(), 4500);
    QCOMPARE(replay->time->text(), QStringLiteral("0:00 / 0:04"));
    // Forward, and back again.
    for (const qint64 ms : {600, 1100, 1300, 4500, 800, 0}) {
        replay->seek(ms);
        QCOMPARE(replay->state(), core::replayAt(record, ms));
    }
    replay->seek(1100);
    // At 1100 ms the 9 and the wrong 8 are typed, and the Backspace at 1300 has not yet come.
    QCOMPARE(replay->state().fields.value(1).text, QStringLiteral("98"));

    // Played four times as fast, on the program's clock.
    replay->speed->setCurrentIndex(2);
    replay->seek(0);
    replay->playButton->click();
    QVERIFY(replay->playing());
    // At four times speed, 300 ms on the seams clock moves the replay from 0 to 1200 ms.
    seams->clock.elapsed += 300;
    replay->frame();
    QCOMPARE(replay->state(), core::replayAt(record, 1200));
    QCOMPARE(replay->position->value(), 1200);
    // At the end it stops, the fields as they were left.
    seams->clock.elapsed += 5000;
    replay->frame();
    QVERIFY(!replay->playing());
    QCOMPARE(replay->state(), core::replayAt(record, 4500));
    QCOMPARE(replay->time->text(), QStringLiteral("0:04 / 0:04"));
    // Hidden, it stops too.
    replay->playButton->click();
    QVERIFY(replay->playing());
    // Switching to the first tab hides the replay panel.
    window->tabs->setCurrentIndex(0);
    QVERIFY(!replay->playing());
}

void KeystrokesWindowTest::aResultWithoutARecordSaysSo() {
    frmKeystrokes* window = open(QStringLiteral("Ann"));
    // Row 3 is the 3 October result stored without a record.
    window->results->selectRow(3);
    QVERIFY(window->noRecord->isVisible());
    QVERIFY(window->noRecord->text().startsWith(QLatin1String("No keystroke record")));
    QVERIFY(!window->tabs->isVisible());
    QVERIFY(!window->replay->playButton->isEnabled());
    window->results->selectRow(1);
    QVERIFY(!window->noRecord->isVisible());
    QVERIFY(window->tabs->isVisible());

    // One result read by its key is shown alone.
    window->showResult(window->shown().results.at(2).key);
    QCOMPARE(window->results->rowCount(), 2);
    QVERIFY(window->noRecord->isVisible());
    QVERIFY(window->agentName->text().contains(QLatin1String("Ann")));

    // A text that is no record is said to be one that cannot be read, and left out.
    quiltest::execute(seams->databasePath(),
                      QStringLiteral("INSERT INTO tblRem (Date, Time, Name, Test, Errors, "
                                     "Accuracy, Keystroke, Milliseconds, NetKeystrokes, "
                                     "KeyRecord) VALUES ") +
                          row("4 Oct 2026", "Ann", "Numeric", "not a record"));
    // Showing the agent again rereads tblRem, which picks up the new 4 October row as table row 4.
    window->showAgent(QStringLiteral("Ann"));
    QCOMPARE(window->results->item(4, 3)->text(), QStringLiteral("unreadable"));
    // The unreadable record is left out, so the analysis still counts only the two readable
    // records.
    QCOMPARE(window->shown().analysis.records, 2);
    QVERIFY(window->unreadable->isVisible());
    window->results->selectRow(4);
    QVERIFY2(window->noRecord->text().startsWith(
                 QLatin1String("The keystroke record of this result cannot be read")),
             qPrintable(window->noRecord->text()));
    QVERIFY(seams->boxes.isEmpty());
}

void KeystrokesWindowTest::reportsOpensItForTheAgentOrTheRowChosen() {
    frmEntry* main = Windows::show<frmEntry>();
    // Stopping the entry window's timer keeps it from firing while the test steps through the
    // windows.
    main->Timer1->stop();
    main->amd->trigger();
    frmAdm* adm = Windows::find<frmAdm>();
    QVERIFY(adm);
    QTest::keyClicks(adm->Text1, QStringLiteral("admin"));
    // The offscreen platform emits this warning during the login step; declaring it expected keeps
    // it from failing the test.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    QTest::keyClick(adm->Text1, Qt::Key_Return);
    adm->Command4->click();
    frmReports* reports = Windows::find<frmReports>();
    QVERIFY(reports);
    QVERIFY(!reports->keystrokes->isEnabled()); // every agent, no row chosen

    // A row of the summary: its agent and test.
    reports->summary->selectRow(2);
    // Summary row 2 is Ben's, so the window opens on his one result.
    QCOMPARE(reports->summary->item(2, 0)->text(), QStringLiteral("Ben"));
    QVERIFY(reports->keystrokes->isEnabled());
    reports->keystrokes->click();
    QPointer<frmKeystrokes> window = Windows::find<frmKeystrokes>();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->shown().results.size(), 1);
    QCOMPARE(window->shown().results.first().agent, QStringLiteral("Ben"));
    window->close();
    // The window may be destroyed only once events run after closing, so QTRY_VERIFY waits for the
    // QPointer to clear.
    QTRY_VERIFY(!window);

    // The agent chosen, within the period chosen.
    reports->agent->setCurrentText(QStringLiteral("Ann"));
    reports->toGiven->setChecked(true);
    // An end date of 2 October drops the 3 October result, leaving Ann's results of 1 and 2
    // October.
    reports->to->setDate(QDate(2026, 10, 2));
    reports->showChosen->click();
    reports->keystrokes->click();
    window = Windows::find<frmKeystrokes>();
    QVERIFY(window);
    QCOMPARE(window->shown().agent, QStringLiteral("Ann"));
    QCOMPARE(window->shown().results.size(), 2);
    QVERIFY(seams->boxes.isEmpty());
    // main was shown by this test rather than by init, so this test deletes it itself.
    delete main;
}

QTEST_MAIN(KeystrokesWindowTest)
#include "tst_keystrokeswindow.moc"
