#include "spiral/fast/shortcuts/work_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "spiral/fast/fast_bounds.h"
#include "spiral/fast/filtered_dot.h"
#include "spiral/raster/surface.h"

namespace spiral::fast {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The constants of the ledger's bound (fast_bounds.h, "The work").
constexpr double kPerDot = 4;          // a dot the loop takes alone
constexpr double kPerReachPixel = 16;  // a turn's pixel inside the square
constexpr double kPerTry = 16;         // a block's or a chain's try, times log2
constexpr double kPerSearch = 256;     // a bisection's step, times log2 N
constexpr double kFixed = 4096;
constexpr double kTailDotsPerTry = 1024;

// The dots of [0, N) whose |rho| lies in [lo, hi], widened by a turn each
// way (the curve's radius in double is off by far less than a turn).
double dotsWithin(const FastDrawing& d, double dots, double lo, double hi)
{
    const double absStep = std::fabs(d.step);
    double first = 0, last = dots;
    if (d.bernoulli) {
        const double absA = d.absA;
        const double rate = d.p.k * d.step;  // the exponent's growth a dot, signed
        if (absA == 0 || rate == 0)
            return (absA >= lo && absA <= hi) ? dots : 0;
        const double n1 = std::log(std::max(lo, 1e-300) / absA) / rate;
        const double n2 = std::log(hi / absA) / rate;
        first = std::min(n1, n2);
        last = std::max(n1, n2);
    } else {
        const double speed = d.absA * absStep;  // |rho| a dot
        if (speed == 0)
            return lo <= 0 ? dots : 0;
        first = lo / speed;
        last = hi / speed;
    }
    const double period = 360 * std::fabs(static_cast<double>(d.p.d));
    first = std::max(0.0, first - period);
    last = std::min(dots, last + period);
    return std::max(0.0, last - first);
}

}  // namespace

WorkBound workBound(const SpiralParams& p, std::int64_t last)
{
    WorkBound w;
    const FastDrawing d(p);
    w.dots = static_cast<double>(last + 1);
    w.period = 360 * std::fabs(static_cast<double>(p.d));
    w.turns = w.dots / w.period + 2;
    const double logDots = std::log2(w.dots + 2), logPeriod = std::log2(w.period + 2);
    w.searches = kFixed + kPerSearch * logDots;

    // The square of centres whose disc may reach the raster, and the
    // radii at which a centre may lie in it (all of them past 2^31 less
    // the centre's offset, where centres wrap around the 32-bit range).
    const double R = std::fabs(static_cast<double>(p.r)) + 1;
    const double lo = -R, hi = Surface::kWidth + R;
    w.reachSide = hi - lo;
    const double cx = p.cx, cy = p.cy;
    const double nearX = std::max({0.0, lo - cx, cx - hi}), nearY = std::max({0.0, lo - cy, cy - hi});
    const double farX = std::max(std::fabs(cx - lo), std::fabs(cx - hi));
    const double farY = std::max(std::fabs(cy - lo), std::fabs(cy - hi));
    const double wrapFrom = std::max(0.0, 0x1p31 - std::max(std::fabs(cx), std::fabs(cy)) - R);
    const double reachIn = std::min(std::hypot(nearX, nearY), wrapFrom);
    const double reachOut = std::hypot(farX, farY);
    if (reachOut < wrapFrom)
        w.reachDots = dotsWithin(d, w.dots, reachIn, reachOut) + dotsWithin(d, w.dots, wrapFrom, kInfinity);
    else
        w.reachDots = dotsWithin(d, w.dots, reachIn, kInfinity);
    w.reachDots = std::min(w.reachDots, w.dots);
    w.reachTurns = w.reachDots / w.period + 2;

    // The loop: a dot within reach costs at most kPerDot, and a turn at
    // most kPerReachPixel a pixel of the square's side (its runs); every
    // turn costs a few blocks of half a radian, each a search.
    w.loop = std::min(kPerDot * w.reachDots, kPerReachPixel * w.reachSide * w.reachTurns) +
             kPerTry * logPeriod * 16 * w.turns;

    // The chains: a chain crosses 1.3 pixels per pixel its radius grows,
    // plus log2 T tries for turns that miss, plus two; and pays a budget
    // of four times that at most before the loop takes over.
    w.chains = kInfinity;
    const bool outward = d.archimedesOutward || d.bernoulliOutward;
    if (outward && d.boundAbove <= kFastRadiusLimit) {
        const double growth = d.bernoulli ? std::max(0.0, d.boundAbove - p.a) : d.boundAbove;
        w.chains = w.period * kPerTry * (1.3 * growth + 2 + 2 * std::log2(w.turns));
    }
    // The runaway tail: its skips and sweeps (which count their dots apart,
    // Evaluation::kSwept) cost an evaluation for every kTailDotsPerTry dots.
    if (d.growsNegative)
        w.tail = kPerDot * w.dots / kTailDotsPerTry;
    w.total = w.searches + w.tail + std::min({w.loop, w.chains, kPerDot * w.dots});
    return w;
}

}  // namespace spiral::fast
