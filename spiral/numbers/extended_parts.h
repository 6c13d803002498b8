// An extended number taken apart into integers, and put back together.
// The correctly rounded functions and the tests' independent references
// work on these parts, so they read the same on every processor whatever
// type holds an extended number there.
#pragma once

#include <cstdint>

#include "spiral/numbers/extended.h"

namespace spiral {

// A finite value (-1)^negative * significand * 2^exponent, exactly. A
// normal number's significand has its top bit (bit 63) set; a subnormal's
// exponent is the format's least, kExtendedMinExponent, and zero's
// significand is 0 (with the sign kept).
struct ExtendedParts {
    bool negative = false;
    std::int32_t exponent = 0;
    std::uint64_t significand = 0;
};

// The exponent of the least subnormal's unit: 2^-16445 is the smallest
// positive extended number.
inline constexpr std::int32_t kExtendedMinExponent = -16445;
// The largest finite value is (2^64 - 1) * 2^kExtendedMaxExponent.
inline constexpr std::int32_t kExtendedMaxExponent = 16320;

// x must be finite.
ExtendedParts partsOf(extended x);

// The value the parts describe, rounded to nearest (ties to even) where it
// is not representable: to infinity past the largest finite value, to a
// subnormal or zero below the least normal one.
extended fromParts(ExtendedParts parts);

}  // namespace spiral
