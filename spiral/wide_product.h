// Unsigned 128-bit products of 64-bit integers, their sums and their
// order, in 64-bit words: the exact tests of the disc shapes need them on
// every processor, 32-bit ones included, where the compiler has no 128-bit
// integer type.
#pragma once

#include <compare>
#include <cstdint>

namespace spiral {

struct Wide {
    std::uint64_t high = 0, low = 0;
    // high first: the order of the pairs is the order of the numbers.
    friend constexpr auto operator<=>(const Wide&, const Wide&) = default;
};

// a b, exactly: four products of 32-bit halves.
constexpr Wide wideProduct(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFF, b1 = b >> 32;
    const std::uint64_t low = a0 * b0, cross1 = a1 * b0, cross2 = a0 * b1, high = a1 * b1;
    // The middle column: at most 3 (2^32 - 1), no carry lost.
    const std::uint64_t middle = (low >> 32) + (cross1 & 0xFFFFFFFF) + (cross2 & 0xFFFFFFFF);
    return {high + (cross1 >> 32) + (cross2 >> 32) + (middle >> 32), (middle << 32) | (low & 0xFFFFFFFF)};
}

// a + b; the caller keeps the sum below 2^128.
constexpr Wide operator+(const Wide& a, const Wide& b)
{
    const std::uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

}  // namespace spiral
