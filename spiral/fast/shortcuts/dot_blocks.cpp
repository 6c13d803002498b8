#include "spiral/fast/shortcuts/dot_blocks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "spiral/fast/shortcuts/disc_reach.h"
#include "spiral/reference/evaluation_count.h"
#include "spiral/fast/shortcut_probe.h"
#include "spiral/raster/surface.h"

namespace spiral::fast {

namespace {

// Where a centre or a corner of its box wraps around the 32-bit range, the
// dot may paint only if its centre (cx + X, cy - Y), taken before
// wrapping, lies within h = 250 + |r| + kMarkSlack of (250, 250) + 2^31
// (i, j) along both axes, (i, j) != (0, 0): a box whose corner wraps spans
// nearly the whole range along that axis, and a centre that wraps lands
// 2^32 away. This is how far (cx, cy) lies from the nearest such square
// (none farther can be nearer, since |cx|, |cy| <= 2^31).
double wrappedSquareDistance(double cx, double cy, double r)
{
    const double h = Surface::kWidth / 2 + r + kMarkSlack;
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) {
            if (i == 0 && j == 0)
                continue;
            const double gx = std::max(0.0, std::fabs(cx - (250 + 0x1p31 * i)) - h);
            const double gy = std::max(0.0, std::fabs(cy - (250 + 0x1p31 * j)) - h);
            nearest = std::min(nearest, std::hypot(gx, gy));
        }
    return nearest;
}

// The axes' directions, (cos, sin) of k pi/2 for k mod 4.
constexpr double kAxisCos[4] = {1, 0, -1, 0};
constexpr double kAxisSin[4] = {0, 1, 0, -1};

// Extends [lo, hi] to hold v.
void hold(double v, double& lo, double& hi)
{
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

}  // namespace

DotBlocks::DotBlocks(const FastDrawing& drawing)
    : d_(drawing), p_(drawing.p), discRadius_(std::abs(static_cast<std::int64_t>(drawing.p.r)))
{
    // A pixel a dot paints lies within dotReach of the curve's position,
    // whose distance from (cx, cy) is rho_r within kRelativeMargin. Every
    // raster pixel lies between nearRaster and farRaster from (cx, cy).
    const double cx = p_.cx, cy = p_.cy, size = Surface::kWidth;
    const double dx = std::max({0.0, -cx, cx - size}), dy = std::max({0.0, -cy, cy - size});
    const double nearRaster = std::sqrt(dx * dx + dy * dy) * (1 - kRelativeMargin);
    const double farRaster = std::hypot(std::max(std::fabs(cx), std::fabs(cx - size)),
                                        std::max(std::fabs(cy), std::fabs(cy - size))) *
                             (1 + kRelativeMargin);
    const double R = static_cast<double>(discRadius_);
    const double reach = dotReach(R);
    // The rounded centre lies within |rho_r| (1 + kRelativeMargin) + 1 of
    // (cx, cy).
    const double nearWrap = wrappedSquareDistance(cx, cy, R);
    insideRaster_ = std::min(nearRaster - reach, (nearWrap * (1 - kRelativeMargin) - 1)) * (1 - kRelativeMargin);
    outsideRaster_ = (farRaster + reach) * (1 + kRelativeMargin);
    // Centres and the corners of their boxes stay inside the 32-bit range
    // for every dot of a radius below noWrapRadius (the radius, its
    // distance from (cx, cy) and the position's rounding each within
    // kRelativeMargin).
    const double origin = std::max(std::fabs(cx), std::fabs(cy));
    noWrapRadius_ = (kNoWrapLimit - reach - origin) * (1 - 2 * kRelativeMargin);
    // A centre cx + X with |X| below this, and its box's corners, stay
    // inside the 32-bit range (X is an integer: one more for its rounding).
    plainOffsetX_ = kNoWrapLimit - std::fabs(cx) - R - 1;
    plainOffsetY_ = kNoWrapLimit - std::fabs(cy) - R - 1;

    // The centres before the bound lie within B of (cx, cy); those whose
    // disc may reach the raster, within |r| and a little of it. Where the
    // second area is below half the first, or a centre may wrap, most of
    // them put the dot off the raster.
    const bool noWrapBeforeBound = d_.bound * (1 + kRelativeMargin) + reach + origin < kNoWrapLimit;
    const double r = R + kMarkSlack, pi = kTwoPiDouble / 2;
    const double touching = size * size + 4 * size * r + pi * r * r;
    const double reachable = pi * d_.boundAbove * d_.boundAbove;
    mostCentresMiss_ = !noWrapBeforeBound || 2 * touching < reachable;
}

bool DotBlocks::clearAhead(double rx, double ry, double speed) const
{
    const double look = kMissLook * speed + 1;
    const double R = static_cast<double>(discRadius_) + kMarkSlack;
    if (std::fabs(rx) + look < plainOffsetX_ && std::fabs(ry) + look < plainOffsetY_) {
        // No centre of the box wraps: along each axis a disc reaches the
        // raster only from a centre within R of it.
        const double x = p_.cx + rx, y = p_.cy - ry;
        if (x + look < -R || x - look > Surface::kWidth + R || y + look < -R || y - look > Surface::kHeight + R)
            return true;
        if (discRadius_ < kExactClearRadius)
            return false;
    }
    return !mayPaint(rx - look, rx + look, ry - look, ry + look, p_.cx, p_.cy, discRadius_);
}

DotBlocks::End DotBlocks::endAt(std::int64_t n) const
{
    noteEvaluated(Evaluation::kFast);
    End e;
    e.theta = static_cast<double>(n) * d_.step;
    e.usable = radiusFast(d_.bernoulli, p_.a, p_.k, e.theta, e.rho);
    if (!e.usable)
        return e;
    e.alpha = e.theta + d_.turn0;
    ::sincos(e.alpha, &e.s, &e.c);
    return e;
}

// See the annulus in the header.
bool DotBlocks::annulusMisses(double absLow, double absHigh) const
{
    return absHigh < insideRaster_ || (absLow > outsideRaster_ && absHigh < noWrapRadius_);
}

// The bounds of the header for the dots between ends a and b.
DotBlocks::Bounds DotBlocks::boundsOf(const End& a, const End& b) const
{
    Bounds bounds;
    const double thetaBar = std::max(std::fabs(a.theta), std::fabs(b.theta)) * (1 + kRelativeMargin);
    const double kappa = d_.bernoulli ? d_.absK * thetaBar * (1 + kRelativeMargin) : 0;
    const double rhoHat = std::max(std::fabs(a.rho), std::fabs(b.rho)) * (1 + kRelativeMargin);
    bounds.valid = a.usable && b.usable && kappa <= kFastExponentLimit && rhoHat * (1 + kWideMargin) <= kSafePosition;
    if (!bounds.valid)
        return bounds;
    const double radiusError = rhoHat * (radiusErrorFast(kappa) + radiusErrorExact(kappa) + kRadiusDecisionSlack);
    bounds.rhoLow = std::min(a.rho, b.rho) - radiusError;
    bounds.rhoHigh = std::max(a.rho, b.rho) + radiusError;
    const double angleError =
        angleErrorDirect(thetaBar) + angleErrorExact(thetaBar, d_.absTheta0) + blockAngleSlack(thetaBar);
    bounds.alphaLow = std::min(a.alpha, b.alpha) - angleError;
    bounds.alphaHigh = std::max(a.alpha, b.alpha) + angleError;

    // The sector's box: its corners, and both radii along every axis
    // within the turns.
    double xlo = std::numeric_limits<double>::infinity(), xhi = -xlo, ylo = xlo, yhi = -xlo;
    for (const End* e : {&a, &b})
        for (const double rho : {bounds.rhoLow, bounds.rhoHigh}) {
            hold(rho * e->c, xlo, xhi);
            hold(rho * e->s, ylo, yhi);
        }
    constexpr double kQuarters = 2 / (kTwoPiDouble / 2);
    const double firstAxis = std::ceil(bounds.alphaLow * kQuarters - kAxisSlack);
    const double lastAxis = std::floor(bounds.alphaHigh * kQuarters + kAxisSlack);
    const double axes = std::min(lastAxis, firstAxis + 3);
    for (double k = firstAxis; k <= axes; ++k) {
        const int q = static_cast<int>(((static_cast<std::int64_t>(k) % 4) + 4) % 4);
        for (const double rho : {bounds.rhoLow, bounds.rhoHigh}) {
            hold(rho * kAxisCos[q], xlo, xhi);
            hold(rho * kAxisSin[q], ylo, yhi);
        }
    }
    // Moved to the widened turns, the reference's own product, and the
    // rounding to an integer.
    const double widen = rhoHat * (1 + kRelativeMargin) * (angleError + cosErrorExact() + blockBoxError()) + 0.5;
    const double slackX = (std::fabs(xlo) + std::fabs(xhi)) * kIntervalRelativeSlack + kIntervalSlack;
    const double slackY = (std::fabs(ylo) + std::fabs(yhi)) * kIntervalRelativeSlack + kIntervalSlack;
    bounds.xlo = xlo - widen - slackX;
    bounds.xhi = xhi + widen + slackX;
    bounds.ylo = ylo - widen - slackY;
    bounds.yhi = yhi + widen + slackY;
    return bounds;
}

DotBlocks::Bounds DotBlocks::boundsOf(std::int64_t first, std::int64_t last) const
{
    return boundsOf(endAt(first), endAt(last));
}

// goesOn: the loop is known to go on after every dot of the block, so its
// radius stays below the bound (and far from the 64-bit range) without
// the bounds' proof.
bool DotBlocks::passes(const End& a, const End& b, bool goesOn) const
{
    const Bounds bounds = boundsOf(a, b);
    if (!bounds.valid || !(goesOn || bounds.rhoHigh < d_.boundBelow))
        return false;
    const double absHigh = std::max(std::fabs(bounds.rhoLow), std::fabs(bounds.rhoHigh));
    const double absLow = bounds.rhoLow > 0 ? bounds.rhoLow : bounds.rhoHigh < 0 ? -bounds.rhoHigh : 0;
    return annulusMisses(absLow, absHigh) ||
           !mayPaint(bounds.xlo, bounds.xhi, bounds.ylo, bounds.yhi, p_.cx, p_.cy, discRadius_);
}

std::int64_t DotBlocks::passFrom(std::int64_t n, std::int64_t goesOnBefore)
{
    const std::int64_t most = std::int64_t{kLastDot} - n;  // the last dot passed over is at most kLastDot - 1
    const End first = endAt(n);
    if (most < 1 || !first.usable)
        return 0;
    auto passesTo = [&](std::int64_t length) {
        const bool goesOn = n + length <= goesOnBefore;
        if (length == 1)
            return passes(first, first, goesOn);
        return passes(first, endAt(n + length - 1), goesOn);
    };
    // Doubling from the hint while blocks pass, halving while they fail;
    // then [found, fails) holds the longest block, and bisection narrows
    // it (kBlockPrecision).
    std::int64_t found = 0, fails = std::min(hint_, most) + 1;
    if (passesTo(fails - 1)) {
        found = fails - 1;
        for (fails = most + 1; found < most;) {
            const std::int64_t length = std::min(2 * found, most);
            if (!passesTo(length)) {
                fails = length;
                break;
            }
            found = length;
        }
    } else {
        for (fails = fails - 1; fails > 1 && !passesTo(fails / 2); fails /= 2) {
        }
        found = fails > 1 ? fails / 2 : 0;
    }
    while (found > 0 && fails - found > std::max<std::int64_t>(1, std::min(found / kBlockPrecision, kBlockSlack))) {
        const std::int64_t middle = found + (fails - found) / 2;
        (passesTo(middle) ? found : fails) = middle;
    }
    hint_ = std::max<std::int64_t>(found, 1);
    if (found > 0)
        notePassed(Shortcut::kBlock, n, found);
    return found;
}

}  // namespace spiral::fast
