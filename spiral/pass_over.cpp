#include "pass_over.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "shortcut_probe.h"

namespace spiral::fast {

namespace {

// A run length computed in double, a few v off the true one, made certain.
std::int64_t shortened(double limit)
{
    return static_cast<std::int64_t>(limit * (1 - kWideMargin));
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
    // The radius grows negative without end when a < 0 and it moves away
    // from 0: every step of the reference radius is a monotonic rounding,
    // so rho_r(n) does not increase with n, and once the loop has gone on
    // after a dot it goes on after every later one; only an error ends it.
    growsNegative_ = p_.a < 0 && (d_.bernoulli ? p_.k * d_.step > 0 : d_.step > 0);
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
    const std::int64_t run = shortened(limit);
    notePassed(Shortcut::kRun, n + 1, run);
    return run;
}

}  // namespace spiral::fast
