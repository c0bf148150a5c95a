/*
 * Packs a KeyRecord into the text stored for a result. encodeKeyRecord first splits the event
 * times into a low-byte plane and a high-part plane around the median gap. It then walks the
 * events while Cursors tracks each field's cursor and the record shown, so that codeOf can pick a
 * short code when an event's position follows from the cursor or its character follows from the
 * reference. Payloads, field moves and typed digits go to separate buffers. packHeader writes the
 * format, the flags and the references; the buffers follow in a fixed order with varint lengths.
 * The whole is compressed with qCompress at level 9, encoded in base 64 and prefixed with kTag.
 */
#include "core/KeyRecord.h"

#include "core/KeyRecordPacking.h"

#include <QByteArray>

#include <algorithm>

namespace core {

using namespace keypacking;

namespace {

// LEB128 order: 7 bits per byte, low bits first, with the high bit set while more bytes follow.
// Example: 300 becomes 0xAC 0x02.
void putVarint(QByteArray& out, quint64 value) {
    while (value >= 0x80) {
        out.append(char(quint8(value) | 0x80));
        value >>= 7;
    }
    out.append(char(quint8(value)));
}

// A varint count of UTF-16 units, then each unit as a varint: one byte below 0x80, up to three
// bytes otherwise.
void putText(QByteArray& out, const QString& text) {
    putVarint(out, quint64(text.size()));
    for (QChar c : text)
        putVarint(out, c.unicode());
}

// `expected`: the character the field's reference has at the cursor (null where none).
quint8 codeOf(const KeyEvent& e, qint64 cursor, QChar expected) {
    // An event at the cursor that removed nothing is the condition for most short codes.
    const bool here = e.at == cursor && e.removed == 0;
    switch (e.action) {
    case KeyAction::Typed:
        // The isDigit check together with `<= '9'` admits only ASCII digits. Example: with
        // reference "123" and cursor 1, typing '2' gives kTypedExpected, '7' gives kTypedDigit and
        // 'x' gives kTypedChar.
        if (here)
            return e.text.size() == 1 && !expected.isNull() && e.text.at(0) == expected
                       ? kTypedExpected
                   : e.text.size() != 1                             ? kTypedText
                   : e.text.at(0).isDigit() && e.text.at(0) <= u'9' ? kTypedDigit
                                                                    : kTypedChar;
        break;
    case KeyAction::Pasted:
        if (here)
            return kPastedText;
        break;
    case KeyAction::Erased:
        // Backspace removes the character just before the cursor; Delete removes the one at it.
        if (e.removed == 1 && e.text == kBackspaceKey && e.at == cursor - 1)
            return kBackspace;
        if (e.removed == 1 && e.text == kDeleteKey && e.at == cursor)
            return kDelete;
        break;
    case KeyAction::Refused:
        if (here)
            return kRefusedHere;
        break;
    case KeyAction::Moved:
        if (e.removed == e.at && e.text.isEmpty())
            return kMovedPlain;
        break;
    case KeyAction::Record:
        if (e.removed == 0 && e.text.isEmpty())
            return kRecordShown;
        break;
    default:
        break;
    }
    // Any action with at 0, removed 0 and no text gets a bare code. Example: Field, value 5, gives
    // 23.
    if (e.at == 0 && e.removed == 0 && e.text.isEmpty())
        return kBare + quint8(e.action);
    // Otherwise the code is the action's own value, 0 to 8, and putPayload writes the event in
    // full.
    return quint8(e.action);
}

// Writes only what the code does not imply. A kTypedDigit digit goes to the digit plane, and
// kTypedExpected writes nothing.
void putPayload(QByteArray& out, quint8 code, const KeyEvent& e) {
    switch (code) {
    case kTypedChar:
        putVarint(out, e.text.at(0).unicode());
        break;
    case kTypedText:
    case kPastedText:
    case kRefusedHere:
        putText(out, e.text);
        break;
    case kBackspace:
    case kDelete:
    case kTypedDigit:
    case kTypedExpected:
        break;
    case kMovedPlain:
    case kRecordShown:
        putVarint(out, zigzag(e.at));
        break;
    default:
        if (code >= kBare)
            break;
        putVarint(out, zigzag(e.at));
        putVarint(out, zigzag(e.removed));
        putText(out, e.text);
    }
}

bool isDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Digits three to 10 bits: near the 3.32 bits a digit holds, where a byte each leaves the
// compressor more than 4.
QByteArray packDigits(const QString& digits) {
    // Example: "12345" is packed as 123 in 10 bits and 45 in 7 bits. The 17 bits take 3 bytes, the
    // last holding one bit. Leading zeros are restored from the lengths in the header.
    QByteArray out;
    quint32 bits = 0;
    int held = 0;
    for (qsizetype i = 0; i < digits.size(); i += 3) {
        const QString group = digits.mid(i, 3);
        bits |= group.toUInt() << held;
        held += group.size() == 3 ? 10 : group.size() == 2 ? 7 : 4;
        for (; held >= 8; held -= 8, bits >>= 8)
            out.append(char(quint8(bits)));
    }
    if (held > 0)
        out.append(char(quint8(bits)));
    return out;
}

QByteArray packHeader(const KeyRecord& record) {
    // A single reference that is not all digits switches every reference to UTF-8. With no
    // references at all, all_of on the empty lists leaves this true.
    bool digitsOnly = true;
    for (const QStringList& references : record.records)
        digitsOnly = digitsOnly && std::all_of(references.begin(), references.end(), isDigits);
    QByteArray out;
    QString digits;
    out.append(char(kFormat));
    out.append(
        char((record.redOnLeaving ? kRedOnLeaving : 0) | (digitsOnly ? kDigitReferences : 0)));
    putVarint(out, quint64(record.records.size()));
    for (const QStringList& references : record.records) {
        putVarint(out, quint64(references.size()));
        for (const QString& reference : references)
            putVarint(out, quint64(digitsOnly ? reference.size() : reference.toUtf8().size()));
    }
    for (const QStringList& references : record.records) {
        for (const QString& reference : references) {
            if (digitsOnly)
                digits.append(reference);
            else
                out.append(reference.toUtf8());
        }
    }
    // The digits come after all the lengths, which fix each reference's group sizes.
    return digitsOnly ? out + packDigits(digits) : out;
}

} // namespace

namespace {

// Each event's time since the one before, less the record's usual gap (the median), zigzagged:
// its low byte in one plane, the rest as a varint in another. A typist's gaps then differ in the
// low byte alone, which the compressor codes in about as many bits as the gaps vary. An event at
// the moment of the one before (a field moving on as it fills) says so in its kind instead.
struct TimePlanes {
    quint64 usual = 0;
    QByteArray lows, highs;
    std::vector<bool> sameMoment;
};

TimePlanes timePlanes(const std::vector<KeyEvent>& events) {
    TimePlanes planes;
    std::vector<qint64> gaps;
    gaps.reserve(events.size());
    qint64 before = 0;
    for (const KeyEvent& e : events) {
        // Clamping keeps times from going back and caps them at kMostMs. A first event at 0 counts
        // as the same moment.
        const qint64 ms = std::clamp(e.ms, before, kMostMs);
        planes.sameMoment.push_back(ms == before);
        if (ms != before)
            gaps.push_back(ms - before);
        before = ms;
    }
    if (!gaps.empty()) {
        std::vector<qint64> sorted = gaps;
        // For an even count this takes the upper median. Example: gaps 100, 120, 140, 300 give a
        // usual gap of 140.
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        planes.usual = quint64(sorted[sorted.size() / 2]);
    }
    for (qint64 gap : gaps) {
        // Example: a gap of 130 against a usual gap of 140 is -10, which zigzags to 19: low byte
        // 19, high part 0.
        const quint64 z = zigzag(gap - qint64(planes.usual));
        planes.lows.append(char(quint8(z)));
        putVarint(planes.highs, z >> 8);
    }
    return planes;
}

} // namespace

QString encodeKeyRecord(const KeyRecord& record) {
    const TimePlanes times = timePlanes(record.events);
    QByteArray kinds, fields, digits, payloads;
    // Tracks whether the last digit byte still has its high half free; two digits share a byte,
    // the first in the low half.
    bool halfDigit = false;
    Cursors cursors;
    int field = 0;
    qsizetype shown = 0;
    for (std::size_t i = 0; i < record.events.size(); ++i) {
        const KeyEvent& e = record.events[i];
        const qint64 cursor = cursors.of(e.field);
        // Both the cursor and the expected character are taken before this event's own change.
        const quint8 code = codeOf(e, cursor, expectedChar(record, shown, e.field, cursor));
        kinds.append(char(code | (e.field != field ? kFieldChanged : 0) |
                          (times.sameMoment[i] ? kSameMoment : 0)));
        if (e.field != field)
            putVarint(fields, zigzag(qint64(e.field) - field));
        field = e.field;
        putPayload(payloads, code, e);
        if (code == kTypedDigit) {
            const auto digit = quint8(e.text.at(0).unicode() - u'0');
            if (halfDigit)
                digits.back() = char(quint8(digits.back()) | quint8(digit << 4));
            else
                digits.append(char(digit));
            halfDigit = !halfDigit;
        }
        // The cursor update has to happen after coding this event and in the same way as
        // Cursors::after, or later short codes would imply the wrong positions.
        cursors.after(e);
        if (e.action == KeyAction::Record)
            shown = e.at;
    }
    QByteArray packed = packHeader(record);
    putVarint(packed, times.usual);
    putVarint(packed, record.events.size());
    packed.append(kinds);
    putVarint(packed, quint64(times.lows.size()));
    packed.append(times.lows);
    putVarint(packed, quint64(times.highs.size()));
    packed.append(times.highs);
    putVarint(packed, quint64(fields.size()));
    packed.append(fields);
    putVarint(packed, quint64(digits.size()));
    packed.append(digits);
    packed.append(payloads);
    // The base-64 output is ASCII, so fromLatin1 reads it unchanged.
    return kTag + QString::fromLatin1(qCompress(packed, 9).toBase64());
}

} // namespace core
