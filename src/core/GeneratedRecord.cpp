#include "core/GeneratedRecord.h"

// Not written yet.

namespace core {
QStringList generatedRecord(const NumberRule&, int, const std::function<quint32(quint32)>&) {
    return {};
}
int generatedWidth(const NumberRule&) { return 0; }
} // namespace core
