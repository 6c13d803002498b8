// The dot loop of the draw command, evaluated so that its cost follows the
// picture rather than the number of dots. For every drawing whose
// reference loop (spiral_math.h) ends by dot 2^31 - 1, by its bound or by
// an error, its result is that loop's, bit for bit: the same centres in
// the same order, the same pixels, the same last dot, the same error
// raised at the same dot.
//
// The levels it is built from: fast_bounds.h (the error bounds),
// filtered_dot.h (one dot, fast and exact), pass_over.h (dots passed over
// unevaluated) with disc_reach.h (whether a box of centres may paint),
// dot_sink.h (painting and telling) with disc_union.h (large discs
// together), loop_end.h (the end, once nothing more can show),
// runaway_tail.h (a radius growing negative without end, past 2^31),
// filled_annulus.h and dense_turns.h (Archimedes's turns closer than a
// pixel).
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
// The paint listener, if any, is told of the dots' centres as they are
// painted (PaintListener).
void drawDotsFast(Surface& surface, const SpiralParams& p, DotListener* listener,
                  std::int64_t* lastDot = nullptr, PaintListener* painted = nullptr);

}  // namespace spiral
