/*
 * Drives the alpha and alpha-numeric word tests through the main window. Each slot gets a new
 * quiltest::MainWindow in init. start() pins the one random draw and triggers the test's menu
 * action, and typeEntries fills the word fields. A run then ends through Done (Command2), Enter,
 * Reset or Timer5 counting down. Many expected values are worked out from the core word pools
 * instead of being copied, so the tests check the window's scoring, keystroke counts, stored rows
 * and field behaviour against the same content the window draws from. Messages and stored rows are
 * read back through the seams.
 */
#include "app/frmEntry.h"
#include "core/WordContent.h"
#include "exam/EntryField.h"
#include "support/MainWindow.h"
#include "support/Rows.h"
#include "ui/Counter.h"
#include "ui/Windows.h"
#include "ui/frmTu.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

enum class Kind { Alpha, AlphaNumeric };

// Returns a reference to the pool constant itself, so record lookups index the same data the
// window draws from.
const core::WordPool& poolOf(Kind kind) {
    return kind == Kind::Alpha ? core::kAlphaPool : core::kAlphaNumericPool;
}

// Copies one pool record's values as Latin-1 texts, in slot order, so index 0 is slot 1.
QStringList recordValues(Kind kind, int record) {
    QStringList values;
    for (const char* value : poolOf(kind)[record].values)
        values.append(QLatin1String(value));
    return values;
}

int totalLength(const QStringList& values) {
    int total = 0;
    for (const QString& value : values)
        total += value.length();
    return total;
}

// Every slot of record 0 of the Alpha pool, with some slots replaced by a wrong text.
QStringList alphaEntries(const QList<int>& wrongSlots, const QList<int>& emptySlots = {}) {
    // Slots are 1-based, so slot 1 is entries[0]. Empty slots are applied after wrong ones, so a
    // slot named in both lists ends up empty.
    QStringList entries = recordValues(Kind::Alpha, 0);
    for (int slot : wrongSlots)
        entries[slot - 1] = QStringLiteral("x");
    for (int slot : emptySlots)
        entries[slot - 1].clear();
    return entries;
}

} // namespace

// Kind has to be a registered metatype before QTest::addColumn<Kind> and QFETCH can carry it.
Q_DECLARE_METATYPE(Kind)

class WordTestsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void poolValuesFitTheirFields_data();
    void poolValuesFitTheirFields();
    void startShowsItsDescriptionAndTheDrawnRecord_data();
    void startShowsItsDescriptionAndTheDrawnRecord();
    void scoring_data();
    void scoring();
    void perfectRecordsGiveTheirKeystrokes_data();
    void perfectRecordsGiveTheirKeystrokes();
    void countdownScoresAtZero_data();
    void countdownScoresAtZero();
    void doneWithAnEmptyRequiredSlotShowsTheNotice();
    void timeUsedAndRightCharactersAreKept();
    void captionsFollowTheTest();
    void focusMovesOnOnlyAtTheLimit_data();
    void focusMovesOnOnlyAtTheLimit();
    void enterPressesDoneAndBackspaceIsRefused();
    void noSecondTestWhileOneRuns();
    void resetDuringAWordTestStoresNothing();

private:
    void start(Kind kind, int draw);
    void typeEntries(const QStringList& entries);
    EntryField* field(int slot) { return window->wordFields[slot - 1]; }

    std::unique_ptr<quiltest::MainWindow> main;
    quiltest::Seams* seams = nullptr;
    frmEntry* window = nullptr;
};

void WordTestsTest::init() {
    main = std::make_unique<quiltest::MainWindow>();
    seams = &main->seams;
    window = main->window.get();
}

void WordTestsTest::cleanup() {
    main.reset();
}

// Draw d becomes (d + 0.5) / 7, the middle of the d-th of seven equal parts of [0, 1). For
// example, draw 2 gives 2.5 / 7 ≈ 0.357. The data rows show that draws 4 to 6 all land on record
// 4.
void WordTestsTest::start(Kind kind, int draw) {
    seams->random->values = {(draw + 0.5) / 7};
    (kind == Kind::Alpha ? window->alpha : window->an)->trigger();
}

void WordTestsTest::typeEntries(const QStringList& entries) {
    quiltest::MainWindow::type(window->wordFields, entries);
}

void WordTestsTest::poolValuesFitTheirFields_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("record");
    // Each pool is checked for records 0 to 4, so any record outside that range goes unchecked.
    for (int record = 0; record < 5; ++record) {
        QTest::addRow("alpha %d", record) << Kind::Alpha << record;
        QTest::addRow("alpha-numeric %d", record) << Kind::AlphaNumeric << record;
    }
}

void WordTestsTest::poolValuesFitTheirFields() {
    QFETCH(Kind, kind);
    QFETCH(int, record);
    const QStringList values = recordValues(kind, record);
    // Every value must fit its field's maxLength and already be lower case, so that typing it
    // exactly can score as right.
    for (int slot = 1; slot <= core::kWordSlots; ++slot) {
        QVERIFY2(values[slot - 1].length() <= field(slot)->maxLength(),
                 qPrintable(values[slot - 1]));
        QCOMPARE(values[slot - 1], values[slot - 1].toLower());
    }
    if (kind == Kind::Alpha) {
        // For an alpha record, its keystroke base plus the characters of its values always comes
        // to 120, the count the start box announces.
        QCOMPARE(poolOf(kind)[record].keystrokeBase + totalLength(values), 120);
    } else {
        // The e-mail addresses have the lengths the content calls for.
        const int emailLength[] = {0, 22, 21, 20, 22};
        if (record > 0)
            QCOMPARE(values[11].length(), emailLength[record]);
        QVERIFY(values[11].endsWith(QLatin1String("@example.com")));
    }
}

void WordTestsTest::startShowsItsDescriptionAndTheDrawnRecord_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("draw");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("course");
    // The tables cover seven draws. Draws 4 to 6 repeat record 4, matching the std::min(draw, 4)
    // below. Both pools share the names, but record 3's course differs ("bsa" against "bsc").
    const char* alphaNames[] = {"talvina orsebrandel", "odalin vestro",       "darby quiton",
                                "vonel tarpa",         "owen lorenzo halvey", "owen lorenzo halvey",
                                "owen lorenzo halvey"};
    const char* alphaCourses[] = {"bsed", "bsn", "bscs", "bsa", "bsit", "bsit", "bsit"};
    const char* anCourses[] = {"bsed", "bsn", "bscs", "bsc", "bscs", "bscs", "bscs"};
    for (int draw = 0; draw < 7; ++draw) {
        QTest::addRow("alpha draw %d", draw)
            << Kind::Alpha << draw << alphaNames[draw] << alphaCourses[draw];
        QTest::addRow("alpha-numeric draw %d", draw)
            << Kind::AlphaNumeric << draw << alphaNames[draw] << anCourses[draw];
    }
}

void WordTestsTest::startShowsItsDescriptionAndTheDrawnRecord() {
    QFETCH(Kind, kind);
    QFETCH(int, draw);
    QFETCH(QString, name);
    QFETCH(QString, course);
    start(kind, draw);
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes[0].icon, ui::Icon::Information);
    QCOMPARE(seams->boxes[0].title, QStringLiteral("Quil's Data Entry"));
    QCOMPARE(seams->boxes[0].text,
             kind == Kind::Alpha
                 ? QStringLiteral("alpha test:\r\ndescription: 12 fields x random entry = 120 "
                                  "keystrokes\r\nduration: 35 seconds")
                 : QStringLiteral("alpha-Numeric test:\r\ndescription: 12 fields x random "
                                  "entry = 140 keystrokes\r\nduration: 40 seconds"));
    QCOMPARE(window->a->text(), QString::number(draw));
    QCOMPARE(window->wordReferences[0]->text(), name);
    QCOMPARE(window->wordReferences[1]->text(), course);
    // ks shows the drawn record's keystroke base. Draws above 4 are capped at record 4.
    QCOMPARE(window->ks->text(), QString::number(poolOf(kind)[std::min(draw, 4)].keystrokeBase));
    QCOMPARE(window->aa->text(), kind == Kind::Alpha ? QStringLiteral("35") : QStringLiteral("40"));
    QCOMPARE(window->Label23->text(),
             kind == Kind::Alpha ? QStringLiteral("alpha") : QStringLiteral("alpha numeric"));
    QVERIFY(window->pical->isVisible() && window->pical2->isVisible());
    // Word tests count down on Timer5, while Timer2 must stay stopped.
    QVERIFY(window->Timer5->isActive() && !window->Timer2->isActive());
    QVERIFY(!window->Test->isEnabled() && window->Reste->isEnabled());
    QVERIFY(window->Command2->isEnabled());
    QCOMPARE(QApplication::focusWidget(), field(1));
}

void WordTestsTest::scoring_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("errors");
    QTest::addColumn<QString>("accuracy");
    // Accuracy depends on which slots are wrong, not only on how many. One wrong name gives 98.7,
    // while all twelve wrong gives 91.7.
    QTest::newRow("all right") << alphaEntries({}) << "0"
                               << "100";
    QTest::newRow("all wrong") << alphaEntries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) << "12"
                               << "91.7";
    QTest::newRow("only the course") << alphaEntries({2}) << "1"
                                     << "100.5";
    QTest::newRow("only the name") << alphaEntries({1}) << "1"
                                   << "98.7";
    QTest::newRow("course and year") << alphaEntries({2, 3}) << "2"
                                     << "101";
    QTest::newRow("all but course and year")
        << alphaEntries({1, 4, 5, 6, 7, 8, 9, 10, 11, 12}) << "10"
        << "90.7";
    QTest::newRow("slots 11 and 12 empty") << alphaEntries({}, {11, 12}) << "2"
                                           << "97.7";
    // Slots are compared exactly, so a capital letter and a trailing blank each count as one
    // error. That makes 2 errors even though every word is spelled right.
    QTest::newRow("capital and trailing blank") <<
        [] {
            QStringList e = alphaEntries({});
            e[8] = QStringLiteral("Algebra");
            e[9] = QStringLiteral("finance ");
            return e;
        }() << "2"
                                                << "98.1";
}

void WordTestsTest::scoring() {
    QFETCH(QStringList, entries);
    QFETCH(QString, errors);
    QFETCH(QString, accuracy);
    start(Kind::Alpha, 0);
    typeEntries(entries);
    window->Command2->click();

    QCOMPARE(seams->boxes.size(), 2);
    const QStringList summary = seams->boxes[1].text.split(QStringLiteral("\r\n"));
    QCOMPARE(summary.size(), 11);
    QCOMPARE(summary[0], QStringLiteral("Finish!"));
    QCOMPARE(summary[4], QStringLiteral("Test: alpha"));
    QCOMPARE(summary[5], QStringLiteral("Errors: ") + errors);
    QCOMPARE(summary[6], QStringLiteral("Accuracy: ") + accuracy);
    // KeyStroke is 15 plus the characters actually typed, so a slot replaced by "x" adds only 1.
    // For example, emptying slots 11 and 12 lowers it by their full lengths.
    const QString keystrokes = QString::number(15 + totalLength(entries));
    QCOMPARE(summary[7], QStringLiteral("KeyStroke: ") + keystrokes);
    const auto stored = quiltest::rows(seams->databasePath(), QStringLiteral("tblRem"));
    QCOMPARE(stored.size(), 1);
    // mid(3) skips the first three stored columns. What remains must match the test name and the
    // same three numbers the summary shows.
    QCOMPARE(stored[0].mid(3), (QStringList{"alpha", errors, accuracy, keystrokes}));
}

// Net speed counts the characters of the slots typed right, not the record's keystroke base.
void WordTestsTest::timeUsedAndRightCharactersAreKept() {
    // The clock reads 10 s at the start and 40.25 s at Done. The expected 30250 shows the time is
    // measured from start(), not from zero.
    seams->clock.elapsed = 10'000;
    start(Kind::Alpha, 0);
    const QStringList entries = alphaEntries({2, 5}, {12});
    typeEntries(entries);
    seams->clock.elapsed += 30'250;
    window->Command2->click();
    const QStringList record = recordValues(Kind::Alpha, 0);
    int right = 0;
    for (int slot = 0; slot < core::kWordSlots; ++slot)
        if (entries[slot] == record[slot])
            right += int(record[slot].length());
    // Two wrong slots and one empty slot lose 25 characters in all, written here as 4 + 7 + 14,
    // out of the record's total.
    QCOMPARE(right, totalLength(record) - 4 - 7 - 14);
    QCOMPARE(quiltest::measures(seams->databasePath()),
             (QList<QStringList>{{QStringLiteral("30250"), QString::number(right)}}));

    // The countdown's end: its full 35 s, whatever the clock says.
    start(Kind::Alpha, 0);
    typeEntries(alphaEntries({}));
    // Jumping the clock 90 s ahead does not matter: after 35 ticks the countdown stores its full
    // 35000 ms. value(1) is this run's row, since the first run stored the row before it.
    seams->clock.elapsed += 90'000;
    for (int tick = 1; tick <= 35; ++tick)
        window->Timer5_Timer();
    QCOMPARE(quiltest::measures(seams->databasePath()).value(1),
             (QStringList{QStringLiteral("35000"), QString::number(totalLength(record))}));
}

void WordTestsTest::perfectRecordsGiveTheirKeystrokes_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("record");
    for (int record = 0; record < 5; ++record) {
        QTest::addRow("alpha %d", record) << Kind::Alpha << record;
        QTest::addRow("alpha-numeric %d", record) << Kind::AlphaNumeric << record;
    }
}

void WordTestsTest::perfectRecordsGiveTheirKeystrokes() {
    QFETCH(Kind, kind);
    QFETCH(int, record);
    start(kind, record);
    const QStringList values = recordValues(kind, record);
    typeEntries(values);
    // A keypad Enter in whichever field has focus acts as Done.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(seams->boxes.size(), 2);
    QVERIFY2(seams->boxes[1].text.contains(QStringLiteral("Errors: 0\r\nAccuracy: 100\r\n")),
             qPrintable(seams->boxes[1].text));
    // For alpha records this must also be the announced 120. For alpha-numeric it is only checked
    // against ks.
    const int expected = poolOf(kind)[record].keystrokeBase + totalLength(values);
    if (kind == Kind::Alpha)
        QCOMPARE(expected, 120);
    QCOMPARE(window->ks->text(), QString::number(expected));
}

void WordTestsTest::countdownScoresAtZero_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("seconds");
    QTest::newRow("alpha") << Kind::Alpha << 35;
    QTest::newRow("alpha-numeric") << Kind::AlphaNumeric << 40;
}

void WordTestsTest::countdownScoresAtZero() {
    QFETCH(Kind, kind);
    QFETCH(int, seconds);
    start(kind, 1);
    // Only the first three slots of record 1 are typed, so 9 of the 12 slots are wrong. After
    // seconds − 1 ticks the display reads 1 sec and nothing is scored yet.
    typeEntries(recordValues(kind, 1).mid(0, 3));
    for (int tick = 1; tick < seconds; ++tick)
        window->Timer5_Timer();
    QCOMPARE(window->quilr->text(), QStringLiteral("Timer: 1 sec"));
    QCOMPARE(seams->boxes.size(), 1);
    QString displayAtScoring;
    // The hook reads the display at the moment the summary box opens. This shows it is already
    // cleared before the message appears, not after.
    seams->onBox = [&](const quiltest::Box&) { displayAtScoring = window->quilr->text(); };
    window->Timer5_Timer();

    QCOMPARE(seams->boxes.size(), 2);
    QVERIFY(seams->boxes[1].text.startsWith(QStringLiteral("Finish!\r\n")));
    QVERIFY(seams->boxes[1].text.contains(QStringLiteral("Errors: 9\r\n")));
    QCOMPARE(displayAtScoring, QString());
    QCOMPARE(quiltest::rows(seams->databasePath(), QStringLiteral("tblRem")).size(), 1);
    // Idle, but Reset stays enabled after a word test.
    QVERIFY(!window->Command2->isEnabled());
    QVERIFY(window->Test->isEnabled() && window->alpha->isEnabled());
    QVERIFY(window->Reste->isEnabled());
    QVERIFY(!window->Timer5->isActive());
    QVERIFY(window->pical->isHidden() && window->pical2->isHidden());
    for (EntryField* entry : std::as_const(window->wordFields))
        QCOMPARE(entry->text(), QString());
    QCOMPARE(window->aa->text(), QStringLiteral("0"));
    QCOMPARE(window->quilr->text(), QString());
}

void WordTestsTest::doneWithAnEmptyRequiredSlotShowsTheNotice() {
    start(Kind::Alpha, 0);
    // With slot 10 empty, Done opens the frmTu notice instead of scoring, and the countdown keeps
    // running. Typing the slot's right word "finance" and pressing Done again then scores.
    typeEntries(alphaEntries({}, {10}));
    window->Command2->click();
    QVERIFY(Windows::find<frmTu>());
    QVERIFY(window->Timer5->isActive());
    QCOMPARE(seams->boxes.size(), 1);
    QTest::keyClicks(field(10), QStringLiteral("finance"));
    window->Command2->click();
    QCOMPARE(seams->boxes.size(), 2);
}

void WordTestsTest::captionsFollowTheTest() {
    // The same three captions fill both label groups. Triggering Reste between runs checks that
    // the captions switch back from the alpha-numeric set to the alpha set.
    const QStringList alphaCaptions{"Department:", "Coordinator:", "Dean:"};
    const QStringList numericCaptions{"Contact:", "Address:", "Email:"};
    const char* panels[] = {"Label40", "Label41", "Label42", "Label50", "Label51", "Label52"};
    auto captions = [&] {
        QStringList texts;
        for (const char* name : panels)
            texts.append(window->findChild<QLabel*>(QLatin1String(name))->text());
        return texts;
    };
    start(Kind::AlphaNumeric, 0);
    QCOMPARE(captions(), numericCaptions + numericCaptions);
    window->Reste->trigger();
    start(Kind::Alpha, 0);
    QCOMPARE(captions(), alphaCaptions + alphaCaptions);
}

void WordTestsTest::focusMovesOnOnlyAtTheLimit_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("movesOn");
    // Focus moves to the next slot only once the text reaches the field's maxLength, and wrong
    // text at the limit moves on too. The slot 12 row never indexes a thirteenth field, because
    // the ternary reads field(slot + 1) only when movesOn is true.
    QTest::newRow("19-character name") << Kind::Alpha << 1 << "talvina orsebrandel" << false;
    QTest::newRow("bsn") << Kind::Alpha << 2 << "bsn" << false;
    QTest::newRow("bsed") << Kind::Alpha << 2 << "bsed" << true;
    QTest::newRow("second") << Kind::Alpha << 3 << "second" << true;
    QTest::newRow("third") << Kind::Alpha << 3 << "third" << false;
    QTest::newRow("pseudocoding") << Kind::Alpha << 5 << "pseudocoding" << true;
    QTest::newRow("wrong at the limit") << Kind::Alpha << 5 << "zzzzzzzzzzzz" << true;
    QTest::newRow("information") << Kind::Alpha << 10 << "information" << true;
    QTest::newRow("education 102") << Kind::AlphaNumeric << 7 << "education 102" << true;
    QTest::newRow("longest address")
        << Kind::AlphaNumeric << 11 << "westbury lane harbourt city" << true;
    QTest::newRow("slot 12 past its limit")
        << Kind::AlphaNumeric << 12 << QString(30, QLatin1Char('e')) << false;
}

void WordTestsTest::focusMovesOnOnlyAtTheLimit() {
    QFETCH(Kind, kind);
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(bool, movesOn);
    start(kind, 0);
    field(slot)->setFocus();
    QTest::keyClicks(field(slot), text);
    // Keys past maxLength are dropped, so the field holds only the leading maxLength characters.
    QCOMPARE(field(slot)->text(), text.left(field(slot)->maxLength()));
    QCOMPARE(QApplication::focusWidget(), movesOn ? field(slot + 1) : field(slot));
}

void WordTestsTest::enterPressesDoneAndBackspaceIsRefused() {
    start(Kind::Alpha, 0);
    QTest::keyClicks(field(1), QStringLiteral("talv"));
    QTest::keyClick(field(1), Qt::Key_Backspace);
    // Backspace is swallowed, so the four typed letters stay as they were.
    QCOMPARE(field(1)->text(), QStringLiteral("talv"));
    QTest::keyClick(field(1), Qt::Key_Return); // Done, refused: fields are empty
    QVERIFY(Windows::find<frmTu>());
    QCOMPARE(seams->boxes.size(), 1);
}

void WordTestsTest::noSecondTestWhileOneRuns() {
    start(Kind::Alpha, 0);
    QVERIFY(!window->Test->isEnabled());
    // The Test menu cannot be opened, so none of its items can be chosen.
    QMenuBar* bar = window->menuBar();
    // Clicks the middle of the Test title in the menu bar. While that action is disabled, the menu
    // must stay closed and no new box may appear.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(window->Test).center());
    QVERIFY(!window->findChild<QMenu*>(QStringLiteral("Test"))->isVisible());
    QCOMPARE(seams->boxes.size(), 1);
}

void WordTestsTest::resetDuringAWordTestStoresNothing() {
    // Reset in the middle of a run that is typed in full stops Timer5, hides the pictures and
    // clears the fields. It adds no box beyond the start box and stores no row.
    start(Kind::AlphaNumeric, 2);
    typeEntries(recordValues(Kind::AlphaNumeric, 2));
    window->Reste->trigger();
    QVERIFY(!window->Timer5->isActive());
    QVERIFY(window->pical->isHidden() && window->pical2->isHidden());
    for (EntryField* entry : std::as_const(window->wordFields))
        QCOMPARE(entry->text(), QString());
    QCOMPARE(seams->boxes.size(), 1);
    QVERIFY(quiltest::rows(seams->databasePath(), QStringLiteral("tblRem")).isEmpty());
}

QTEST_MAIN(WordTestsTest)
#include "tst_words.moc"
