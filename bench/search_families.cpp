#include "search_families.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "spiral/numbers/errors.h"
#include "spiral/numbers/extended.h"
#include "spiral/reference/spiral_math.h"
#include "spiral/draw/spiral_setup.h"

namespace worst_cases {

namespace {

using namespace spiral;

constexpr std::int64_t kIntMax = 2147483647;
constexpr std::int64_t kIntMin = -kIntMax - 1;

std::string text(std::int64_t v)
{
    return std::to_string(std::clamp(v, kIntMin, kIntMax));
}

// ---------------------------------------------------------------------------
// Values

// Any 32-bit value, uniform in the logarithm of its magnitude.
std::int64_t anyInt(Random& r)
{
    return r.sign() * std::llround(r.logUniform(1, 0x1p31));
}

// Within `spread` of one end of the 32-bit range.
std::int64_t nearAnEnd(Random& r, std::int64_t spread)
{
    return r.chance(0.5) ? kIntMax - r.between(0, spread) : kIntMin + r.between(0, spread);
}

// Negative now and then: a negative side leaves a cut drawing no dot at
// all.
int sideSign(Random& r)
{
    return r.chance(0.05) ? -1 : 1;
}

// A canvas side within `spread` of the end of the 32-bit range, mostly
// the positive one.
std::int64_t sideNearAnEnd(Random& r, std::int64_t spread)
{
    return sideSign(r) > 0 ? kIntMax - r.between(0, spread) : kIntMin + r.between(0, spread);
}

// Mostly about the raster's size, sometimes far larger, now and then near
// the ends of the range.
std::int64_t canvasSide(Random& r)
{
    const double p = r.uniform();
    if (p < 0.5)
        return r.chance(0.05) ? r.between(-60, 0) : r.between(1, 1200);
    if (p < 0.85)
        return sideSign(r) * std::llround(r.logUniform(1000, 0x1p31));
    return sideNearAnEnd(r, 1000);
}

// Dot sizes: small ones, sizes around the radii where the painting of
// large discs changes (8, 1024, 2^20), any size, and sizes near 2^31.
std::int64_t dotSize(Random& r)
{
    const double p = r.uniform();
    if (p < 0.4)
        return r.between(-8, 41);
    if (p < 0.6)
        return r.sign() * (2 * r.pick<std::int64_t>({8, 1024, 1 << 20}) + r.between(-4, 4));
    if (p < 0.85)
        return anyInt(r);
    return nearAnEnd(r, 1 << 20);
}

std::int64_t startAngle(Random& r)
{
    const double p = r.uniform();
    if (p < 0.6)
        return r.between(-720, 720);
    if (p < 0.8)
        return anyInt(r);
    return nearAnEnd(r, 1 << 20);
}

// a = p / q close to `a` (a positive magnitude), as a fraction of 32-bit
// integers, with the sign given.
void setScale(DrawingCase& c, double a, int sign, Random& r)
{
    const double most = std::max(1.0, std::min(1e7, 2147483647.0 / std::max(a, 1e-300)));
    const std::int64_t q = std::llround(r.logUniform(1, most));
    const double p = std::clamp(std::round(a * static_cast<double>(q)), 1.0, 2147483647.0);
    c.scaleNum = text(sign * static_cast<std::int64_t>(p));
    c.scaleDen = text(q);
}

// ---------------------------------------------------------------------------
// Shapes

// Whether the draw command accepts the case: its loop ends by dot
// 2^31 - 1, or a text fails on its own.
bool accepted(const DrawingCase& c)
{
    // The start angle counts: a position leaving the 64-bit range ends a
    // runaway radius.
    const std::optional<SpiralParams> p = spiral::testing_support::loopQuantities(c);
    return !p || loopLimitProblem(*p).empty();
}

// The case as it is when accepted, or else at the density band's top: a
// refused drawing costs nothing and shows nothing.
void accept(DrawingCase& c)
{
    const ExtendedRules rules;
    if (!accepted(c))
        atBandTop(c);
}

// The loop's bound for the case's canvas and mode, at least 1.
double boundOf(const DrawingCase& c)
{
    const double halfW = std::fabs(std::stod(c.width)) / 2, halfH = std::fabs(std::stod(c.height)) / 2;
    return std::max(1.0, c.drawMode == kFull ? std::hypot(halfW, halfH) : std::min(halfW, halfH));
}

// Sets a (and for Bernoulli's spiral phi) so that the radius grows to the
// bound in about `dots` dots, given the case's type, mode, density and
// canvas.
void shapeFor(DrawingCase& c, double dots, Random& r)
{
    const double d = std::stod(c.density);
    const int forward = d < 0 ? -1 : 1;
    const double bound = boundOf(c);
    const double step = std::numbers::pi / (180 * std::max(1.0, std::fabs(d)));
    if (c.spiralType != kBernoulli) {
        setScale(c, bound / (dots * step), forward, r);  // bound = a dots step
        return;
    }
    const double a = r.logUniform(0.05, bound);  // bound = a exp(k dots step)
    setScale(c, a, 1, r);
    const double k = std::max(std::log(bound / a), 0.1) / (dots * step);
    const std::int64_t phi = std::clamp<std::int64_t>(std::llround(std::atan(1 / k) * 180 / std::numbers::pi), 1, 89);
    c.phi = text(forward > 0 ? phi : 180 - phi);
}

// An ordinary drawing of any type, mode, dot size, canvas and start angle,
// of about 10 to 2^31 dots.
DrawingCase shaped(Random& r)
{
    DrawingCase c;
    c.spiralType = r.pick<int>({kBernoulli, kArchimedes});
    c.drawMode = r.pick<int>({kFull, kCut});
    c.dotSize = text(dotSize(r));
    c.density = text(r.sign() * std::llround(r.logUniform(1, 1e6)));
    c.theta = text(startAngle(r));
    c.width = text(canvasSide(r));
    c.height = text(canvasSide(r));
    shapeFor(c, r.logUniform(10, 2e9), r);
    return c;
}

// ---------------------------------------------------------------------------
// Families

DrawingCase wide(Random& r)
{
    DrawingCase c;
    c.spiralType = r.chance(0.02) ? r.pick<int>({-1, 2}) : r.pick<int>({kBernoulli, kArchimedes});
    c.drawMode = r.chance(0.02) ? 2 : r.pick<int>({kFull, kCut});
    c.dotSize = text(anyInt(r));
    c.density = text(anyInt(r));
    c.theta = text(anyInt(r));
    c.width = text(anyInt(r));
    c.height = text(anyInt(r));
    c.phi = text(r.chance(0.7) ? r.between(-360, 360) : anyInt(r));
    c.scaleNum = text(anyInt(r));
    c.scaleDen = text(anyInt(r));
    return c;
}

DrawingCase bandTop(Random& r)
{
    DrawingCase c = shaped(r);
    atBandTop(c);
    return c;
}

// Bernoulli's spiral with a between -2^31 and -2^30, dots near 2^31 wide,
// start angles near +-2^31 degrees and phi from 2 to 60 (or mirrored with
// a negative density), at the density band's top.
DrawingCase largeRunawayDiscs(Random& r)
{
    DrawingCase c;
    c.spiralType = kBernoulli;
    c.drawMode = r.pick<int>({kFull, kCut});
    c.dotSize = text(r.sign() * (kIntMax - r.between(0, 1 << 24)));
    c.theta = text(nearAnEnd(r, 1 << 20));
    c.width = text(r.chance(0.8) ? r.between(1, 10000) : canvasSide(r));
    c.height = text(r.chance(0.8) ? r.between(1, 10000) : canvasSide(r));
    const bool forward = r.chance(0.5);
    const std::int64_t phi = r.between(2, 60);
    c.phi = text(forward ? phi : 180 - phi);
    c.density = forward ? "1" : "-1";
    c.scaleNum = text(-r.between(std::int64_t{1} << 30, std::int64_t{1} << 31));
    c.scaleDen = "1";
    atBandTop(c);
    return c;
}

// Bernoulli's spiral at phi near -89 (k = -0.017) with a negative density,
// or mirrored, on wide canvases.
DrawingCase steepBernoulliWide(Random& r)
{
    DrawingCase c;
    c.spiralType = kBernoulli;
    c.drawMode = r.pick<int>({kFull, kCut});
    c.dotSize = text(dotSize(r));
    c.theta = text(startAngle(r));
    c.width = text(sideSign(r) * std::llround(r.logUniform(1000, 0x1p31)));
    c.height = text(r.chance(0.5) ? r.between(1, 2000) : sideSign(r) * std::llround(r.logUniform(1000, 0x1p31)));
    const std::int64_t phi = r.chance(0.6) ? 89 : r.between(80, 89);
    const bool forward = r.chance(0.2);
    c.phi = text(forward ? phi : -phi);
    setScale(c, r.logUniform(1e-3, boundOf(c)), 1, r);
    c.density = text((forward ? 1 : -1) * std::llround(r.logUniform(1, 1e5)));
    if (r.chance(0.5))
        atBandTop(c);
    return c;
}

// Bernoulli's spiral, either mode, any dot, start angle and canvas: the
// start that families varying only the curve share.
DrawingCase bernoulliOnAnyCanvas(Random& r)
{
    DrawingCase c;
    c.spiralType = kBernoulli;
    c.drawMode = r.pick<int>({kFull, kCut});
    c.dotSize = text(dotSize(r));
    c.theta = text(startAngle(r));
    c.width = text(canvasSide(r));
    c.height = text(canvasSide(r));
    return c;
}

// Bernoulli's radius growing negative without end (a < 0), past 2^31
// where centres wrap, to the dot where a position leaves the 64-bit range.
DrawingCase runawayTail(Random& r)
{
    DrawingCase c = bernoulliOnAnyCanvas(r);
    const bool forward = r.chance(0.5);
    const std::int64_t phi = r.between(1, 89);
    c.phi = text(forward ? phi : 180 - phi);
    setScale(c, r.logUniform(1e-3, 0x1p31), -1, r);
    c.density = text((forward ? 1 : -1) * std::llround(r.logUniform(1, 1e6)));
    if (r.chance(0.7))
        atBandTop(c);
    accept(c);
    return c;
}

// Discs of radius near 8, 1024 and 2^20, where their painting changes,
// on canvases about as wide as the discs, so that many partly cover the
// raster.
DrawingCase discUnion(Random& r)
{
    DrawingCase c;
    c.spiralType = r.pick<int>({kBernoulli, kArchimedes});
    c.drawMode = r.pick<int>({kFull, kCut});
    const std::int64_t radius = r.pick<std::int64_t>({8, 1024, 1 << 20}) + r.between(-2, 2);
    c.dotSize = text(r.sign() * (2 * radius + r.between(0, 1)));
    const double side = static_cast<double>(2 * radius + 500);
    c.width = text(sideSign(r) * std::llround(side * r.logUniform(0.3, 4)));
    c.height = text(sideSign(r) * std::llround(side * r.logUniform(0.3, 4)));
    c.theta = text(startAngle(r));
    c.density = text(r.sign() * std::llround(r.logUniform(1, 1e4)));
    shapeFor(c, r.logUniform(100, 1e8), r);
    return c;
}

// Archimedes's turns 2 pi |a| apart, near one pixel: the filled annulus
// fires below it.
DrawingCase filledAnnulus(Random& r)
{
    DrawingCase c;
    c.drawMode = r.pick<int>({kFull, kCut});
    c.dotSize = text(r.chance(0.8) ? r.between(-8, 41) : dotSize(r));
    c.theta = text(startAngle(r));
    c.width = text(std::llround(r.logUniform(4, 1e5)));
    c.height = text(std::llround(r.logUniform(4, 1e5)));
    const int sign = r.sign();
    const double a = (1 + r.sign() * r.logUniform(1e-6, 0.5)) / (2 * std::numbers::pi);
    const std::int64_t q = r.between(1000000, 100000000);
    c.scaleNum = text(sign * std::llround(a * static_cast<double>(q)));
    c.scaleDen = text(q);
    c.density = text(sign * std::llround(r.logUniform(1, 1e5)));
    if (r.chance(0.3))
        atBandTop(c);
    accept(c);
    return c;
}

// Archimedes's turns from a hundredth of a pixel to 8 pixels apart, many
// dots a turn: the chains along rays.
DrawingCase denseTurns(Random& r)
{
    DrawingCase c;
    c.drawMode = r.pick<int>({kFull, kCut});
    c.dotSize = text(dotSize(r));
    c.theta = text(startAngle(r));
    const int sign = r.sign();
    const double a = r.logUniform(0.01, 8) / (2 * std::numbers::pi);
    setScale(c, a, sign, r);
    // At density 1 the loop takes 180 B / (pi a) dots to the bound B.
    const double widest = std::min(0x1p31, 2 * 0x1p31 * std::numbers::pi * a / 180);
    c.width = text(sideSign(r) * std::llround(r.logUniform(4, std::max(5.0, widest))));
    c.height = text(sideSign(r) * std::llround(r.logUniform(4, std::max(5.0, widest))));
    c.density = text(sign * std::llround(r.logUniform(1, 1e6)));
    if (r.chance(0.5))
        atBandTop(c);
    accept(c);
    return c;
}

// Dots about 2^31 wide on canvases about as wide: boxes that wrap around
// the 32-bit range, ellipses that miss the raster though their boxes
// cover it.
DrawingCase wrappedDiscs(Random& r)
{
    DrawingCase c = shaped(r);
    c.dotSize = text(r.chance(0.5) ? nearAnEnd(r, 1 << 24) : r.sign() * std::llround(r.logUniform(0x1p28, 0x1p31)));
    c.width = text(r.chance(0.5) ? sideNearAnEnd(r, 1 << 24) : sideSign(r) * std::llround(r.logUniform(1e6, 0x1p31)));
    c.height = text(r.chance(0.5) ? sideNearAnEnd(r, 1 << 24) : sideSign(r) * std::llround(r.logUniform(1e6, 0x1p31)));
    shapeFor(c, r.logUniform(10, 1e9), r);
    if (r.chance(0.3))
        atBandTop(c);
    return c;
}

// Canvases far larger than the raster, up to the ends of the range, whose
// centre lies far from it: most dots pass over as painting nothing.
DrawingCase farCanvas(Random& r)
{
    DrawingCase c = shaped(r);
    c.dotSize = text(r.chance(0.7) ? r.between(-8, 41) : r.sign() * std::llround(r.logUniform(1, 1e7)));
    c.width = text(r.chance(0.3) ? sideNearAnEnd(r, 1000) : sideSign(r) * std::llround(r.logUniform(1e4, 0x1p31)));
    c.height = text(r.chance(0.3) ? sideNearAnEnd(r, 1000) : sideSign(r) * std::llround(r.logUniform(1e4, 0x1p31)));
    shapeFor(c, r.logUniform(10, 2e9), r);
    return c;
}

// Dots near 2^31 wide on any canvas.
DrawingCase hugeDots(Random& r)
{
    DrawingCase c = shaped(r);
    c.dotSize = text(nearAnEnd(r, 1 << 20));
    return c;
}

// Start angles near +-2^31 degrees, where the angle's reduction is widest.
DrawingCase extremeStartAngles(Random& r)
{
    DrawingCase c = shaped(r);
    c.theta = text(nearAnEnd(r, 1000));
    return c;
}

// ---------------------------------------------------------------------------
// Turns on nearly one circle: phi an odd multiple of 90 degrees, where k is
// only the rounding of phi (below 10^-12 near 2^31 degrees, 10^-18 near 90)

// phi = +-(90 + 180 m): m up to 11930463 puts it within 2^31.
std::int64_t oddNinety(Random& r, bool nearTop)
{
    const std::int64_t m = nearTop ? 11930463 - r.between(0, 2000) : r.between(0, 5);
    return r.sign() * (90 + 180 * m);
}

// The drawing's k as the draw command computes it; 0 when the texts fail.
double kOf(const DrawingCase& c)
{
    const ExtendedRules rules;
    try {
        return spiral::testing_support::paramsOf(c).k;
    } catch (const spiral::Exception&) {
        return 0;
    }
}

// a = p / q as close to `a` as the 32-bit texts allow.
void setFineScale(DrawingCase& c, long double a)
{
    const long double q = std::floor(std::min(2147483647.0L, 2147483647.0L / std::max(a, 1.0L)));
    c.scaleNum = text(std::llround(a * q));
    c.scaleDen = text(static_cast<std::int64_t>(q));
}

// The density's sign that makes the radius grow (k theta > 0).
void setGrowingDensity(DrawingCase& c, double k, double magnitude)
{
    c.density = text((k < 0 ? -1 : 1) * std::llround(magnitude));
}

// Bernoulli's spiral with |phi| near 2^31 degrees, an odd multiple of 90, and
// a just below the bound: every dot on nearly one circle of radius about
// the bound, gone round up to millions of times.
DrawingCase circleTurns(Random& r)
{
    DrawingCase c;
    c.spiralType = kBernoulli;
    c.drawMode = r.pick<int>({kFull, kCut});
    c.dotSize = text(r.chance(0.7) ? r.between(-8, 41) : dotSize(r));
    c.theta = text(startAngle(r));
    c.width = text(r.chance(0.7) ? r.between(1, 1200) : canvasSide(r));
    c.height = text(r.chance(0.7) ? r.between(1, 1200) : canvasSide(r));
    c.phi = text(oddNinety(r, true));
    const double k = kOf(c);
    const double magnitude = r.logUniform(1, 1000);
    setGrowingDensity(c, k, magnitude);
    // a = B e^(-|k| D n): the loop ends near dot n.
    const long double step = std::numbers::pi_v<long double> / (180 * magnitude);
    const long double dots = r.logUniform(1e5, 2e9);
    setFineScale(c, boundOf(c) * std::exp(-std::fabs(static_cast<long double>(k)) * step * dots));
    accept(c);
    return c;
}

// Bernoulli's spiral with phi = +-90, +-270, ... (|k| from 2.5 10^-20 to
// 10^-18) and a within 10^-17 to 10^-13 of the bound, |d| >= 40: the radius
// stays within its error bound of the bound for the whole drawing. The
// full bound of a 2p x h canvas is sqrt(p^2 + h^2 / 4), within h^2 / (8 p^2)
// of a = p.
DrawingCase pinnedRadii(Random& r)
{
    DrawingCase c;
    c.spiralType = kBernoulli;
    c.drawMode = kFull;
    c.dotSize = text(r.chance(0.7) ? r.between(-8, 41) : dotSize(r));
    c.theta = text(startAngle(r));
    const std::int64_t p = std::llround(r.logUniform(100, 1e9));
    const double gap = r.logUniform(1e-17, 1e-13);
    const std::int64_t h = std::max<std::int64_t>(1, std::llround(static_cast<double>(p) * std::sqrt(8 * gap)));
    const bool across = r.chance(0.5);
    c.width = text(across ? 2 * p : h);
    c.height = text(across ? h : 2 * p);
    c.phi = text(oddNinety(r, false));
    c.scaleNum = text(p);
    c.scaleDen = "1";
    setGrowingDensity(c, kOf(c), r.logUniform(40, 1e4));
    accept(c);
    return c;
}

// phi within 2 degrees of an odd multiple of 90 anywhere in the 32-bit
// range, a near the bound, any density: small |k| of every size.
DrawingCase nearOddNinety(Random& r)
{
    DrawingCase c = bernoulliOnAnyCanvas(r);
    const std::int64_t m = r.chance(0.5) ? r.between(0, 100) : r.between(0, 11930463);
    c.phi = text(std::clamp<std::int64_t>(r.sign() * (90 + 180 * m) + (r.chance(0.6) ? 0 : r.between(-2, 2)), kIntMin,
                                          kIntMax));
    const double k = kOf(c);
    const double magnitude = r.logUniform(1, 1e6);
    setGrowingDensity(c, k, magnitude);
    const long double step = std::numbers::pi_v<long double> / (180 * magnitude);
    const long double dots = r.logUniform(10, 2e9);
    setFineScale(c, boundOf(c) * std::exp(-std::min(50.0L, std::fabs(static_cast<long double>(k)) * step * dots)));
    accept(c);
    return c;
}

}  // namespace

void atBandTop(DrawingCase& c)
{
    const ExtendedRules rules;
    if (!spiral::testing_support::loopQuantities(c))
        return;
    const int sign = c.density.starts_with('-') ? -1 : 1;
    std::int64_t lo = 1, hi = kIntMax;  // accepted(lo), unless even 1 is refused
    DrawingCase tried = c;
    auto acceptedAt = [&](std::int64_t magnitude) {
        tried.density = text(sign * magnitude);
        return accepted(tried);
    };
    if (acceptedAt(hi)) {
        lo = hi;
    } else {
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            (acceptedAt(mid) ? lo : hi) = mid;
        }
    }
    c.density = text(sign * lo);
}

const std::vector<Family>& families()
{
    static const std::vector<Family> all = {
        {"wide", "every text from the whole 32-bit range, uniform in the logarithm", wide},
        {"shaped", "ordinary drawings of 10 to 2^31 dots, any size, canvas and start angle", shaped},
        {"band-top", "the same at the density band's top: the densest still accepted", bandTop},
        {"large-runaway-discs",
         "Bernoulli, a in [-2^31, -2^30], dots and start angles near 2^31, phi 2-60, at the band's top",
         largeRunawayDiscs},
        {"steep-bernoulli-wide", "Bernoulli, phi near -89 with negative densities, on wide canvases",
         steepBernoulliWide},
        {"runaway-tail", "Bernoulli, a < 0: radii past 2^31 until a position leaves 64 bits", runawayTail},
        {"disc-union", "disc radii near 8, 1024 and 2^20 on canvases as wide as the discs", discUnion},
        {"filled-annulus", "Archimedes, turns 2 pi |a| near a pixel apart", filledAnnulus},
        {"dense-turns", "Archimedes, turns 0.01 to 8 pixels apart, many dots a turn", denseTurns},
        {"wrapped-discs", "dots and canvases near 2^31: boxes wrapping around the 32-bit range", wrappedDiscs},
        {"far-canvas", "canvases far larger than the raster, up to the ends of the range", farCanvas},
        {"huge-dots", "dots near 2^31 wide on any canvas", hugeDots},
        {"extreme-start-angles", "start angles near +-2^31 degrees", extremeStartAngles},
        {"circle-turns", "Bernoulli, |phi| near 2^31 and an odd multiple of 90, a just below the bound",
         circleTurns},
        {"pinned-radii", "Bernoulli, phi = +-90, +-270, ..., a within 10^-13 of the bound, |d| >= 40", pinnedRadii},
        {"near-odd-ninety", "Bernoulli, phi within 2 of an odd multiple of 90, a near the bound", nearOddNinety},
    };
    return all;
}

}  // namespace worst_cases
