// Rounding approximations to the extended format: round to nearest, ties
// to even, 64-bit significand, subnormals below 2^-16382 and infinity past
// the largest finite number. Each returns exact parts (fromParts puts them
// together without a further rounding), or nothing when the approximation's
// error interval holds a rounding boundary, so that it cannot decide.
#pragma once

#include <cstdint>
#include <optional>

#include "spiral/numbers/double_double.h"
#include "spiral/numbers/extended_parts.h"
#include "spiral/numbers/fixed_point.h"

namespace spiral {

// (hi + lo) 2^scale with hi > 0, known within a relative 2^errorExponent;
// decides only normal results.
std::optional<ExtendedParts> roundDoubleDouble(DoubleDouble y, std::int64_t scale, bool negative,
                                               int errorExponent);

// The integer v times 2^scale, rounded (v must not be 0).
ExtendedParts roundInteger(const fixed::Limbs& v, std::int64_t scale, bool negative);

// f's value times 2^scale, within f's error bound.
std::optional<ExtendedParts> roundFixed(const fixed::Fixed& f, std::int64_t scale, bool negative);

// f's value times 2^scale rounded as if it were exact: for the precision
// cap of the exact functions only.
ExtendedParts roundFixedNearest(const fixed::Fixed& f, std::int64_t scale, bool negative);

}  // namespace spiral
