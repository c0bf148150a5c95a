#pragma once

// How a keystroke record is laid out in its text, as both its writing and its reading see it.

#include "core/KeyRecord.h"

#include <QHash>

namespace core::keypacking {

// The text is kTag and the packed record compressed (qCompress: a 4-byte big-endian size, then
// zlib) in base 64. Packed:
//
//   format byte, flags byte (bit 0: redOnLeaving; bit 1: every reference is made of digits)
//   varint records; for each: varint fields and, for each reference, varint length; then the
//   references one after the other: their UTF-8 bytes, or where they are all digits, the digits
//   three to 10 bits (a last two to 7 bits, a last one to 4), the first bits in the low end of
//   each byte
//   varint usual gap, varint events, then one kind byte for each event (a code below,
//   kFieldChanged when the event's field differs from the event before's, kSameMoment when its
//   time is the event before's), varint bytes of the times' low bytes and those (one for each other
//   event), varint bytes of the times' high parts and those, varint bytes of the fields moved to
//   and those, varint bytes of the digits typed and those (two to a byte, the first in the low
//   half), then the payloads to the end.
//
// A field moved to is its distance from the field before, a zigzag varint (mostly the next). A
// payload is what the event's code does not imply: zigzag `at` and `removed`, the text as a varint
// count of UTF-16 units and each unit a varint. The kinds, times and payloads stand apart so that
// the compressor finds each one's own pattern. A character typed where the reference has that same
// character is the most common event of all; its code alone says so (kTypedExpected), and the
// reading takes the character from the reference of the record shown.

inline const QString kTag = QStringLiteral("K2:");
inline const QString kOlderTag = QStringLiteral("K1:"); // before kTypedExpected: not read
constexpr quint8 kFormat = 2;
constexpr quint8 kRedOnLeaving = 0x01;
constexpr quint8 kDigitReferences = 0x02;
constexpr qsizetype kMostUnpacked = 16 * 1024 * 1024;
constexpr qsizetype kMostText = kMostUnpacked * 2;
constexpr qint64 kMostMs = kLongestRecordMs;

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
    // the reference's own character typed at the cursor, nothing removed
    kTypedExpected = kBare + quint8(KeyAction::Record) + 1,
    kLastCode = kTypedExpected,
    kFieldChanged = 0x20,
    kSameMoment = 0x40, // at the time of the event before: no time of its own in the planes
};

inline quint64 zigzag(qint64 value) {
    return (quint64(value) << 1) ^ quint64(value >> 63);
}
inline qint64 unzigzag(quint64 value) {
    return qint64(value >> 1) ^ -qint64(value & 1);
}

// The character the reference of `field` in the record `shown` has at `at`, or a null QChar
// where it has none there.
inline QChar expectedChar(const KeyRecord& record, qsizetype shown, int field, qint64 at) {
    if (shown < 0 || shown >= record.records.size())
        return {};
    const QStringList& references = record.records.at(shown);
    if (field < 0 || field >= references.size() || at < 0 || at >= references.at(field).size())
        return {};
    return references.at(field).at(at);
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

} // namespace core::keypacking
