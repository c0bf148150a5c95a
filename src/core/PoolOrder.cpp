#include "core/PoolOrder.h"

// Not written yet.

namespace core {
int shuffledOrdinal(quint64, int, int position) { return position; }
} // namespace core
