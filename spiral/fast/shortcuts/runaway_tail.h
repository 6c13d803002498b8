// The far end of a Bernoulli spiral whose radius grows negative without
// end (a < 0, the exponent growing with the dot number), for a drawing
// whose dots nobody lists.
//
// There the radius passes 2^31 and the centres wrap around the 32-bit
// range, landing anywhere, until a position leaves the 64-bit range or
// the radius overflows. Almost no such dot touches the raster; the ones
// that may are found without evaluating each dot with the reference
// formulas, and the loop's end comes from loop_end.h.
#pragma once

#include <cstdint>
#include <functional>

#include "spiral/reference/spiral_math.h"

namespace spiral {

// The first dot whose reference radius is 2^31 or more in magnitude, or
// kLastDot + 1 when no dot up to kLastDot has one.
std::int64_t runawayTailStart(const SpiralParams& p);

// Follows the reference loop from dot `from` (0, or a dot after which it
// goes on) to its end. Every dot that may touch the raster goes to
// mark(n, centre), in order, with the reference's centre; every other dot
// provably leaves no mark. When mark returns false (nothing later can
// show) the rest is passed over. Then lastDot is set to the loop's last
// dot, which raises as the reference does, or goes to mark too. The loop
// must end by kLastDot.
void followRunaway(const SpiralParams& p, std::int64_t from, std::int64_t& lastDot,
                   const std::function<bool(std::int64_t, Point)>& mark);

}  // namespace spiral
