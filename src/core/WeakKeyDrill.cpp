#include "core/WeakKeyDrill.h"

namespace core {

// Placeholder until the drill lands.
QString weakestDigits(const KeyAnalysis&, int) {
    return {};
}
Drill weakKeyDrill(const KeyAnalysis&, const std::function<int(int)>&, int) {
    return {};
}

} // namespace core
