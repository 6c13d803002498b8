// The dot loop of the draw command, evaluated so that its cost follows the
// picture rather than the number of dots.
//
// Each dot is first evaluated in double precision with a bound on how far
// that value can be from the extended-precision reference; only a dot whose
// rounded centre or whose comparison with the loop's bound that bound
// cannot settle is evaluated with the reference formulas of spiral_math.h.
// Where the curve moves slowly, runs of dots that provably share one centre
// are passed over without being evaluated; when nobody lists the dots,
// so are stretches of dots that provably paint nothing on the raster, and
// where the radius grows negative without end, the dots far off the
// raster up to the one whose position leaves the 64-bit range. The
// result is the reference loop's, bit for bit: the same centres in the
// same order, the same last dot, the same error raised at the same dot.
#pragma once

#include <cstdint>

#include "spiral_math.h"
#include "spiral_texts.h"
#include "surface.h"

namespace spiral {

// Paints the dots of a drawing whose parameters prepareDrawing has made
// (pen and brush black), exactly as the reference loop paints them, and
// tells the listener, if any, of every dot in drawing order; consecutive
// dots with one centre may come as one call. Each run of consecutive dots
// with one centre is painted once.
// When lastDot is given, it receives the number of the last dot the loop
// looked at: the one that raised, or the one after which the loop ended.
// (Without a listener, that is the only way to tell which dot raised.)
void drawDotsFast(Surface& surface, const SpiralParams& p, DotListener* listener,
                  std::int64_t* lastDot = nullptr);

}  // namespace spiral
