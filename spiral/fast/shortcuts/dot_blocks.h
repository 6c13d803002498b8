// Blocks: consecutive dots passed over whole, because none of them can
// paint a pixel of the raster, raise, or end the loop. The one argument
// behind every such pass-over of the dot loop, whatever the size of the
// dots, the distance of the canvas or the wrapping of the centres.
//
// The claim. For dots n0 <= n <= n1, the reference's radius rho_r(n) lies
// in [rhoLow, rhoHigh] and its turn T_r(n) in [alphaLow, alphaHigh] (less
// one multiple of 2 pi), intervals formed from the double values at the
// block's two ends alone. So every dot's position lies in the annular
// sector those intervals span, and its rounded centre in that sector's
// box, widened by the errors below. When no centre in the box gives a disc
// with a pixel on the raster (mayPaint), or the whole annulus lies inside
// or outside the raster's reach, no dot of the block paints anything; when
// rhoHigh lies below the loop's bound, the loop goes on after each; and
// with the radius within the fast ranges no reference step can raise.
//
// The derivation, with fast_bounds.h's names; the curve's theta(t) = tD,
// T(t) = theta(t) + theta0 and rho(t) move monotonically with t, so
// between the ends they lie between their values at the ends.
//  thetaBar   >= |theta_f| at both ends (1 + kRelativeMargin) >= |theta(n)|;
//  kappa      >= |k| thetaBar (1 + kRelativeMargin) >= |k theta(n)|.
//  Radius: rho_f at an end is within radiusErrorFast(kappa) of rho there
//    (relative), and rho_r(n) within radiusErrorExact(kappa) of rho(n);
//    rhoHat >= |rho_f| (1 + kRelativeMargin) at both ends bounds |rho(n)|:
//      [rhoLow, rhoHigh] = [min rho_f, max rho_f] +- rhoHat (radiusErrorFast
//        + radiusErrorExact + kRadiusDecisionSlack).
//  Turn: the end's alpha = fl(theta_f + r0) is within angleErrorDirect of
//    T - 2 pi j (the same j for both ends: r0 is the drawing's), and
//    T_r(n) within angleErrorExact of T(n); the ends are widened by both
//    and by blockAngleSlack for forming them.
//  Position: x_r = fl(cos(T_r) rho_r) is within rhoHat cosErrorExact of
//    rho_r cos T_r, a point of the sector. The sector's box comes from its
//    corners (both radii at both turns) and, for every multiple of pi/2
//    within the turns, both radii along that axis: along one turn the
//    extremes of x lie at a radius's end, along one radius at the turns'
//    ends or on an axis. Its corners are computed with the library's
//    sincos at the ends' own turns (within kLibmUlps ulps) and moved to the
//    widened turns by at most rhoHat times the widening; the products round
//    once more (blockBoxError). Rounding to an integer adds 1/2, and the
//    box's ends in double kIntervalRelativeSlack of their size and
//    kIntervalSlack.
//  No fault: with kappa within kFastExponentLimit exp and the product stay
//    finite; with rhoHat within kPositionFaultRadius no position leaves the
//    64-bit range (loop_end.h), and within kSafePosition the box's ends are
//    what mayPaint takes.
//  The loop goes on: rho_r(n) <= rhoHigh < boundBelow <= B.
//  The annulus: the rounded centre lies within |rho_r| (1 + kRelativeMargin)
//    + 1 of (cx, cy), so below insideRaster no dot reaches the raster, nor
//    any place a wrapped dot paints from; above outsideRaster, and below
//    noWrapRadius so that no centre or corner wraps, none reaches it.
#pragma once

#include <cstdint>

#include "spiral/fast/filtered_dot.h"

namespace spiral::fast {

// The block's own margins.
// Forming alphaLow and alphaHigh in double rounds a few values below
// thetaBar + 4 (r0 is below 3.2), v of each.
inline double blockAngleSlack(double thetaBar)
{
    return 4 * kUnitDouble * (thetaBar + 4);
}
// A corner rho c, c from sincos within kLibmUlps ulps (each at most v, as
// |c| <= 1), and the product's rounding: per unit of radius.
inline constexpr double blockBoxError()
{
    return (kLibmUlps + 2) * kUnitDouble;
}
// alpha 2 / pi in double is off by at most 3v of its size, below
// 2^26 (|theta| < 2^31 pi / 180): far less than this, which keeps every
// multiple of pi/2 within the turns among the axes taken.
inline constexpr double kAxisSlack = 0x1p-20;
// A block found falls short of the longest that passes from its first dot
// by less than 1/kBlockPrecision of its length and kBlockSlack dots:
// closer would cost more tries than the dots it adds, farther would leave
// dots to what follows the loop (chains, a filled annulus) in bulk.
inline constexpr std::int64_t kBlockPrecision = 64;
inline constexpr std::int64_t kBlockSlack = 4096;
// A block is looked for only after a dot that stays clear of the raster
// for this many dots at its speed bound: closer, the search would mostly
// find nothing.
inline constexpr double kMissLook = 8;
// clearAhead tests discs of this radius and more as discs; smaller ones
// miss the raster from their box's corners by a few pixels only.
inline constexpr std::int64_t kExactClearRadius = 64;

class DotBlocks {
public:
    explicit DotBlocks(const FastDrawing& drawing);

    // How many consecutive dots from dot n on (n included) certainly paint
    // nothing, raise nothing, and have the loop go on after each; 0 when
    // none can be shown. Tries blocks of doubling length from the last
    // one that passed, halving where the first try fails. goesOnBefore:
    // the loop is known to go on after every dot before it
    // (FilteredDots::goesOnBefore), which a block up to it need not prove
    // from its radius (a radius within its error bound of the bound).
    std::int64_t passFrom(std::int64_t n, std::int64_t goesOnBefore = 0);

    // Whether a dot at rounded position (rx, ry) (offsets from the canvas
    // centre), moving at most `speed` pixels per dot, stays clear of the
    // raster for the next kMissLook dots: a block is worth trying after it.
    bool clearAhead(double rx, double ry, double speed) const;

    // Whether most of the centres the loop may reach before its bound put
    // the dot off the raster (a cost estimate, for the dense turns).
    bool mostCentresMiss() const { return mostCentresMiss_; }

    // What the header's derivation bounds for every dot of [first, last]:
    // the reference's radius, its turn less the multiple of 2 pi that r0
    // leaves out, and the rounded centre's offsets (X, Y) from the canvas
    // centre. Not valid where the ends leave the fast ranges (then the
    // block passes nothing).
    struct Bounds {
        bool valid = false;
        double rhoLow = 0, rhoHigh = 0;
        double alphaLow = 0, alphaHigh = 0;
        double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    };
    Bounds boundsOf(std::int64_t first, std::int64_t last) const;

private:
    // A block's end: its double values.
    struct End {
        bool usable;
        double theta, alpha, rho;  // theta_f, fl(theta_f + r0), rho_f
        double c, s;               // sincos(alpha)
    };
    End endAt(std::int64_t n) const;
    Bounds boundsOf(const End& a, const End& b) const;
    bool passes(const End& a, const End& b, bool goesOn) const;
    bool annulusMisses(double absLow, double absHigh) const;

    const FastDrawing& d_;
    const SpiralParams& p_;
    std::int64_t discRadius_;  // |r|
    // Radii of the curve below insideRaster_ or above outsideRaster_ put a
    // dot wholly off the raster; below insideRaster_ none paints through a
    // wrap around the 32-bit range either. Up to noWrapRadius_ no centre
    // and no corner of a dot's box wraps.
    double insideRaster_ = 0, outsideRaster_ = 0, noWrapRadius_ = 0;
    // Offsets whose box of half side kMissLook speed + 1 lies within these
    // of 0 cannot wrap around: clearAhead tests them as boxes.
    double plainOffsetX_ = 0, plainOffsetY_ = 0;
    bool mostCentresMiss_ = false;
    std::int64_t hint_ = 16;  // the last block length that passed
};

}  // namespace spiral::fast
