/*
 * Scores a hiring typing test. Each reached field adds its reference length, its characters right
 * by edit distance, its keystrokes, and a right or wrong count. scoreHiring then derives the
 * accuracy and the hourly rates from these sums. judge compares the rounded figures with the pass
 * marks, using the same whole-number accuracy that accuracyText shows, so the verdict and the
 * stored text agree.
 */
#include "core/HiringScore.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

namespace core {
namespace {

double perHour(int keystrokes, qint64 milliseconds) {
    // Example: 300 keystrokes in 60,000 ms give 300 x 3,600,000 / 60,000 = 18,000 per hour.
    return milliseconds > 0 ? double(keystrokes) * 3'600'000.0 / double(milliseconds) : 0.0;
}

void addField(HiringScore& score, const KeyedField& field) {
    const int referenceLength = int(field.reference.length());
    const int typed = int(field.entry.length());
    score.referenceChars += referenceLength;
    // The count is clamped at 0: an entry xyz against the reference a has distance 3 and adds
    // nothing.
    score.charsRight += std::max(0, referenceLength - editDistance(field.entry, field.reference));
    score.keystrokes += typed;
    if (field.entry == field.reference) {
        ++score.fieldsRight;
        // Only fields typed exactly right add to the net keystrokes, while every typed character
        // adds to the gross.
        score.netKeystrokes += typed;
    } else {
        ++score.fieldsWrong;
    }
}

// The accuracy in tenths of a percent, rounded half up in whole numbers: the same figure
// whatever a double makes of a fraction such as 0.15.
qint64 accuracyTenths(const HiringScore& score) {
    if (score.referenceChars <= 0)
        return 0;
    const qint64 right = std::max(0, score.charsRight);
    // Adding referenceChars before dividing by twice it rounds half up. Example: 195 right of 200
    // gives (390,000 + 200) / 400 = 975, shown as 97.5.
    return (right * 2000 + score.referenceChars) / (2 * qint64(score.referenceChars));
}

} // namespace

int editDistance(const QString& from, const QString& to) {
    // Two rows of the table: the distances from a prefix of from to every prefix of to.
    QVarLengthArray<int, 65> previous(to.length() + 1);
    QVarLengthArray<int, 65> current(to.length() + 1);
    for (qsizetype j = 0; j <= to.length(); ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= from.length(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= to.length(); ++j) {
            const int substitution = previous[j - 1] + (from.at(i - 1) == to.at(j - 1) ? 0 : 1);
            // The three terms are deletion, insertion and substitution. The swap below turns the
            // finished row into the previous row for the next character of from.
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    // After the last swap, previous holds the final row. When from is empty it is still the first
    // row, so the result is the length of to.
    return previous[to.length()];
}

HiringScore scoreHiring(const QList<QList<KeyedField>>& records, qint64 milliseconds) {
    HiringScore score;
    score.records = int(records.size());
    score.milliseconds = milliseconds;
    for (const QList<KeyedField>& record : records)
        for (const KeyedField& field : record)
            addField(score, field);
    if (score.referenceChars > 0)
        score.accuracy = double(score.charsRight) * 100.0 / double(score.referenceChars);
    score.grossKph = perHour(score.keystrokes, milliseconds);
    score.netKph = perHour(score.netKeystrokes, milliseconds);
    return score;
}

QString accuracyText(const HiringScore& score) {
    const qint64 tenths = accuracyTenths(score);
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

Verdict judge(const HiringScore& score, const PassMarks& marks) {
    if (!marks.netKph && !marks.accuracy)
        return Verdict::Unjudged;
    // A non-finite rate counts as 0, so it never reaches llround.
    const qint64 netKph = std::isfinite(score.netKph) ? std::llround(score.netKph) : 0;
    if (marks.netKph && netKph < *marks.netKph)
        return Verdict::Fail;
    // The mark is compared in tenths: a mark of 97.5 becomes 975, compared against accuracyTenths.
    if (marks.accuracy && accuracyTenths(score) < qRound64(*marks.accuracy * 10))
        return Verdict::Fail;
    return Verdict::Pass;
}

QString verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Pass:
        return QStringLiteral("PASS");
    case Verdict::Fail:
        return QStringLiteral("FAIL");
    case Verdict::Unjudged:
        break;
    }
    return {};
}

} // namespace core
