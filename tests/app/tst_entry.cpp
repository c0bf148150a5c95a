/*
 * Tests the main entry window against a fresh set of seams for each test. Each test builds a
 * database in the seams' folder, constructs the window and runs Form_Load, then checks captions,
 * menu items, timers, geometry and scripted random draws. init and cleanup bracket every test, and
 * loadWindow is the usual way in; it stops Timer1, so only the test's own Timer1_Timer calls or
 * the clock's elapsed time decide how many idle draws happen. Random values are queued in
 * seams->random->values and counted in draws, so each expected text is the floor of a value times
 * a range. Tests that need Timer1 left running, or that need no database, build the window by
 * hand.
 */
#include "app/frmEntry.h"
#include "core/ConnectionString.h"
#include "core/IdleSelector.h"
#include "platform/Random.h"
#include "store/DataControl.h"
#include "support/Find.h"
#include "support/Seams.h"
#include "ui/BannerPlayer.h"
#include "ui/Counter.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

using quiltest::child;

// Each private slot is one test, and a slot with a _data twin runs once for each row the twin
// adds.
class EntryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadDrawsOnceAndOpensTheResultsView();
    void loadShowsTheInitialCaptions();
    void menuItemsStartEnabledButReset_data();
    void menuItemsStartEnabledButReset();
    void timersHaveTheirIntervals_data();
    void timersHaveTheirIntervals();
    void layoutHasTheGivenGeometry_data();
    void layoutHasTheGivenGeometry();
    void loadWithoutDatabaseEndsTheProgram();
    void idleSelectorDrawsOncePerTick();
    void idleTimeChoosesWhatTheTicksWouldHave_data();
    void idleTimeChoosesWhatTheTicksWouldHave();
    void aTestStartStopsTheIdleDrawsForGood();
    void resetReturnsToIdle();
    void resetLeavesTheRestAlone();
    void noticeLineIsClearedOnce();

private:
    frmEntry* loadWindow();
    std::unique_ptr<quiltest::Seams> seams;
    std::unique_ptr<frmEntry> window;
};

void EntryWindowTest::init() {
    // A new Seams for every test, so random values, boxes, end codes and clock values from one
    // test never reach the next.
    seams = std::make_unique<quiltest::Seams>();
}

void EntryWindowTest::cleanup() {
    // The window goes first, while the seams it was loaded with still exist.
    window.reset();
    seams.reset();
}

frmEntry* EntryWindowTest::loadWindow() {
    // The database must exist before Form_Load, which otherwise ends the program, as
    // loadWithoutDatabaseEndsTheProgram shows.
    seams->createDatabase();
    window = std::make_unique<frmEntry>();
    window->Form_Load();
    // Ticks of the idle selector would draw behind the test's back.
    window->Timer1->stop();
    return window.get();
}

void EntryWindowTest::loadDrawsOnceAndOpensTheResultsView() {
    // The 0.5 is never drawn: a draw count of 1 shows the load takes a single value.
    seams->random->values = {0.999, 0.5};
    frmEntry* w = loadWindow();
    QCOMPARE(seams->random->draws, 1);
    QCOMPARE(w->a->text(), QStringLiteral("4")); // floor(0.999 * 5)
    QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(w->adosearch->ConnectionString(), core::connectionStringA(seams->folder()).text);
    QCOMPARE(w->adosearch->RecordSource(), QStringLiteral("Select * from tblRem"));
    QCOMPARE(QFileInfo(w->adosearch->databaseFile()).canonicalFilePath(),
             QFileInfo(seams->databasePath()).canonicalFilePath());
    QVERIFY(w->adosearch->Recordset() != nullptr);
    QCOMPARE(w->sss->movie(), seams->folder() + QStringLiteral("/quil.swf"));
    // A normal load shows no message box and asks for no end of the program.
    QVERIFY(seams->boxes.isEmpty());
    QVERIFY(seams->endCodes.isEmpty());
}

void EntryWindowTest::loadShowsTheInitialCaptions() {
    // The clock seam's date is what Label22 shows after load.
    seams->clock.date = QStringLiteral("3/4/2026");
    frmEntry* w = loadWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Quil's DATA ENTRY TIMED!!!"));
    QCOMPARE(w->Label22->text(), QStringLiteral("3/4/2026"));
    QCOMPARE(w->Label24->text(), QStringLiteral("WELCOME!"));
    QCOMPARE(w->lblss->text(), QStringLiteral("00:00:00"));
    QCOMPARE(w->Label26->text(), QStringLiteral("AGENT:"));
    QCOMPARE(w->Label21->text(), QString());
    QCOMPARE(w->quilr->text(), QString());
    // Label23 keeps its design-time caption until a test start writes the test's name into it.
    QCOMPARE(w->Label23->text(), QStringLiteral("Label22"));
    QCOMPARE(w->s->text(), QStringLiteral("25"));
    QCOMPARE(w->ks->text(), QString());
    QCOMPARE(w->Command1->text(), QStringLiteral("Done"));
    for (const char* counter : {"aa", "error", "correct", "h", "m", "se"})
        QCOMPARE(child<Counter>(w, counter)->text(), QStringLiteral("0"));
    // No test runs after load, so the field frame is disabled and all four test panels are hidden.
    QVERIFY(!w->picTx->isEnabled());
    for (QWidget* testPanel : {w->picNumb, w->picNum, w->pical2, w->pical})
        QVERIFY(testPanel->isHidden());
}

// Each row gives an action's object name, its caption and whether it starts enabled; Reste is the
// only one disabled at load.
void EntryWindowTest::menuItemsStartEnabledButReset_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("menu") << "menu"
                          << "Menu" << true;
    QTest::newRow("new") << "new"
                         << "New Agent" << true;
    QTest::newRow("sa") << "sa"
                        << "Swich Agent" << true;
    QTest::newRow("sssss") << "sssss"
                           << "System Usage Menu" << true;
    QTest::newRow("exit") << "exit"
                          << "Exit" << true;
    QTest::newRow("Test") << "Test"
                          << "Test" << true;
    QTest::newRow("alpha") << "alpha"
                           << "Alpha" << true;
    QTest::newRow("number") << "number"
                            << "Numeric" << true;
    QTest::newRow("an") << "an"
                        << "Alpha-Numeric" << true;
    QTest::newRow("Reste") << "Reste"
                           << "Reset" << false;
    QTest::newRow("amd") << "amd"
                         << "Admin" << true;
    QTest::newRow("result") << "result"
                            << "Result" << true;
    QTest::newRow("About") << "About"
                           << "About" << true;
    QTest::newRow("help") << "help"
                          << "Help" << true;
}

void EntryWindowTest::menuItemsStartEnabledButReset() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    frmEntry* w = loadWindow();
    auto* item = w->findChild<QAction*>(name);
    QVERIFY2(item, qPrintable(name));
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->isEnabled(), enabled);
}

// Timer1 is the idle selector, a core::IdleSelector rather than a QTimer; of these five, only it
// and the Timer4 clock run after load.
void EntryWindowTest::timersHaveTheirIntervals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("running");
    QTest::newRow("idle selector") << "Timer1" << 10 << true;
    QTest::newRow("numeric countdown") << "Timer2" << 1000 << false;
    QTest::newRow("notice clearing") << "Timer3" << 2000 << false;
    QTest::newRow("clock") << "Timer4" << 1000 << true;
    QTest::newRow("word countdown") << "Timer5" << 1000 << false;
}

void EntryWindowTest::timersHaveTheirIntervals() {
    QFETCH(QString, name);
    QFETCH(int, interval);
    QFETCH(bool, running);
    // Built by hand rather than through loadWindow, so Timer1 keeps the state Form_Load leaves it
    // in.
    seams->createDatabase();
    window = std::make_unique<frmEntry>();
    window->Form_Load();
    // The idle selector keeps the time instead of ticking.
    if (const auto* selector = window->findChild<core::IdleSelector*>(name)) {
        QCOMPARE(selector->interval(), interval);
        QCOMPARE(selector->isActive(), running);
        // The selector is not a QTimer, so the timer-type check below does not apply to it.
        return;
    }
    auto* timer = window->findChild<QTimer*>(name);
    QVERIFY(timer);
    QCOMPARE(timer->interval(), interval);
    QCOMPARE(timer->isActive(), running);
    // Every timer of a second or more, Timer3's 2000 ms included, must be precise; the 10 ms
    // selector has already returned.
    if (interval >= 1000)
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
}

void EntryWindowTest::layoutHasTheGivenGeometry_data() {
    // Twips at 15 to the pixel.
    QTest::addColumn<QString>("name");
    // Each row is an object name and its expected geometry in pixels; for example, the client
    // area's 615 pixels are 9225 twips.
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("client area") << "client" << QRect(0, 0, 615, 489);
    QTest::newRow("header") << "Picture1" << QRect(0, 0, 617, 89);
    QTest::newRow("clock") << "Label24" << QRect(456, 0, 153, 25);
    QTest::newRow("usage") << "lblss" << QRect(8, 72, 225, 17);
    QTest::newRow("idle picture") << "Picture5" << QRect(0, 88, 617, 377);
    QTest::newRow("numeric references") << "picNumb" << QRect(0, 88, 617, 129);
    QTest::newRow("numeric entry") << "picNum" << QRect(0, 208, 617, 257);
    QTest::newRow("field frame") << "picTx" << QRect(16, 16, 593, 185);
    QTest::newRow("Done") << "Command1" << QRect(512, 216, 89, 25);
    QTest::newRow("notice line") << "Label25" << QRect(248, 216, 249, 25);
    QTest::newRow("word references") << "pical2" << QRect(0, 88, 617, 129);
    QTest::newRow("word entry") << "pical" << QRect(0, 216, 617, 249);
    QTest::newRow("banner strip") << "Picture2" << QRect(0, 464, 193, 25);
    QTest::newRow("agent strip") << "Picture3" << QRect(192, 464, 281, 25);
    QTest::newRow("agent name") << "Label21" << QRect(56, 0, 257, 33);
    QTest::newRow("countdown strip") << "Picture4" << QRect(472, 464, 145, 25);
    QTest::newRow("countdown") << "quilr" << QRect(0, 0, 145, 41);
}

void EntryWindowTest::layoutHasTheGivenGeometry() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    frmEntry* w = loadWindow();
    auto* widget = w->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->geometry(), geometry);
}

void EntryWindowTest::loadWithoutDatabaseEndsTheProgram() {
    // Taken before the load, to show that a failed load leaves the folder's files as they were.
    const QStringList before = QDir(seams->folder()).entryList(QDir::Files);
    // There is no createDatabase here, so the load finds no database file.
    window = std::make_unique<frmEntry>();
    window->Form_Load();
    // Exactly one end request, with code 1, and one critical box whose text names the database
    // path.
    QCOMPARE(seams->endCodes, QList<int>{1});
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes[0].icon, ui::Icon::Critical);
    QVERIFY2(seams->boxes[0].text.contains(seams->databasePath()),
             qPrintable(seams->boxes[0].text));
    QCOMPARE(QDir(seams->folder()).entryList(QDir::Files), before);
}

void EntryWindowTest::idleSelectorDrawsOncePerTick() {
    // The load draws 0.0, then each tick draws one value over a range of 7: 0.99 gives 6, 0.5
    // gives floor(3.5) = 3 and 0.2 gives floor(1.4) = 1.
    seams->random->values = {0.0, 0.99, 0.5, 0.2};
    frmEntry* w = loadWindow();
    w->Timer1_Timer();
    QCOMPARE(w->a->text(), QStringLiteral("6")); // floor(0.99 * 7)
    w->Timer1_Timer();
    QCOMPARE(w->a->text(), QStringLiteral("3"));
    w->Timer1_Timer();
    QCOMPARE(w->a->text(), QStringLiteral("1"));
    QCOMPARE(seams->random->draws, 4);
}

// The first test's content after a given idle time, with the program's own random source: a
// window that counted its idle time, and one whose selector ticked once per 10 ms of it, as a
// ticking timer would have.
void EntryWindowTest::idleTimeChoosesWhatTheTicksWouldHave_data() {
    QTest::addColumn<qint64>("idleMs");
    // The tick count is idleMs / 10: 9 ms gives none, 25 ms gives two and an hour gives 360000.
    QTest::newRow("no idle time") << qint64(0);
    QTest::newRow("under one period") << qint64(9);
    QTest::newRow("one period") << qint64(10);
    QTest::newRow("between periods") << qint64(25);
    QTest::newRow("a second") << qint64(1000);
    QTest::newRow("an hour") << qint64(3600 * 1000);
}

void EntryWindowTest::idleTimeChoosesWhatTheTicksWouldHave() {
    QFETCH(qint64, idleMs);
    platform::RandomSources::replaceWith(nullptr);
    seams->createDatabase();
    // Builds a fresh window on each call, replacing the last one, and returns a's text followed by
    // every numeric reference caption of the started test.
    const auto firstTest = [&](bool counted) {
        // Elapsed time starts at zero, so only the idle span set below, or none, is counted.
        seams->clock.elapsed = 0;
        window = std::make_unique<frmEntry>();
        window->Form_Load();
        if (counted)
            seams->clock.elapsed = idleMs;
        else
            for (qint64 tick = 0; tick < idleMs / 10; ++tick)
                window->Timer1_Timer();
        window->number_Click();
        QStringList shown{window->a->text()};
        for (const QLabel* reference : std::as_const(window->numericReferences))
            shown.append(reference->text());
        return shown;
    };
    const QStringList ticked = firstTest(false);
    // The counted run must show exactly what the ticked run showed.
    QCOMPARE(firstTest(true), ticked);
}

// Idle time after a test start draws nothing: the next test's start draws once, its own draw.
void EntryWindowTest::aTestStartStopsTheIdleDrawsForGood() {
    seams->createDatabase();
    window = std::make_unique<frmEntry>();
    window->Form_Load();
    // 30 ms of idle time stands for three 10 ms ticks, all drawn when number_Click starts the
    // test.
    seams->clock.elapsed = 30;
    window->number_Click();
    QCOMPARE(seams->random->draws, 1 + 3 + 1); // the load's, three idle ticks, the test's
    QVERIFY(!window->Timer1->isActive());
    // A minute of idle time after the test start, then a reset and a new start: the alpha start
    // adds its one draw and the minute adds none.
    seams->clock.elapsed += 60 * 1000;
    window->Reste_Click();
    window->alpha_Click();
    QCOMPARE(seams->random->draws, 6);
}

void EntryWindowTest::resetReturnsToIdle() {
    frmEntry* w = loadWindow();
    // A running test, as a test start leaves the window.
    w->Test->setEnabled(false);
    w->number->setEnabled(false);
    w->alpha->setEnabled(false);
    w->Reste->setEnabled(true);
    w->quilr->setText(QStringLiteral("Timer: 7 sec"));
    w->s->setText(QStringLiteral("7"));
    w->Timer2->start();
    w->Timer5->start();
    for (QWidget* testPanel : {w->picNumb, w->picNum, w->pical2, w->pical})
        testPanel->show();

    // Triggered as the menu item would be, so the reset must be reached through the action itself.
    w->Reste->trigger();

    QVERIFY(w->Test->isEnabled());
    QVERIFY(w->number->isEnabled());
    QVERIFY(w->alpha->isEnabled());
    QVERIFY(!w->Reste->isEnabled());
    QCOMPARE(w->quilr->text(), QString());
    // The countdown text returns to 25, the value shown at load.
    QCOMPARE(w->s->text(), QStringLiteral("25"));
    QVERIFY(!w->Timer2->isActive());
    QVERIFY(!w->Timer5->isActive());
    for (QWidget* testPanel : {w->picNumb, w->picNum, w->pical2, w->pical})
        QVERIFY(testPanel->isHidden());
    QVERIFY(seams->boxes.isEmpty());
}

void EntryWindowTest::resetLeavesTheRestAlone() {
    frmEntry* w = loadWindow();
    // Scores, the keystroke count, the Done button and the notice timer are put in non-initial
    // states that a reset must leave untouched.
    w->error->setText(QStringLiteral("3"));
    w->correct->setText(QStringLiteral("95.5"));
    w->ks->setText(QStringLiteral("77"));
    w->aa->setText(QStringLiteral("12"));
    w->Command1->setEnabled(false);
    w->Timer3->start();
    w->Reste->setEnabled(true);

    // Called directly rather than through the action, with Reste enabled first as it is during a
    // test.
    w->Reste_Click();

    QCOMPARE(w->error->text(), QStringLiteral("3"));
    QCOMPARE(w->correct->text(), QStringLiteral("95.5"));
    QCOMPARE(w->ks->text(), QStringLiteral("77"));
    QCOMPARE(w->aa->text(), QStringLiteral("12"));
    QVERIFY(!w->Command1->isEnabled());
    QVERIFY(w->Timer3->isActive());
    QVERIFY(!w->Timer1->isActive()); // stopped by loadWindow, not restarted
}

void EntryWindowTest::noticeLineIsClearedOnce() {
    frmEntry* w = loadWindow();
    w->Label25->setText(QStringLiteral("something"));
    // Timer3 is started by hand and its handler is called once, instead of waiting its 2000 ms.
    w->Timer3->start();
    w->Timer3_Timer();
    QCOMPARE(w->Label25->text(), QString());
    // The handler stops its own timer, so the notice line is cleared once and the timer does not
    // fire again.
    QVERIFY(!w->Timer3->isActive());
}

// Creates the application object the widgets need and runs every test slot of EntryWindowTest.
QTEST_MAIN(EntryWindowTest)
#include "tst_entry.moc"
