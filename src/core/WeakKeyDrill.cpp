/*
 * Ranks digits by an agent's typing records and builds practice numbers from the weakest.
 * weakestDigits gathers each typed digit's error rate and median gap, drops digits never missed
 * and no slower than the median of all gaps pooled, then sorts the rest. weakKeyDrill takes that
 * ranking and fills four-digit numbers, leaving every random choice to the caller's draw function.
 */
#include "core/WeakKeyDrill.h"

#include <algorithm>

namespace core {

namespace {

// A digit's error rate counts once it was typed this often; before, the digit is ranked by its
// speed alone.
constexpr int kFewestForRate = 3;
constexpr int kDigitsInNumber = 4;

struct DigitStanding {
    QChar digit;
    double errorRate = 0;
    int medianGap = 0;
};

} // namespace

QString weakestDigits(const KeyAnalysis& analysis, int most) {
    std::vector<DigitStanding> digits;
    std::vector<int> allGaps;
    for (char16_t c = u'0'; c <= u'9'; ++c) {
        const auto key = analysis.keys.constFind(QChar(c));
        if (key == analysis.keys.cend() || key->typed == 0)
            continue;
        // Under three typings the rate counts as zero, so a digit missed once in two typings is
        // ranked by its speed alone.
        const double rate = key->typed >= kFewestForRate ? key->errorRate() : 0.0;
        digits.push_back({QChar(c), rate, medianMs(key->gapsMs)});
        allGaps.insert(allGaps.end(), key->gapsMs.begin(), key->gapsMs.end());
    }
    const int overall = medianMs(allGaps);
    // A digit stays only when it has an error rate or its median gap is above the pooled median;
    // with no records, none stays and the drill draws from all ten digits evenly.
    std::erase_if(digits, [overall](const DigitStanding& d) {
        return d.errorRate == 0 && d.medianGap <= overall;
    });
    // stable_sort keeps equal digits in ascending order, the order they were gathered in.
    std::stable_sort(digits.begin(), digits.end(), [](const auto& a, const auto& b) {
        return a.errorRate != b.errorRate ? a.errorRate > b.errorRate : a.medianGap > b.medianGap;
    });
    QString weakest;
    for (std::size_t i = 0; i < digits.size() && i < std::size_t(std::max(most, 0)); ++i)
        weakest.append(digits[i].digit);
    return weakest;
}

Drill weakKeyDrill(const KeyAnalysis& analysis, const std::function<int(int)>& draw, int count) {
    Drill drill;
    drill.weakest = weakestDigits(analysis);
    const int weak = int(drill.weakest.size());
    for (int n = 0; n < count; ++n) {
        QString number;
        for (int d = 0; d < kDigitsInNumber; ++d) {
            // draw(4) < 3 picks a weak digit on three of draw's four results. Each draw is clamped
            // into range, so a draw that returns a value outside [0, n) still yields a valid
            // digit.
            const bool leanOnWeak = weak > 0 && draw(4) < 3;
            number.append(leanOnWeak ? drill.weakest.at(std::clamp(draw(weak), 0, weak - 1))
                                     : QChar(u'0' + std::clamp(draw(10), 0, 9)));
        }
        drill.numbers.append(number);
    }
    return drill;
}

} // namespace core
