// A fixed stream of extended operands, the same on every processor: the
// software type's digest over it is pinned (soft_extended_bits_test.cpp),
// and on x86-64 each of its results is held to the x87's
// (soft_extended_test.cpp), which makes the pinned digest the x87's.
#pragma once

#include <cstdint>

#include "spiral/numbers/soft_extended.h"

namespace spiral::testing_support {

inline constexpr int kStreamPairs = 200000;

// A stream of 64-bit words from a counter (the finaliser of splitmix64).
class Words {
public:
    std::uint64_t next()
    {
        std::uint64_t x = (state_ += 0x9e3779b97f4a7c15ull);
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ull;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    }

private:
    std::uint64_t state_ = 20261218;
};

// Canonical encodings only: anywhere, the sizes a drawing meets, and near
// both ends of the range, subnormals, zeros, infinities and NaNs included.
inline SoftExtended streamOperand(Words& w)
{
    const std::uint16_t sign = w.next() & 0x8000;
    std::uint16_t biased;
    switch (w.next() % 4) {
    case 0:
        biased = w.next() & 0x7fff;
        break;
    case 1:
        biased = static_cast<std::uint16_t>(SoftExtended::kBias - 70 + w.next() % 141);
        break;
    case 2:
        biased = static_cast<std::uint16_t>(w.next() % 80);
        break;
    default:
        biased = static_cast<std::uint16_t>(SoftExtended::kMaxBiased - w.next() % 80);
        break;
    }
    std::uint64_t significand = w.next() >> (w.next() % 4 == 0 ? w.next() % 64 : 0);
    if (biased == 0)
        significand &= ~SoftExtended::kTop;
    else
        significand |= SoftExtended::kTop;
    return SoftExtended::fromBits(sign | biased, significand);
}

}  // namespace spiral::testing_support
