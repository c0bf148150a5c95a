#include "core/PoolOrder.h"

#include <utility>

namespace core {
namespace {

// An even count, so that the halves end at the widths they started at.
constexpr int kRounds = 8;

// A 64-bit mixer (the finaliser of splitmix64): every bit of the result hangs on every bit in.
quint64 mix(quint64 value) {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

int bitsFor(int count) {
    int bits = 0;
    while ((qint64(1) << bits) < count)
        ++bits;
    return bits;
}

// One pass of an unbalanced Feistel network over bits-wide values: the halves, left and right,
// are the high and low bits. A round makes (left, right) into (right, left ^ F(right)) with F
// cut to left's width, which an inverse undoes whatever F is, so the whole is a permutation of
// 0 .. 2^bits - 1 for any key. The halves swap widths each round and are back after an even
// count of them.
quint64 encrypt(quint64 value, int bits, quint64 key) {
    int leftBits = bits / 2;
    int rightBits = bits - leftBits;
    quint64 left = value >> rightBits;
    quint64 right = value & ((quint64(1) << rightBits) - 1);
    for (int round = 0; round < kRounds; ++round) {
        const quint64 f = mix(right ^ mix(key + quint64(round)));
        const quint64 next = (left ^ f) & ((quint64(1) << leftBits) - 1);
        left = right;
        right = next;
        std::swap(leftBits, rightBits);
    }
    return (left << rightBits) | right;
}

} // namespace

int shuffledOrdinal(quint64 seed, int count, int position) {
    if (count < 1 || position < 0 || position >= count)
        return -1;
    const int bits = bitsFor(count);
    // The count is in the key, so that a pool that grows is shuffled anew, not extended.
    const quint64 key = mix(seed ^ mix(quint64(count)));
    // Cycle walking: the permutation of the power of two, followed until it lands in the pool,
    // is a permutation of the pool; fewer than two steps are expected, as the pool fills more
    // than half of the power of two.
    quint64 value = quint64(position);
    do
        value = encrypt(value, bits, key);
    while (value >= quint64(count));
    return int(value);
}

} // namespace core
