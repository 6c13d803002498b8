// The small numeric facts the fast dot loop and its pass-over proofs rest
// on, each usable and testable on its own.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "spiral/numbers/extended.h"

namespace spiral::fast {

// The integer nearest x, ties to even, for |x| < 2^51, under rounding to
// nearest (which the drawing holds).
inline double nearestInteger(double x)
{
    constexpr double kShift = 0x1.8p52;
    return (x + kShift) - kShift;
}

// theta0 less the multiple of 2 pi nearest it, as a double: within 10u of
// the exact difference before the final rounding, for |theta0| below
// 2^29 pi.
double reducedTurn(extended theta0);

// The largest real m >= 0 with m slope + m^2 bend / 2 <= room, for
// room > 0 and slope, bend >= 0; infinite when slope and bend are 0.
// Computed without cancellation, within a few units of the last place.
inline double stepsWithin(double room, double slope, double bend)
{
    const double per = slope + std::sqrt(slope * slope + 2 * bend * room);
    return per > 0 ? 2 * room / per : std::numeric_limits<double>::infinity();
}

}  // namespace spiral::fast
