#pragma once

#include <QtGlobal>

namespace core {

// A shuffled order of a pool's records that costs the same for ten records as for 100,000:
// position 0 .. count-1 of the order given by seed is a record's ordinal 0 .. count-1, each once
// (a keyed permutation: a small Feistel network over the next power of two, walked until it
// lands inside the pool). Without the seed the order cannot be foretold. A count below 1 or a
// position outside 0 .. count-1 gives -1.
int shuffledOrdinal(quint64 seed, int count, int position);

} // namespace core
