/*
 * Tests the main window's usage clock and what exit does with the usage record. Each test loads
 * the window against a fresh database through the seams and stops its timers. It then drives
 * Timer4_Timer by hand and calls exit_Click. The checks read the tblSystem rows, the end codes and
 * the boxes the seams recorded. Failure cases sabotage the database only after the window has
 * loaded, and their dialogs are either scripted by the rescue helpers or answered at once by
 * replacement dialogs that write to a temporary file.
 */
#include "app/frmEntry.h"
#include "core/ConnectionString.h"
#include "core/IdleSelector.h"
#include "store/DataControl.h"
#include "support/Rescue.h"
#include "support/Rows.h"
#include "support/Seams.h"
#include "support/TestStore.h"
#include "ui/FileChooser.h"
#include "ui/MessageBox.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <memory>
#include <utility>

class UsageTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void clockTickShowsTheTimeAndTheUsage();
    void exitStoresOneUsageRowAndEnds_data();
    void exitStoresOneUsageRowAndEnds();
    void exitThatCannotStoreReportsTheRow_data();
    void exitThatCannotStoreReportsTheRow();
    void exitThatCannotStoreRetriesOrSaves_data();
    void exitThatCannotStoreRetriesOrSaves();
    void withNobodyToAskTheFailureIsReportedAtOnce();

private:
    frmEntry* loadMainWindow();
    std::unique_ptr<quiltest::Seams> seams;
    std::unique_ptr<frmEntry> window;
};

// Each test gets fresh seams, so clock values, boxes and end codes never carry over between tests.
void UsageTest::init() {
    seams = std::make_unique<quiltest::Seams>();
}

void UsageTest::cleanup() {
    // The window goes first, so it is destroyed while the seams it was built against still exist.
    window.reset();
    seams.reset();
}

// The database is created before the window is built and loaded, so Form_Load runs against an
// intact database and any sabotage comes afterwards.
frmEntry* UsageTest::loadMainWindow() {
    seams->createDatabase();
    window = std::make_unique<frmEntry>();
    window->Form_Load();
    // The test makes the ticks itself.
    window->Timer4->stop();
    window->Timer1->stop();
    return window.get();
}

// Before the first tick the clock label shows WELCOME! and the usage label 00:00:00; each
// hand-made tick shows the seam clock's time and adds one second of usage (1 sec, then 2 sec).
void UsageTest::clockTickShowsTheTimeAndTheUsage() {
    frmEntry* main = loadMainWindow();
    QCOMPARE(main->Label24->text(), QStringLiteral("WELCOME!"));
    QCOMPARE(main->lblss->text(), QStringLiteral("00:00:00"));

    seams->clock.time = QStringLiteral("9:00:01 AM");
    main->Timer4_Timer();
    QCOMPARE(main->Label24->text(), QStringLiteral("9:00:01 AM"));
    QCOMPARE(main->lblss->text(), QStringLiteral("SD: 0 hr 0 min 1 sec"));
    seams->clock.time = QStringLiteral("9:00:02 AM");
    main->Timer4_Timer();
    QCOMPARE(main->Label24->text(), QStringLiteral("9:00:02 AM"));
    QCOMPARE(main->lblss->text(), QStringLiteral("SD: 0 hr 0 min 2 sec"));
}

// Each row lists date, time, elapsed usage and last agent; with zero ticks the labels' initial
// texts are stored, and 3600 ticks give "0 hr 60 min 0 sec", the minutes not carried into hours.
void UsageTest::exitStoresOneUsageRowAndEnds_data() {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("agent");
    QTest::addColumn<QStringList>("row");
    QTest::newRow("before the first tick, nobody signed in")
        << 0 << "" << QStringList{"3/4/2026", "WELCOME!", "00:00:00", ""};
    QTest::newRow("signed in") << 2 << "Ann M. O'Hara"
                               << QStringList{"3/4/2026", "11:59:58 PM", "SD: 0 hr 0 min 2 sec",
                                              "Ann M. O'Hara"};
    QTest::newRow("in the sixtieth minute")
        << 3600 << "Bo K. Lind"
        << QStringList{"3/4/2026", "11:59:58 PM", "SD: 0 hr 60 min 0 sec", "Bo K. Lind"};
}

void UsageTest::exitStoresOneUsageRowAndEnds() {
    QFETCH(int, ticks);
    QFETCH(QString, agent);
    QFETCH(QStringList, row);
    // Date and time are fixed before loading, so the load-time date is the one expected in the
    // row.
    seams->clock.date = QStringLiteral("3/4/2026");
    seams->clock.time = QStringLiteral("11:59:58 PM");
    frmEntry* main = loadMainWindow();
    // Past midnight: the row keeps the day on which the window loaded.
    seams->clock.date = QStringLiteral("3/5/2026");
    // Label21 holds the agent name that becomes the row's last column; an empty one stores an
    // empty field.
    main->Label21->setText(agent);
    for (int tick = 0; tick < ticks; ++tick)
        main->Timer4_Timer();

    main->exit_Click();

    // Exactly one row must exist, so exit writes the usage once.
    QCOMPARE(quiltest::rows(seams->databasePath(), QStringLiteral("tblSystem")),
             QList<QStringList>{row});
    // A clean exit ends with code 0 and shows no box at all.
    QCOMPARE(seams->endCodes, QList<int>{0});
    QVERIFY(seams->boxes.isEmpty());
    // The data control must point at connection string A for the seams' folder and read all of
    // tblSystem.
    QCOMPARE(main->adoquil->ConnectionString(), core::connectionStringA(seams->folder()).text);
    QCOMPARE(main->adoquil->RecordSource(), QStringLiteral("select * from tblSystem"));
}

// The sabotage is SQL run after the window loads; engineSays is the engine text the error box must
// quote.
void UsageTest::exitThatCannotStoreReportsTheRow_data() {
    QTest::addColumn<QString>("sabotage");
    QTest::addColumn<QString>("engineSays");
    const QString table = QStringLiteral("tblSystem");
    QTest::newRow("table missing") << "DROP TABLE tblSystem" << quiltest::missingTableWords(table);
    QTest::newRow("row refused") << quiltest::refuseStatement(table, QStringLiteral("INSERT"),
                                                              QStringLiteral("disk quota exceeded"))
                                 << "disk quota exceeded";
}

void UsageTest::exitThatCannotStoreReportsTheRow() {
    if (quiltest::onServer())
        QSKIP("On a server the row is kept in the seat's outbox first: the server's faults "
              "cannot refuse it (tst_outbox covers the outbox's own).");
    QFETCH(QString, sabotage);
    QFETCH(QString, engineSays);
    frmEntry* main = loadMainWindow();
    quiltest::execute(seams->databasePath(), sabotage);
    main->Label21->setText(QStringLiteral("Ann M. Reyes"));
    main->Timer4_Timer();

    main->exit_Click();

    // A failed store ends the program with code 1.
    QCOMPARE(seams->endCodes, QList<int>{1});
    // Retry is offered first; nobody takes it here.
    QCOMPARE(seams->boxes.size(), 2);
    QVERIFY(seams->boxes[0].question);
    const quiltest::Box& box = seams->boxes[1];
    QCOMPARE(box.icon, ui::Icon::Critical);
    QVERIFY2(box.text.contains(seams->databasePath()), qPrintable(box.text));
    QVERIFY2(box.text.contains(engineSays), qPrintable(box.text));
    // The date and time are the seams' default clock values, since this test sets none; the
    // elapsed time comes from the single tick.
    for (const QString& field :
         {QStringLiteral("Date: 12/10/2026"), QStringLiteral("Time: 1:52:44 PM"),
          QStringLiteral("Elapsed: SD: 0 hr 0 min 1 sec"),
          QStringLiteral("LastAgent: Ann M. Reyes")})
        QVERIFY2(box.text.contains(field), qPrintable(box.text));
}

// The missing table fails the Refresh before the row, which closes the connection; the
// trigger fails the row itself.
void UsageTest::exitThatCannotStoreRetriesOrSaves_data() {
    quiltest::addRescueRows(QStringLiteral("tblSystem"));
}

void UsageTest::exitThatCannotStoreRetriesOrSaves() {
    if (quiltest::onServer())
        QSKIP("On a server the row is kept in the seat's outbox first: the server's faults "
              "cannot refuse it (tst_outbox covers the outbox's own).");
    QFETCH(QString, sabotage);
    QFETCH(QString, cure);
    QFETCH(QString, engineSays);
    QFETCH(quiltest::RescueScenario, scenario);
    frmEntry* main = loadMainWindow();
    quiltest::execute(seams->databasePath(), sabotage);
    bool cured = false;
    // std::exchange makes the cure run at most once, whether the scripted rescue triggers it as a
    // retry or the explicit call after the checks does.
    const auto cureOnce = [&] {
        if (!std::exchange(cured, true))
            quiltest::execute(seams->databasePath(), cure);
    };
    // The scenario decides how the seams answer the retry question and the save dialog, and when
    // the cure runs.
    quiltest::script(*seams, scenario, cureOnce);
    main->Label21->setText(QStringLiteral("Zoë Ñúñez"));
    main->Timer4_Timer();

    main->exit_Click();

    const QStringList fields{"Date: 12/10/2026", "Time: 1:52:44 PM",
                             "Elapsed: SD: 0 hr 0 min 1 sec", "LastAgent: Zoë Ñúñez"};
    quiltest::verifyRescue(*seams, scenario, 0, {"unsaved-usage", fields, engineSays});
    // Later checks only make sense once the rescue went as scripted; stopping avoids follow-on
    // failures.
    if (QTest::currentTestFailed())
        return;
    cureOnce();
    const auto stored = quiltest::rows(seams->databasePath(), QStringLiteral("tblSystem"));
    // Scenarios that never store leave the table empty even after the cure has run.
    if (!scenario.stored()) {
        QVERIFY(stored.isEmpty());
        return;
    }
    // A stored row keeps the non-ASCII agent name unchanged.
    QCOMPARE(stored, (QList<QStringList>{
                         {"12/10/2026", "1:52:44 PM", "SD: 0 hr 0 min 1 sec", "Zoë Ñúñez"}}));
    QCOMPARE(seams->endCodes, QList<int>{0});
}

// Where nobody can answer (the program was told so at start), the question and the save dialog
// are answered at once, Cancel and no file, and every dialog is written out: the failure is
// reported and the program ends without waiting.
void UsageTest::withNobodyToAskTheFailureIsReportedAtOnce() {
    if (quiltest::onServer())
        QSKIP("On a server the row is kept in the seat's outbox first: the server's faults "
              "cannot refuse it (tst_outbox covers the outbox's own).");
    frmEntry* main = loadMainWindow();
    quiltest::execute(seams->databasePath(), QStringLiteral("DROP TABLE tblSystem"));
    // The temporary file collects the dialogs' transcript and is closed by fclose when the test
    // returns.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
    QVERIFY(out);
    ui::AnsweredDialogs nobody(out.get());
    ui::Dialogs::replaceWith(&nobody);

    main->exit_Click();

    QCOMPARE(seams->endCodes, QList<int>{1});
    std::rewind(out.get());
    // Up to 64 KiB of the transcript is read; the buffer is shrunk to the bytes actually read.
    QByteArray written(1 << 16, '\0');
    written.resize(qsizetype(std::fread(written.data(), 1, size_t(written.size()), out.get())));
    const QString text = QString::fromLocal8Bit(written);
    const QStringList answered = {
        QStringLiteral("exclamation question \"Quil's Data Entry\", answered Cancel"),
        QStringLiteral("save dialog"),
        QStringLiteral("critical box \"Quil's Data Entry\", answered OK")};
    // Each search starts where the previous step was found, so the three steps must appear in this
    // order.
    qsizetype from = 0;
    for (const QString& step : answered) {
        from = text.indexOf(step, from);
        QVERIFY2(from >= 0, qPrintable(step + QStringLiteral(" missing in:\n") + text));
    }
    // With Cancel and no file chosen, nothing may be saved.
    QVERIFY2(!text.contains(QLatin1String("Saved to")), qPrintable(text));
}

QTEST_MAIN(UsageTest)
#include "tst_usage.moc"
