// The dot loop of the draw command, evaluated so that its cost follows the
// picture rather than the number of dots. For every drawing whose
// reference loop (spiral_math.h) ends by dot 2^31 - 1, by its bound or by
// an error, its result is that loop's, bit for bit: the same centres in
// the same order, the same pixels, the same last dot, the same error
// raised at the same dot.
//
// The levels it is built from: fast_bounds.h (one dot's error bounds, and
// the ledger of every shortcut's), filtered_dot.h (one dot, fast and
// exact), centre_runs.h (runs) and dot_blocks.h (blocks) with
// disc_reach.h (whether a box of centres may paint), dot_sink.h (painting
// and telling) with disc_union.h (large discs together), loop_end.h (the
// end, once nothing more can show), runaway_tail.h (a radius growing
// negative without end, past 2^31), filled_annulus.h and dense_turns.h
// (Archimedes's turns closer than a pixel).
//
// Words, each with one meaning throughout:
//  dot      one pass of the reference loop, numbered from 0.
//  pass over  leave dots unevaluated, by a proof that they change nothing.
//  run      consecutive dots with one centre, painted (and told) as one
//           (centre_runs.h; a chain's runs are runs along the chain).
//  stretch  consecutive dots whose turn comes by rotation from one direct
//           sincos, at most kRotationsPerTurn (filtered_dot.h).
//  window   consecutive dots over which one bound on the curve's movement
//           holds: a Taylor window (runs) or a direct window (the band and
//           the tail, direct_dot.h).
//  block    consecutive dots bounded together by the annular sector their
//           two ends span, passed over whole when none can paint
//           (dot_blocks.h).
//  chain    the dots a whole turn apart on one ray (dense_turns.h).
//  band     the dots whose position may leave the 64-bit range, where the
//           loop may raise (loop_end.h).
//  tail     a runaway radius's dots past 2^31, where centres wrap
//           (runaway_tail.h): its skips pass over a window's dots, its
//           scan sweeps up to 4096 of them at a time (wrapped_scan.h).
//  field    the square of centres whose disc may reach the raster, in
//           which DotSink records discs of middling size (dot_sink.h).
//  covers   a disc covers the raster when it paints every pixel of it.
//  shows no more  the raster can change no further (all black, or dots of
//           radius 0): the loop then only looks for its end.
#pragma once

#include <cstdint>

#include "spiral/reference/spiral_math.h"
#include "spiral/reference/spiral_texts.h"
#include "spiral/raster/surface.h"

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
void drawDots(Surface& surface, const SpiralParams& p, DotListener* listener,
                  std::int64_t* lastDot = nullptr, PaintListener* paintListener = nullptr);

}  // namespace spiral
