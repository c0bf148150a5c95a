#pragma once

#include "core/TestDefinition.h"

#include <QStringList>
#include <functional>

namespace core {

// A record of numbers made by the rule, one per field: digits before the point (the first not
// 0 unless there is one digit), a point and the decimals when there are any, and "-" before
// about half of them when the rule allows a sign. bounded(n) gives a uniform 0 .. n-1 (the
// program's random source).
QStringList generatedRecord(const NumberRule& rule, int fields,
                            const std::function<quint32(quint32 n)>& bounded);

// The characters the longest number of the rule takes ("-" and "." included).
int generatedWidth(const NumberRule& rule);

} // namespace core
