#include "core/HiringScore.h"

// Not written yet.

namespace core {
int editDistance(const QString&, const QString&) { return 0; }
HiringScore scoreHiring(const QList<QList<KeyedField>>&, qint64) { return {}; }
Verdict judge(const HiringScore&, const PassMarks&) { return Verdict::Unjudged; }
QString verdictText(Verdict) { return {}; }
} // namespace core
