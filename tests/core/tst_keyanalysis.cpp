// What a keystroke record shows: the expected-against-typed table and the rhythm of a record made
// by hand, the flags each case raises and a person's pace does not, and a drill that leans on the
// weakest digits.
#include "core/KeyAnalysis.h"
#include "core/KeyFlags.h"
#include "core/WeakKeyDrill.h"

#include <QTest>

#include <random>

using core::KeyAction;
using core::KeyEvent;
using core::KeyRecord;

Q_DECLARE_METATYPE(core::KeyRecord)

namespace {

// A key typed into a field at a position, removing nothing.
KeyEvent typed(qint64 ms, int field, int at, const QString& text) {
    return {ms, KeyAction::Typed, field, at, 0, text};
}
KeyEvent keyEvent(qint64 ms, KeyAction action, int field = 0, int at = 0, int removed = 0,
                  const QString& text = {}) {
    return {ms, action, field, at, removed, text};
}

// '7' expected four times: right, '4' (corrected), right, '8' after a hesitation; a '5' past
// the reference's end; then the second field and a refused key after a hesitation.
KeyRecord handMade() {
    KeyRecord record;
    // One record of two fields, "777" and "12", against which the typed keys are read.
    record.records = {{"777", "12"}};
    record.events = {
        typed(100, 0, 0, "7"),
        typed(300, 0, 1, "4"),
        keyEvent(500, KeyAction::Erased, 0, 1, 1, core::kBackspaceKey),
        typed(800, 0, 1, "7"),
        typed(2000, 0, 2, "8"),
        typed(2100, 0, 3, "5"),
        keyEvent(2200, KeyAction::Field, 1),
        typed(2400, 1, 0, "1"),
        typed(2600, 1, 1, "2"),
        keyEvent(4000, KeyAction::Refused, 1, 2, 0, "3"),
    };
    return record;
}

// Keys typed across ten fields of four digits, each gap drawn from [fastest, slowest].
KeyRecord typedAtPace(int keys, int fastest, int slowest, unsigned seed = 5) {
    // A fixed seed keeps every row built from this record the same from run to run.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> gap(fastest, slowest);
    KeyRecord record;
    record.records = {QStringList(10, "1234")};
    qint64 ms = 0;
    for (int key = 0; key < keys; ++key) {
        ms += gap(random);
        // Every four keys move to the next field, back to the first after ten, and each key is the
        // digit expected there, so the record holds no wrong key.
        const int field = (key / 4) % 10;
        // A Field event comes with the first key of each field but the very first, at the same
        // time as that key.
        if (key % 4 == 0 && key > 0)
            record.events.push_back(keyEvent(ms, KeyAction::Field, field));
        record.events.push_back(typed(ms, field, key % 4, QString(QChar('1' + key % 4))));
    }
    return record;
}

KeyRecord withEvents(KeyRecord record, const std::vector<KeyEvent>& more) {
    record.events.insert(record.events.end(), more.begin(), more.end());
    // stable_sort keeps events of equal time in their order, so an added event lands after a key
    // of the same time.
    std::stable_sort(record.events.begin(), record.events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.ms < b.ms; });
    return record;
}

} // namespace

class KeyAnalysisTest : public QObject {
    Q_OBJECT
private slots:
    void expectedAgainstTyped();
    void rhythm();
    void nearestRank_data();
    void nearestRank();
    void keysInTheWindowsOrder();
    void flags_data();
    void flags();
    void storedFlags_data();
    void storedFlags();
    void weakestDigitsRanked();
    void drillLeansOnTheWeakestDigits();
};

void KeyAnalysisTest::expectedAgainstTyped() {
    const core::KeyAnalysis analysis = core::analyse({handMade()});
    QCOMPARE(analysis.records, 1);
    // All ten events count, Field, Erased and Refused included; the refused '3' falls past the end
    // of "12" and adds no expected key either.
    QCOMPARE(analysis.events, qint64(10));
    QCOMPARE(analysis.keys.keys(), (QList<QChar>{'1', '2', '7'})); // nothing expected for the '5'
    const core::ExpectedKey& seven = analysis.keys['7'];
    QCOMPARE(seven.typed, 4);
    // The '4' at 300 ms and the '8' at 2000 ms each count as a wrong '7'; the later erase takes
    // nothing back.
    QCOMPARE(seven.wrong, 2);
    QCOMPARE(seven.instead, (QMap<QChar, int>{{'4', 1}, {'8', 1}}));
    QCOMPARE(seven.errorRate(), 0.5);
    // Both wrong keys tie at 1; a limit of 1 keeps only the first.
    QCOMPARE(seven.mostHitInstead(), (QList<QPair<QChar, int>>{{'4', 1}, {'8', 1}}));
    QCOMPARE(seven.mostHitInstead(1), (QList<QPair<QChar, int>>{{'4', 1}}));
    // Gaps run from the previous event of any kind: 300 − 100, then 800 − 500 after the erase,
    // then 2000 − 800.
    QCOMPARE(seven.gapsMs, (std::vector<int>{200, 300, 1200})); // the first key has none
    QCOMPARE(analysis.keys['1'].gapsMs, std::vector<int>{});    // the first in its field
    QCOMPARE(analysis.keys['2'].gapsMs, std::vector<int>{200});
    QCOMPARE(analysis.keys['2'].wrong, 0);
}

// Hesitations by field, and keystrokes a minute: of the last record, each whole minute and the
// last part minute.
void KeyAnalysisTest::rhythm() {
    core::KeyAnalysis analysis = core::analyse({handMade()});
    QCOMPARE(analysis.pauses.size(), std::size_t(2));
    // Field 0's one hesitation is the 1200 ms before the '8'; field 1's is the 1400 ms before the
    // refused '3'.
    QCOMPARE(analysis.pauses[0].hesitations, 1);
    QCOMPARE(analysis.pauses[1].field, 1);
    QCOMPARE(analysis.pauses[1].hesitations, 1);
    QCOMPARE(analysis.kpm.size(), std::size_t(1));
    // The record's only span is the part minute up to its last event at 4000 ms.
    QCOMPARE(analysis.kpm[0].minute, 4000.0 / 60000);
    QCOMPARE(analysis.kpm[0].kpm, 9 / (4000.0 / 60000)); // 7 typed, 1 erased, 1 refused

    KeyRecord slow;
    slow.records = {{"1234"}};
    slow.events = {typed(30000, 0, 0, "1"), typed(59000, 0, 1, "2"), typed(61000, 0, 2, "3"),
                   typed(90000, 0, 3, "4")};
    // Adding a record adds to records and hesitations but replaces kpm with the new record's own
    // spans.
    core::addToAnalysis(analysis, slow);
    QCOMPARE(analysis.records, 2);
    // Its gaps of 29000, 2000 and 29000 ms are three more hesitations in field 0; its first key
    // has no gap.
    QCOMPARE(analysis.pauses[0].hesitations, 4);
    QCOMPARE(analysis.kpm.size(), std::size_t(2));
    // Each entry ends a span in minutes: two keys in the whole first minute give 2, two in the
    // half minute up to 90000 ms give 2 / 0.5 = 4.
    QCOMPARE(analysis.kpm[0].minute, 1.0);
    QCOMPARE(analysis.kpm[0].kpm, 2.0);
    QCOMPARE(analysis.kpm[1].minute, 1.5);
    QCOMPARE(analysis.kpm[1].kpm, 4.0);
    QCOMPARE(core::analyse({KeyRecord{}}).kpm.size(), std::size_t(0));
}

void KeyAnalysisTest::nearestRank_data() {
    QTest::addColumn<std::vector<int>>("gaps");
    QTest::addColumn<int>("median");
    QTest::addColumn<int>("p90");
    // Nearest rank on the sorted gaps: the median is at rank ceil(n / 2) and the 90th percentile
    // at ceil(0.9 × n), e.g. ranks 6 and 10 for eleven, 1 and 2 for two; no gaps give 0.
    QTest::newRow("none") << std::vector<int>{} << 0 << 0;
    QTest::newRow("one") << std::vector<int>{250} << 250 << 250;
    QTest::newRow("two") << std::vector<int>{300, 100} << 100 << 300;
    QTest::newRow("ten, unsorted")
        << std::vector<int>{900, 100, 500, 300, 1000, 200, 800, 400, 700, 600} << 500 << 900;
    QTest::newRow("eleven") << std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << 6 << 10;
}

void KeyAnalysisTest::nearestRank() {
    QFETCH(std::vector<int>, gaps);
    QFETCH(int, median);
    QFETCH(int, p90);
    QCOMPARE(core::medianMs(gaps), median);
    QCOMPARE(core::percentile90Ms(gaps), p90);
}

void KeyAnalysisTest::keysInTheWindowsOrder() {
    QList<QChar> keys{'b', '.', 'A', '9', 'a', ' ', '0', 'B', 'z', '1'};
    std::sort(keys.begin(), keys.end(), core::keyOrderBefore);
    // Digits first, then letters with each lower case before its capital, then the blank, then the
    // full stop.
    QCOMPARE(keys, (QList<QChar>{'0', '1', '9', 'a', 'A', 'b', 'B', 'z', ' ', '.'}));
}

void KeyAnalysisTest::flags_data() {
    QTest::addColumn<KeyRecord>("record");
    QTest::addColumn<QString>("reasons");
    // 200 keys with gaps of 80 to 400 ms, the base for rows that add events to it.
    const KeyRecord person = typedAtPace(200, 80, 400);
    const qint64 end = person.events.back().ms;
    QTest::newRow("a person's pace, two seconds away")
        << withEvents(person, {keyEvent(10000, KeyAction::Away), keyEvent(12000, KeyAction::Back)})
        << "";
    QTest::newRow("a paste") << withEvents(person,
                                           {keyEvent(5000, KeyAction::Pasted, 0, 0, 0, "12")})
                             << "pasted text";
    // A paste that brings no text raises nothing.
    QTest::newRow("a paste of nothing")
        << withEvents(person, {keyEvent(5000, KeyAction::Pasted)}) << "";
    // 21 keys 10 ms apart are flagged though the run crosses six fields; 20 keys are not, nor 15
    // ms gaps even over 40 keys.
    QTest::newRow("21 keys 10 ms apart, across fields")
        << typedAtPace(21, 10, 10) << "keys faster than a person types";
    QTest::newRow("20 keys 10 ms apart") << typedAtPace(20, 10, 10) << "";
    QTest::newRow("15 ms apart") << typedAtPace(40, 15, 15) << "";
    // One spell of 10 s away is flagged; the 2 s in the first row is not.
    QTest::newRow("one long stretch away")
        << withEvents(person, {keyEvent(10000, KeyAction::Away), keyEvent(20000, KeyAction::Back)})
        << "long away from the program";
    // An Away with no Back runs to the record's last event: 9 s before the end passes, 10 s is
    // flagged.
    QTest::newRow("away to the end")
        << withEvents(person, {keyEvent(end - 9000, KeyAction::Away)}) << "";
    QTest::newRow("away to the end, long")
        << withEvents(person, {keyEvent(end - 10000, KeyAction::Away)})
        << "long away from the program";
    std::vector<KeyEvent> often; // five times three seconds of less than a minute
    // Away at 1000, 9000, 17000, 25000 and 33000 ms for 3 s each: five short spells, 15 s in all,
    // are flagged though none alone reaches 10 s.
    for (qint64 ms = 1000; ms < 40000; ms += 8000) {
        often.push_back(keyEvent(ms, KeyAction::Away));
        often.push_back(keyEvent(ms + 3000, KeyAction::Back));
    }
    QTest::newRow("often away") << withEvents(person, often) << "long away from the program";
    // Both reasons appear, joined by "; ", the paste first.
    QTest::newRow("pasted and fast")
        << withEvents(typedAtPace(30, 5, 5), {keyEvent(0, KeyAction::Pasted, 0, 0, 0, "1")})
        << "pasted text; keys faster than a person types";
}

void KeyAnalysisTest::flags() {
    QFETCH(KeyRecord, record);
    QFETCH(QString, reasons);
    QCOMPARE(core::flagReasons(core::keyFlags(record)), reasons);
}

void KeyAnalysisTest::storedFlags_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("reasons");
    KeyRecord pasted = typedAtPace(8, 200, 300);
    pasted.events.push_back(keyEvent(5000, KeyAction::Pasted, 0, 0, 0, "1234"));
    // With no text and none expected nothing is flagged; expecting a record and getting none, or
    // text that does not read, gives the same reason.
    QTest::newRow("an older result") << QString() << false << "";
    QTest::newRow("none where expected") << QString() << true << "no keystroke record";
    QTest::newRow("unreadable") << "K1:xyz" << true << "no keystroke record";
    // A record passed through encodeKeyRecord and storedKeyFlags keeps its paste flag.
    QTest::newRow("a record") << core::encodeKeyRecord(pasted) << true << "pasted text";
}

void KeyAnalysisTest::storedFlags() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QFETCH(QString, reasons);
    QCOMPARE(core::flagReasons(core::storedKeyFlags(text, expected)), reasons);
}

// By error rate once a digit was typed three times, then by median gap; a digit neither missed
// nor slower than the median of all is not weak.
void KeyAnalysisTest::weakestDigitsRanked() {
    core::KeyAnalysis analysis;
    const auto key = [&analysis](char digit, int typed, int wrong, std::vector<int> gaps) {
        core::ExpectedKey& k = analysis.keys[QChar(digit)];
        k.expected = QChar(digit);
        k.typed = typed;
        k.wrong = wrong;
        k.gapsMs = std::move(gaps);
    };
    // Over these digits' gaps the median is 200. '4' (3 of 10 wrong) and '3' (1 of 10) lead by
    // error rate; '5' at a median of 650 and '6' at 250 follow, slowest first, '6' judged by speed
    // alone since it was typed only twice; '2', at the median 200, is not weak, and 'a' is
    // ignored.
    key('1', 10, 0, {200, 200, 200});
    key('2', 10, 0, {200, 200, 210});
    key('3', 10, 1, {200, 200, 200});
    key('4', 10, 3, {200, 200, 200});
    key('5', 10, 0, {600, 700, 650}); // slow
    key('6', 2, 2, {250, 250});       // missed, but too few to say
    key('a', 10, 9, {900});           // not a digit
    QCOMPARE(core::weakestDigits(analysis), QString("4356"));
    // A limit keeps the first digits of the ranking; an empty analysis gives an empty text.
    QCOMPARE(core::weakestDigits(analysis, 2), QString("43"));
    QCOMPARE(core::weakestDigits(core::KeyAnalysis{}), QString());
}

void KeyAnalysisTest::drillLeansOnTheWeakestDigits() {
    KeyRecord record;
    const QString digits = "0123456789";
    record.records = {QStringList(20, digits)};
    qint64 ms = 0;
    for (int field = 0; field < 20; ++field) {
        record.events.push_back(keyEvent(ms += 250, KeyAction::Field, field));
        for (int at = 0; at < 10; ++at) {
            QChar c = digits.at(at);
            // In every even field '7' is typed as '4' and '9' as '6', so those two expected digits
            // are wrong 10 times in 20; all gaps are 250 ms, so speed singles out none.
            if ((c == '7' || c == '9') && field % 2 == 0)
                c = c == '7' ? '4' : '6';
            record.events.push_back(typed(ms += 250, field, at, QString(c)));
        }
    }
    std::mt19937 random(11);
    // draw(n) gives a value below n from a fixed seed, so the drill repeats from run to run.
    const auto draw = [&random](int n) { return int(random() % unsigned(n)); };
    const core::Drill drill = core::weakKeyDrill(core::analyse({record}), draw, 50);
    QCOMPARE(drill.weakest.size(), 2);
    QVERIFY(drill.weakest.contains('7') && drill.weakest.contains('9'));
    QCOMPARE(drill.numbers.size(), 50);
    const QString all = drill.numbers.join("");
    QCOMPARE(all.size(), 200);
    // More than 120 of the 200 digits are 7 or 9, against 40 if every digit were drawn evenly.
    QVERIFY(all.count('7') + all.count('9') > 120);

    // With no weak digits each digit appears between 6 and 39 times of the 200, around the even
    // 20.
    const core::Drill even = core::weakKeyDrill(core::KeyAnalysis{}, draw, 50);
    QCOMPARE(even.weakest, QString());
    const QString evenAll = even.numbers.join("");
    for (QChar d : digits)
        QVERIFY(evenAll.count(d) > 5 && evenAll.count(d) < 40);
}

QTEST_GUILESS_MAIN(KeyAnalysisTest)
#include "tst_keyanalysis.moc"
