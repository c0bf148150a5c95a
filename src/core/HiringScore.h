#pragma once

#include "core/TestDefinition.h"

#include <QList>
#include <QString>

namespace core {

// A field the agent reached: its reference and what was typed. In a record, the fields up to
// the last one typed in are reached (a skipped field is reached and wrong); every field of a
// record the agent finished is reached.
struct KeyedField {
    QString reference;
    QString entry;
};

// What hiring measures, from the fields reached and the milliseconds used.
struct HiringScore {
    int records = 0;        // records keyed: finished, or begun when the time ran out
    int fieldsRight = 0;    // entry equal to its reference exactly
    int fieldsWrong = 0;    // the errors
    int referenceChars = 0; // of the fields reached
    int charsRight = 0;     // per field: reference length minus the edit distance, at least 0
    int keystrokes = 0;     // characters typed
    int netKeystrokes = 0;  // characters of the fields typed exactly right
    qint64 milliseconds = 0;
    double accuracy = 0; // charsRight / referenceChars x 100; 0 when nothing was reached
    double grossKph = 0; // keystrokes / milliseconds x 3,600,000; 0 for no time
    double netKph = 0;   // netKeystrokes likewise
};

// Levenshtein distance: insertions, deletions and substitutions, each costing one.
int editDistance(const QString& from, const QString& to);

// records: the records keyed, each as its reached fields.
HiringScore scoreHiring(const QList<QList<KeyedField>>& records, qint64 milliseconds);

enum class Verdict { Unjudged, Pass, Fail };

// The accuracy as it is stored and shown, to one decimal ("97.5"), rounded half up from
// charsRight and referenceChars in whole numbers, so that a figure at a mark's edge is the same
// text in the row as in the verdict; "0.0" when nothing was reached.
QString accuracyText(const HiringScore& score);

// Pass when every mark set is met (net KPH rounded to a whole number as keystrokesPerHour
// rounds it, accuracy to one decimal as accuracyText gives it, each at least its mark);
// unjudged when no mark is set. Judged from netKph, charsRight and referenceChars.
Verdict judge(const HiringScore& score, const PassMarks& marks);
QString verdictText(Verdict verdict); // "PASS", "FAIL", "" for unjudged

} // namespace core
