/*
 * Builds a KeyAnalysis from keystroke records. addToAnalysis walks one record's events in order
 * and tracks two things: which record's references are shown, and when each field last had a key.
 * From these it compares each single-character Typed event with the reference character at its
 * place, and it turns the time between keys into per-character gaps and per-field hesitation
 * counts. Keys, pauses and counts accumulate across records, while kpm is replaced by each record
 * added. analyse adds records in list order. Percentiles come from nearest rank over vectors that
 * are only partly ordered.
 */
#include "core/KeyAnalysis.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace core {

// Copies the map into pairs and sorts them by count, highest first, breaking ties with
// keyOrderBefore. A negative `most` gives an empty list. Example: {a:2, b:5, c:2} with most 2
// gives (b,5), (a,2).
QList<QPair<QChar, int>> ExpectedKey::mostHitInstead(int most) const {
    QList<QPair<QChar, int>> hits;
    for (auto it = instead.cbegin(); it != instead.cend(); ++it)
        hits.append({it.key(), it.value()});
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : keyOrderBefore(a.first, b.first);
    });
    return hits.mid(0, std::max(most, 0));
}

namespace {

// Rank 0 for digits, 1 for letters, 2 for the rest; keyOrderBefore compares ranks first.
int rankOf(QChar c) {
    return c.isDigit() ? 0 : c.isLetter() ? 1 : 2;
}

// The value at the nearest rank of the share (0 to 1) of the gaps, which it orders only as far
// as that rank needs: a key typed a hundred thousand times is never sorted whole.
int nearestRank(std::vector<int>& gaps, double share) {
    if (gaps.empty())
        return 0;
    // With 10 gaps and share 0.9, ceil(9.0) is 9, so index 8. With 5 gaps and share 0.5, ceil(2.5)
    // is 3, so index 2, the middle. The clamp keeps a share of 0 at the first element.
    const auto rank = std::size_t(std::ceil(share * double(gaps.size())));
    const auto nth =
        gaps.begin() + std::ptrdiff_t(std::clamp<std::size_t>(rank, 1, gaps.size()) - 1);
    // Reorders the caller's vector, which is why the public functions take their gaps by value.
    std::nth_element(gaps.begin(), nth, gaps.end());
    return *nth;
}

bool isKey(const KeyEvent& event) {
    return event.action == KeyAction::Typed || event.action == KeyAction::Erased ||
           event.action == KeyAction::Refused;
}

// Keystrokes: each character typed, each Backspace or Delete, each key refused.
int keystrokes(const KeyEvent& event) {
    return event.action == KeyAction::Typed ? int(event.text.size()) : isKey(event) ? 1 : 0;
}

constexpr qint64 kMinuteMs = 60000;
constexpr qint64 kHesitationMs = 1000;

std::vector<KpmPoint> kpmOf(const KeyRecord& record) {
    // The end is capped at kLongestRecordMs. A record with no events, or whose last event is at 0
    // or earlier, gives no points.
    const qint64 end =
        record.events.empty() ? 0 : std::min(record.events.back().ms, kLongestRecordMs);
    if (end <= 0)
        return {};
    // Ceiling division. Example: an end of 150000 ms gives 3 stretches, the last one 30 s long.
    const qint64 stretches = (end + kMinuteMs - 1) / kMinuteMs;
    std::vector<int> keys(std::size_t(stretches), 0);
    for (const KeyEvent& event : record.events)
        keys[std::size_t(std::clamp<qint64>(event.ms / kMinuteMs, 0, stretches - 1))] +=
            keystrokes(event);
    std::vector<KpmPoint> points;
    for (qint64 k = 0; k < stretches; ++k) {
        const qint64 stop = std::min(end, (k + 1) * kMinuteMs);
        // A part minute is scaled to a whole one. Example: 40 keys in the last 30 s count as 0.5
        // minutes, so the point is (2.5, 80).
        const double minutes = double(stop - k * kMinuteMs) / kMinuteMs;
        points.push_back({double(stop) / kMinuteMs, keys[std::size_t(k)] / minutes});
    }
    return points;
}

void countHesitation(KeyAnalysis& analysis, int field) {
    if (field < 0)
        return;
    // Grows pauses so that each index equals its field number, adding zero entries for fields that
    // never hesitated.
    for (int f = int(analysis.pauses.size()); f <= field; ++f)
        analysis.pauses.push_back({f, 0});
    ++analysis.pauses[std::size_t(field)].hesitations;
}

// One character typed compared with the reference's character where it went. Characters typed
// past the reference's end were expected nowhere and are not counted.
void compare(KeyAnalysis& analysis, const QStringList& references, const KeyEvent& event,
             std::optional<qint64> gap) {
    // value() gives an empty string for a field outside the list, so such events return at the
    // range check.
    const QString reference = references.value(event.field);
    if (event.at < 0 || event.at >= reference.size())
        return;
    const QChar expected = reference.at(event.at);
    ExpectedKey& key = analysis.keys[expected];
    key.expected = expected;
    ++key.typed;
    if (event.text.at(0) != expected) {
        ++key.wrong;
        ++key.instead[event.text.at(0)];
    }
    if (gap)
        key.gapsMs.push_back(int(std::min<qint64>(*gap, std::numeric_limits<int>::max())));
}

} // namespace

bool keyOrderBefore(QChar a, QChar b) {
    if (rankOf(a) != rankOf(b))
        return rankOf(a) < rankOf(b);
    if (rankOf(a) == 0)
        return a.digitValue() != b.digitValue() ? a.digitValue() < b.digitValue() : a < b;
    if (rankOf(a) == 1 && a.toLower() != b.toLower())
        return a.toLower() < b.toLower();
    // For the same letter in both cases, the lower-case one comes first: 'a' before 'A'.
    if (rankOf(a) == 1 && a.isLower() != b.isLower())
        return a.isLower();
    return a < b;
}

int medianMs(std::vector<int> gaps) {
    return nearestRank(gaps, 0.5);
}

int percentile90Ms(std::vector<int> gaps) {
    return nearestRank(gaps, 0.9);
}

std::pair<int, int> medianAnd90thMs(std::vector<int> gaps) {
    // Each nth_element call works on any order of the vector, so the two ranks can be taken one
    // after the other on the same copy.
    const int ninety = nearestRank(gaps, 0.9);
    return {nearestRank(gaps, 0.5), ninety};
}

void addToAnalysis(KeyAnalysis& analysis, const KeyRecord& record) {
    ++analysis.records;
    analysis.events += qint64(record.events.size());
    // A Record ordinal outside record.records points at this empty list, so its events are
    // compared with nothing and count no hesitation.
    static const QStringList none;
    const auto shown = [&record](qsizetype at) {
        return at >= 0 && at < record.records.size() ? &record.records[at] : &none;
    };
    const QStringList* references = shown(0);
    QHash<int, qint64> lastKey; // by field, in the record shown
    for (const KeyEvent& event : record.events) {
        if (event.action == KeyAction::Record) {
            references = shown(event.at);
            // Forgets the last key times so that no gap spans two records.
            lastKey.clear();
        }
        std::optional<qint64> gap;
        if (isKey(event) && lastKey.contains(event.field)) {
            gap = event.ms - lastKey.value(event.field);
            // Counts a hesitation only for fields that the shown record has.
            if (*gap > kHesitationMs && event.field < references->size())
                countHesitation(analysis, event.field);
        }
        // Typed events of several characters are left out of the comparison, but their time still
        // counts toward the next gap.
        if (event.action == KeyAction::Typed && event.text.size() == 1)
            compare(analysis, *references, event, gap);
        // Stored after the gap is taken, so each gap runs from the key before to this one.
        if (isKey(event))
            lastKey.insert(event.field, event.ms);
    }
    // Overwrites the curve, so after analyse it is the last record's.
    analysis.kpm = kpmOf(record);
}

KeyAnalysis analyse(const QList<KeyRecord>& records) {
    KeyAnalysis analysis;
    for (const KeyRecord& record : records)
        addToAnalysis(analysis, record);
    return analysis;
}

} // namespace core
