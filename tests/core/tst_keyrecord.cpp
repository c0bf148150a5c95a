// The keystroke record's text: every record reads back as it was written, a long test's record
// stays small, and a text that is not a record is refused without harm. The replay rebuilds the
// fields as they were at a chosen moment.
#include "core/KeyRecord.h"
#include "core/KeyReplay.h"

#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <random>

using core::KeyAction;
using core::KeyEvent;
using core::KeyRecord;

// Registers KeyRecord with Qt's metatype system, which QTest::addColumn<KeyRecord> and QFETCH need
// for the round-trip rows.
Q_DECLARE_METATYPE(core::KeyRecord)

namespace {

// Builds a Typed event; the brace list follows KeyEvent's member order of time, action, field,
// position, removed count and text, and removed stays 0 unless a selection is typed over.
KeyEvent typed(qint64 ms, int field, int at, const QString& text, int removed = 0) {
    return {ms, KeyAction::Typed, field, at, removed, text};
}
// Builds an event of any kind; Field, Away and Back events here pass only a field, leaving
// position, removed count and text at 0 and empty, while a Record event carries the new record's
// index in its position.
KeyEvent keyEvent(qint64 ms, KeyAction action, int field, int at = 0, int removed = 0,
                  const QString& text = {}) {
    return {ms, action, field, at, removed, text};
}

// A 15-minute numeric test at 15,000 keys an hour: digits at random about 240 ms apart, the focus
// moving on every four keys over ten fields, and a record shown every ten fields.
KeyRecord longTest() {
    // A fixed seed makes every run build the same record, so the sizes checked in
    // aLongTestStaysSmall repeat.
    std::mt19937 random(28);
    // Gaps of 160 to 320 ms average 240 ms; 3,750 keys at that pace, plus a gap after each filled
    // field, come to about 15 minutes.
    std::uniform_int_distribution<int> gap(160, 320), digit(0, 9);
    KeyRecord record;
    // The first record's references are ten fields of "1234", which the random digits seldom
    // match.
    record.records.append(QStringList(10, "1234"));
    qint64 ms = 0;
    int field = 0, at = 0;
    // 3,750 keys is 15,000 an hour for a quarter of an hour; a focus event after each fourth key
    // adds 937 more, so the record holds 4,687 events.
    for (int key = 0; key < 3750; ++key) {
        ms += gap(random);
        record.events.push_back(typed(ms, field, at++, QString(QChar('0' + digit(random)))));
        if (at == 4) {
            at = 0;
            ms += gap(random);
            // After field 9 the focus wraps to field 0 of a new record: with two records listed,
            // the Record event's position is 1, the index of the one just appended, and the loop
            // ends with 94 records.
            if (++field == 10) {
                field = 0;
                record.records.append(QStringList(10, "5678"));
                record.events.push_back(
                    keyEvent(ms, KeyAction::Record, 0, record.records.size() - 1));
            } else {
                record.events.push_back(keyEvent(ms, KeyAction::Field, field));
            }
        }
    }
    return record;
}

// The same test as a person types it: the references' digits with about 3 keys in 100 wrong
// (half of them erased and typed again), the focus moving on as a field of four fills, and a new
// record of twenty fields after the twentieth.
KeyRecord typedByAPerson() {
    // Same seed as longTest, but the draws are taken in another order, so the two records differ.
    std::mt19937 random(28);
    std::uniform_int_distribution<int> gap(160, 320), digit(0, 9), percent(0, 99);
    // Each call draws twenty four-digit references from the shared generator, so a new record's
    // references depend on every draw made before it.
    const auto references = [&] {
        QStringList shown;
        for (int f = 0; f < 20; ++f) {
            QString reference;
            for (int d = 0; d < 4; ++d)
                reference.append(QChar('0' + digit(random)));
            shown.append(reference);
        }
        return shown;
    };
    KeyRecord record;
    record.records.append(references());
    qint64 ms = 0;
    int field = 0, at = 0;
    for (int key = 0; key < 3750; ++key) {
        // records.back() is always the record being typed, since a Record event is pushed each
        // time a record is appended.
        const QChar expected = record.records.back().at(field).at(at);
        ms += gap(random);
        // percent runs from 0 to 99, so values 0 to 2 make about 3 keys in 100 a random digit,
        // which may happen to equal the expected one.
        if (percent(random) < 3) {
            record.events.push_back(typed(ms, field, at, QString(QChar('0' + digit(random)))));
            // Half of the wrong keys, and none at a field's last position, are erased with one
            // backspace at the same position and typed again as expected; the others stay in the
            // field.
            if (at < 3 && percent(random) < 50) {
                ms += gap(random);
                record.events.push_back(
                    keyEvent(ms, KeyAction::Erased, field, at, 1, core::kBackspaceKey));
                ms += gap(random);
                record.events.push_back(typed(ms, field, at, expected));
            }
        } else {
            record.events.push_back(typed(ms, field, at, expected));
        }
        // Once a field holds four characters the focus moves on; unlike longTest no gap is added,
        // so the focus event shares the last key's time.
        if (++at < 4)
            continue;
        at = 0;
        // The twentieth field ends a record: a fresh set of twenty references is drawn and the
        // Record event points at its index.
        if (++field == 20) {
            field = 0;
            record.records.append(references());
            record.events.push_back(keyEvent(ms, KeyAction::Record, 0, record.records.size() - 1));
        } else {
            record.events.push_back(keyEvent(ms, KeyAction::Field, field));
        }
    }
    return record;
}

// Two fields, typed, corrected, left equal and different, away and back, pasted over a
// selection, then the next record.
KeyRecord handMade(bool redOnLeaving = true) {
    // Traced by the replay rows below: field 0 reads "124", then "12" after the backspace, then
    // "123", equal to its reference; field 1 gets "4" of "45"; away from 800 to 5000; back in
    // field 0, a selection over all three characters that the paste of "99" replaces; field 1
    // completed to "45"; then record 1, where "6" is typed.
    KeyRecord record;
    record.records = {{"123", "45"}, {"6", "7"}};
    // Decides whether a field left different from its reference turns red; the replay rows run
    // this record with both values.
    record.redOnLeaving = redOnLeaving;
    record.events = {
        typed(100, 0, 0, "1"),
        typed(200, 0, 1, "2"),
        typed(300, 0, 2, "4"),
        keyEvent(400, KeyAction::Erased, 0, 2, 1, core::kBackspaceKey),
        typed(500, 0, 2, "3"),
        keyEvent(600, KeyAction::Field, 1),
        typed(700, 1, 0, "4"),
        keyEvent(800, KeyAction::Away, 1),
        keyEvent(5000, KeyAction::Back, 1),
        keyEvent(5100, KeyAction::Field, 0),
        keyEvent(5200, KeyAction::Moved, 0, 0, 3),
        keyEvent(5300, KeyAction::Pasted, 0, 0, 3, "99"),
        keyEvent(5400, KeyAction::Field, 1),
        typed(5500, 1, 1, "5"),
        keyEvent(5600, KeyAction::Record, 0, 1),
        typed(5700, 0, 0, "6"),
    };
    return record;
}

// Undoes textOf: drops the three-character prefix, decodes base 64 and uncompresses, so tests can
// change the packed bytes directly.
QByteArray packedOf(const QString& text) {
    return qUncompress(QByteArray::fromBase64(text.mid(3).toLatin1()));
}
// Wraps packed bytes as a record text; qCompress puts a four-byte big-endian length before the
// zlib data, which the malformed rows below also forge by hand.
QString textOf(const QByteArray& packed) {
    return "K2:" + QString::fromLatin1(qCompress(packed).toBase64());
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows of the slot
// with the same name.
class KeyRecordTest : public QObject {
    Q_OBJECT
private slots:
    void recordsReadBack_data();
    void recordsReadBack();
    void aLongTestStaysSmall();
    void malformedTextsAreRefused_data();
    void malformedTextsAreRefused();
    void damagedBytesAreRefusedOrRead();
    void replayShowsTheFieldsAtAMoment_data();
    void replayShowsTheFieldsAtAMoment();
    void replayGoesBackAndForth();
};

void KeyRecordTest::recordsReadBack_data() {
    QTest::addColumn<KeyRecord>("record");
    QTest::newRow("empty") << KeyRecord{};
    KeyRecord twenty;
    // One record whose references are f times 1237, from 0 up to 23503, so they run from one to
    // five digits.
    twenty.records = {QStringList()};
    for (int f = 0; f < 20; ++f)
        twenty.records[0].append(QString::number(f * 1237));
    // Set to false here, so the false value is read back too.
    twenty.redOnLeaving = false;
    for (int f = 0; f < 20; ++f) {
        // Each field is focused at f*900 ms and gets two keys 200 and 400 ms later, 60 events in
        // all.
        twenty.events.push_back(keyEvent(f * 900, KeyAction::Field, f));
        twenty.events.push_back(typed(f * 900 + 200, f, 0, "1"));
        twenty.events.push_back(typed(f * 900 + 400, f, 1, "2"));
    }
    QTest::newRow("one record of 20 fields") << twenty;

    KeyRecord several;
    // References with Latin letters outside ASCII, CJK, an emoji and an empty one, so the encoding
    // must keep any UTF-16 text, surrogate pairs and empty strings included.
    several.records = {{"Zoë", "Łódź"}, {"東京", "😀x"}, {"", "42"}};
    // These events use every KeyAction named in this file, repeat a time, leave a minute between
    // Away and Back, and end at kLongestRecordMs; the Record events point at records 1 and 2 of
    // the three.
    several.events = {
        typed(0, 0, 0, "Z"),
        typed(150, 0, 1, QStringLiteral("ö")), // not what was expected
        keyEvent(300, KeyAction::Erased, 0, 1, 1, core::kBackspaceKey),
        typed(450, 0, 1, QStringLiteral("ë")),
        keyEvent(600, KeyAction::Field, 1),
        keyEvent(700, KeyAction::Pasted, 1, 0, 0, QStringLiteral("Łódź")),
        keyEvent(800, KeyAction::Record, 0, 1),
        typed(900, 0, 0, QStringLiteral("東京")), // an input method's word, typed
        keyEvent(950, KeyAction::Moved, 0, 0, 2), // a selection
        typed(1000, 0, 0, "x", 2),                // typed over it
        keyEvent(1100, KeyAction::Erased, 0, 0, 1, core::kDeleteKey),
        keyEvent(1200, KeyAction::Refused, 0, 0, 0, core::kBackspaceKey),
        keyEvent(1250, KeyAction::Refused, 0, 3, 0, "a"),
        keyEvent(1300, KeyAction::Away, 0),
        keyEvent(61300, KeyAction::Back, 1),
        typed(61400, 1, 0, QStringLiteral("😀")), // a pair of UTF-16 units
        keyEvent(61500, KeyAction::Moved, 1, 2, 2),
        keyEvent(61600, KeyAction::Record, 1, 2),
        typed(61600, 1, 0, "4"),                         // the same moment
        typed(61700, 1, -3, "2", 99),                    // out of the usual, kept as it is
        keyEvent(61800, KeyAction::Field, 0, 7, 1, "?"), // fields the usual event leaves at 0
        typed(core::kLongestRecordMs, 0, 0, ""),
    };
    QTest::newRow("records until time, every action, non-ASCII") << several;
    QTest::newRow("a long test") << longTest();
    QTest::newRow("a long test typed by a person") << typedByAPerson();
}

// Encodes, decodes and compares every part; a failure names the first event that differs.
void KeyRecordTest::recordsReadBack() {
    QFETCH(KeyRecord, record);
    const QString text = core::encodeKeyRecord(record);
    QVERIFY(text.startsWith("K2:"));
    // The text must fit on one line.
    QVERIFY(!text.contains('\n'));
    const auto read = core::decodeKeyRecord(text);
    // On a refusal the decoder's message is printed.
    QVERIFY2(read.has_value(), qPrintable(read.error_or(QString())));
    QCOMPARE(read->records, record.records);
    QCOMPARE(read->redOnLeaving, record.redOnLeaving);
    QCOMPARE(read->events.size(), record.events.size());
    // Events are compared one at a time with KeyEvent's operator==, so the message gives the index
    // of a mismatch.
    for (std::size_t i = 0; i < record.events.size(); ++i)
        QVERIFY2(read->events[i] == record.events[i], qPrintable(QString::number(i)));
}

void KeyRecordTest::aLongTestStaysSmall() {
    const KeyRecord person = typedByAPerson();
    const KeyRecord random = longTest();
    // Both records hold more than 4,500 events; longTest's 4,687 is worked out above.
    QVERIFY(person.events.size() > 4500);
    QVERIFY(random.events.size() > 4500);
    const QString personText = core::encodeKeyRecord(person);
    const QString randomText = core::encodeKeyRecord(random);
    // Only reported; the limits below are what is checked.
    qInfo("A record of 3,750 keys typed as a person types takes %lld characters (%zu events); "
          "of random digits, %lld (%zu events).",
          qlonglong(personText.size()), person.events.size(), qlonglong(randomText.size()),
          random.events.size());
    // Under 8 KiB for the person's record, and under 12 KiB for the random one, whose digits
    // seldom match its references.
    QVERIFY(personText.size() <= 8 * 1024);
    QVERIFY(randomText.size() < 12 * 1024);
}

void KeyRecordTest::malformedTextsAreRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    KeyRecord one;
    one.records = {{"1", "34"}};
    one.events = {typed(100, 0, 0, "1"), typed(200, 0, 1, "2"), keyEvent(300, KeyAction::Field, 1),
                  typed(400, 1, 0, "4")};
    // A small valid record whose packed bytes the rows below change; the layout comment further
    // down gives each byte's place.
    const QString oneText = core::encodeKeyRecord(one);
    const QByteArray good = packedOf(oneText);
    // Copies the good bytes, sets one byte and wraps the result again, so compression and base 64
    // stay valid and only the record's own bytes are damaged.
    const auto changed = [&good](int at, char value) {
        QByteArray bytes = good;
        bytes[at] = value;
        return textOf(bytes);
    };
    // A length header claiming 0x7fffffff bytes, followed by four bytes of filler, for the size
    // check.
    QByteArray hugeSize(4, '\0');
    qToBigEndian<quint32>(0x7fffffff, hugeSize.data());

    QTest::newRow("empty") << QString() << "not a keystroke record";
    // An unknown prefix is not taken as a record at all, while K1 is named as an older format.
    QTest::newRow("another version") << "K9:" + oneText.mid(3) << "not a keystroke record";
    QTest::newRow("an older version") << "K1:" + oneText.mid(3) << "older format";
    QTest::newRow("not base 64") << "K2:@@@@"
                                 << "not in base 64";
    // Four base 64 characters with padding give only two bytes, fewer than the four-byte length
    // header.
    QTest::newRow("cut short") << "K2:AAA="
                               << "cut short";
    // The header claims 16 bytes, but forty letters follow instead of zlib data.
    QTest::newRow("not compressed")
        << "K2:" +
               QString::fromLatin1((QByteArray("\0\0\0\x10", 4) + QByteArray(40, 'x')).toBase64())
        << "does not uncompress";
    QTest::newRow("a hostile size")
        << "K2:" + QString::fromLatin1((hugeSize + "xxxx").toBase64()) << "too large";
    QTest::newRow("another format") << changed(0, 1) << "format";
    QTest::newRow("unknown settings") << changed(1, 4) << "settings";
    // An empty reason matches any message, since every string contains the empty string; these
    // rows check only that the text is refused.
    QTest::newRow("no records for its events") << changed(2, 0) << "";
    QTest::newRow("a reference longer than the record") << changed(4, 120) << "";
    // Format, flags, 1 record, 2 fields, their lengths, the digits "134" in 10 bits (bytes 0 to 7);
    // the usual gap (8), 4 events (9), their kinds (10 to 13), 4 low bytes of the times (14 to
    // 18), 4 bytes of high parts (19 to 23), 1 byte of fields (24, 25), 1 byte of digits (26, 27).
    QTest::newRow("spare bits in the references' digits") << changed(7, 4) << "digits";
    QTest::newRow("an unknown kind") << changed(12, 30) << "unknown kind";
    QTest::newRow("as expected past the reference's end")
        << changed(11, 27) << "reference has no character";
    // The values 4 and 1 at byte 25 are what the two row names call a field that is not there and
    // a negative field; both are refused with a message naming the field.
    QTest::newRow("a field that is not there") << changed(25, 2 * 2) << "field";
    QTest::newRow("a negative field") << changed(25, 1) << "field";
    // 0x3a is the character code just past '9'.
    QTest::newRow("a digit that is not one") << changed(27, 0x3a) << "out of range";
    // Bytes 19 and 20 are replaced by 14 and twelve bytes of 0xff; each 0xff has its high bit set,
    // so a varint read from there runs past 64 bits.
    QTest::newRow("a runaway varint")
        << textOf(good.left(19) + char(14) + QByteArray(12, '\xff') + good.mid(21)) << "time";
    // One byte added after the last event, and one taken away from it.
    QTest::newRow("bytes past the end") << textOf(good + "x") << "past its end";
    QTest::newRow("events cut short") << textOf(good.chopped(1)) << "cut short";
}

// Every row must be refused, with a message holding the row's reason.
void KeyRecordTest::malformedTextsAreRefused() {
    QFETCH(QString, text);
    QFETCH(QString, reason);
    const auto read = core::decodeKeyRecord(text);
    QVERIFY(!read.has_value());
    QVERIFY2(read.error().contains(reason), qPrintable(read.error()));
}

// Bytes changed at random in a packed record: each text is read or refused, and a record read
// is one that is written and read back the same.
void KeyRecordTest::damagedBytesAreRefusedOrRead() {
    // The first 200 events of the person's record, so each of the 3,000 rounds decodes a short
    // text.
    KeyRecord record = typedByAPerson();
    record.events.resize(200);
    // Each Record event points at the count of records before it, so one record plus one per
    // Record event keeps every index in range and drops the unused references.
    record.records.resize(
        1 + std::count_if(record.events.begin(), record.events.end(),
                          [](const KeyEvent& e) { return e.action == KeyAction::Record; }));
    const QByteArray good = packedOf(core::encodeKeyRecord(record));
    // A fixed seed, so the same damaged texts are tried on every run.
    std::mt19937 random(7);
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        // One to four random bytes per round; positions may repeat, so fewer bytes may differ.
        const int changes = 1 + int(random() % 4);
        for (int c = 0; c < changes; ++c)
            bytes[int(random() % bytes.size())] = char(random());
        const auto decoded = core::decodeKeyRecord(textOf(bytes));
        if (!decoded)
            continue;
        ++read;
        // Whatever the decoder accepts must encode and decode to an equal record, so no accepted
        // damage yields a record that cannot be written back.
        const auto again = core::decodeKeyRecord(core::encodeKeyRecord(*decoded));
        QVERIFY(again.has_value());
        QVERIFY(*again == *decoded);
    }
    // At least one damaged text must be refused.
    QVERIFY(read < 3000);
}

void KeyRecordTest::replayShowsTheFieldsAtAMoment_data() {
    QTest::addColumn<bool>("redOnLeaving");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("red"); // one letter a field: r red, b black
    QTest::addColumn<int>("focused");
    QTest::addColumn<bool>("away");
    QTest::addColumn<int>("record");
    // At 0 ms no event has happened: both fields are empty and black, and field 0 is focused.
    QTest::newRow("the start") << true << qint64(0) << QStringList{"", ""} << "bb" << 0 << false
                               << 0;
    // At 350 the wrong "4" is in place before the backspace at 400; typing alone does not colour a
    // field.
    QTest::newRow("a wrong key") << true << qint64(350) << QStringList{"124", ""} << "bb" << 0
                                 << false << 0;
    // At 650 field 0 has been left holding "123", equal to its reference, so it stays black.
    QTest::newRow("left equal") << true << qint64(650) << QStringList{"123", ""} << "bb" << 1
                                << false << 0;
    // Going away at 800 leaves field 1 with "4" but does not count as leaving it.
    QTest::newRow("away, not coloured")
        << true << qint64(900) << QStringList{"123", "4"} << "bb" << 1 << true << 0;
    // Focusing field 0 at 5100 leaves field 1 holding "4" against "45", so it turns red.
    QTest::newRow("left different")
        << true << qint64(5150) << QStringList{"123", "4"} << "br" << 0 << false << 0;
    // "99" replaced the selection of "123", and leaving field 0 at 5400 made it red too.
    QTest::newRow("pasted over a selection")
        << true << qint64(5450) << QStringList{"99", "4"} << "rr" << 1 << false << 0;
    // Typing the "5" makes field 1 equal "45", but it stays red until it is left again.
    QTest::newRow("red until left again")
        << true << qint64(5550) << QStringList{"99", "45"} << "rr" << 1 << false << 0;
    // 9999 is past the last event: record 1, with "6" typed and fresh black fields.
    QTest::newRow("the next record")
        << true << qint64(9999) << QStringList{"6", ""} << "bb" << 0 << false << 1;
    // With redOnLeaving false, the same moment as the paste row shows no red.
    QTest::newRow("never red") << false << qint64(5450) << QStringList{"99", "4"} << "bb" << 1
                               << false << 0;
}

// Replays handMade from its start to ms and flattens each field to its text and a letter for its
// colour; the references shown must be those of the record reached.
void KeyRecordTest::replayShowsTheFieldsAtAMoment() {
    QFETCH(bool, redOnLeaving);
    QFETCH(qint64, ms);
    QFETCH(QStringList, texts);
    QFETCH(QString, red);
    QFETCH(int, focused);
    QFETCH(bool, away);
    QFETCH(int, record);
    const KeyRecord keys = handMade(redOnLeaving);
    const core::ReplayState state = core::replayAt(keys, ms);
    QStringList shownTexts;
    QString shownRed;
    for (const core::ReplayField& field : state.fields) {
        shownTexts.append(field.text);
        shownRed.append(field.red ? 'r' : 'b');
    }
    QCOMPARE(shownTexts, texts);
    QCOMPARE(shownRed, red);
    QCOMPARE(state.focused, focused);
    QCOMPARE(state.away, away);
    QCOMPARE(state.record, record);
    QCOMPARE(state.references, keys.records.at(record));
}

// Frames forward and then back, each the same as the moment replayed from the start; the cursor
// and the selection follow the keys.
void KeyRecordTest::replayGoesBackAndForth() {
    const KeyRecord keys = handMade();
    // A KeyReplay keeps its state between calls, so advanceTo is checked against a fresh replayAt
    // at every step.
    core::KeyReplay replay(keys);
    // The time of the last event, the "6" typed at 5700.
    QCOMPARE(replay.lastMs(), qint64(5700));
    // Forward in 50 ms steps past the last event, then back from 6000 in steps of 350 ms, so going
    // backwards must give the same state as replaying from the start.
    for (qint64 ms = 0; ms <= 6000; ms += 50)
        QCOMPARE(replay.advanceTo(ms), core::replayAt(keys, ms));
    for (qint64 ms = 6000; ms >= 0; ms -= 350)
        QCOMPARE(replay.advanceTo(ms), core::replayAt(keys, ms));
    // At 5250 the Moved event with position 0 and count 3 has selected all of "123": cursor 0,
    // anchor 3.
    const core::ReplayField selected = core::replayAt(keys, 5250).fields.at(0);
    QCOMPARE(selected.cursor, 0);
    QCOMPARE(selected.anchor, 3);
    // After the paste of "99" the cursor sits at its end, position 2; after the backspace at 400
    // it sits at position 2 of "12".
    QCOMPARE(core::replayAt(keys, 5350).fields.at(0).cursor, 2);
    QCOMPARE(core::replayAt(keys, 450).fields.at(0).cursor, 2);
}

// Expands to a main that runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(KeyRecordTest)
#include "tst_keyrecord.moc"
