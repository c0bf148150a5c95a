#include "core/KeyRecord.h"

#include <QByteArray>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace core {

// The text is kTag and the packed record compressed (qCompress: a 4-byte big-endian size, then
// zlib) in base 64. Packed:
//
//   format byte, flags byte (bit 0: redOnLeaving)
//   varint records; for each: varint fields; for each reference: varint length, UTF-8 bytes
//   varint usual gap, varint events, then one kind byte for each event (a code below,
//   kFieldChanged when the event's field differs from the event before's), one low byte of each
//   event's time, varint bytes of the times' high parts and those, varint bytes of the fields
//   moved to and those, varint bytes of the digits typed and those (two to a byte, the first in
//   the low half), then the payloads to the end.
//
// A field moved to is a zigzag varint. A payload is what the event's code does not imply:
// zigzag `at` and `removed`, the text as a varint count of UTF-16 units and each unit a varint.
// The kinds, times and payloads stand apart so that the compressor finds each one's own pattern.
namespace {

const QString kTag = QStringLiteral("K1:");
constexpr quint8 kFormat = 1;
constexpr quint8 kRedOnLeaving = 0x01;
constexpr qsizetype kMostUnpacked = 16 * 1024 * 1024;
constexpr qsizetype kMostText = kMostUnpacked * 2;
constexpr qint64 kMostMs = qint64(1) << 40; // about 35 years

// The kind byte's codes. 0 to 8: an event of that action written in full. The others imply
// part of the event from the field's cursor (where the last change in that field left it).
enum Code : quint8 {
    kTypedChar = 9,    // one character at the cursor, nothing removed
    kTypedText = 10,   // text at the cursor, nothing removed
    kPastedText = 11,  // text pasted at the cursor, nothing removed
    kBackspace = 12,   // Backspace removed the character before the cursor
    kDelete = 13,      // Delete removed the character at the cursor
    kRefusedHere = 14, // a refused key at the cursor: text
    kMovedPlain = 15,  // the cursor moved to `at` with no selection (anchor == at)
    kRecordShown = 16, // the next record: `at`
    kTypedDigit = 17,  // one digit at the cursor, nothing removed: in the digits' plane
    kBare = 18,        // kBare + action: at 0, removed 0, no text (Field, Away, Back)
    kLastCode = kBare + quint8(KeyAction::Record),
    kFieldChanged = 0x20,
};

quint64 zigzag(qint64 value) {
    return (quint64(value) << 1) ^ quint64(value >> 63);
}
qint64 unzigzag(quint64 value) {
    return qint64(value >> 1) ^ -qint64(value & 1);
}

void putVarint(QByteArray& out, quint64 value) {
    while (value >= 0x80) {
        out.append(char(quint8(value) | 0x80));
        value >>= 7;
    }
    out.append(char(quint8(value)));
}

void putText(QByteArray& out, const QString& text) {
    putVarint(out, quint64(text.size()));
    for (QChar c : text)
        putVarint(out, c.unicode());
}

// Where each field's cursor is after the changes so far, as both sides of the packing see it.
class Cursors {
public:
    qint64 of(int field) const { return at.value(field, 0); }
    void after(const KeyEvent& event) {
        switch (event.action) {
        case KeyAction::Typed:
        case KeyAction::Pasted:
            at[event.field] = qint64(event.at) + event.text.size();
            break;
        case KeyAction::Erased:
        case KeyAction::Moved:
            at[event.field] = event.at;
            break;
        case KeyAction::Record:
            at.clear();
            break;
        default:
            break;
        }
    }

private:
    QHash<int, qint64> at;
};

quint8 codeOf(const KeyEvent& e, qint64 cursor) {
    const bool here = e.at == cursor && e.removed == 0;
    switch (e.action) {
    case KeyAction::Typed:
        if (here)
            return e.text.size() != 1                               ? kTypedText
                   : e.text.at(0).isDigit() && e.text.at(0) <= u'9' ? kTypedDigit
                                                                    : kTypedChar;
        break;
    case KeyAction::Pasted:
        if (here)
            return kPastedText;
        break;
    case KeyAction::Erased:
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
    if (e.at == 0 && e.removed == 0 && e.text.isEmpty())
        return kBare + quint8(e.action);
    return quint8(e.action);
}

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

QByteArray packHeader(const KeyRecord& record) {
    QByteArray out;
    out.append(char(kFormat));
    out.append(char(record.redOnLeaving ? kRedOnLeaving : 0));
    putVarint(out, quint64(record.records.size()));
    for (const QStringList& references : record.records) {
        putVarint(out, quint64(references.size()));
        for (const QString& reference : references) {
            const QByteArray bytes = reference.toUtf8();
            putVarint(out, quint64(bytes.size()));
            out.append(bytes);
        }
    }
    return out;
}

} // namespace

namespace {

// Each event's time since the one before, less the record's usual gap (the median), zigzagged:
// its low byte in one plane, the rest as a varint in another. A typist's gaps then differ in the
// low byte alone, which the compressor codes in about as many bits as the gaps vary.
struct TimePlanes {
    quint64 usual = 0;
    QByteArray lows, highs;
};

TimePlanes timePlanes(const std::vector<KeyEvent>& events) {
    std::vector<qint64> gaps;
    gaps.reserve(events.size());
    qint64 before = 0;
    for (const KeyEvent& e : events) {
        const qint64 ms = std::clamp(e.ms, before, kMostMs);
        gaps.push_back(ms - before);
        before = ms;
    }
    TimePlanes planes;
    if (!gaps.empty()) {
        std::vector<qint64> sorted = gaps;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        planes.usual = quint64(sorted[sorted.size() / 2]);
    }
    for (qint64 gap : gaps) {
        const quint64 z = zigzag(gap - qint64(planes.usual));
        planes.lows.append(char(quint8(z)));
        putVarint(planes.highs, z >> 8);
    }
    return planes;
}

} // namespace

QString encodeKeyRecord(const KeyRecord& record) {
    QByteArray kinds, fields, digits, payloads;
    bool halfDigit = false;
    Cursors cursors;
    int field = 0;
    for (const KeyEvent& e : record.events) {
        const quint8 code = codeOf(e, cursors.of(e.field));
        kinds.append(char(code | (e.field != field ? kFieldChanged : 0)));
        if (e.field != field)
            putVarint(fields, zigzag(e.field));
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
        cursors.after(e);
    }
    const TimePlanes times = timePlanes(record.events);
    QByteArray packed = packHeader(record);
    putVarint(packed, times.usual);
    putVarint(packed, record.events.size());
    packed.append(kinds);
    packed.append(times.lows);
    putVarint(packed, quint64(times.highs.size()));
    packed.append(times.highs);
    putVarint(packed, quint64(fields.size()));
    packed.append(fields);
    putVarint(packed, quint64(digits.size()));
    packed.append(digits);
    packed.append(payloads);
    return kTag + QString::fromLatin1(qCompress(packed, 9).toBase64());
}

namespace {

// Reads packed bytes; the first fault ends the reading with its reason.
class Reader {
public:
    Reader(const char* from = nullptr, const char* end = nullptr) : from(from), end(end) {}

    qsizetype left() const { return end - from; }
    bool done() const { return from == end; }
    const char* here() const { return from; }
    void skip(qsizetype bytes) { from += bytes; }

    bool byte(quint8& value) {
        if (from == end)
            return false;
        value = quint8(*from++);
        return true;
    }
    bool varint(quint64& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            quint8 b = 0;
            if (!byte(b))
                return false;
            if (shift == 63 && b > 1)
                return false;
            value |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    // A count that cannot be more than the bytes left (each counted thing takes one at least).
    bool count(qsizetype& value) {
        quint64 v = 0;
        if (!varint(v) || v > quint64(left()))
            return false;
        value = qsizetype(v);
        return true;
    }
    bool integer(int& value) {
        quint64 v = 0;
        if (!varint(v))
            return false;
        const qint64 signedValue = unzigzag(v);
        if (signedValue < std::numeric_limits<int>::min() ||
            signedValue > std::numeric_limits<int>::max())
            return false;
        value = int(signedValue);
        return true;
    }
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

Read readHeader(Reader& in, KeyRecord& record) {
    quint8 format = 0, flags = 0;
    if (!in.byte(format) || format != kFormat)
        return Unexpected(QStringLiteral("The keystroke record is of a format this program does "
                                         "not know."));
    if (!in.byte(flags) || (flags & ~kRedOnLeaving))
        return damaged(QStringLiteral("its settings are unknown"));
    record.redOnLeaving = flags & kRedOnLeaving;
    qsizetype records = 0;
    if (!in.count(records))
        return damaged(QStringLiteral("its number of records is wrong"));
    for (qsizetype r = 0; r < records; ++r) {
        qsizetype fields = 0;
        if (!in.count(fields))
            return damaged(QStringLiteral("a record's number of fields is wrong"));
        QStringList references;
        for (qsizetype f = 0; f < fields; ++f) {
            qsizetype bytes = 0;
            if (!in.count(bytes))
                return damaged(QStringLiteral("a reference is cut short"));
            references.append(QString::fromUtf8(in.here(), bytes));
            in.skip(bytes);
        }
        record.records.append(references);
    }
    return true;
}

// The times read back from their planes, each checked to stay within kMostMs.
class TimeReader {
public:
    TimeReader(Reader& lows, Reader& highs, quint64 usual)
        : lows(lows), highs(highs), usual(usual) {}
    bool next(qint64& ms) {
        quint8 low = 0;
        quint64 high = 0;
        if (!lows.byte(low) || !highs.varint(high) || high >= (quint64(1) << 56))
            return false;
        const qint64 off = unzigzag(high << 8 | low);
        if (off < -kMostMs || off > kMostMs)
            return false;
        const qint64 gap = qint64(usual) + off;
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
    bool next(quint8& digit) {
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

// The parts of an event its code implies; the rest is read from the payloads.
bool readPayload(Reader& in, DigitReader& digits, quint8 code, qint64 cursor, KeyEvent& e) {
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
        e.text = QString(QChar(char16_t(u'0' + digit)));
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
        return at(code == kBackspace ? cursor - 1 : cursor);
    case kMovedPlain:
    case kRecordShown:
        e.action = code == kMovedPlain ? KeyAction::Moved : KeyAction::Record;
        if (!in.integer(e.at))
            return false;
        e.removed = code == kMovedPlain ? e.at : 0;
        return true;
    default:
        if (code >= kBare) {
            e.action = KeyAction(code - kBare);
            return true;
        }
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
    if (!in.varint(planes.usual) || planes.usual > quint64(kMostMs) || !in.count(planes.events))
        return damaged(QStringLiteral("its number of events is wrong"));
    if (!part(in, planes.events, planes.kinds) || !part(in, planes.events, planes.lows) ||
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
        planes.kinds.byte(kind);
        if (!times.next(ms))
            return damaged(QStringLiteral("a time is out of range"));
        const quint8 code = kind & ~kFieldChanged;
        if (code > kLastCode)
            return damaged(QStringLiteral("an event is of an unknown kind"));
        if ((kind & kFieldChanged) && !planes.fields.integer(field))
            return damaged(QStringLiteral("an event's field is cut short"));
        e.ms = ms;
        e.field = field;
        if (!readPayload(payloads, digits, code, cursors.of(field), e))
            return damaged(QStringLiteral("an event is cut short or out of range"));
        if (e.action == KeyAction::Record) {
            if (e.at < 0 || e.at >= record.records.size())
                return damaged(QStringLiteral("an event names a record that is not there"));
            shown = e.at;
        }
        if (shown >= record.records.size() || field < 0 || field >= record.records[shown].size())
            return damaged(QStringLiteral("an event names a field that is not there"));
        cursors.after(e);
        return true;
    }
    bool done() const {
        return planes.highs.done() && planes.fields.done() && digits.done() && payloads.done();
    }

private:
    Planes& planes;
    Reader& payloads;
    const KeyRecord& record;
    TimeReader times;
    DigitReader digits;
    Cursors cursors;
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
    if (!events.done())
        return damaged(QStringLiteral("it has bytes past its end"));
    return true;
}

Expected<QByteArray, QString> unpack(const QString& text) {
    if (!text.startsWith(kTag))
        return Unexpected(QStringLiteral("The text is not a keystroke record this program "
                                         "knows."));
    if (text.size() > kMostText)
        return Unexpected(QStringLiteral("The keystroke record is too large to read."));
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(kTag.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return damaged(QStringLiteral("it is not in base 64"));
    const QByteArray& compressed = decoded.decoded;
    if (compressed.size() < 4)
        return damaged(QStringLiteral("it is cut short"));
    const quint32 size = qFromBigEndian<quint32>(compressed.constData());
    if (size > quint32(kMostUnpacked))
        return Unexpected(QStringLiteral("The keystroke record is too large to read."));
    QByteArray packed = qUncompress(compressed);
    if (packed.size() != qsizetype(size))
        return damaged(QStringLiteral("it does not uncompress"));
    return packed;
}

} // namespace

Expected<KeyRecord, QString> decodeKeyRecord(const QString& text) {
    const auto packed = unpack(text);
    if (!packed)
        return Unexpected(packed.error());
    Reader in(packed->constData(), packed->constData() + packed->size());
    KeyRecord record;
    if (const Read header = readHeader(in, record); !header)
        return Unexpected(header.error());
    if (const Read events = readEvents(in, record); !events)
        return Unexpected(events.error());
    return record;
}

} // namespace core
