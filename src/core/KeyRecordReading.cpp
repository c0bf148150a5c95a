/*
 * Turns a keystroke record's text back into a KeyRecord. unpack checks the tag and size, decodes
 * base 64 and uncompresses the bytes. readHeader then reads the format byte, the flags and the
 * records' reference lengths, and then the references themselves as UTF-8 or as packed digits.
 * readEvents splits the bytes that follow into planes: one kind byte per event, then size-prefixed
 * low-time, high-time, field and digit planes. The bytes left after the planes are the payloads,
 * and EventReader reads every stream in step, one event at a time. Each read is bounds-checked by
 * Reader, and the first failure ends decoding with a "damaged" message.
 */
#include "core/KeyRecord.h"

#include "core/KeyRecordPacking.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace core {

using namespace keypacking;

namespace {

// Reads packed bytes; the first fault ends the reading with its reason.
class Reader {
public:
    // The default null pointers give an empty reader, so Planes can hold readers before part
    // assigns them.
    Reader(const char* from = nullptr, const char* end = nullptr) : from(from), end(end) {}

    qsizetype left() const { return end - from; }
    bool done() const { return from == end; }
    const char* here() const { return from; }
    void skip(qsizetype bytes) { from += bytes; }

    // At the end this returns false and leaves `value` untouched.
    bool byte(quint8& value) {
        if (from == end)
            return false;
        value = quint8(*from++);
        return true;
    }
    // Base 128, low seven bits first, with 0x80 marking that another byte follows: bytes 0xAC 0x02
    // give 0x2C | 2 << 7 = 300.
    bool varint(quint64& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            quint8 b = 0;
            if (!byte(b))
                return false;
            // The tenth byte lands at bit 63, where only its lowest bit fits, so anything above 1
            // would overflow 64 bits.
            if (shift == 63 && b > 1)
                return false;
            value |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                return true;
        }
        // The tenth byte still had its continuation bit set, so the number is longer than 64 bits.
        return false;
    }
    // A count that cannot be more than the bytes left (each counted thing takes one at least).
    bool count(qsizetype& value) {
        quint64 v = 0;
        // Checking against the bytes left keeps a damaged count from driving a huge resize,
        // reserve or loop, and it keeps the value within qsizetype.
        if (!varint(v) || v > quint64(left()))
            return false;
        value = qsizetype(v);
        return true;
    }
    bool integer(int& value) {
        quint64 v = 0;
        if (!varint(v))
            return false;
        // Values outside the int range are refused rather than truncated.
        const qint64 signedValue = unzigzag(v);
        if (signedValue < std::numeric_limits<int>::min() ||
            signedValue > std::numeric_limits<int>::max())
            return false;
        value = int(signedValue);
        return true;
    }
    // The count is of UTF-16 code units, each stored as its own varint of at most 0xffff. On
    // failure `value` is left partly filled.
    bool text(QString& value) {
        qsizetype units = 0;
        if (!count(units))
            return false;
        value.resize(units);
        for (qsizetype i = 0; i < units; ++i) {
            quint64 unit = 0;
            if (!varint(unit) || unit > 0xffff)
                return false;
            value[i] = QChar(char16_t(unit));
        }
        return true;
    }

private:
    const char* from;
    const char* end;
};

using Read = Expected<bool, QString>;

Unexpected<QString> damaged(const QString& what) {
    return Unexpected(QStringLiteral("The keystroke record is damaged: %1.").arg(what));
}

// `count` digits, three to 10 bits; the spare bits of the last byte are zero.
bool unpackDigits(Reader& in, qsizetype count, QString& digits) {
    // Digits go in groups of three in 10 bits (0–999), with a last group of two in 7 bits or of
    // one in 4 bits. Bits are taken from the low end of each byte onward. Example, 4 digits: the
    // first group needs 10 bits, so two bytes are read (16 held) and 6 remain. The one-digit group
    // takes 4 of those 6 bits without reading a byte, and the last 2 must be zero.
    digits.reserve(count);
    quint32 bits = 0;
    int held = 0;
    for (qsizetype i = 0; i < count; i += 3) {
        const int group = int(std::min<qsizetype>(3, count - i));
        const int width = group == 3 ? 10 : group == 2 ? 7 : 4;
        // Bytes are read only while fewer bits are held than the group needs, so the bits left
        // over from one byte serve the next group.
        for (quint8 byte = 0; held < width; held += 8) {
            if (!in.byte(byte))
                return false;
            bits |= quint32(byte) << held;
        }
        quint32 value = bits & ((1u << width) - 1);
        bits >>= width;
        held -= width;
        // Widths hold more than the group's digits can mean (10 bits reach 1023), so values past
        // 999, 99 or 9 are refused.
        if (value >= (group == 3 ? 1000u : group == 2 ? 100u : 10u))
            return false;
        const qsizetype end = digits.size() + group;
        digits.resize(end);
        // Digits are written from the last to the first, so leading zeros are kept: a value of 42
        // in a group of three gives "042".
        for (qsizetype d = end - 1; d >= end - group; --d, value /= 10)
            digits[d] = QChar(char16_t(u'0' + value % 10));
    }
    // Only the spare bits of the last byte are checked here; the reader's later bytes belong to
    // the events.
    return bits == 0;
}

// The references of a record whose references are all digits: `lengths` in digits.
Read readDigitReferences(Reader& in, const std::vector<qsizetype>& lengths, KeyRecord& record) {
    qsizetype count = 0;
    for (qsizetype length : lengths) {
        count += length;
        // The total is checked after each length is added, so it stays bounded by the bytes left
        // before unpackDigits reserves that many characters.
        if (count > 3 * in.left()) // three digits to 10 bits at the most
            return damaged(QStringLiteral("a reference is cut short"));
    }
    QString digits;
    if (!unpackDigits(in, count, digits))
        return damaged(QStringLiteral("the references' digits are cut short or out of range"));
    // `lengths` was filled in the same record-then-field order that these loops visit, so the
    // iterator stays in step and is used up exactly. Here the lengths count digits, not bytes.
    auto length = lengths.cbegin();
    qsizetype from = 0;
    for (QStringList& references : record.records) {
        for (QString& reference : references) {
            reference = digits.mid(from, *length);
            from += *length++;
        }
    }
    return true;
}

Read readHeader(Reader& in, KeyRecord& record) {
    quint8 format = 0, flags = 0;
    if (!in.byte(format) || format != kFormat)
        return Unexpected(QStringLiteral("The keystroke record is of a format this program does "
                                         "not know."));
    // Any flag bit beyond the two known ones is refused.
    if (!in.byte(flags) || (flags & ~(kRedOnLeaving | kDigitReferences)))
        return damaged(QStringLiteral("its settings are unknown"));
    record.redOnLeaving = flags & kRedOnLeaving;
    qsizetype records = 0;
    // Each count is bounded by the bytes left at the time it is read, but the sum of the lengths
    // is not, so each reference checks it again below.
    if (!in.count(records))
        return damaged(QStringLiteral("its number of records is wrong"));
    std::vector<qsizetype> lengths;
    for (qsizetype r = 0; r < records; ++r) {
        qsizetype fields = 0;
        if (!in.count(fields))
            return damaged(QStringLiteral("a record's number of fields is wrong"));
        for (qsizetype f = 0; f < fields; ++f) {
            qsizetype bytes = 0;
            if (!in.count(bytes))
                return damaged(QStringLiteral("a reference is cut short"));
            lengths.push_back(bytes);
        }
        // Each record gets one empty string per field, filled in once all the lengths are known.
        record.records.append(QStringList(fields));
    }
    if (flags & kDigitReferences)
        return readDigitReferences(in, lengths, record);
    auto length = lengths.cbegin();
    for (QStringList& references : record.records) {
        for (QString& reference : references) {
            // The length is checked against what is left before fromUtf8 reads that many bytes.
            if (*length > in.left())
                return damaged(QStringLiteral("a reference is cut short"));
            reference = QString::fromUtf8(in.here(), *length);
            in.skip(*length++);
        }
    }
    return true;
}

// The times read back from their planes, each checked to stay within kMostMs.
class TimeReader {
public:
    // Each time is a gap from the last event's time, stored as `usual` plus an offset. The
    // offset's low byte is in `lows`, and its higher bits are a varint in `highs`.
    TimeReader(Reader& lows, Reader& highs, quint64 usual)
        : lows(lows), highs(highs), usual(usual) {}
    bool next(qint64& ms) {
        quint8 low = 0;
        quint64 high = 0;
        // Keeping `high` below 2^56 ensures no bits are lost when it is shifted left by 8 below.
        if (!lows.byte(low) || !highs.varint(high) || high >= (quint64(1) << 56))
            return false;
        const qint64 off = unzigzag(high << 8 | low);
        if (off < -kMostMs || off > kMostMs)
            return false;
        // Example: with `usual` 120 and an offset of -20, the gap is 100, which moves `ms` from
        // 1000 to 1100.
        const qint64 gap = qint64(usual) + off;
        // Times never go back, and writing the test as `kMostMs - ms` avoids overflowing the sum
        // while keeping the running `ms` at or below kMostMs.
        if (gap < 0 || gap > kMostMs - ms)
            return false;
        ms += gap;
        return true;
    }

private:
    Reader& lows;
    Reader& highs;
    quint64 usual;
};

// The digits typed, two to a byte.
class DigitReader {
public:
    explicit DigitReader(Reader& in) : in(in) {}
    // The low nibble of a byte is used first, then the high one. Each nibble must be a digit, 0 to
    // 9.
    bool next(quint8& digit) {
        // A new byte is read only when the next nibble is a low one.
        if (!half && !in.byte(byte))
            return false;
        digit = half ? byte >> 4 : byte & 0x0f;
        half = !half;
        return digit <= 9;
    }
    // Every byte read, the half of the last one left over empty.
    bool done() const { return in.done() && (!half || byte >> 4 == 0); }

private:
    Reader& in;
    quint8 byte = 0;
    bool half = false;
};

// A digit's text, shared by every event that typed it: a long record reads without a text made
// for each key.
const QString& digitText(quint8 digit) {
    // The array is built once on first use, and QString's implicit sharing lets every event's text
    // point to the same data.
    static const std::array<QString, 10> texts = [] {
        std::array<QString, 10> made;
        for (int d = 0; d < 10; ++d)
            made[std::size_t(d)] = QString(QChar(char16_t(u'0' + d)));
        return made;
    }();
    // `digit` must be below 10; DigitReader returns false for larger nibbles before this is
    // reached.
    return texts[digit];
}

// A character's text, shared with every event that typed it where it is a digit.
QString charText(QChar c) {
    return c >= u'0' && c <= u'9' ? digitText(quint8(c.unicode() - u'0')) : QString(c);
}

// The parts of an event its code implies; the rest is read from the payloads.
bool readPayload(Reader& in, DigitReader& digits, quint8 code, qint64 cursor, KeyEvent& e) {
    // The cursor is a qint64, so a backspace at 0 gives -1 and an out-of-range position is refused
    // here instead of wrapping.
    const auto at = [&e](qint64 value) {
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return false;
        e.at = int(value);
        return true;
    };
    switch (code) {
    case kTypedChar: {
        quint64 unit = 0;
        if (!in.varint(unit) || unit > 0xffff)
            return false;
        e.action = KeyAction::Typed;
        e.text = QString(QChar(char16_t(unit)));
        return at(cursor);
    }
    case kTypedDigit: {
        quint8 digit = 0;
        if (!digits.next(digit))
            return false;
        e.action = KeyAction::Typed;
        e.text = digitText(digit);
        return at(cursor);
    }
    case kTypedText:
    case kPastedText:
    case kRefusedHere:
        e.action = code == kTypedText    ? KeyAction::Typed
                   : code == kPastedText ? KeyAction::Pasted
                                         : KeyAction::Refused;
        return in.text(e.text) && at(cursor);
    case kBackspace:
    case kDelete:
        e.action = KeyAction::Erased;
        e.removed = 1;
        e.text = code == kBackspace ? kBackspaceKey : kDeleteKey;
        // A backspace erases the character before the cursor, and a delete erases the one at it.
        return at(code == kBackspace ? cursor - 1 : cursor);
    case kMovedPlain:
    case kRecordShown:
        e.action = code == kMovedPlain ? KeyAction::Moved : KeyAction::Record;
        if (!in.integer(e.at))
            return false;
        // A plain move stores the same position for `at` and `removed`; in KeyReplay these become
        // cursor and anchor, so nothing is selected.
        e.removed = code == kMovedPlain ? e.at : 0;
        return true;
    default:
        // Codes from kBare up carry no payload at all: the action is the code less kBare.
        if (code >= kBare) {
            e.action = KeyAction(code - kBare);
            return true;
        }
        // Any other code is cast to KeyAction directly, and its position, count and text are read
        // from the payloads in that order.
        e.action = KeyAction(code);
        return in.integer(e.at) && in.integer(e.removed) && in.text(e.text);
    }
}

// The planes of the events, each read apart.
struct Planes {
    quint64 usual = 0;
    qsizetype events = 0;
    Reader kinds, lows, highs, fields, digits;
};

// A part of `in` of `bytes` bytes, read apart.
bool part(Reader& in, qsizetype bytes, Reader& into) {
    if (bytes > in.left())
        return false;
    into = Reader(in.here(), in.here() + bytes);
    in.skip(bytes);
    return true;
}

bool sizedPart(Reader& in, Reader& into) {
    qsizetype bytes = 0;
    return in.count(bytes) && part(in, bytes, into);
}

Read readPlanes(Reader& in, Planes& planes) {
    // `usual` is refused above kMostMs, and `events` is bounded by the bytes left, which also
    // bounds the reserve in readEvents.
    if (!in.varint(planes.usual) || planes.usual > quint64(kMostMs) || !in.count(planes.events))
        return damaged(QStringLiteral("its number of events is wrong"));
    // The kinds plane is exactly one byte per event and has no size prefix; the other four planes
    // each carry one. Whatever follows them in `in` is the payloads.
    if (!part(in, planes.events, planes.kinds) || !sizedPart(in, planes.lows) ||
        !sizedPart(in, planes.highs) || !sizedPart(in, planes.fields) ||
        !sizedPart(in, planes.digits))
        return damaged(QStringLiteral("its events are cut short"));
    return true;
}

// Reads the events one by one, each checked against the record's references.
class EventReader {
public:
    EventReader(Planes& planes, Reader& payloads, const KeyRecord& record)
        : planes(planes), payloads(payloads), record(record),
          times(planes.lows, planes.highs, planes.usual), digits(planes.digits) {}

    Read next(KeyEvent& e) {
        quint8 kind = 0;
        // Since the kinds plane holds exactly one byte per event and readEvents calls this once
        // per event, this read does not run out.
        planes.kinds.byte(kind);
        // An event flagged kSameMoment has no time entry and keeps the previous event's time.
        if (!(kind & kSameMoment) && !times.next(ms))
            return damaged(QStringLiteral("a time is out of range"));
        const quint8 code = kind & ~(kFieldChanged | kSameMoment);
        if (code > kLastCode)
            return damaged(QStringLiteral("an event is of an unknown kind"));
        // The field is stored only when it changes, as a signed step from the previous field.
        if ((kind & kFieldChanged) && !nextField())
            return damaged(QStringLiteral("an event's field is cut short or out of range"));
        e.ms = ms;
        e.field = field;
        // The position comes from Cursors as it stands before this event. Cursors is advanced by
        // `after` only once the event has passed every check.
        const qint64 cursor = cursors.of(field);
        // A key typed as expected carries no payload: its character is taken from the reference of
        // the record shown.
        if (code == kTypedExpected) {
            const QChar expected = expectedChar(record, shown, field, cursor);
            if (expected.isNull())
                return damaged(QStringLiteral("a key typed as expected where its reference has no "
                                              "character"));
            e.action = KeyAction::Typed;
            e.at = int(cursor);
            e.text = charText(expected);
        } else if (!readPayload(payloads, digits, code, cursor, e)) {
            return damaged(QStringLiteral("an event is cut short or out of range"));
        }
        // A Record event switches the record that later events' fields and expected characters
        // refer to.
        if (e.action == KeyAction::Record) {
            if (e.at < 0 || e.at >= record.records.size())
                return damaged(QStringLiteral("an event names a record that is not there"));
            shown = e.at;
        }
        // Every event's field is checked against the record shown at that moment.
        if (shown >= record.records.size() || field < 0 || field >= record.records[shown].size())
            return damaged(QStringLiteral("an event names a field that is not there"));
        cursors.after(e);
        return true;
    }
    bool done() const {
        // The kinds plane is not checked here, because reading one byte per event uses it up.
        return planes.lows.done() && planes.highs.done() && planes.fields.done() && digits.done() &&
               payloads.done();
    }

private:
    // The field moved to, from its distance to the field before.
    bool nextField() {
        int by = 0;
        if (!planes.fields.integer(by))
            return false;
        // The sum is done in 64 bits so a large step cannot overflow before the range check.
        const qint64 to = qint64(field) + by;
        if (to < std::numeric_limits<int>::min() || to > std::numeric_limits<int>::max())
            return false;
        field = int(to);
        return true;
    }

    Planes& planes;
    Reader& payloads;
    const KeyRecord& record;
    TimeReader times;
    DigitReader digits;
    Cursors cursors;
    // Events start in field 0 of record 0, at time 0.
    int field = 0;
    qsizetype shown = 0;
    qint64 ms = 0;
};

Read readEvents(Reader& in, KeyRecord& record) {
    Planes planes;
    if (const Read read = readPlanes(in, planes); !read)
        return read;
    EventReader events(planes, in, record);
    record.events.reserve(std::size_t(planes.events));
    for (qsizetype i = 0; i < planes.events; ++i) {
        KeyEvent e;
        if (const Read read = events.next(e); !read)
            return read;
        record.events.push_back(std::move(e));
    }
    // Bytes left in any plane or in the payloads mean the record has more than its events, so it
    // is refused.
    if (!events.done())
        return damaged(QStringLiteral("it has bytes past its end"));
    return true;
}

Expected<QByteArray, QString> unpack(const QString& text) {
    // The older tag is checked before the current one, so an old record gets its own message.
    if (text.startsWith(kOlderTag))
        return Unexpected(QStringLiteral("The keystroke record is of an older format this program "
                                         "no longer reads."));
    if (!text.startsWith(kTag))
        return Unexpected(QStringLiteral("The text is not a keystroke record this program "
                                         "knows."));
    // The text's length is bounded before it is decoded, and the uncompressed size is bounded
    // below, so neither step can allocate without limit.
    if (text.size() > kMostText)
        return Unexpected(QStringLiteral("The keystroke record is too large to read."));
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(kTag.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return damaged(QStringLiteral("it is not in base 64"));
    const QByteArray& compressed = decoded.decoded;
    if (compressed.size() < 4)
        return damaged(QStringLiteral("it is cut short"));
    // qUncompress expects its data to start with the uncompressed size as four big-endian bytes;
    // checking that size first keeps a forged value from making it allocate too much.
    const quint32 size = qFromBigEndian<quint32>(compressed.constData());
    if (size > quint32(kMostUnpacked))
        return Unexpected(QStringLiteral("The keystroke record is too large to read."));
    QByteArray packed = qUncompress(compressed);
    // qUncompress gives an empty array when the data is corrupt, which fails this test unless the
    // stated size is also 0.
    if (packed.size() != qsizetype(size))
        return damaged(QStringLiteral("it does not uncompress"));
    return packed;
}

} // namespace

Expected<KeyRecord, QString> decodeKeyRecord(const QString& text) {
    const auto packed = unpack(text);
    if (!packed)
        return Unexpected(packed.error());
    // The header and the events are read from this one reader in turn, because the events follow
    // the header's last reference.
    Reader in(packed->constData(), packed->constData() + packed->size());
    KeyRecord record;
    if (const Read header = readHeader(in, record); !header)
        return Unexpected(header.error());
    if (const Read events = readEvents(in, record); !events)
        return Unexpected(events.error());
    return record;
}

} // namespace core
