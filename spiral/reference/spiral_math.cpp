/*
 * Works out, through checked extended-precision steps, the reference values of one dot: its angle
 * from its index, its radius by spiral type, whether the loop goes on at that radius, and its
 * centre on the 32-bit raster. Each radius counts as one exact evaluation.
 */
#include "spiral/reference/spiral_math.h"

#include <cmath>

#include "spiral/reference/evaluation_count.h"
#include "spiral/numbers/wrap32.h"

namespace spiral {

// The angle is n pi / (180 d): d = 1, n = 90 gives pi / 2.
extended angleOf(std::int64_t n, std::int32_t d)
{
    const std::int64_t steps = static_cast<std::int64_t>(d) * 180;  // exact, |steps| < 2^39
    return divChecked(mulChecked(static_cast<extended>(n), kPi), static_cast<extended>(steps));
}

// Bernoulli gives a e^(k theta), Archimedes a theta; any other type keeps the caller's previous
// radius.
double radiusAt(const SpiralParams& p, extended theta, double previous)
{
    noteEvaluated(Evaluation::kExact);
    switch (p.spiralType) {
    case kBernoulli:
        return toDouble(mulChecked(expChecked(mulChecked(theta, p.k)), p.a));
    case kArchimedes:
        return toDouble(mulChecked(theta, p.a));
    default:
        return previous;
    }
}

// Full mode goes on while rho is below the half-diagonal, cut mode while it is below both
// half-sides; any other mode stops.
bool continues(const SpiralParams& p, double rho)
{
    const extended halfW = static_cast<extended>(p.W) / 2;  // exact
    const extended halfH = static_cast<extended>(p.H) / 2;
    switch (p.drawMode) {
    case kFull:
        // Both squares stay below 2^61: nothing here can fault.
        return ext::sqrt(halfW * halfW + halfH * halfH) > rho;
    case kCut:
        return halfW > rho && halfH > rho;
    default:
        return false;
    }
}

// Each offset is rounded and cut to its low 32 bits. It is then added to cx or taken from cy with
// wrapping, so y grows downward.
Point dotCentre(const SpiralParams& p, extended theta, double rho)
{
    const extended turn = addChecked(theta, p.theta0);
    const std::int32_t dx = low32(roundChecked(mulChecked(cosChecked(turn), rho)));
    const std::int32_t dy = low32(roundChecked(mulChecked(sinChecked(turn), rho)));
    return {wrapAdd(p.cx, dx), wrapSub(p.cy, dy)};
}

}  // namespace spiral
