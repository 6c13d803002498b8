// Where the dot loop ends, found without following it dot by dot.
//
// The answer is the reference loop's (spiral_math.h): the first dot that
// raises, or else the first after which the loop's test fails. It serves
// where the dots in between no longer matter: before painting, to tell
// whether the loop ends within the dot counter at all, and once nothing
// the loop could still paint would show.
#pragma once

#include <cstdint>
#include <optional>

#include "spiral/reference/spiral_math.h"

namespace spiral {

// The first dot n in [from, last] at which the reference loop raises, or
// after which its test fails; nothing when every dot of [from, last]
// computes and is followed by another. The drawing's density is not 0.
// Raises nothing itself.
std::optional<std::int64_t> loopEndWithin(const SpiralParams& p, std::int64_t from,
                                          std::int64_t last = kLastDot);

// The first dot n >= from at which the reference loop ends by its radius:
// the radius raises, or the test fails after it; kLastDot + 1 when none
// does by kLastDot. Found by bisection, as the reference radius is
// monotonic in the dot number (see loop_end.cpp): about 2 log2(kLastDot -
// from) reference radii. Raises nothing itself.
std::int64_t radiusEndFrom(const SpiralParams& p, std::int64_t from);

// Follows the reference loop from dot `from` to its end without painting:
// sets lastDot to the dot at which it raises or after which it stops, and
// raises there as the reference does. The loop must end by kLastDot.
void followToEnd(const SpiralParams& p, std::int64_t from, std::int64_t& lastDot);

// Only a position of radius at least this can leave the 64-bit range: the
// library's cosine and sine are at most 1 (+ 2^-60) in magnitude, so
// |x|, |y| stay below 2^63 - 2^12 below it, and round inside the range.
inline constexpr double kPositionFaultRadius = 0x1p63 * (1 - 0x1p-50);

}  // namespace spiral
