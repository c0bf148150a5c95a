#pragma once

#include "core/Expected.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace core {

// What one key event did in a test's fields. Every change of a field's text names where it
// starts and how many characters it removed, so that the fields can be rebuilt from the record
// alone, whatever the field did with the key (a limit, a refused character, a selection).
enum class KeyAction : quint8 {
    Typed,   // a key typed text: `text` put at `at`, over `removed` characters (a selection)
    Erased,  // Backspace or Delete (`text` names which) removed `removed` characters at `at`
    Refused, // a key that changed nothing (a Backspace the field refuses, a full field, a
             // character it does not take): `text` is the character, or the key's name
    Moved,   // the cursor moved by a key or the mouse: to `at`, the selection's anchor `removed`
    Pasted,  // text arrived without its keys (paste, the middle button, a drop, an input
             // method's whole word): `text` put at `at` over `removed` characters
    Field,   // the focus moved to `field`, by a key, the mouse or a full field moving on
    Away,    // the focus left the program (another window, the desktop)
    Back,    // and came back to `field`
    Record,  // the next record of the test was shown (records until time): its ordinal `at`,
             // its references the record's list in KeyRecord::records; every field is empty
};

struct KeyEvent {
    qint64 ms = 0; // since the test's start, on the monotonic clock
    KeyAction action = KeyAction::Typed;
    int field = 0; // the field it happened in, from 0 (Field, Back: the field that has the focus)
    int at = 0;
    int removed = 0;
    QString text = {};

    bool operator==(const KeyEvent&) const = default;
};

// Names of the keys a Refused or Erased event keeps in `text` when the key typed no character.
inline const QString kBackspaceKey = QStringLiteral("Backspace");
inline const QString kDeleteKey = QStringLiteral("Delete");
inline const QString kEnterKey = QStringLiteral("Enter");

// How a test was typed: the references it showed (one list for each record, one entry for each
// field) and every key event in its fields in the order they happened.
struct KeyRecord {
    QList<QStringList> records; // records.first(): the references shown at the start
    bool redOnLeaving = true;   // a field turned red on leaving when it differed from its reference
    std::vector<KeyEvent> events;

    bool operator==(const KeyRecord&) const = default;
};

// The longest time a record keeps (a week): no test lasts that long, and a record read never
// names a later moment.
inline constexpr qint64 kLongestRecordMs = qint64(7) * 24 * 60 * 60 * 1000;

// The record as the text stored in the result's KeyRecord column: a version, then the record
// packed (time as varint deltas, each event's kind beside them, a key that typed the reference's
// own character as its kind alone) and compressed, in base 64. A 15-minute test of 3,750 keys
// typed by a person takes under 8 KiB, most of it the exact time of each key. Times are kept as
// they come from the monotonic clock, which never goes back: a time before the event before's is
// stored as that one's, and one past kLongestRecordMs as that.
QString encodeKeyRecord(const KeyRecord& record);

// The record back from its text, read with distrust: the version, every length and index, and
// the unpacked size are checked; a text that is not a record is refused with the reason. Every
// event names a field of the record shown at its time (records.first() until a Record event).
Expected<KeyRecord, QString> decodeKeyRecord(const QString& text);

} // namespace core
