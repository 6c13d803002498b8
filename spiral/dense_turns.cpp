#include "dense_turns.h"

#include <algorithm>
#include <cmath>

#include "disc_reach.h"
#include "shortcut_probe.h"

namespace spiral::fast {

namespace {

// kPi is pi rounded to 64 bits: within 2^-63 of it.
constexpr double kPiError = 0x1p-63;

// sigma_f = fl(growth c) less 2 kPi |a| c, relative: growth is within
// 2^-51 of 2 kPi |a| and the product rounds once more (c's own error is
// counted apart).
constexpr double kSlopeRelativeError = 0x1p-49;

// A dot taken by chain costs about this many dots of the plain loop: its
// run is proved, and it is far in memory from the dot before.
constexpr double kChainDotCost = 3;
// A run of the dot loop costs about this many of its plain dots.
constexpr double kRunCost = 11;
// The most steps a chain takes between tests for turns that miss.
constexpr std::int64_t kMostMissWait = 64;

}  // namespace

// Along a chain (dots n + jP) the curve's x(n + jP) = rho(n + jP)
// cos(T(n) + 2 kPi j) with rho(n + jP) = rho(n) + 2 kPi |a| j (the radius
// grows with the dot number) and cos(T + 2 kPi j) = cos(T + 2 (kPi - pi) j),
// within 2^-62 j of cos T. So
//   x(n + jP) = x(n) + j sigma_x +- 2^-62 j rhoBar,  sigma_x = 2 kPi |a| cos T(n),
// and the same for y with sin. Every dot of [0, end) has |rho| < B and
// |theta| below end's, so the reference's position at any of them is
// within chainError of the curve's.
DenseTurns::DenseTurns(const FastDrawing& drawing, std::int64_t begin, std::int64_t end, bool missesPay)
    : d_(drawing), begin_(begin), end_(end)
{
    const SpiralParams& p = d_.p;
    if (!d_.archimedesOutward || end - begin < 2)
        return;
    period_ = 360 * std::abs(static_cast<std::int64_t>(p.d));
    growth_ = kTwoPiDouble * d_.absA;
    turnGrowth_ = growth_ * (1 + kRelativeMargin);
    const double rhoBar = d_.boundAbove;
    const double thetaBar = static_cast<double>(end) * d_.stepBar * (1 + kRelativeMargin);
    chainError_ = positionErrorExact(rhoBar, thetaBar, d_.absTheta0, 0);
    slopeError_ = 2 * kPiError * rhoBar + turnGrowth_ * kSlopeRelativeError;

    // Each chain crosses about 1.3 cells per pixel its radius grows, and
    // a dot taken by chain costs kChainDotCost dots of the loop. The loop
    // itself evaluates every dot that moves a pixel or more, and about
    // one per pixel of the curve's length for slower ones (runs).
    const double dots = static_cast<double>(end - begin);
    const double turns = dots / static_cast<double>(period_);
    budget_ = static_cast<double>(period_) * (1.3 * turnGrowth_ * turns + 2);
    const double speed = d_.stepBar * d_.absA * d_.stepBar * static_cast<double>(begin + end) / 2;
    const double loopCost = dots * std::min(1.0, kRunCost * speed);
    const bool chainsHold = rhoBar <= kFastRadiusLimit && chainError_ < 0.125 && turns > 4;
    pays_ = chainsHold && budget_ * kChainDotCost < loopCost;
    // Where most dots paint nothing, the loop's blocks take each turn in
    // a few tries for every part of it that misses the raster (about 4 pi
    // a turn, as estimated here), while a chain passes over its turns
    // outside the raster's reach at a few tries each, about log2(turns) for
    // the turns' P chains. Where that is far fewer, the
    // chains are tried within a budget of the loop's cost (no estimate
    // foresees their painting dots), and the loop takes over past it.
    const double chainTries = static_cast<double>(period_) * std::log2(turns);
    const double loopRuns = 2 * kTwoPiDouble * turns;
    const bool chainsMissCheaper = 4 * chainTries < loopRuns;
    if (!pays_ && missesPay && chainsMissCheaper && chainsHold) {
        misses_ = pays_ = true;
        budget_ = loopCost / (4 * kChainDotCost);
    }
    // Chains that pay for their runs pass over turns that miss too, even
    // where most centres reach the raster: a chain pointing away from it
    // may still cross millions of turns that all miss (huge discs on a
    // wide canvas). paint() backs off from the test while it fails, so
    // a chain that paints pays little for it.
    misses_ = misses_ || pays_;
}

bool DenseTurns::mayBeDense(const FastDrawing& d)
{
    if (!d.archimedesOutward)
        return false;
    const double turns = d.bound / (kTwoPiDouble * d.absA);
    const double dots = d.bound / (d.absA * d.stepBar);
    return turns > 64 && dots > 0x1p16;
}

// The dots after dot n on its chain, before end, whose centre is n's.
// The chain's values at n: the position (x, y) within `error` of the
// curve's, the turn (c, s) within turnError of e^(iT(n)). With
// E = error + chainError + kDecisionSlack and S = sigma_f's error per turn
// (the turn's error and roundings, and the 2^-62 rhoBar above), every
// x_r(n + jP) lies in x + j sigma_f +- (E + j S). While that stays
// strictly between the half-integers around n's rounded position, for x
// and for y, the centre does not change.
DenseTurns::ChainBound DenseTurns::boundOf(const ChainDot& dot) const
{
    return {dot.error + chainError_ + kDecisionSlack, slopeError_ + turnGrowth_ * dot.turnError, growth_ * dot.c,
            growth_ * dot.s};
}

std::int64_t DenseTurns::runAfter(std::int64_t n, const ChainDot& dot) const
{
    const auto [e, slope, sx, sy] = boundOf(dot);
    const double x = nearestInteger(dot.x), y = nearestInteger(dot.y);
    const double sides[4][2] = {
        {(x + 0.5) - dot.x - e, std::max(sx, 0.0) + slope},
        {dot.x - (x - 0.5) - e, std::max(-sx, 0.0) + slope},
        {(y + 0.5) - dot.y - e, std::max(sy, 0.0) + slope},
        {dot.y - (y - 0.5) - e, std::max(-sy, 0.0) + slope},
    };
    double limit = std::floor(static_cast<double>(end_ - 1 - n) / static_cast<double>(period_));
    for (const auto& [room, perTurn] : sides) {
        if (!(room > 0))
            return 0;
        limit = std::min(limit, room / perTurn);
    }
    if (!(limit >= 1))
        return 0;
    const auto run = static_cast<std::int64_t>(limit * (1 - kWideMargin));
    notePassed(Shortcut::kChainRun, n + period_, run, period_);
    return run;
}

// The turns after dot n on its chain (t = 1 .. k) before end, with dot n,
// whose discs all miss the raster: by runAfter's bound every x_r(n + tP)
// lies in x + t sigma_f +- (E + t S), so over t in [0, k] in one interval
// k sigma_f wide, and the same for y; mayPaint rules out every centre in
// the box. The turns passed over double while it does.
std::int64_t DenseTurns::missAfter(std::int64_t n, const ChainDot& dot) const
{
    const auto [e, slope, sx, sy] = boundOf(dot);
    const double most = std::floor(static_cast<double>(end_ - 1 - n) / static_cast<double>(period_));
    const SpiralParams& p = d_.p;
    const std::int64_t R = std::abs(static_cast<std::int64_t>(p.r));
    std::int64_t found = 0;
    for (double k = 1; k <= most; k *= 2) {
        const double width = e + k * slope + 1;
        const double xlo = dot.x + std::min(0.0, k * sx) - width, xhi = dot.x + std::max(0.0, k * sx) + width;
        const double ylo = dot.y + std::min(0.0, k * sy) - width, yhi = dot.y + std::max(0.0, k * sy) + width;
        if (mayPaint(xlo, xhi, ylo, yhi, p.cx, p.cy, R))
            break;
        found = static_cast<std::int64_t>(k);
    }
    if (found > 0)
        notePassed(Shortcut::kChainMiss, n, found + 1, period_);
    return found;
}

// Every dot of a chain has the turn of its first dot, within 2^-62 per
// turn (see above), so the chain's dots cost a product each: the radius
// fl(a fl(n D_d)) within radiusErrorFast(0), and x = fl(c rho_f).
bool DenseTurns::paint(FilteredDots& dots, DotSink& sink) const
{
    const SpiralParams& p = d_.p;
    double left = 4 * budget_;
    for (std::int64_t first = begin_; first < std::min(begin_ + period_, end_); ++first) {
        const FastDot f = dots.dotFast(first);
        if (!f.usable)
            return false;
        ChainDot dot{0, 0, f.c, f.s, 0, 0};
        // Steps before the next test for turns that miss, and the wait
        // after that one if it fails too: while the chain paints it tests
        // once in up to kMostMissWait steps, and where it leaves the
        // raster's reach it takes at most kMostMissWait steps more.
        std::int64_t missWait = 0, missBackoff = 1;
        for (std::int64_t n = first, j = 0; n < end_;) {  // j: turns from first
            if (sink.showsNoMore())
                return true;
            if (--left < 0)
                return false;
            const double rho = p.a * (static_cast<double>(n) * d_.step);
            const double rhoHat = std::fabs(rho) * (1 + kRelativeMargin);
            dot.turnError = f.turnError + kPiError * 4 * static_cast<double>(j);
            dot.x = dot.c * rho;
            dot.y = dot.s * rho;
            dot.error = positionErrorFast(rhoHat, dot.turnError, radiusErrorFast(0));
            if (misses_ && --missWait < 0) {
                if (const std::int64_t miss = missAfter(n, dot); miss > 0) {
                    n += (miss + 1) * period_;
                    j += miss + 1;
                    missBackoff = 1;
                    continue;
                }
                missWait = missBackoff;
                missBackoff = std::min(2 * missBackoff, kMostMissWait);
            }
            double rx, ry;
            std::int64_t run = 0;
            if (positionSettled(dot.x, dot.y, dot.error + chainError_ + kDecisionSlack, rx, ry)) {
                sink.add(n, 1, centreAt(p.cx, p.cy, rx, ry));
                run = runAfter(n, dot);
            } else {
                sink.add(n, 1, dots.dotExact(n).centre);
            }
            n += (run + 1) * period_;
            j += run + 1;
        }
    }
    return true;
}

}  // namespace spiral::fast
