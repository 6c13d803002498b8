#include "spiral/fast/fast_renderer.h"

#include <cmath>

#include "spiral/fast/shortcuts/dense_turns.h"
#include "spiral/fast/shortcuts/dot_blocks.h"
#include "spiral/reference/dot_sink.h"
#include "spiral/fast/shortcuts/filled_annulus.h"
#include "spiral/fast/filtered_dot.h"
#include "spiral/fast/shortcuts/loop_end.h"
#include "spiral/fast/shortcuts/centre_runs.h"
#include "spiral/fast/shortcuts/runaway_tail.h"

namespace spiral {

namespace {

using namespace fast;

// The reference loop, for drawings the fast evaluation does not handle.
void drawDotsStraight(DotSink& sink, const SpiralParams& p, std::int64_t& current)
{
    forEachReferenceDot(p, current, [&](std::int64_t n, Point centre) { sink.add(n, 1, centre); });
}

// The filtered loop's state: the dots, the proofs, where they go, and the
// latest dot looked at. prepareDrawing has made sure the loop ends by dot
// kLastDot, and no proof passes over it.
struct DotLoop {
    DotLoop(const SpiralParams& p, DotSink& sink, bool listed, std::int64_t& current)
        : drawing(p), dots(drawing), runs(drawing), blocks(drawing), sink(sink), listed(listed), current(current)
    {
    }

    FastDrawing drawing;
    FilteredDots dots;
    CentreRuns runs;
    DotBlocks blocks;
    DotSink& sink;
    bool listed;
    std::int64_t& current;
};

// Settles dot n from its fast values f (or the reference), hands it to the
// sink, and passes over the dots after it that the proofs allow. Returns
// the next dot to look at, or -1 when the loop ends after dot n. Only a
// drawing whose dots nobody lists passes over blocks: their dots may have
// any centre.
[[gnu::always_inline]] inline std::int64_t settleDot(DotLoop& loop, std::int64_t n, const FastDot& f)
{
    // A dot the fast values cannot place costs the reference's formulas,
    // unless a block that paints nothing starts at it.
    Point centre;
    if (!loop.listed && !loop.dots.centreOf(f, centre))
        if (const std::int64_t block = loop.blocks.passFrom(n, loop.dots.goesOnBefore(n)); block > 0)
            return n + block;
    const Dot dot = loop.dots.dot(n, f);
    loop.sink.add(n, 1, dot.centre);
    if (!dot.continues)
        return -1;
    if (!dot.settled)
        return n + 1;
    // A block is looked for only after a dot that stays clear of the
    // raster a while: where dots paint, each would cost the search a few
    // failed tries.
    if (!loop.listed &&
        loop.blocks.clearAhead(f.x, f.y, loop.drawing.speedBound()(f.rhoHat + kWindowRadiusReach)))
        if (const std::int64_t block = loop.blocks.passFrom(n + 1, loop.dots.goesOnBefore(n + 1)); block > 0)
            return n + 1 + block;
    const std::int64_t run = loop.runs.runAfter(n, f, loop.dots.goesOnBefore(n));
    if (run > 0)
        loop.sink.add(n + 1, run, dot.centre);
    return n + run + 1;
}

// Dots from n on as long as each is the plain case: its centre settled,
// the loop certainly going on after it, and no run after it. Returns the
// first dot not taken. A stretch ends at least every kRotationsPerTurn
// dots, so settleDot looks for a block at least that often.
[[gnu::noinline]] std::int64_t plainDots(DotLoop& loop, std::int64_t n)
{
    const SpeedBound speed = loop.drawing.speedBound();
    const double bound = loop.drawing.boundBelow;
    const std::int32_t cx = loop.drawing.p.cx, cy = loop.drawing.p.cy;
    DotSink& sink = loop.sink;
    std::int64_t& current = loop.current;
    return loop.dots.stretchDots(n, [=, &sink, &current](std::int64_t m, const FastDot& f) {
        double rx, ry;
        const bool clear = positionSettled(f.x, f.y, f.positionError, rx, ry) & (f.rho + f.radiusError < bound);
        if (!clear || speed(f.rhoHat + kWindowRadiusReach) < kRunSpeedLimit)
            return false;
        current = m;
        sink.add(m, 1, centreAt(cx, cy, rx, ry));
        return true;
    });
}

// The dot loop from dot n: every dot is evaluated unless a proof passes
// over it. Stops at the loop's end (returning -1) or at the first dot
// looked at from `until` on.
std::int64_t drawOrdinary(DotLoop& loop, std::int64_t n, std::int64_t until = std::int64_t{kLastDot} + 1)
{
    while (n >= 0 && n < until) {
        if (!loop.listed && loop.sink.showsNoMore()) {
            followToEnd(loop.drawing.p, n, loop.current);
            return -1;
        }
        n = plainDots(loop, n);
        loop.current = n;
        n = settleDot(loop, n, loop.dots.dotFast(n));
    }
    return n;
}

// Turns lying dense (Archimedes's, or Bernoulli's on nearly one circle),
// nobody listing the dots: the dots before
// the loop's end raise nothing and paint the union of their discs in any
// order, so a filled annulus (filled_annulus.h) stands for most of them
// and chains (dense_turns.h) may take the rest, before the loop takes the
// dot at the end.
void drawDense(DotLoop& loop, std::int64_t end)
{
    std::int64_t n = 0;
    const FilledAnnulus annulus(loop.drawing, end);
    if (annulus.pays()) {
        n = drawOrdinary(loop, 0, annulus.from());
        if (n < 0)
            return;
        annulus.paint(loop.sink);
        n = std::max(n, annulus.to());
    }
    const DenseTurns turns(loop.drawing, n, end, loop.blocks.mostCentresMiss());
    if (turns.pays() && turns.paint(loop.dots, loop.sink))
        n = end;
    drawOrdinary(loop, n);
}

// A radius that grows negative without end, with nobody listing the
// dots: the dot loop, up to the dot whose radius reaches 2^31
// (Bernoulli's), from which runaway_tail.h takes them.
[[gnu::noinline]] void drawRunaway(DotLoop& loop)
{
    const SpiralParams& p = loop.drawing.p;
    const std::int64_t tail = p.spiralType == kBernoulli ? runawayTailStart(p) : std::int64_t{kLastDot} + 1;
    const std::int64_t n = drawOrdinary(loop, 0, tail);
    if (n < 0)
        return;
    if (loop.sink.showsNoMore()) {
        followToEnd(p, n, loop.current);
        return;
    }
    followRunaway(p, n, loop.current, [&](std::int64_t m, Point centre) {
        loop.sink.add(m, 1, centre);
        return !loop.sink.showsNoMore();
    });
}

void drawDotsFiltered(DotSink& sink, const SpiralParams& p, bool listed, std::int64_t& current)
{
    if (!continues(p, 0.0))
        return;
    DotLoop loop(p, sink, listed, current);
    if (!listed && loop.drawing.growsNegative) {
        drawRunaway(loop);
        return;
    }
    if (!listed && DenseTurns::mayBeDense(loop.drawing))
        if (const std::optional<std::int64_t> end = loopEndWithin(p, 0)) {
            drawDense(loop, *end);
            return;
        }
    drawOrdinary(loop, 0);
}

}  // namespace

void drawDots(Surface& surface, const SpiralParams& p, DotListener* listener, std::int64_t* lastDot,
                  PaintListener* paintListener)
{
    DotSink sink(surface, p.r, listener, paintListener);
    std::int64_t current = -1;
    try {
        if (FastDrawing::handles(p))
            drawDotsFiltered(sink, p, listener != nullptr, current);
        else
            drawDotsStraight(sink, p, current);
    } catch (...) {
        // The dots painted before the error stay on the raster.
        sink.finish();
        sink.flush();
        if (lastDot)
            *lastDot = current;
        throw;
    }
    sink.finish();
    sink.flush();
    if (lastDot)
        *lastDot = current;
}

}  // namespace spiral
