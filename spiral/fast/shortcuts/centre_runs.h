// Runs: dots after a dot n that certainly repeat its centre, raise
// nothing and have the loop go on after them, so that they are painted
// (and told to a listener) as one. Dot n's fast values must be usable and
// its centre settled by them. runAfter returns how many follow, 0 when
// none can be shown; never past the dot counter's last value.
//
// The claim, over dots n + j, 0 <= j <= m, a Taylor window with rhoBar >=
// |rho| along it (fast_bounds.h's names):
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
// rhoBar = |rho(n)| + kWindowRadiusReach holds when m V <= 1: while |rho|
// <= rhoBar the radius changes by at most V per dot, so over m dots by at
// most 1; then also m D <= 1/2 (V >= 2D). (With a = 0 the radius is
// exactly 0 everywhere and V = A = 0.) When the interval stays strictly
// between the half-integers around x_f for j = m, it does for every
// j <= m, and the rounding does not change; the same for y. The radius
// stays below the bound while rho_f + its errors + m Vr < B, or while
// n + m stays below a dot before which the loop is known to go on (the
// monotonic search of loop_end.h), and Bernoulli's exponent below
// kExpArgumentSafe (which only ever limits the run when a = 0), so
// nothing raises.
#pragma once

#include <cstdint>

#include "spiral/fast/filtered_dot.h"

namespace spiral::fast {

// The runs' own margins.

// Runs are looked for only where a dot moves less than this (in pixels
// per dot, at most); faster, the search would cost more than the few dots
// it could pass over.
inline constexpr double kRunSpeedLimit = 0.25;

// A Taylor window over dots n + j, 0 <= j <= m, moves the angle by at most
// m D <= kWindowAngle, so thetaBar = |theta(n)| + kWindowAngleReach bounds
// |theta| along it; where it moves each position by at most 1 (m V <= 1),
// the radius moves by at most 1 too, and rhoBar = |rho(n)| +
// kWindowRadiusReach bounds |rho| along it.
inline constexpr double kWindowAngle = 0.5;
inline constexpr double kWindowAngleReach = 1;
inline constexpr double kWindowRadiusReach = 2;

// The slope estimate s_x = D (rho_theta c - rho s) is within
// V (turnError + radiusErrorFast + kSlopeRoundings) of x'(n): the same
// steps as for the position, and the products by rho_theta and D.
inline constexpr double kSlopeRoundings = 7 * kUnitDouble;

// Over dots n + j, 0 <= j <= m, with rhoBar >= |rho| and the angle within
// kWindowAngle of dot n's along the way: every reference position
// x_r(n + j) lies in x_f + j slopeX +- (error + j slopeError + j^2 bend / 2),
// the same for y, and the radius moves by at most radiusSpeed per dot.
struct TaylorWindow {
    double speed;        // V >= |x'|, |y'| per dot
    double bend;         // A >= |x''|, |y''|
    double radiusSpeed;  // Vr >= |rho'|
    double kappa;        // >= |k theta| along the window; 0 for Archimedes's
    double error, slopeError;
    double slopeX, slopeY;
};

class CentreRuns {
public:
    explicit CentreRuns(const FastDrawing& drawing);

    // goesOnBefore: the loop is known to go on after every dot from n up
    // to goesOnBefore - 1 (FilteredDots::goesOnBefore), which proves the
    // radius's part of a run where its bounds cannot (a radius within its
    // error bound of the bound).
    std::int64_t runAfter(std::int64_t n, const FastDot& f, std::int64_t goesOnBefore = 0) const
    {
        // The speed bound alone, inline: at most densities most dots move
        // too fast for a run, and the rest of the search stays out of the
        // dot loop's way.
        if (!mayRun(f))
            return 0;
        return runWithin(n, f, goesOnBefore);
    }
    // Whether runAfter may find a run after a dot with these values.
    bool mayRun(const FastDot& f) const { return d_.speedBound()(windowRadius(f)) < kRunSpeedLimit; }

private:
    double windowRadius(const FastDot& f) const { return p_.a == 0 ? 0 : f.rhoHat + kWindowRadiusReach; }
    TaylorWindow window(const FastDot& f, double rhoBar) const;
    std::int64_t runWithin(std::int64_t n, const FastDot& f, std::int64_t goesOnBefore) const;

    const FastDrawing& d_;
    const SpiralParams& p_;
};

}  // namespace spiral::fast
