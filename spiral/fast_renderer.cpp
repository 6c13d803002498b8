#include "fast_renderer.h"

#include <cmath>

#include "dense_turns.h"
#include "dot_sink.h"
#include "filled_annulus.h"
#include "filtered_dot.h"
#include "loop_end.h"
#include "pass_over.h"
#include "runaway_tail.h"

namespace spiral {

namespace {

using namespace fast;

// The reference loop, for drawings the fast evaluation does not cover.
void drawDotsStraight(DotSink& sink, const SpiralParams& p, std::int64_t& current)
{
    double rho = 0;
    for (std::int64_t n = 0; continues(p, rho); ++n) {
        current = n;
        const extended theta = angleOf(n, p.d);
        rho = radiusAt(p, theta, rho);
        sink.add(n, 1, dotCentre(p, theta, rho));
    }
}

// The filtered loop's state: the dots, the proofs, where they go, and the
// latest dot looked at. prepareDrawing has made sure the loop ends by dot
// kLastDot, and no proof passes over it.
struct DotLoop {
    DotLoop(const SpiralParams& p, DotSink& sink, bool listed, std::int64_t& current)
        : drawing(p), dots(drawing), passOver(drawing), sink(sink), listed(listed), current(current)
    {
    }

    FastDrawing drawing;
    FilteredDots dots;
    PassOver passOver;
    DotSink& sink;
    bool listed;
    std::int64_t& current;
};

// Settles dot n from its fast values f (or the reference), hands it to the
// sink, and passes over the dots after it that the proofs allow. Returns
// the next dot to look at, or -1 when the loop ends after dot n.
[[gnu::always_inline]] inline std::int64_t settleDot(DotLoop& loop, std::int64_t n, const FastDot& f)
{
    // A dot the fast values cannot place costs the reference's formulas,
    // unless a run that paints nothing starts at it.
    Point centre;
    if (!loop.listed && f.usable && !loop.dots.centreOf(f, centre)) {
        if (const std::int64_t far = loop.passOver.farRunAfter(n, f); far > 0)
            return n + far + 1;
        if (loop.passOver.missRunsPay())
            if (const std::int64_t far = loop.passOver.missRunAfter(n, f); far > 0)
                return n + far + 1;
    }
    const Dot dot = loop.dots.dot(n, f);
    loop.sink.add(n, 1, dot.centre);
    if (!dot.continues)
        return -1;
    if (!dot.settled)
        return n + 1;
    if (!loop.listed) {
        if (const std::int64_t far = loop.passOver.farRunAfter(n, f); far > 0)
            return n + far + 1;
        if (const std::int64_t far = loop.passOver.negativeRunAfter(n, f); far > 0)
            return n + far + 1;
        // As in the plain stretch, a run that paints nothing is looked for
        // only after a dot that stays clear of the raster a while: where
        // dots paint, each would cost the search a dozen failed tries.
        if (loop.passOver.missRunsPay() &&
            loop.passOver.clearAhead(f.x, f.y, loop.passOver.runSpeed()(f.rhoHat + kWindowRadiusReach)))
            if (const std::int64_t far = loop.passOver.missRunAfter(n, f); far > 0)
                return n + far + 1;
    }
    const std::int64_t run = loop.passOver.runAfter(n, f);
    if (run > 0)
        loop.sink.add(n + 1, run, dot.centre);
    return n + run + 1;
}

// Dots from n on as long as each is the plain case: its centre settled,
// the loop certainly going on after it, and no proof able to pass over
// anything after it (with kMissRuns, a run that paints nothing after a dot
// that stays clear of the raster). Returns the first dot not taken.
template <bool kMissRuns>
std::int64_t plainStretch(DotLoop& loop, std::int64_t n)
{
    const RunSpeed speed = loop.passOver.runSpeed();
    const double bound = loop.drawing.boundBelow;
    const std::int32_t cx = loop.drawing.p.cx, cy = loop.drawing.p.cy;
    DotSink& sink = loop.sink;
    std::int64_t& current = loop.current;
    const PassOver& passOver = loop.passOver;
    const double radiusLimit = std::min(kFastRadiusLimit, passOver.plainRadiusLimit());
    return loop.dots.stretchDots(n, radiusLimit, [=, &sink, &current, &passOver](std::int64_t m, const FastDot& f) {
        double rx, ry;
        const bool clear = positionSettled(f.x, f.y, f.positionError, rx, ry) & (f.rho + f.radiusError < bound);
        if (!clear)
            return false;
        const double v = speed(f.rhoHat + kWindowRadiusReach);
        if (v < kRunSpeedLimit)
            return false;
        if constexpr (kMissRuns)
            if (passOver.clearAhead(rx, ry, v))
                return false;
        current = m;
        sink.add(m, 1, centreAt(cx, cy, rx, ry));
        return true;
    });
}

[[gnu::noinline]] std::int64_t plainDots(DotLoop& loop, std::int64_t n)
{
    if (!loop.listed && loop.passOver.missRunsPay())
        return plainStretch<true>(loop, n);
    return plainStretch<false>(loop, n);
}

// The loop for ordinary radii from dot n: every dot is evaluated unless a
// proof passes over it. Stops at the loop's end (returning -1) or at the
// first dot looked at from `until` on.
std::int64_t drawOrdinary(DotLoop& loop, std::int64_t n, std::int64_t until = std::int64_t{kLastDot} + 1)
{
    while (n >= 0 && n < until) {
        if (!loop.listed && loop.sink.covered()) {
            followToEnd(loop.drawing.p, n, loop.current);
            return -1;
        }
        n = plainDots(loop, n);
        loop.current = n;
        n = settleDot(loop, n, loop.dots.dotFast(n));
    }
    return n;
}

// Archimedes's turns lying dense, nobody listing the dots: the dots before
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
    const DenseTurns turns(loop.drawing, n, end, loop.passOver.missRunsPay());
    if (turns.pay() && turns.paint(loop.dots, loop.sink))
        n = end;
    drawOrdinary(loop, n);
}

// The loop for a radius that grows negative without end, with nobody
// listing the dots: dots are looked at in double, and only those that may
// leave a mark or raise go to the reference; from the dot whose radius
// reaches 2^31 on (Bernoulli's), runaway_tail.h takes them.
[[gnu::noinline]] void drawRunaway(DotLoop& loop)
{
    const PassOver& passOver = loop.passOver;
    const SpiralParams& p = loop.drawing.p;
    std::int64_t& current = loop.current;
    const std::int64_t tail = p.spiralType == kBernoulli ? runawayTailStart(p) : std::int64_t{kLastDot} + 1;
    for (std::int64_t n = 0; n >= 0;) {
        if (loop.sink.covered()) {
            followToEnd(p, n, current);
            return;
        }
        if (n >= tail) {
            followRunaway(p, n, current, [&](std::int64_t m, Point centre) {
                loop.sink.add(m, 1, centre);
                return !loop.sink.covered();
            });
            return;
        }
        n = loop.dots.stretchDots(n, kWrapRadiusLimit, [&](std::int64_t m, const FastDot& f) {
            if (!(f.rho + f.radiusError < loop.drawing.boundBelow && passOver.leavesNoMark(f)))
                return false;
            current = m;
            return true;
        });
        current = n;
        const FastDot f = loop.dots.dotFast(n, kWrapRadiusLimit);
        if (f.usable && passOver.leavesNoMark(f) && loop.dots.continuesAfter(n, f)) {
            n += passOver.silentRunAfter(n, f) + 1;
        } else if (f.usable && !(std::fabs(f.rho) <= kFastRadiusLimit)) {
            const ExactDot exact = loop.dots.dotExact(n);
            loop.sink.add(n, 1, exact.centre);
            n = exact.continues ? n + 1 : -1;
        } else {
            n = settleDot(loop, n, f);
        }
    }
}

void drawDotsFiltered(DotSink& sink, const SpiralParams& p, bool listed, std::int64_t& current)
{
    if (!continues(p, 0.0))
        return;
    DotLoop loop(p, sink, listed, current);
    if (!listed && loop.passOver.growsNegative()) {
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

void drawDotsFast(Surface& surface, const SpiralParams& p, DotListener* listener, std::int64_t* lastDot)
{
    DotSink sink(surface, p.r, listener);
    std::int64_t current = -1;
    try {
        if (FastDrawing::covers(p))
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
