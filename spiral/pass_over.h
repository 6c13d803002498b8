// Runs: dots after a dot n that certainly repeat its centre, raise
// nothing and have the loop go on after them, so that they are painted
// (and told to a listener) as one. Dot n's fast values must be usable and
// its centre settled by them. runAfter returns how many follow, 0 when
// none can be shown; never past the dot counter's last value.
#pragma once

#include <cstdint>

#include "filtered_dot.h"

namespace spiral::fast {

// The speed bound V (pixels per dot) of a window of radius bound rhoBar.
struct RunSpeed {
    bool bernoulli;
    double stepBar, absA, absK;
    double operator()(double rhoBar) const
    {
        return bernoulli ? stepBar * rhoBar * (1 + absK) : stepBar * (absA + rhoBar);
    }
};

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

class PassOver {
public:
    explicit PassOver(const FastDrawing& drawing);

    RunSpeed runSpeed() const { return {d_.bernoulli, d_.stepBar, d_.absA, d_.absK}; }

    std::int64_t runAfter(std::int64_t n, const FastDot& f) const
    {
        // The speed bound alone, inline: at most densities most dots move
        // too fast for a run, and the rest of the search stays out of the
        // dot loop's way.
        if (!mayRun(f))
            return 0;
        return runWithin(n, f);
    }
    // Whether runAfter may find a run after a dot with these values.
    bool mayRun(const FastDot& f) const { return runSpeed()(windowRadius(f)) < kRunSpeedLimit; }

    // Whether the radius grows negative without end: then the loop goes on
    // after every dot once it has gone on after one; only an error ends it.
    bool growsNegative() const { return growsNegative_; }

private:
    double windowRadius(const FastDot& f) const { return p_.a == 0 ? 0 : f.rhoHat + kWindowRadiusReach; }
    TaylorWindow window(const FastDot& f, double rhoBar) const;
    std::int64_t runWithin(std::int64_t n, const FastDot& f) const;

    const FastDrawing& d_;
    const SpiralParams& p_;
    bool growsNegative_ = false;
};

}  // namespace spiral::fast
