// The real program, installed in a folder of its own with a fresh database, driven on a virtual X
// screen with key presses and clicks as a person would: register an agent, sign in, take a
// Numeric test and an Alpha test, look at the results, leave through the menu. Then the rows the
// run stored are read back. Each step leaves a screenshot in the build folder (e2e-screens/).
// Then the examiner imports a test with quil-tests, and the program, started again with its boxes
// answered and written to its log, takes it by keys: the summary is read from the log and the
// row from the store.
//
// The steps run in order and build on one another; once one fails, the later ones are skipped.
// With QUIL_TEST_STORE=server, the program is a training room's seat: a settings file beside
// it names a PostgreSQL server of the test's own, and the rows are read back from there. The
// file run lets the Alpha test's countdown end it; the seat ends it with Done, since what it
// proves is where the row goes, and the countdown's end stores through the same path.
#include "Desktop.h"
#include "InstalledProgram.h"
#include "VirtualScreen.h"
#include "core/KeyRecord.h"
#include "core/KeyReplay.h"
#include "store/Schema.h"
#include "support/Rows.h"
#include "support/TestStore.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>
#include <optional>

namespace {

const QString kMainTitle = QStringLiteral("Quil's DATA ENTRY TIMED!!!");
const QString kSignInTitle = QStringLiteral("Select User");
const QString kRegistrationTitle = QStringLiteral("New Agent");
const QString kAgentBoxTitle = QStringLiteral("TORLENWORKS");
const QString kTestBoxTitle = QStringLiteral("Quil's Data Entry");
const QString kResultsTitle = QStringLiteral("Quil's Data Entry Result");

const QString kAgent = QStringLiteral("Ana M. Reyes");

// The examiner's test: a pool of one record, so that what is typed is what is drawn, an exam
// with an accuracy mark only (a speed mark would make the verdict hang on the machine's pace).
const QString kOwnTest = QStringLiteral("Invoices");
const QByteArray kOwnPool = "Invoice No,Date,Amount,Customer,Town\r\n"
                            "INV-20417,03/11/2026,1250.75,Dela Cruz Trading,Quezon City\r\n";
const QStringList kOwnRecord = {QStringLiteral("INV-20417"), QStringLiteral("03/11/2026"),
                                QStringLiteral("1250.75"), QStringLiteral("Dela Cruz Trading"),
                                QStringLiteral("Quezon City")};
const QStringList kOwnImport = {QStringLiteral("import"),
                                kOwnTest,
                                QStringLiteral("invoices.csv"),
                                QStringLiteral("--seconds"),
                                QStringLiteral("120"),
                                QStringLiteral("--mode"),
                                QStringLiteral("one-record"),
                                QStringLiteral("--feedback"),
                                QStringLiteral("none"),
                                QStringLiteral("--pass-accuracy"),
                                QStringLiteral("98"),
                                QStringLiteral("--limit"),
                                QStringLiteral("40"),
                                QStringLiteral("--admin-password-file"),
                                QStringLiteral("-")};
// The countdown, and room for a busy machine: a run whose keys went astray ends with Time's Up.
constexpr int kOwnTestWaitMs = 120000 + 25000;

constexpr int kWindowWaitMs = 20000;
constexpr int kMenuWaitMs = 5000;
// The Alpha countdown is 35 s; the rest is room for a busy machine.
constexpr int kAlphaTimeOutMs = 35000 + 25000;
// Done takes a test only once each of the first ten fields holds something.
constexpr int kAlphaRequiredFields = 10;

// The stored record of a result's keys: the characters typed into each field, in order (a key
// that typed nothing is not among them), and the fields as the replay rebuilds them at the end.
struct TypedKeys {
    QStringList typed;
    QStringList rebuilt;
    int pasted = 0;
    int references = 0;
};

std::optional<TypedKeys> typedKeys(const QString& stored) {
    const auto record = core::decodeKeyRecord(stored);
    if (!record || record->records.isEmpty())
        return std::nullopt;
    TypedKeys keys;
    keys.references = int(record->records.first().size());
    for (int field = 0; field < keys.references; ++field)
        keys.typed << QString();
    for (const core::KeyEvent& event : record->events) {
        if (event.action == core::KeyAction::Typed && event.field < keys.references)
            keys.typed[event.field] += event.text;
        keys.pasted += event.action == core::KeyAction::Pasted ? 1 : 0;
    }
    const core::ReplayState end =
        core::replayAt(*record, record->events.empty() ? 0 : record->events.back().ms);
    for (const core::ReplayField& field : end.fields)
        keys.rebuilt << field.text;
    return keys;
}

// Places in the windows, in pixels from the top left corner of their client area. The menu titles
// are where the main window's menu bar draws them in the program's font (as in
// docs/screenshots/main-idle.png); "Register Now!" lies at 1320, 1200 (2655 x 375) twips.
const QPoint kMenuTitle(27, 10);
const QPoint kTestTitle(73, 10);
const QPoint kResultTitle(227, 10);
const QPoint kRegisterNow(176, 92);

} // namespace

// A step that fails says why, together with what the program said and whether it still runs.
#define STEP(ok) QVERIFY2(ok, qPrintable(why()))

class EndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void registersAnAgent();
    void signsInAsTheNewAgent();
    void takesANumericTestAllWrongAndPressesDone();
    void letsAnAlphaTestTimeOut();
    void endsAnAlphaTestWithDone();
    void looksAtTheResults();
    void leavesThroughMenuExit();
    void theDatabaseHoldsTheRun();
    void importsAnExaminersTest();
    void takesTheExaminersTestByKeys();
    void theStoreHoldsTheExaminersResult();

private:
    std::optional<e2e::Window> window(const QString& title, int timeoutMs = kWindowWaitMs);
    bool closeWithEnter(const QString& title, const QString& shotName,
                        int timeoutMs = kWindowWaitMs);
    bool chooseFromMenu(QPoint menuTitle, const QStringList& keys);
    bool signIn();
    bool exitThroughMenu();
    void shot(const QString& name);
    QString why() const;

    std::unique_ptr<e2e::InstalledProgram> program;
    std::unique_ptr<e2e::VirtualScreen> screen;
    std::unique_ptr<e2e::Desktop> desktop;
    QString screensFolder;
    int shots = 0;
    bool stepFailed = false;
};

void EndToEnd::initTestCase() {
    const QStringList missing = e2e::Desktop::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("needs %1 (bash scripts/setup installs them)")
                             .arg(missing.join(QStringLiteral(", ")))));
    screensFolder = qEnvironmentVariable("QUIL_E2E_SCREENS",
                                         QDir::current().filePath(QStringLiteral("e2e-screens")));
    QDir screens(screensFolder);
    QVERIFY2(screens.mkpath(QStringLiteral(".")), qPrintable(screensFolder));
    for (const QString& old : screens.entryList({QStringLiteral("*.png")}, QDir::Files))
        screens.remove(old);

    program = std::make_unique<e2e::InstalledProgram>(qEnvironmentVariable("QUIL_BIN_DIR"));
    if (quiltest::onServer()) {
        QString error;
        QVERIFY2(quiltest::makeServerTables(QStringLiteral("e2e-admin"), &error),
                 qPrintable(error));
        program->useServer(quiltest::serverUri(&error));
    }
    QVERIFY2(program->install(), qPrintable(program->error()));
    screen = std::make_unique<e2e::VirtualScreen>();
    QVERIFY2(screen->start(QDir(program->folder()).filePath(QStringLiteral("xvfb.log")), 20000),
             qPrintable(screen->error()));
    desktop = std::make_unique<e2e::Desktop>(screen->display());
    QVERIFY2(program->start(screen->display()), qPrintable(program->error()));
}

void EndToEnd::init() {
    if (stepFailed)
        QSKIP("an earlier step of the run failed");
}

void EndToEnd::cleanup() {
    if (QTest::currentTestFailed()) {
        stepFailed = true;
        shot(QStringLiteral("failed-") + QLatin1String(QTest::currentTestFunction()));
    }
}

void EndToEnd::cleanupTestCase() {
    program.reset();
    screen.reset();
}

void EndToEnd::registersAnAgent() {
    const auto signIn = window(kSignInTitle);
    STEP(signIn);
    shot(QStringLiteral("sign-in"));
    STEP(desktop->click(*signIn, kRegisterNow));

    const auto registration = window(kRegistrationTitle);
    STEP(registration);
    STEP(desktop->activate(*registration));
    STEP(desktop->type(QStringLiteral("Reyes")) && desktop->keys({QStringLiteral("Tab")}) &&
         desktop->type(QStringLiteral("Ana")) && desktop->keys({QStringLiteral("Tab")}) &&
         desktop->type(QStringLiteral("M")));
    shot(QStringLiteral("registration"));
    STEP(desktop->keys({QStringLiteral("Return")}));
    STEP(closeWithEnter(kAgentBoxTitle, QStringLiteral("agent-added")));
}

void EndToEnd::signsInAsTheNewAgent() {
    STEP(signIn());
    shot(QStringLiteral("signed-in"));
}

void EndToEnd::takesANumericTestAllWrongAndPressesDone() {
    // Test menu: Alpha, Numeric, Alpha-Numeric.
    STEP(chooseFromMenu(
        kTestTitle, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
    STEP(closeWithEnter(kTestBoxTitle, QStringLiteral("numeric-information")));
    const auto main = window(kMainTitle);
    STEP(main);
    STEP(desktop->activate(*main));
    // No reference number of any set is 0000: twenty wrong entries, each moving the focus on
    // when full; Enter in the last one presses Done.
    STEP(desktop->type(QStringLiteral("0000").repeated(20)));
    shot(QStringLiteral("numeric-typed"));
    STEP(desktop->keys({QStringLiteral("Return")}));
    STEP(closeWithEnter(kTestBoxTitle, QStringLiteral("numeric-summary")));
}

void EndToEnd::letsAnAlphaTestTimeOut() {
    if (quiltest::onServer())
        QSKIP("the file run waits out the countdown; the seat presses Done");
    STEP(chooseFromMenu(kTestTitle, {QStringLiteral("Down"), QStringLiteral("Return")}));
    STEP(closeWithEnter(kTestBoxTitle, QStringLiteral("alpha-information")));
    const auto main = window(kMainTitle);
    STEP(main);
    STEP(desktop->activate(*main));
    shot(QStringLiteral("alpha-running"));
    // Nothing typed: the countdown scores the test and opens the summary.
    STEP(closeWithEnter(kTestBoxTitle, QStringLiteral("alpha-summary"), kAlphaTimeOutMs));
}

void EndToEnd::endsAnAlphaTestWithDone() {
    if (!quiltest::onServer())
        QSKIP("the seat presses Done; the file run waits out the countdown");
    STEP(chooseFromMenu(kTestTitle, {QStringLiteral("Down"), QStringLiteral("Return")}));
    STEP(closeWithEnter(kTestBoxTitle, QStringLiteral("alpha-information")));
    const auto main = window(kMainTitle);
    STEP(main);
    STEP(desktop->activate(*main));
    // One wrong letter in each field Done requires, Tab to the next; Enter presses Done.
    QStringList keys;
    for (int field = 0; field < kAlphaRequiredFields; ++field)
        keys << QStringLiteral("x") << QStringLiteral("Tab");
    STEP(desktop->keys(keys));
    shot(QStringLiteral("alpha-typed"));
    STEP(desktop->keys({QStringLiteral("Return")}));
    STEP(closeWithEnter(kTestBoxTitle, QStringLiteral("alpha-summary")));
}

void EndToEnd::looksAtTheResults() {
    const auto main = window(kMainTitle);
    STEP(main);
    STEP(desktop->activate(*main));
    STEP(desktop->click(*main, kResultTitle));
    // Enter presses the results window's Close.
    STEP(closeWithEnter(kResultsTitle, QStringLiteral("results")));
}

void EndToEnd::leavesThroughMenuExit() {
    STEP(exitThroughMenu());
    QVERIFY2(program->waitForEnd(kWindowWaitMs), qPrintable(program->error()));
    QCOMPARE(program->exitCode(), 0);
}

void EndToEnd::theDatabaseHoldsTheRun() {
    const QString database = program->databasePath();
    QCOMPARE(quiltest::rows(database, QStringLiteral("tblNew")),
             QList<QStringList>{QStringList{kAgent}});

    // Date, Time, Name, Test, Errors, Accuracy, Keystroke.
    const QList<QStringList> results = quiltest::rows(database, QStringLiteral("tblRem"));
    QCOMPARE(results.size(), 2);
    const QStringList& numeric = results[0];
    const QStringList& alpha = results[1];
    QCOMPARE(numeric.mid(2), QStringList({kAgent, QStringLiteral("Numeric"), QStringLiteral("20"),
                                          QStringLiteral("72"), QStringLiteral("80")}));
    QCOMPARE(alpha.mid(2, 4), QStringList({kAgent, QStringLiteral("alpha"), QStringLiteral("12"),
                                           QStringLiteral("91.7")}));
    // Nothing typed, or a letter in each required field: the keystrokes are the base of
    // whichever record was drawn and the letters typed.
    const int typed = quiltest::onServer() ? kAlphaRequiredFields : 0;
    QStringList alphaKeystrokes;
    for (const int base : {15, 16, 9, 1, 7})
        alphaKeystrokes << QString::number(base + typed);
    QVERIFY2(alphaKeystrokes.contains(alpha[6]), qPrintable(alpha[6]));
    for (const QStringList& row : results) {
        QCOMPARE(row[0], numeric[0]); // the date captured when the main window loaded
        QVERIFY2(!row[0].isEmpty() && !row[1].isEmpty(), qPrintable(row.join(QLatin1Char('|'))));
    }

    // Each row keeps the record of its keys: every field of the Numeric test typed "0000", key
    // by key; the Alpha test's fields as typed (nothing on the file, where it timed out).
    const QList<QStringList> records =
        quiltest::columns(database, store::kResultTable, {store::kKeyRecordColumn});
    const auto numericKeys = typedKeys(records[0][0]);
    QVERIFY2(numericKeys, qPrintable(records[0][0]));
    QCOMPARE(numericKeys->references, 20);
    QCOMPARE(numericKeys->typed, QStringList(20, QStringLiteral("0000")));
    QCOMPARE(numericKeys->rebuilt, numericKeys->typed);
    QCOMPARE(numericKeys->pasted, 0);
    const auto alphaKeys = typedKeys(records[1][0]);
    QVERIFY2(alphaKeys, qPrintable(records[1][0]));
    QCOMPARE(
        alphaKeys->typed.mid(0, kAlphaRequiredFields),
        QStringList(kAlphaRequiredFields, quiltest::onServer() ? QStringLiteral("x") : QString()));

    // Date, Time, Elapsed, LastAgent.
    const QList<QStringList> usage = quiltest::rows(database, QStringLiteral("tblSystem"));
    QCOMPARE(usage.size(), 1);
    QCOMPARE(usage[0][0], numeric[0]);
    QVERIFY2(usage[0][2].startsWith(QLatin1String("SD: ")), qPrintable(usage[0][2]));
    QCOMPARE(usage[0][3], kAgent);
}

void EndToEnd::importsAnExaminersTest() {
    QFile pool(QDir(program->folder()).filePath(QStringLiteral("invoices.csv")));
    QVERIFY(pool.open(QIODevice::WriteOnly) && pool.write(kOwnPool) == kOwnPool.size());
    pool.close();
    // The tool beside the program finds the store the program uses, the file or the server;
    // a server's examiner signs in with the admin password.
    QString said;
    QVERIFY2(program->runTool(QStringLiteral("quil-tests"), kOwnImport, "e2e-admin\n", &said),
             qPrintable(program->error()));
    QCOMPARE(said, QStringLiteral("Imported 1 records into Invoices"));
}

void EndToEnd::takesTheExaminersTestByKeys() {
    QVERIFY2(program->start(screen->display(), {QStringLiteral("--answer-boxes")}),
             qPrintable(program->error()));
    STEP(signIn());
    const auto main = window(kMainTitle);
    STEP(main);
    STEP(desktop->activate(*main));
    // The test's description is answered at once; the keys wait in the queue meanwhile.
    STEP(desktop->keys({QStringLiteral("ctrl+4")}));
    // Enter moves from field to field; in the last one it goes to Done, where it presses it.
    for (const QString& value : kOwnRecord)
        STEP(desktop->type(value) && desktop->keys({QStringLiteral("Return")}));
    shot(QStringLiteral("own-test-typed"));
    STEP(desktop->keys({QStringLiteral("Return")}));
    QTRY_VERIFY2_WITH_TIMEOUT(program->said().contains(QLatin1String("Press Ok to Continue")),
                              qPrintable(program->state()), kOwnTestWaitMs);

    const QString boxes = program->said();
    const QString box = QStringLiteral("quil-data-entry: information box \"Quil's Data Entry\", "
                                       "answered OK:\n    ");
    QVERIFY2(boxes.contains(box + QStringLiteral("Invoices:\n    Description: 5 Fields, one "
                                                 "record\n    Duration: 2:00 minutes\n")),
             qPrintable(boxes));
    QVERIFY2(boxes.contains(box + QStringLiteral("Finish!\n")), qPrintable(boxes));
    for (const char* line : {"Agent: Ana M. Reyes", "Test: Invoices", "Records keyed: 1",
                             "Fields right: 5", "Fields wrong: 0", "Accuracy: 100.0 %",
                             "Result: PASS (marks: accuracy 98.0 %)", "Focus lost: 0 times"})
        QVERIFY2(boxes.contains(QStringLiteral("\n    ") + QLatin1String(line) + QLatin1Char('\n')),
                 line);
    STEP(exitThroughMenu());
    QVERIFY2(program->waitForEnd(kWindowWaitMs), qPrintable(program->error()));
    QCOMPARE(program->exitCode(), 0);
}

void EndToEnd::theStoreHoldsTheExaminersResult() {
    const QList<QStringList> results = quiltest::columns(
        program->databasePath(), store::kResultTable,
        {QStringLiteral("Name"), QStringLiteral("Test"), QStringLiteral("Errors"),
         QStringLiteral("Accuracy"), QStringLiteral("Keystroke"), store::kNetKeystrokesColumn,
         store::kVerdictColumn, store::kPassKphColumn, store::kPassAccuracyColumn,
         store::kAbandonedColumn, store::kFocusLostColumn, store::kRecordsColumn,
         store::kFieldsRightColumn});
    QCOMPARE(results.size(), 3);
    // Every character typed, all of them right: 54 keystrokes, 54 of them net.
    QCOMPARE(results[2], QStringList({kAgent, kOwnTest, "0", "100.0", "54", "54", "PASS", "",
                                      "98.0", "", "0", "1", "5"}));
    // The system's tests keep none of the verdict's columns.
    QCOMPARE(results[0].mid(6), QStringList(7, QString()));
    // The examiner's test keeps its keys: each field as typed, none pasted.
    const QString stored = quiltest::columns(program->databasePath(), store::kResultTable,
                                             {store::kKeyRecordColumn})[2][0];
    const auto keys = typedKeys(stored);
    QVERIFY2(keys, qPrintable(stored));
    QCOMPARE(keys->typed, kOwnRecord);
    QCOMPARE(keys->rebuilt, kOwnRecord);
    QCOMPARE(keys->pasted, 0);
}

std::optional<e2e::Window> EndToEnd::window(const QString& title, int timeoutMs) {
    return desktop->waitForWindow(title, timeoutMs);
}

// Waits for the window, photographs it, and presses Enter in it: its default button (OK of a
// message box, Close of the results window) closes it.
bool EndToEnd::closeWithEnter(const QString& title, const QString& shotName, int timeoutMs) {
    const auto found = window(title, timeoutMs);
    if (!found)
        return false;
    shot(shotName);
    return desktop->activate(*found) && desktop->keys({QStringLiteral("Return")}) &&
           desktop->waitUntilGone(title, kWindowWaitMs);
}

// The menu bar has no keyboard mnemonics: a click opens the menu, keys choose in it.
bool EndToEnd::chooseFromMenu(QPoint menuTitle, const QStringList& keys) {
    const auto main = window(kMainTitle);
    return main && desktop->activate(*main) && desktop->click(*main, menuTitle) &&
           desktop->waitForMenu(kMenuWaitMs) && desktop->keys(keys);
}

// The one agent of the list, picked with the keys.
bool EndToEnd::signIn() {
    const auto signIn = window(kSignInTitle);
    if (!signIn || !desktop->activate(*signIn) || !desktop->keys({QStringLiteral("Down")}))
        return false;
    shot(QStringLiteral("agent-picked"));
    return desktop->keys({QStringLiteral("Return")}) &&
           desktop->waitUntilGone(kSignInTitle, kWindowWaitMs);
}

// Menu: New Agent, Swich Agent, System Usage Menu, Exit.
bool EndToEnd::exitThroughMenu() {
    if (!chooseFromMenu(kMenuTitle, {QStringLiteral("Down"), QStringLiteral("Down"),
                                     QStringLiteral("Down"), QStringLiteral("Down")}))
        return false;
    shot(QStringLiteral("exit-chosen"));
    return desktop->keys({QStringLiteral("Return")});
}

void EndToEnd::shot(const QString& name) {
    if (!desktop)
        return;
    const QString path =
        QDir(screensFolder)
            .filePath(QStringLiteral("%1-%2.png").arg(++shots, 2, 10, QLatin1Char('0')).arg(name));
    if (!desktop->screenshot(path))
        qWarning("no screenshot %s: %s", qPrintable(path), qPrintable(desktop->error()));
}

QString EndToEnd::why() const {
    return desktop->error() + QStringLiteral(" (") + program->state() + QLatin1Char(')');
}

QTEST_GUILESS_MAIN(EndToEnd)
#include "tst_e2e.moc"
