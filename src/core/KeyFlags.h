#pragma once

#include "core/KeyRecord.h"

#include <QString>
#include <QStringList>

namespace core {

// Why a result is put before a person to look at it. A flag is never a verdict.
enum class KeyFlag {
    Pasted,   // text arrived without keys
    TooFast,  // a run of keys faster than any person types
    LongAway, // long stretches with the focus outside the program
    NoRecord, // no record where one was expected
};

// Typed keys count in a row across fields (whatever events come between them); a stretch away
// runs from Away to Back, or to the last event when the focus never came back.
struct FlagRules {
    int fastRun = 20;        // this many keys in a row ...
    int fastGapMs = 15;      // ... each under this many ms after the one before
    qint64 awayMs = 10000;   // one stretch away this long, or ...
    double awayShare = 0.25; // ... this share of the test (to its last event) away in all
};

// The flags a record raises, each once, in the enum's order; an unreadable record raises
// NoRecord.
QList<KeyFlag> keyFlags(const KeyRecord& record, const FlagRules& rules = {});
// The flags of a stored record's text: an empty text where none was expected (an older result)
// gives none; an empty or unreadable text where one was expected, NoRecord.
QList<KeyFlag> storedKeyFlags(const QString& text, bool recordExpected,
                              const FlagRules& rules = {});

// Each flag's reason as Reports, the CSV and the PDF name it, e.g. "pasted text".
QString flagReason(KeyFlag flag);
// The reasons joined by "; ", empty for none.
QString flagReasons(const QList<KeyFlag>& flags);

} // namespace core
