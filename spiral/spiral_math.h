// The quantities of one drawing, the per-dot formulas and the one loop
// over them (forEachReferenceDot), evaluated straightforwardly in extended
// precision under the checked rules of extended.h. These are the
// reference: every faster evaluation must give the same dots, the same
// end and the same errors.
#pragma once

#include <cstdint>

#include "extended.h"

namespace spiral {

enum SpiralType : int { kBernoulli = 0, kArchimedes = 1 };
enum DrawMode : int { kFull = 0, kCut = 1 };

// The largest dot number the 32-bit dot counter reaches.
inline constexpr std::int32_t kLastDot = 2147483647;

struct SpiralParams {
    std::int32_t r = 0;        // dot radius
    std::int32_t d = 0;        // dots per degree
    extended theta0 = 0;       // start angle, radians
    std::int32_t W = 0, H = 0; // canvas area
    std::int32_t cx = 0, cy = 0;
    double k = 0;              // 1 / tan(phi)
    double a = 0;              // scale
    int spiralType = kArchimedes;
    int drawMode = kCut;
};

// Angle of dot n: (n * pi) / (d * 180), with d * 180 an exact integer.
// Raises EZeroDivide, or EInvalidOp for 0 / 0, when d is 0.
extended angleOf(std::int64_t n, std::int32_t d);

// Radius of the dot at angle theta; `previous` is kept by a spiral type
// other than the two known ones. Raises EOverflow where the radius leaves
// the range of a double (or the product or exp before it overflows).
double radiusAt(const SpiralParams& p, extended theta, double previous);

// Whether the loop goes on after a dot of radius rho (0 before the first).
// Raises nothing.
bool continues(const SpiralParams& p, double rho);

struct Point {
    std::int32_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// Centre of the dot at angle theta and radius rho. Raises EInvalidOp where
// an offset rounds outside the 64-bit range, EOverflow where a sum or
// product overflows.
Point dotCentre(const SpiralParams& p, extended theta, double rho);

// The reference loop: dots 0, 1, ... while the loop goes on, each handed
// to dot(n, centre) in drawing order, `current` set to each dot before it
// is evaluated (so that after an error it names the dot that raised).
// Raises what the formulas above raise, at the first dot that does.
// prepareDrawing has made sure the loop ends by dot kLastDot, so the
// 32-bit counter never wraps.
template <typename DotFn>
void forEachReferenceDot(const SpiralParams& p, std::int64_t& current, DotFn&& dot)
{
    double rho = 0;
    for (std::int64_t n = 0; continues(p, rho); ++n) {
        current = n;
        const extended theta = angleOf(n, p.d);
        rho = radiusAt(p, theta, rho);
        dot(n, dotCentre(p, theta, rho));
    }
}

// Radius of dot n, evaluated from scratch.
inline double radiusOfDot(const SpiralParams& p, std::int64_t n)
{
    return radiusAt(p, angleOf(n, p.d), 0.0);
}

}  // namespace spiral
