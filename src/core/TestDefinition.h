#pragma once

#include "core/Expected.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace core {

// What a field of an examiner's test takes from the keyboard. A key outside it is not typed.
enum class Accepts {
    Digits,         // 0-9
    DigitsAndMarks, // 0-9 . - /
    Letters,        // letters and spaces
    Anything,       // any printable character
};

// Whether the field takes that character. Digits are the ASCII ones; letters are of any script;
// "anything" is a printable character of a single line (no control, format or line-separator
// character, and no half of a surrogate pair, so a character outside the basic plane is not).
bool accepts(Accepts kind, QChar character);
// Whether every character of text is taken (an empty text is).
bool acceptsAll(Accepts kind, const QString& text);
// The word that names it in a definition and on the command line: "digits", "digits-marks",
// "letters", "anything"; and back, nothing for an unknown word.
QString acceptsWord(Accepts kind);
std::optional<Accepts> acceptsFromWord(const QString& word);

struct FormField {
    QString caption; // shown above the field's reference
    int limit = 10;  // 1 to 64 characters
    Accepts accepts = Accepts::Anything;
    bool operator==(const FormField&) const = default;
};

// Numbers made at each draw in place of a pool: digits before the point, digits after it, and
// whether a number may be negative ("-" before it).
struct NumberRule {
    int digits = 4;   // 1 to 18
    int decimals = 0; // 0 to 9
    bool sign = false;
    bool operator==(const NumberRule&) const = default;
};

enum class Content { Imported, Generated };
enum class Mode { OneRecord, RecordsUntilTime };
enum class Feedback { None, RedOnLeaving };

// The lowest figures that pass; a mark not set is not judged.
struct PassMarks {
    std::optional<qint64> netKph;
    std::optional<double> accuracy; // percent, 0 to 100
    bool operator==(const PassMarks&) const = default;
};

// An examiner's test: everything the program needs to run and judge it but its pool.
struct TestDefinition {
    QString name;            // not a system test's, unique in the store, 1 to 40 characters
    QList<FormField> fields; // 1 to 30
    Content content = Content::Imported;
    NumberRule numbers = {}; // for Generated content, every field alike
    int seconds = 300;       // 10 to 900
    Mode mode = Mode::OneRecord;
    Feedback feedback = Feedback::None;
    PassMarks marks = {};
    std::optional<int> attemptsPerDay; // 1 to 99 when set
    bool practiceRecord = false;       // one record, unscored and never stored, first
    bool operator==(const TestDefinition&) const = default;
};

inline constexpr int kMaxFields = 30;
inline constexpr int kMaxFieldLimit = 64;
inline constexpr int kMinSeconds = 10;
inline constexpr int kMaxSeconds = 900;
inline constexpr int kMaxPoolRecords = 100000;
inline constexpr int kMaxNameLength = 40;
inline constexpr int kMaxCaptionLength = 40;
inline constexpr int kMaxNetKphMark = 99999;
inline constexpr int kMaxAttemptsPerDay = 99;
inline constexpr int kMaxNumberDigits = 18;
inline constexpr int kMaxNumberDecimals = 9;
// The longest text definitionFromText reads; a real definition is a few kilobytes.
inline constexpr int kMaxDefinitionBytes = 64 * 1024;

// Whether a name is one of the system's own tests ("Numeric", "Alpha", "Alpha-Numeric", in any
// case, spaces around ignored).
bool isSystemTestName(const QString& name);

// Whether a spreadsheet would run the text as a formula when a CSV file holding it is opened:
// it starts with "=", "+", "@", a tab or a line break, or with "-" not followed by a digit (a
// negative number stays a number). Pool values, header names, captions and test names never
// start so, so that they can be written to a CSV file as they are.
bool startsFormula(const QString& text);

// Every rule above, the first one broken named in the program's words ("the test needs a name",
// "field 3's limit must be 1 to 64", ...). A name or caption is printable text of one line,
// without spaces around it, that does not start a formula. A generated test's fields take every
// character of its numbers and are wide enough for the longest. The number rule is judged for
// an imported test too (it is kept with it). The accuracy mark has at most one decimal, as it
// is stored and judged.
Expected<void> validate(const TestDefinition& definition);

// The definition as the store keeps it (compact JSON, keys in a fixed order, so that the same
// definition always gives the same bytes) and read back; text that is not a valid definition is
// refused with why. The text comes from a store others write: reading refuses text longer than
// kMaxDefinitionBytes, a version it does not know, a key missing, unknown or of the wrong type,
// a number that is not whole where one must be, and every rule validate judges.
//   {"attemptsPerDay":null,"content":"imported","feedback":"none",
//    "fields":[{"accepts":"digits","caption":"Zip","limit":5}],
//    "marks":{"accuracy":98,"netKph":8000},"mode":"one-record",
//    "name":"Claims","numbers":{"decimals":0,"digits":4,"sign":false},"practiceRecord":false,
//    "seconds":300,"version":1}
// content: "imported", "generated"; mode: "one-record", "records-until-time"; feedback:
// "none", "red-on-leaving"; a mark or the attempts not set is null.
QByteArray definitionText(const TestDefinition& definition);
Expected<TestDefinition> definitionFromText(const QByteArray& text);

} // namespace core
