#include "pass_over.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "disc_reach.h"
#include "surface.h"

namespace spiral::fast {

namespace {

// A run length computed in double, a few v off the true one, made certain.
std::int64_t shortened(double limit)
{
    return static_cast<std::int64_t>(limit * (1 - kWideMargin));
}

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

// How far the reference's radius may lie from the curve's, for |rho| up to
// rhoBar; the slack covers the roundings of the sums it goes into.
double exactRadiusError(double rhoBar, double kappa)
{
    return rhoBar * (radiusErrorExact(kappa) + kRadiusDecisionSlack);
}

}  // namespace

PassOver::PassOver(const FastDrawing& drawing) : d_(drawing), p_(drawing.p)
{
    // A pixel a dot paints lies within dotReach of the curve's position,
    // whose distance from (cx, cy) is rho_r within kRelativeCover. Every
    // raster pixel lies between nearRaster and farRaster from (cx, cy).
    const double cx = p_.cx, cy = p_.cy, size = Surface::kWidth;
    const double dx = std::max({0.0, -cx, cx - size}), dy = std::max({0.0, -cy, cy - size});
    const double nearRaster = std::sqrt(dx * dx + dy * dy) * (1 - kRelativeCover);
    const double farRaster = std::hypot(std::max(std::fabs(cx), std::fabs(cx - size)),
                                        std::max(std::fabs(cy), std::fabs(cy - size))) *
                             (1 + kRelativeCover);
    const double reach = dotReach(std::fabs(static_cast<double>(p_.r)));
    // The rounded centre lies within |rho_r| (1 + kRelativeCover) + 1 of
    // (cx, cy).
    const double nearWrap = wrappedSquareDistance(cx, cy, std::fabs(static_cast<double>(p_.r)));
    insideRaster_ = std::min(nearRaster - reach, (nearWrap * (1 - kRelativeCover) - 1)) * (1 - kRelativeCover);
    outsideRaster_ = (farRaster + reach) * (1 + kRelativeCover);
    // Centres and the corners of their boxes stay inside the 32-bit range,
    // so that none wraps around, for every dot of a radius below
    // noWrapRadius (the radius, its distance from (cx, cy) and the
    // position's rounding each within kRelativeCover), and so for every dot
    // before the bound when that lies below it.
    const double origin = std::max(std::fabs(cx), std::fabs(cy));
    noWrapRadius_ = (kNoWrapLimit - reach - origin) * (1 - 2 * kRelativeCover);
    const bool noWrapBeforeBound = d_.bound * (1 + kRelativeCover) + reach + origin < kNoWrapLimit;
    farRunsPossible_ = noWrapRadius_ > 0 && p_.a != 0 && (!d_.bernoulli || p_.k * d_.step > 0);
    farRadiusSpeed_ = d_.stepBar * (d_.bernoulli ? d_.absK * d_.boundAbove : d_.absA);
    farExactError_ = exactRadiusError(d_.boundAbove, kExpArgumentSafe);

    // The radius grows negative without end when a < 0 and it moves away
    // from 0: every step of the reference radius is a monotonic rounding,
    // so rho_r(n) does not increase with n, and once the loop has gone on
    // after a dot it goes on after every later one; only an error ends it.
    growsNegative_ = p_.a < 0 && (d_.bernoulli ? p_.k * d_.step > 0 : d_.step > 0);
    markReach_ = std::abs(static_cast<std::int64_t>(p_.r)) + kMarkSlack;
    discRadius_ = std::abs(static_cast<std::int64_t>(p_.r));

    // The centres lie within B of (cx, cy); those whose disc may reach the
    // raster, within |r| and a little of it. Where the second area is below
    // half the first, or a centre may wrap, most dots may miss the raster
    // and the search for runs that paint nothing pays; elsewhere it would
    // cost the dot loop more than it saves.
    const double r = static_cast<double>(discRadius_) + kMarkSlack, pi = kTwoPiDouble / 2;
    const double touching = size * size + 4 * size * r + pi * r * r;
    const double reachable = pi * d_.boundAbove * d_.boundAbove;
    missRunsPay_ = !noWrapBeforeBound || 2 * touching < reachable;

    // Radii up to this leave farRunAfter and negativeRunAfter nothing to
    // pass over: rhoLow is then at most outsideRaster, and farRunAfter
    // finds no room below insideRaster when that is not positive.
    if (farRunsPossible_ && insideRaster_ > 0)
        plainRadiusLimit_ = -1;
    else if (farRunsPossible_ || growsNegative_)
        plainRadiusLimit_ = outsideRaster_;
    else
        plainRadiusLimit_ = std::numeric_limits<double>::infinity();
}

// Over the dots n + j, 0 <= j <= m, with rhoBar >= |rho| along the way:
//  speed   |x'|, |y'| <= V = D (|rho_theta| + |rho|) per dot:
//          Archimedes's D (|a| + rhoBar), Bernoulli's D rhoBar (1 + |k|);
//  bend    |x''|, |y''| <= A = D^2 (|rho_thetatheta| + 2 |rho_theta| + |rho|):
//          Archimedes's D^2 (2|a| + rhoBar), Bernoulli's D^2 rhoBar (1 + |k|)^2;
//  radius  |rho'| <= Vr: Archimedes's D |a|, Bernoulli's D |k| rhoBar.
// Taylor: x(n + j) = x(n) + j x'(n) + j^2/2 x''(xi). The slope estimate
// s_x is within V (turnError + radiusErrorFast + kSlopeRoundings) of
// x'(n). With the fast error at n and the reference's along the window
// (thetaBar = |theta(n)| + kWindowAngleReach), every x_r(n + j) lies in
//   x_f + j s_x +- (E0 + j slopeError + j^2 A / 2).
[[gnu::always_inline]] inline TaylorWindow PassOver::window(const FastDot& f, double rhoBar) const
{
    const double stepBar = d_.stepBar, absA = d_.absA, absK = d_.absK;
    TaylorWindow w;
    if (d_.bernoulli) {
        const double grow = 1 + absK;
        w.speed = stepBar * rhoBar * grow;
        w.bend = w.speed * stepBar * grow;
        w.radiusSpeed = stepBar * absK * rhoBar;
        w.kappa = absK * (f.absTheta + kWindowAngleReach);
    } else {
        w.speed = stepBar * (absA + rhoBar);
        w.bend = stepBar * stepBar * (2 * absA + rhoBar);
        w.radiusSpeed = stepBar * absA;
        w.kappa = 0;
    }
    w.error = positionErrorFast(f.rhoHat, f.turnError, radiusErrorFast(f.kappa)) +
              positionErrorExact(rhoBar, f.absTheta + kWindowAngleReach, d_.absTheta0, w.kappa) + kDecisionSlack;
    w.slopeError = w.speed * (f.turnError + radiusErrorFast(f.kappa) + kSlopeRoundings);
    const double rhoTheta = d_.bernoulli ? p_.k * f.rho : p_.a;
    w.slopeX = d_.step * (rhoTheta * f.c - f.rho * f.s);
    w.slopeY = d_.step * (rhoTheta * f.s + f.rho * f.c);
    return w;
}

// rhoBar = |rho(n)| + kWindowRadiusReach holds along the run when m V <= 1:
// while |rho| <= rhoBar the radius changes by at most V per dot, so over m
// dots by at most 1. Then also m D <= 1/2 (V >= 2D). (With a = 0 the
// radius is exactly 0 everywhere and V = A = 0.)
// When the Taylor interval stays strictly between the half-integers around
// x_f for j = m, it does for every j <= m, and the rounding does not
// change. The same for y. The radius stays below the bound while
//   rho_f + its errors + m Vr < B.
// Bernoulli's exponent must stay below kExpArgumentSafe as well, which
// only ever limits the run when a = 0.
[[gnu::noinline]] std::int64_t PassOver::runWithin(std::int64_t n, const FastDot& f) const
{
    const double rhoBar = windowRadius(f);
    const TaylorWindow w = window(f, rhoBar);
    if (!(w.speed < kRunSpeedLimit))
        return 0;
    const double radiusRoom = d_.boundBelow - f.rho - f.radiusError - exactRadiusError(rhoBar, w.kappa);

    // Each side: the room left and how fast it is used up at most.
    const double x = nearestInteger(f.x), y = nearestInteger(f.y);
    const double sides[4][2] = {
        {(x + 0.5) - f.x - w.error, std::max(w.slopeX, 0.0) + w.slopeError},
        {f.x - (x - 0.5) - w.error, std::max(-w.slopeX, 0.0) + w.slopeError},
        {(y + 0.5) - f.y - w.error, std::max(w.slopeY, 0.0) + w.slopeError},
        {f.y - (y - 0.5) - w.error, std::max(-w.slopeY, 0.0) + w.slopeError},
    };
    // Even one more dot needs room for one step everywhere.
    for (const auto& [room, slope] : sides)
        if (!(room >= slope + w.bend))
            return 0;
    if (!(radiusRoom >= w.radiusSpeed))
        return 0;

    double limit = static_cast<double>(kLastDot - 1 - n);
    if (w.speed > 0)
        limit = std::min(limit, 1 / w.speed);
    for (const auto& [room, slope] : sides)
        limit = std::min(limit, stepsWithin(room, slope, w.bend));
    if (w.radiusSpeed > 0)
        limit = std::min(limit, radiusRoom / w.radiusSpeed);
    if (d_.bernoulli && d_.absK > 0)
        limit = std::min(limit, (kExpArgumentSafe / (d_.absK * (1 + kRelativeCover)) - f.absTheta) / d_.stepBar);

    if (!(limit >= 1))
        return 0;
    return shortened(limit);
}

// The dots after n over which a radius that moves at most radiusSpeed per
// dot uses up no more than `room`.
std::int64_t PassOver::radiusRun(std::int64_t n, double room, double radiusSpeed) const
{
    if (!(room >= radiusSpeed))
        return 0;
    return shortened(std::min(static_cast<double>(kLastDot - 1 - n), room / radiusSpeed));
}

// Along the dots n + j the radius rho(t) moves monotonically away from 0
// (Archimedes's always, Bernoulli's when k D > 0) at a rate of at most Vr:
// Archimedes's D |a|, Bernoulli's D |k| B while below the bound B. So
// every rho_r(n + j) lies between
//   rhoLow = (|rho_f| - its errors) (1 - kRelativeCover)   and
//   rhoHigh = |rho_f| + its errors + m Vr + B radiusErrorExact.
// Below the bound no reference step can fault (rho_r < 2^31), and below
// noWrapRadius no centre or box corner wraps around the 32-bit range. The
// run paints nothing when rhoLow lies beyond outsideRaster or rhoHigh below
// insideRaster, and continues while rhoHigh < B. On a canvas whose centre
// lies far from the raster, most of the spiral's turns lie inside the
// circle of radius insideRaster, and a run takes the rest of them at once.
std::int64_t PassOver::farRunAfter(std::int64_t n, const FastDot& f) const
{
    if (!farRunsPossible_)
        return 0;
    const double rhoLow = (std::fabs(f.rho) - f.radiusError) * (1 - kRelativeCover);
    double top = d_.boundBelow;
    if (rhoLow > outsideRaster_) {
        // Beyond the raster, until a centre may wrap.
        top = std::min(top, noWrapRadius_);
    } else {
        // rhoHigh is positive: with the raster's pixels at distances from 0
        // on, nothing is left to pass over (every dot of the default
        // drawing comes here).
        if (!(insideRaster_ > 0))
            return 0;
        top = std::min(top, insideRaster_);
    }
    const double rhoHighNow = std::fabs(f.rho) + f.radiusError + farExactError_;
    return radiusRun(n, top - rhoHighNow, farRadiusSpeed_);
}

// As in farRunAfter, |rho_r| only grows and moves at most Vr per dot while
// below S = noWrapRadius (Bernoulli's D |k| S, Archimedes's D |a|), so every
// |rho_r(n + j)| lies between rhoLow and rhoHigh; the run paints nothing
// when rhoLow lies beyond outsideRaster, and with rhoHigh below S no
// centre wraps and no rounding leaves the 64-bit range. The loop goes on
// by the monotonicity of growsNegative.
std::int64_t PassOver::negativeRunAfter(std::int64_t n, const FastDot& f) const
{
    if (!growsNegative_ || !(noWrapRadius_ > 0))
        return 0;
    const double rhoLow = (std::fabs(f.rho) - f.radiusError) * (1 - kRelativeCover);
    if (!(rhoLow > outsideRaster_))
        return 0;
    const double radiusSpeed = d_.stepBar * (d_.bernoulli ? d_.absK * noWrapRadius_ : d_.absA);
    const double rhoHighNow =
        std::fabs(f.rho) + f.radiusError + exactRadiusError(noWrapRadius_, kExpArgumentSafe);
    return radiusRun(n, noWrapRadius_ - rhoHighNow, radiusSpeed);
}

// Ordinary radii, nobody listing the dots. Over dots n + j, 0 <= j <= m,
// with m D <= kWindowAngle the angle stays within kWindowAngleReach of
// dot n's; with m Vr <= reach (reach = rhoHat kRunawayRadiusGrowth +
// kWindowRadiusReach, Vr the radius speed at rhoBar) |rho| stays below
// rhoBar = rhoHat + reach. The Taylor window then puts every x_r(n + j) in
// one interval, as in silentRunAfter, and the same for y. When no centre
// in those intervals gives a disc that meets the raster (mayPaint), the
// run paints nothing. Its radius stays below B while rho_f + its errors +
// m Vr < B, so the loop goes on after every dot of it, and with rhoBar
// within kFastRadiusLimit and |k theta| within kFastExponentLimit no
// reference step faults.
std::int64_t PassOver::missRunAfter(std::int64_t n, const FastDot& f) const
{
    const double reach = f.rhoHat * kRunawayRadiusGrowth + kWindowRadiusReach;
    const double rhoBar = (f.rhoHat + reach) * (1 + kRelativeCover);
    const TaylorWindow w = window(f, rhoBar);
    if (!(rhoBar <= kFastRadiusLimit && w.kappa <= kFastExponentLimit))
        return 0;
    const double radiusRoom = d_.boundBelow - f.rho - f.radiusError - exactRadiusError(rhoBar, w.kappa);
    double most = std::min(static_cast<double>(kLastDot - 1 - n), kWindowAngle / d_.stepBar);
    if (w.radiusSpeed > 0)
        most = std::min(most, std::min(reach, radiusRoom) / w.radiusSpeed);
    most = std::floor(most * (1 - kWideMargin));
    auto interval = [&](double v, double slope, double m, double& lo, double& hi) {
        const double width = w.error + m * w.slopeError + m * m * w.bend / 2;
        const double move = m * slope;
        const double slack = (std::fabs(v) + std::fabs(move) + width) * kIntervalRelativeSlack + kIntervalSlack;
        lo = v + std::min(0.0, move) - width - slack;
        hi = v + std::max(0.0, move) + width + slack;
    };
    for (double m = most; m >= 1; m = std::floor(m / 2)) {
        double xlo, xhi, ylo, yhi;
        interval(f.x, w.slopeX, m, xlo, xhi);
        interval(f.y, w.slopeY, m, ylo, yhi);
        if (!mayPaint(xlo, xhi, ylo, yhi, p_.cx, p_.cy, discRadius_))
            return static_cast<std::int64_t>(m);
    }
    return 0;
}

// The rounded positions of the next kMissLook dots lie within
// kMissLook speed (and a pixel for the roundings) of this one.
bool PassOver::clearAhead(double rx, double ry, double speed) const
{
    const double look = kMissLook * speed + 1;
    return !mayPaint(rx - look, rx + look, ry - look, ry + look, p_.cx, p_.cy, discRadius_);
}

// Beyond 2^31 the centres wrap around the 32-bit range and may land
// anywhere, so each dot is looked at: the rounded position lies in
// [x_f - E, x_f + E] with E the position bound plus the rounding of
// x_f +- E to double. Both ends within kSafePosition of 0: neither rounding
// leaves the 64-bit range (every |x_f| + E here is below 2^64, so the
// conversions in mayTouch are exact where they are used).
bool PassOver::leavesNoMark(const FastDot& f) const
{
    if (!f.usable)
        return false;
    const double ex = f.positionError + std::fabs(f.x) * kIntervalRelativeSlack + kIntervalSlack;
    const double ey = f.positionError + std::fabs(f.y) * kIntervalRelativeSlack + kIntervalSlack;
    if (!(std::fabs(f.x) + ex <= kSafePosition && std::fabs(f.y) + ey <= kSafePosition))
        return false;
    return !mayTouch(f.x - ex, f.x + ex, p_.cx, false, markReach_) ||
           !mayTouch(f.y - ey, f.y + ey, p_.cy, true, markReach_);
}

// Bernoulli's radius growing negative without end, after a dot that leaves
// no mark. Over dots n + j, 0 <= j <= m, with |k| D m <=
// kRunawayExponentStep and D m <= kWindowAngle, |rho| grows by a factor
// below 1 + kRunawayRadiusGrowth, so rhoBar = rhoHat (1 +
// kRunawayRadiusGrowth) holds, and the Taylor window gives every
// x_r(n + j) in x_f + j s_x +- (E0 + j slopeError + j^2 A / 2); all of
// them lie in the one interval from x_f + min(0, m s_x) - W_m to
// x_f + max(0, m s_x) + W_m. When that interval (widened as in
// leavesNoMark) cannot put a centre where the dot touches the raster
// (mayTouch), no dot of the run leaves a mark; the same for y, and either
// axis will do. With rhoBar (1 + kWideMargin) below kSafePosition no
// position leaves the 64-bit range, and the loop goes on by monotonicity.
std::int64_t PassOver::silentRunAfter(std::int64_t n, const FastDot& f) const
{
    if (!d_.bernoulli || !growsNegative_)
        return 0;
    const double most = std::floor(std::min({static_cast<double>(kLastDot - 1 - n),
                                             kRunawayExponentStep / (d_.absK * d_.stepBar),
                                             kWindowAngle / d_.stepBar}));
    const double rhoBar = f.rhoHat * (1 + kRunawayRadiusGrowth);
    const TaylorWindow w = window(f, rhoBar);
    if (!(most >= 1 && rhoBar * (1 + kWideMargin) <= kSafePosition && w.kappa <= kFastExponentLimit))
        return 0;
    auto steps = [&](double v, double slope, std::int32_t origin, bool minus) {
        for (double m = most; m >= 1; m = std::floor(m / 2)) {
            const double width = w.error + m * w.slopeError + m * m * w.bend / 2;
            const double move = m * slope;
            const double slack = (std::fabs(v) + std::fabs(move) + width) * kIntervalRelativeSlack + kIntervalSlack;
            const double lo = v + std::min(0.0, move) - width - slack;
            const double hi = v + std::max(0.0, move) + width + slack;
            if (hi - lo < kLongestInterval && !mayTouch(lo, hi, origin, minus, markReach_))
                return m;
        }
        return 0.0;
    };
    const double m = std::max(steps(f.x, w.slopeX, p_.cx, false), steps(f.y, w.slopeY, p_.cy, true));
    return static_cast<std::int64_t>(m);
}

}  // namespace spiral::fast
