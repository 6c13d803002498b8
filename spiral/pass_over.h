// Proofs that let the dot loop pass over dots without evaluating them.
// Each answers, for a dot n whose fast values are usable (and whose
// centre they settled, where said), how many dots after it certainly
// behave as stated: raise nothing, and have the loop go on after them. 0
// when none can be shown; never past the dot counter's last value.
//  runAfter         repeat dot n's centre;
//  farRunAfter      paint nothing on the raster;
//  negativeRunAfter paint nothing, while the radius grows negative
//                   without end;
//  missRunAfter     paint nothing, while the radius stays below the
//                   loop's bound (large discs whose boxes wrap around the
//                   32-bit range included); dot n itself paints nothing
//                   too, so n need not be settled;
//  silentRunAfter   leave no mark, while Bernoulli's radius grows
//                   negative without end (even past 2^31);
//  leavesNoMark     whether dot n itself leaves no mark and raises
//                   nothing (up to kWrapRadiusLimit).
// Only a drawing whose dots nobody lists may use the last five: the dots
// they pass over may have any centre.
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

    std::int64_t farRunAfter(std::int64_t n, const FastDot& f) const;
    std::int64_t negativeRunAfter(std::int64_t n, const FastDot& f) const;
    std::int64_t missRunAfter(std::int64_t n, const FastDot& f) const;
    std::int64_t silentRunAfter(std::int64_t n, const FastDot& f) const;
    bool leavesNoMark(const FastDot& f) const;

    // Whether the radius grows negative without end: then the loop goes on
    // after every dot once it has gone on after one; only an error ends it.
    bool growsNegative() const { return growsNegative_; }

    // Dots with a radius up to this leave farRunAfter and negativeRunAfter
    // nothing to pass over.
    double plainRadiusLimit() const { return plainRadiusLimit_; }

    // Whether most of the centres the loop may reach put the dot off the
    // raster, so that missRunAfter is worth trying after a dot that misses
    // it; and whether the dot at rounded position (rx, ry), moving at most
    // `speed` pixels per dot, stays clear of the raster for the next
    // kMissLook dots, as a dot worth trying it after must.
    bool missRunsPay() const { return missRunsPay_; }
    bool clearAhead(double rx, double ry, double speed) const;

private:
    double windowRadius(const FastDot& f) const { return p_.a == 0 ? 0 : f.rhoHat + kWindowRadiusReach; }
    TaylorWindow window(const FastDot& f, double rhoBar) const;
    std::int64_t runWithin(std::int64_t n, const FastDot& f) const;
    std::int64_t radiusRun(std::int64_t n, double room, double radiusSpeed) const;

    const FastDrawing& d_;
    const SpiralParams& p_;
    // Radii of the curve below insideRaster_ or above outsideRaster_ put a
    // dot wholly off the raster; below insideRaster_ none paints through a
    // wrap around the 32-bit range either.
    double insideRaster_ = 0, outsideRaster_ = 0;
    // Whether the radius moves away from 0 at all before the bound; its
    // speed bound then, and the reference's radius error at B.
    bool farRunsPossible_ = false;
    double farRadiusSpeed_ = 0, farExactError_ = 0;
    bool growsNegative_ = false;
    // Up to this radius no centre and no corner of a dot's box wraps.
    double noWrapRadius_ = 0;
    double plainRadiusLimit_ = -1;
    bool missRunsPay_ = false;
    std::int64_t discRadius_ = 0;  // |r|
    std::int64_t markReach_ = 0;  // see mayTouch
};

}  // namespace spiral::fast
