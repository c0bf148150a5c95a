// The record of every key of a test: scripted keys sent to the real main window, the test run
// out, and the record read back from the row it stored.
#include "app/frmEntry.h"
#include "core/IdleSelector.h"
#include "core/KeyRecord.h"
#include "core/KeyReplay.h"
#include "exam/EntryField.h"
#include "exam/OwnField.h"
#include "store/ReadSource.h"
#include "store/ResultRows.h"
#include "store/Schema.h"
#include "support/MainWindow.h"
#include "support/PgServer.h"
#include "support/Rows.h"
#include "support/TestStore.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <deque>
#include <memory>

using core::KeyAction;

namespace {

using Events = QList<core::KeyEvent>;

// Each key of a script comes 100 ms after the one before.
constexpr qint64 kStep = 100;

// Builds an expected event whose time is step × kStep; for example, step 4 gives 400 ms. position
// and removed default to 0 and text to empty.
core::KeyEvent at(int step, KeyAction action, int field, int position = 0, int removed = 0,
                  const QString& text = {}) {
    return {step * kStep, action, field, position, removed, text};
}
// A typed character always has removed 0.
core::KeyEvent typed(int step, int field, int position, const QString& text) {
    return at(step, KeyAction::Typed, field, position, 0, text);
}

// The array is indexed by int(e.action), so its names must stay in the order of KeyAction's
// values. Comparing lists of these lines makes a failing QCOMPARE print readable events.
QString described(const core::KeyEvent& e) {
    static const char* const names[] = {"Typed", "Erased", "Refused", "Moved", "Pasted",
                                        "Field", "Away",   "Back",    "Record"};
    return QStringLiteral("%1 ms %2 field %3 at %4 removed %5 \"%6\"")
        .arg(e.ms)
        .arg(QLatin1String(names[int(e.action)]))
        .arg(e.field)
        .arg(e.at)
        .arg(e.removed)
        .arg(e.text);
}

QStringList described(const Events& events) {
    QStringList lines;
    for (const core::KeyEvent& e : events)
        lines << described(e);
    return lines;
}

// The own tests' form: a Code field that accepts digits, then a Name field that accepts letters.
// The rows under "training" expect 'a' to be refused in Code.
const QList<core::FormField> kForm{{"Code", 4, core::Accepts::Digits},
                                   {"Name", 8, core::Accepts::Letters}};

} // namespace

// Events must be a registered metatype so it can be a QTest data column.
Q_DECLARE_METATYPE(Events)

class KeyRecorderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recordEqualsTheKeysSent_data();
    void recordEqualsTheKeysSent();
    void theRecordWaitsOnTheSeatWhileTheServerIsDown();
    void anOlderStoreWithoutTheColumnStoresAndReadsTheRow();

private:
    void startTest(const QString& kind);
    void play(const QString& script);
    void press(const QString& key);
    void endTest(const QString& kind);
    std::optional<core::KeyRecord> storedRecord();

    std::unique_ptr<quiltest::MainWindow> main;
    quiltest::Seams* seams = nullptr;
    frmEntry* window = nullptr;
    std::unique_ptr<QWidget> other; // another window of the program
    std::deque<QStringList> records;
};

void KeyRecorderTest::init() {
    main = std::make_unique<quiltest::MainWindow>();
    seams = &main->seams;
    window = main->window.get();
    // The clock starts well above zero; the expected times are step × 100 ms, so the comparisons
    // show that recorded times count from the start of the test, not from this clock value.
    seams->clock.elapsed = 10'000;
    records = {{"1234", "Ann"}, {"5678", "Bea"}};
    // Each own test's record is taken from the front of this queue, so the first record is
    // 1234/Ann and only a row that ends a record gets 5678/Bea.
    window->ownTests.drawRecord = [this](const QString&, const core::TestDefinition&) {
        QStringList next = records.front();
        records.pop_front();
        return core::Expected<QStringList>(next);
    };
    window->ownTests.attemptsToday = [](const QString&, const core::TestDefinition&) {
        return core::Expected<int>(0);
    };
    // Every "<Paste>" row expects exactly this clipboard text as the pasted or refused text.
    QApplication::clipboard()->setText(QStringLiteral("1085"));
}

// The extra window and the main window are destroyed after each test function, so the next init
// builds everything fresh.
void KeyRecorderTest::cleanup() {
    other.reset();
    main.reset();
}

// "numeric", "alpha", "training" (an examiner's test, records until the time ends) or "exam"
// (the same with no feedback).
void KeyRecorderTest::startTest(const QString& kind) {
    if (kind == QLatin1String("numeric")) {
        // One random value is queued for the number test before it starts.
        seams->random->values = {0.5 / 7};
        window->number->trigger();
        return;
    }
    if (kind == QLatin1String("alpha")) {
        window->alpha->trigger();
        return;
    }
    // Any other kind builds a single timed own test of 30 seconds. Only "exam" turns feedback off,
    // which is later checked as redOnLeaving.
    core::TestDefinition test;
    test.name = QStringLiteral("Codes");
    test.fields = kForm;
    test.seconds = 30;
    test.mode = core::Mode::RecordsUntilTime;
    test.feedback =
        kind == QLatin1String("exam") ? core::Feedback::None : core::Feedback::RedOnLeaving;
    window->ownTests.listTests = [test] {
        return core::Expected<QList<core::TestDefinition>>(QList<core::TestDefinition>{test});
    };
    // listTests must be replaced before the refresh, so that ownTestItems is rebuilt and item 0 is
    // this test.
    window->refreshOwnTests();
    window->ownTestItems[0]->trigger();
}

// Characters are typed as they are; <Name> is a key or an action (see press).
void KeyRecorderTest::play(const QString& script) {
    // The clock moves by kStep before each key, and a <Name> counts as one key. So "86<BS>" sends
    // 8 at 100 ms, 6 at 200 ms and Backspace at 300 ms, which are steps 1, 2 and 3.
    for (qsizetype k = 0; k < script.size(); ++k) {
        seams->clock.elapsed += kStep;
        if (script[k] != QLatin1Char('<')) {
            // keyClick takes a Latin-1 char, so scripts hold Latin-1 characters only.
            QTest::keyClick(QApplication::focusWidget(), script[k].toLatin1());
            continue;
        }
        // The name runs up to the next '>'; "<Click20>" gives "Click20". Setting k to end lets the
        // loop's ++k step past '>'.
        const qsizetype end = script.indexOf(QLatin1Char('>'), k);
        press(script.mid(k + 1, end - k - 1));
        k = end;
    }
}

void KeyRecorderTest::press(const QString& key) {
    // Focus is read before Away or Other can change it; only the key branch uses it.
    QWidget* focus = QApplication::focusWidget();
    if (key == QLatin1String("Away")) {
        // With no active window the program is out of front, which the record keeps as Away.
        QApplication::setActiveWindow(nullptr);
    } else if (key == QLatin1String("Other")) {
        // This is a second top-level window of the same application; the matching data row expects
        // no Away or Back for it.
        other = std::make_unique<QWidget>();
        other->show();
        QApplication::setActiveWindow(other.get());
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
    } else if (key == QLatin1String("Back")) {
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    } else if (key.startsWith(QLatin1String("Click"))) {
        // The number after "Click" is 1-based, so "Click20" clicks numericFields[19], recorded as
        // field 19.
        QTest::mouseClick(window->numericFields[key.mid(5).toInt() - 1], Qt::LeftButton);
    } else {
        static const QMap<QString, QKeyCombination> keys{
            {"BS", QKeyCombination(Qt::Key_Backspace)},
            {"Del", QKeyCombination(Qt::Key_Delete)},
            {"Home", QKeyCombination(Qt::Key_Home)},
            {"ShiftHome", QKeyCombination(Qt::ShiftModifier, Qt::Key_Home)},
            {"Tab", QKeyCombination(Qt::Key_Tab)},
            {"BackTab", QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab)},
            {"Enter", QKeyCombination(Qt::Key_Return)},
            {"Paste", QKeyCombination(Qt::ControlModifier, Qt::Key_V)}};
        // An unknown name fails the test and shows the name. A QVERIFY here returns only from
        // press, so play's caller checks currentTestFailed.
        QVERIFY2(keys.contains(key), qPrintable(key));
        QTest::keyClick(focus, keys[key].key(), keys[key].keyboardModifiers());
    }
}

// The countdown runs out, or the exam is given up by Reset: scored and stored either way.
void KeyRecorderTest::endTest(const QString& kind) {
    // The message-box count before ending; a new box marks that the result was shown.
    const qsizetype before = seams->boxes.size();
    if (kind == QLatin1String("exam")) {
        // A Yes answer is queued for the question that Reste asks, so the exam ends at once with
        // no timer ticks.
        seams->answers = {ui::Answer::Yes};
        window->Reste->trigger();
        return;
    }
    // Each kind ticks its own timer slot until a box appears. The loop gives up after 1000 ticks,
    // and the stored-row check then fails.
    for (int tick = 0; tick < 1000 && seams->boxes.size() == before; ++tick) {
        if (kind == QLatin1String("numeric"))
            window->Timer2_Timer();
        else if (kind == QLatin1String("alpha"))
            window->Timer5_Timer();
        else
            window->Timer6_Timer();
    }
}

// Only the key-record column of the result table is read. Anything other than exactly one row, or
// a record that fails to decode, is logged and gives nullopt, so the caller's QVERIFY fails with
// the reason in the log.
std::optional<core::KeyRecord> KeyRecorderTest::storedRecord() {
    const QList<QStringList> stored =
        quiltest::columns(seams->databasePath(), store::kResultTable, {store::kKeyRecordColumn});
    if (stored.size() != 1) {
        qWarning("%lld rows stored", qlonglong(stored.size()));
        return std::nullopt;
    }
    const core::Expected<core::KeyRecord, QString> read = core::decodeKeyRecord(stored[0][0]);
    if (!read) {
        qWarning("the stored record does not read: %s", qPrintable(read.error()));
        return std::nullopt;
    }
    return *read;
}

void KeyRecorderTest::recordEqualsTheKeysSent_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("script");
    QTest::addColumn<Events>("events");
    // Four digits fill the first numeric field. The move to field 1 carries the same step, 4, as
    // the last digit.
    const Events eight642{typed(1, 0, 0, "8"), typed(2, 0, 1, "6"), typed(3, 0, 2, "4"),
                          typed(4, 0, 3, "2"), at(4, KeyAction::Field, 1)};
    QTest::newRow("plain typing") << "numeric"
                                  << "86" << Events{typed(1, 0, 0, "8"), typed(2, 0, 1, "6")};
    // In a number test Backspace does not erase: it is kept as Refused at the cursor, position 2,
    // with kBackspaceKey as text.
    QTest::newRow("a refused Backspace")
        << "numeric"
        << "86<BS>"
        << Events{typed(1, 0, 0, "8"), typed(2, 0, 1, "6"),
                  at(3, KeyAction::Refused, 0, 2, 0, core::kBackspaceKey)};
    QTest::newRow("a full field moves on") << "numeric"
                                           << "8642" << eight642;
    // After four digits in field 19, the fifth is refused at position 4 and no Field move follows.
    QTest::newRow("a full field refuses")
        << "numeric"
        << "<Click20>12345"
        << Events{at(1, KeyAction::Field, 19), typed(2, 19, 0, "1"),
                  typed(3, 19, 1, "2"),        typed(4, 19, 2, "3"),
                  typed(5, 19, 3, "4"),        at(6, KeyAction::Refused, 19, 4, 0, "5")};
    // The paste lands in field 1 at position 0 and fills it, so the move to field 2 shares step 5.
    QTest::newRow("a paste is taken")
        << "numeric"
        << "8642<Paste>"
        << eight642 + Events{at(5, KeyAction::Pasted, 1, 0, 0, "1085"), at(5, KeyAction::Field, 2)};
    QTest::newRow("Tab and Shift+Tab")
        << "numeric"
        << "<Click5>1<Tab><BackTab>"
        << Events{at(1, KeyAction::Field, 4), typed(2, 4, 0, "1"), at(3, KeyAction::Field, 3),
                  at(4, KeyAction::Field, 4)};
    // Away and Back each carry the field that had focus, 0, and typing then resumes at position 1.
    QTest::newRow("away and back") << "numeric"
                                   << "8<Away><Back>6"
                                   << Events{typed(1, 0, 0, "8"), at(2, KeyAction::Away, 0),
                                             at(3, KeyAction::Back, 0), typed(4, 0, 1, "6")};
    // A window of the program itself in front is not away from the program.
    QTest::newRow("a window of the program in front")
        << "numeric"
        << "8<Other><Back>6" << Events{typed(1, 0, 0, "8"), typed(4, 0, 1, "6")};
    QTest::newRow("a word test") << "alpha"
                                 << "Ab<BS>"
                                 << Events{typed(1, 0, 0, "A"), typed(2, 0, 1, "b"),
                                           at(3, KeyAction::Refused, 0, 2, 0, core::kBackspaceKey)};
    // Home is recorded as Moved to position 0 with nothing selected. Delete then erases one
    // character at 0.
    QTest::newRow("Delete after a cursor move")
        << "training"
        << "12<Home><Del>"
        << Events{typed(1, 0, 0, "1"), typed(2, 0, 1, "2"), at(3, KeyAction::Moved, 0, 0, 0),
                  at(4, KeyAction::Erased, 0, 0, 1, core::kDeleteKey)};
    // Unlike the number test, Backspace here erases, removing 1 character at position 0 after the
    // refused 'a'.
    QTest::newRow("a character the field does not take, Backspace")
        << "training"
        << "1a<BS>"
        << Events{typed(1, 0, 0, "1"), at(2, KeyAction::Refused, 0, 1, 0, "a"),
                  at(3, KeyAction::Erased, 0, 0, 1, core::kBackspaceKey)};
    // The selection made by Shift+Home is kept as Moved at 0 with removed 2. Typing 3 over it is a
    // Typed event that removes those 2 characters.
    QTest::newRow("a selection typed over")
        << "training"
        << "12<ShiftHome>3"
        << Events{typed(1, 0, 0, "1"), typed(2, 0, 1, "2"), at(3, KeyAction::Moved, 0, 0, 2),
                  at(4, KeyAction::Typed, 0, 0, 2, "3")};
    // Enter in the last field ends the first record. Its Record event and the return to field 0
    // share step 5, and the second record's typing starts again at position 0.
    QTest::newRow("Enter moves on and ends the record")
        << "training"
        << "1<Enter>An<Enter>5"
        << Events{typed(1, 0, 0, "1"), at(2, KeyAction::Field, 1),     typed(3, 1, 0, "A"),
                  typed(4, 1, 1, "n"), at(5, KeyAction::Record, 0, 1), at(5, KeyAction::Field, 0),
                  typed(6, 0, 0, "5")};
    QTest::newRow("a paste refused in an exam")
        << "exam"
        << "<Paste>1" << Events{at(1, KeyAction::Refused, 0, 0, 0, "Ctrl+V"), typed(2, 0, 0, "1")};
}

void KeyRecorderTest::recordEqualsTheKeysSent() {
    QFETCH(QString, kind);
    QFETCH(QString, script);
    QFETCH(Events, events);
    startTest(kind);
    const qint64 startedAt = seams->clock.elapsed;
    // The reference values shown are captured before typing. Own tests show the first drawn
    // record.
    QStringList shown;
    if (kind == QLatin1String("numeric"))
        for (QLabel* reference : std::as_const(window->numericReferences))
            shown << reference->text();
    else if (kind == QLatin1String("alpha"))
        for (QLabel* reference : std::as_const(window->wordReferences))
            shown << reference->text();
    else
        shown = QStringList{"1234", "Ann"};
    play(script);
    // play stops at a failed QVERIFY inside press, so this method must stop too.
    if (QTest::currentTestFailed())
        return;
    QStringList typedTexts;
    if (kind == QLatin1String("numeric"))
        for (EntryField* field : std::as_const(window->numericFields))
            typedTexts << field->text();
    else if (kind == QLatin1String("alpha"))
        for (EntryField* field : std::as_const(window->wordFields))
            typedTexts << field->text();
    else
        for (int k = 1; k <= kForm.size(); ++k)
            typedTexts
                << window->findChild<exam::OwnField*>(QStringLiteral("ownField%1").arg(k))->text();
    // 60 s after the start is past the own test's 30 seconds, so the timed test ends on the next
    // tick.
    seams->clock.elapsed = startedAt + 60'000;
    endTest(kind);

    const std::optional<core::KeyRecord> record = storedRecord();
    QVERIFY(record);
    QCOMPARE(described(Events(record->events.begin(), record->events.end())), described(events));
    QCOMPARE(record->records.value(0), shown);
    // Only the Enter row has two "<Enter>", so only it expects a second record.
    const bool nextRecord = script.count(QLatin1String("<Enter>")) == 2;
    QCOMPARE(record->records.size(), nextRecord ? 2 : 1);
    if (nextRecord)
        QCOMPARE(record->records[1], (QStringList{"5678", "Bea"}));
    QCOMPARE(record->redOnLeaving, kind != QLatin1String("exam"));
    // The record alone rebuilds the fields as they were.
    QStringList replayed;
    // 60 000 ms is later than every scripted event (the latest is 600 ms), so the replay gives the
    // final field texts.
    for (const core::ReplayField& field : core::replayAt(*record, 60'000).fields)
        replayed << field.text;
    QCOMPARE(replayed, typedTexts);
}

// The row keeps its record in the seat's outbox while the server is down (killed), and the
// server gets it once when back.
void KeyRecorderTest::theRecordWaitsOnTheSeatWhileTheServerIsDown() {
    // This test runs only when the tests use a server.
    if (!quiltest::onServer())
        QSKIP("a server's outbox");
    startTest(QStringLiteral("numeric"));
    play(QStringLiteral("86"));
    quiltest::PgServer* server = quiltest::testServer();
    QVERIFY(server);
    // The server is killed before the result is stored, and restarted before the read. The check
    // for exactly one row means the outboxed row reaches the server once.
    server->kill();
    endTest(QStringLiteral("numeric"));
    QVERIFY(server->start());
    const std::optional<core::KeyRecord> record = storedRecord();
    QVERIFY(record);
    QCOMPARE(described(Events(record->events.begin(), record->events.end())),
             described(Events{typed(1, 0, 0, "8"), typed(2, 0, 1, "6")}));
}

// A file or room made before the record: the row is stored without it, and the reports read
// it as a row that has none.
void KeyRecorderTest::anOlderStoreWithoutTheColumnStoresAndReadsTheRow() {
    // The store loses its key-record column before a new window opens it.
    quiltest::execute(seams->databasePath(),
                      QStringLiteral("ALTER TABLE \"tblRem\" DROP COLUMN \"KeyRecord\""));
    // The program opens the store as it is now.
    main->window.reset();
    // The new window is brought to the state the tests need: loaded, Timer1 stopped, Label21 set,
    // and active so that keys reach it.
    main->window = std::make_unique<frmEntry>();
    window = main->window.get();
    window->Form_Load();
    window->Timer1->stop();
    window->Label21->setText(quiltest::MainWindow::kAgent);
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    startTest(QStringLiteral("numeric"));
    play(QStringLiteral("86"));
    endTest(QStringLiteral("numeric"));
    // No end code may be recorded while storing the row without the column.
    QVERIFY(seams->endCodes.isEmpty());
    const QList<QStringList> stored = quiltest::rows(seams->databasePath(), store::kResultTable);
    QCOMPARE(stored.size(), 1);
    // Column 3 of the result row holds the test name.
    QCOMPARE(stored[0].value(3), QStringLiteral("Numeric"));

    QString error;
    const std::unique_ptr<store::ReadSource> source =
        store::ReadSource::chosen(seams->databasePath(), &error);
    QVERIFY2(source, qPrintable(error));
    store::ResultSelection withRecords;
    // Key records are requested even though the column is gone; the row must still read, with an
    // empty record.
    withRecords.keyRecords = true;
    QList<store::ResultRow> read;
    const store::Expected<void> done =
        store::readResults(source->access(), withRecords, [&](const store::ResultRow& row) {
            read << row;
            return true;
        });
    // error() is read only when the read failed.
    QVERIFY2(done, qPrintable(done ? QString() : done.error().text));
    QCOMPARE(read.size(), 1);
    QCOMPARE(read[0].test, QStringLiteral("Numeric"));
    QCOMPARE(read[0].keyRecord, QString());
    // The lookup must succeed and report that no key was recorded.
    const auto first = store::firstRecordedKey(source->access());
    QVERIFY(first && !*first);
}

QTEST_MAIN(KeyRecorderTest)
#include "tst_keyrecorder.moc"
