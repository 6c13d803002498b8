// Reduction of an angle modulo pi/2 with as many bits of 2/pi as the
// angle's size asks for (Payne and Hanek's method, on integers): for any
// finite extended x > 0, x = (4j + quadrant) pi/2 + r with |r| <= pi/4.
//
// x = m 2^e exactly (m the 64-bit significand). The bits of 2/pi of weight
// 2^-j with j <= e - 2 add multiples of 4 to x (2/pi) and are skipped, so
// the work does not grow with x; the bits past the window leave an error
// below m 2^e 2^-J for the last bit J taken.
#pragma once

#include <cstdint>

#include "spiral/numbers/double_double.h"
#include "spiral/numbers/fixed_point.h"

namespace spiral {

// Bits j .. j + 31 of 2/pi (bit j, of weight 2^-j, the word's top bit).
std::uint32_t twoOverPiWord(std::int64_t j);

// For x = m 2^e >= 0.78 (so e >= -64): the quadrant and r as a
// double-double within a relative kReductionFastError of the exact r, or
// false when |r| is below 2^-89 and that bound would not hold.
//   A 256-bit window of 2/pi from bit max(1, e - 1) leaves x (2/pi) off by
//   below 2^(64 + 1 - 255) = 2^-190 in absolute terms; with |r| (2/pi) >=
//   2^-90 that is 2^-100 relative. The 106 bits kept of it add 2^-105, pi/2
//   as a double-double 2^-107 and the product 7u^2 < 2^-103.
inline constexpr double kReductionFastError = 0x1p-99;
bool reduceFast(std::uint64_t m, std::int32_t e, int& quadrant, DoubleDouble& r);

// r = (-1)^negative R 2^-shift, R in [1/2, 2) with `words` fraction words
// and its error bound.
struct ReducedAngle {
    int quadrant = 0;
    bool negative = false;
    fixed::Fixed R;
    std::int64_t shift = 0;
};
// For x = m 2^e >= 1/2; the window is widened until r has all the
// precision's bits (while the table lasts: past it the error bound grows
// to say so).
ReducedAngle reduceExact(std::uint64_t m, std::int32_t e, int words);

}  // namespace spiral
