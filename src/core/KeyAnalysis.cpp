#include "core/KeyAnalysis.h"

namespace core {

// Placeholder until the analysis lands.
QList<QPair<QChar, int>> ExpectedKey::mostHitInstead(int) const {
    return {};
}
bool keyOrderBefore(QChar a, QChar b) {
    return a < b;
}
int medianMs(std::vector<int>) {
    return 0;
}
int percentile90Ms(std::vector<int>) {
    return 0;
}
void addToAnalysis(KeyAnalysis&, const KeyRecord&) {}
KeyAnalysis analyse(const QList<KeyRecord>&) {
    return {};
}

} // namespace core
