#pragma once

#include "core/KeyAnalysis.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace core {

// A short Numeric-style drill that leans on an agent's weakest digits: those most often missed
// and slowest in their records.
struct Drill {
    QStringList numbers; // `count` numbers of four digits
    QString weakest;     // the digits leaned on, weakest first (at most four)
};

// The digits ranked weakest first by error rate, then median gap; with no record, none is weak
// and the drill's digits are drawn evenly. A digit's error rate counts once it was typed three
// times (before, its speed alone ranks it); a digit is weak when it was missed or its median gap
// is over the median of all the digits' gaps. About three in four digits of the drill are weak
// ones, drawn evenly among them. draw(n) gives a number in [0, n) (the window's random source).
QString weakestDigits(const KeyAnalysis& analysis, int most = 4);
Drill weakKeyDrill(const KeyAnalysis& analysis, const std::function<int(int)>& draw,
                   int count = 20);

} // namespace core
