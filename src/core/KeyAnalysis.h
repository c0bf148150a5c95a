#pragma once

#include "core/KeyRecord.h"

#include <QList>
#include <QMap>
#include <QString>

#include <utility>
#include <vector>

namespace core {

// One expected character and what was typed where it was expected: each Typed character
// is compared with the reference's character at the place it was typed (a character typed past
// the reference's end was expected nowhere and is counted under no key; a Typed event of several
// characters, an input method's word, is compared with none).
struct ExpectedKey {
    QChar expected;
    int typed = 0;            // keys typed where it was expected
    int wrong = 0;            // of which another character
    QMap<QChar, int> instead; // the characters typed instead, and how often
    std::vector<int> gapsMs;  // time from the key before in the same field to this one (the
                              // field's first key has none; Typed, Erased and Refused are keys)
    double errorRate() const { return typed == 0 ? 0.0 : double(wrong) / typed; }
    // The characters hit most often instead, most first (ties by character), at most `most`.
    QList<QPair<QChar, int>> mostHitInstead(int most = 3) const;
};

struct FieldPauses {
    int field = 0;
    int hesitations = 0; // gaps over a second between two keys in the field (Typed, Erased or
                         // Refused), in the record shown
};

// Keystrokes per minute through the test: one point for each whole or last part minute, up to
// the last event. Keystrokes: each character typed, each Backspace or Delete, each key refused.
struct KpmPoint {
    double minute = 0; // the end of the stretch, in minutes from the start
    double kpm = 0;
};

// What records show together: one result's, or an agent's over a period.
struct KeyAnalysis {
    QMap<QChar, ExpectedKey> keys;   // by expected character
    std::vector<FieldPauses> pauses; // by field, from 0 to the last with a hesitation
    std::vector<KpmPoint> kpm;       // of the last record added (the chart shows one result)
    qint64 events = 0;
    int records = 0;
};

// Orders keys as the window lists them: the digits 0 to 9 first, then letters (alphabetical, a
// lower-case letter before its capital), then the rest by code.
bool keyOrderBefore(QChar a, QChar b);

// The median and 90th percentile of the gaps (nearest rank; 0 for none).
int medianMs(std::vector<int> gaps);
int percentile90Ms(std::vector<int> gaps);
// Both from one copy of the gaps.
std::pair<int, int> medianAnd90thMs(std::vector<int> gaps);

// Adds one record to the analysis.
void addToAnalysis(KeyAnalysis& analysis, const KeyRecord& record);
KeyAnalysis analyse(const QList<KeyRecord>& records);

} // namespace core
