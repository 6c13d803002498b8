#include "spiral/fast/shortcuts/dense_turns.h"

#include <algorithm>
#include <cmath>

#include "spiral/fast/shortcuts/disc_reach.h"
#include "spiral/reference/evaluation_count.h"
#include "spiral/fast/shortcut_probe.h"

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
// Bernoulli's costs an exponential more, and the turns that miss are
// tested at its radius's growth (measured: about 180 ns a chain dot
// against 5 to 20 ns a dot of the loop).
constexpr double kBernoulliChainDotCost = 10;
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
// and the same for y with sin. Bernoulli's radius grows by a factor
// instead, rho(n + jP) = rho(n) e^(gamma j), gamma = 2 kPi |k|, so
//   x(n + jP) = x(n) + (rho(n + jP) - rho(n)) cos T(n) +- 2^-62 j rhoBar,
// where the growth lies in [0, rho(n) expm1(gamma j)] and increases with j.
// Every dot of [0, end) has |rho| < B and |theta| below end's, so the
// reference's position at any of them is within chainError of the curve's.
DenseTurns::DenseTurns(const FastDrawing& drawing, std::int64_t begin, std::int64_t end, bool missesPay)
    : d_(drawing), begin_(begin), end_(end)
{
    const SpiralParams& p = d_.p;
    if (!(d_.archimedesOutward || d_.bernoulliOutward) || end - begin < 2)
        return;
    period_ = 360 * std::abs(static_cast<std::int64_t>(p.d));
    const double rhoBar = d_.boundAbove;
    const double thetaBar = static_cast<double>(end) * d_.stepBar * (1 + kRelativeMargin);
    const double kappaBar = d_.bernoulli ? d_.absK * thetaBar * (1 + kRelativeMargin) : 0;
    chainError_ = positionErrorExact(rhoBar, thetaBar, d_.absTheta0, kappaBar);

    // Each chain crosses about 1.3 cells per pixel its radius grows, and
    // a dot taken by chain costs kChainDotCost dots of the loop. The loop
    // itself evaluates every dot that moves a pixel or more, and about
    // one per pixel of the curve's length for slower ones (runs).
    const double dots = static_cast<double>(end - begin);
    const double turns = dots / static_cast<double>(period_);
    double speed = 0;
    if (d_.bernoulli) {
        double rhoBegin = 0;
        if (!(kappaBar <= kFastExponentLimit) ||
            !radiusFast(true, p.a, p.k, static_cast<double>(begin) * d_.step, rhoBegin))
            return;
        turnGrowth_ = kTwoPiDouble * d_.absK * (1 + kRelativeMargin);
        slopeError_ = 2 * kPiError * rhoBar;
        budget_ = static_cast<double>(period_) * (1.3 * std::max(0.0, rhoBar - rhoBegin) + 2);
        // Bernoulli's dots move at least this fast: the radius only grows.
        speed = d_.stepBar * rhoBegin;
    } else {
        growth_ = kTwoPiDouble * d_.absA;
        turnGrowth_ = growth_ * (1 + kRelativeMargin);
        slopeError_ = 2 * kPiError * rhoBar + turnGrowth_ * kSlopeRelativeError;
        budget_ = static_cast<double>(period_) * (1.3 * turnGrowth_ * turns + 2);
        speed = d_.stepBar * d_.absA * d_.stepBar * static_cast<double>(begin + end) / 2;
    }
    double loopCost = dots * std::min(1.0, kRunCost * speed);
    if (d_.bernoulli) {
        // Bernoulli's turns lie about one circle: the loop takes the arc of
        // each that lies within the square of centres that may reach the
        // raster (side S, so at most about 4 S long) dot by dot, or one run
        // a pixel, and the rest in blocks of half a radian, a search each.
        const double side = 2 * std::fabs(static_cast<double>(p.r)) + 502;
        const double arcDots = std::min(static_cast<double>(period_), 4 * side / std::max(speed, 1e-300) + 2);
        const double blocks = 4 * kTwoPiDouble * std::log2(static_cast<double>(period_) + 2);
        loopCost = std::min(loopCost, turns * (std::min(arcDots, kRunCost * 4 * side) + blocks));
    }
    const bool chainsHold = rhoBar <= kFastRadiusLimit && chainError_ < 0.125 && turns > 4;
    pays_ = chainsHold && budget_ * (d_.bernoulli ? kBernoulliChainDotCost : kChainDotCost) < loopCost;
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
    double turns = 0, dots = 0;
    if (d.archimedesOutward) {
        turns = d.bound / (kTwoPiDouble * d.absA);
        dots = d.bound / (d.absA * d.stepBar);
    } else if (d.bernoulliOutward) {
        // The exponent the radius needs to reach the bound from a, rounded
        // up a little: a may lie within a rounding of B.
        const double growth = std::log1p((d.boundAbove - d.p.a) / d.p.a) * (1 + kWideMargin);
        turns = growth / (kTwoPiDouble * d.absK);
        dots = growth / (d.absK * d.stepBar);
    }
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

DenseTurns::ChainReach DenseTurns::reachOf(const ChainDot& dot, double rhoHat, double j) const
{
    if (!d_.bernoulli) {
        const auto [e, slope, sx, sy] = boundOf(dot);
        return {j * sx, j * sy, e + j * slope};
    }
    const double growth = rhoHat * std::expm1(turnGrowth_ * j) * (1 + kRelativeMargin);
    return {growth * dot.c, growth * dot.s,
            dot.error + chainError_ + kDecisionSlack + j * slopeError_ +
                growth * (dot.turnError + kRelativeMargin)};
}

std::int64_t DenseTurns::runAfter(std::int64_t n, const ChainDot& dot, double rhoHat) const
{
    if (d_.bernoulli)
        return bernoulliRunAfter(n, dot, rhoHat);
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

// Bernoulli's: with E as above, x_r(n + tP) for t <= m lies in
// x + [min(0, G c), max(0, G c)] +- (E + m 2^-62 rhoBar + G turnError),
// G = rhoHat expm1(gamma m). Each side's room is split in two: half for
// the angle's drift (m), half for the radius's growth (G, then m by log1p).
std::int64_t DenseTurns::bernoulliRunAfter(std::int64_t n, const ChainDot& dot, double rhoHat) const
{
    const double e = dot.error + chainError_ + kDecisionSlack;
    const double x = nearestInteger(dot.x), y = nearestInteger(dot.y);
    const double perGrowth = dot.turnError + kRelativeMargin;
    const double sides[4][2] = {
        {(x + 0.5) - dot.x - e, std::max(dot.c, 0.0) + perGrowth},
        {dot.x - (x - 0.5) - e, std::max(-dot.c, 0.0) + perGrowth},
        {(y + 0.5) - dot.y - e, std::max(dot.s, 0.0) + perGrowth},
        {dot.y - (y - 0.5) - e, std::max(-dot.s, 0.0) + perGrowth},
    };
    const double radiusBar = rhoHat * (1 + kRelativeMargin);
    double limit = std::floor(static_cast<double>(end_ - 1 - n) / static_cast<double>(period_));
    for (const auto& [room, perUnit] : sides) {
        if (!(room > 0))
            return 0;
        limit = std::min(limit, room / (2 * slopeError_));
        limit = std::min(limit, std::log1p(room / (2 * perUnit) / radiusBar) / turnGrowth_);
    }
    if (!(limit >= 1))
        return 0;
    const auto run = static_cast<std::int64_t>(limit * (1 - kWideMargin));
    if (run < 1)
        return 0;
    notePassed(Shortcut::kChainRun, n + period_, run, period_);
    return run;
}

// The turns after dot n on its chain (t = 1 .. k) before end, with dot n,
// whose discs all miss the raster: by runAfter's bound every x_r(n + tP)
// lies in x + t sigma_f +- (E + t S), so over t in [0, k] in one interval
// k sigma_f wide, and the same for y; mayPaint rules out every centre in
// the box. The turns passed over double while it does.
std::int64_t DenseTurns::missAfter(std::int64_t n, const ChainDot& dot, double rhoHat) const
{
    const double most = std::floor(static_cast<double>(end_ - 1 - n) / static_cast<double>(period_));
    const SpiralParams& p = d_.p;
    const std::int64_t R = std::abs(static_cast<std::int64_t>(p.r));
    auto misses = [&](double k) {
        const ChainReach reach = reachOf(dot, rhoHat, k);
        // A growth past the double range proves nothing (inf * 0 is NaN).
        if (!(std::isfinite(reach.dx) && std::isfinite(reach.dy) && std::isfinite(reach.error)))
            return false;
        const double width = reach.error + 1;
        const double xlo = dot.x + std::min(0.0, reach.dx) - width, xhi = dot.x + std::max(0.0, reach.dx) + width;
        const double ylo = dot.y + std::min(0.0, reach.dy) - width, yhi = dot.y + std::max(0.0, reach.dy) + width;
        return !mayPaint(xlo, xhi, ylo, yhi, p.cx, p.cy, R);
    };
    std::int64_t found = 0;
    double k = 1;
    for (; k <= most && misses(k); k *= 2)
        found = static_cast<std::int64_t>(k);
    // Every turn up to the largest power of two missed: the rest of the
    // chain may too, passed over in one step rather than in halves.
    if (k > most && found > 0 && static_cast<double>(found) < most && misses(most))
        found = static_cast<std::int64_t>(most);
    if (found > 0)
        notePassed(Shortcut::kChainMiss, n, found + 1, period_);
    return found;
}

// A chain dot's fast radius, as dotFast computes it, with kappa >=
// |k theta(n)|; false where the exponent leaves the fast range.
bool DenseTurns::chainRadius(std::int64_t n, double& rho, double& kappa) const
{
    const double theta = static_cast<double>(n) * d_.step;
    kappa = d_.bernoulli ? d_.absK * std::fabs(theta) * (1 + kRelativeMargin) * (1 + kRelativeMargin) : 0;
    return radiusFast(d_.bernoulli, d_.p.a, d_.p.k, theta, rho) && std::fabs(rho) <= kFastRadiusLimit;
}

// Every dot of a chain has the turn of its first dot, within 2^-62 per
// turn (see above), so the chain's dots cost a product each (and
// Bernoulli's an exponential): the radius fl(a fl(n D_d)) within
// radiusErrorFast(0), or fl(a exp(fl(k fl(n D_d)))) within
// radiusErrorFast(kappa), and x = fl(c rho_f).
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
            double rho, kappa;
            if (!chainRadius(n, rho, kappa))
                return false;
            noteEvaluated(Evaluation::kFast);
            const double rhoHat = std::fabs(rho) * (1 + kRelativeMargin);
            dot.turnError = f.turnError + kPiError * 4 * static_cast<double>(j);
            dot.x = dot.c * rho;
            dot.y = dot.s * rho;
            dot.error = positionErrorFast(rhoHat, dot.turnError, radiusErrorFast(kappa));
            if (misses_ && --missWait < 0) {
                if (const std::int64_t miss = missAfter(n, dot, rhoHat); miss > 0) {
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
                run = runAfter(n, dot, rhoHat);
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
