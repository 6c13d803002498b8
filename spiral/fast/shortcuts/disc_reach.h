// Whether a dot may paint on the raster when its centre is known only to
// lie in a box of rounded positions: the test behind the proofs that pass
// over dots which paint nothing, large dots whose boxes wrap around the
// 32-bit range included.
#pragma once

#include <cstdint>

#include "spiral/fast/fast_bounds.h"

namespace spiral::fast {

// Where a dot may paint, for every proof that dots paint nothing.

// |x_r| below this rounds into the 64-bit range: 2^63 - 2^33, which also
// leaves room for adding a 32-bit origin in int64 (mayPaint).
inline constexpr double kSafePosition = 0x1p63 * (1 - kWideMargin);

// The ends of an interval x_f +- E, formed in double, are off by at most a
// few v of the magnitudes summed (2^-50 allows for them) plus the rounding to
// an integer; widening each end by kIntervalRelativeSlack of the
// magnitudes and kIntervalSlack more keeps every rounded centre inside.
inline constexpr double kIntervalRelativeSlack = 0x1p-50;
inline constexpr double kIntervalSlack = 2;

// Centres and corners of boxes within this of 0 do not wrap around the
// 32-bit range: 2^31, less 1 for the rounding of the centre and 1 for the
// corner's integer step.
inline constexpr double kNoWrapLimit = 0x1p31 - 2;

// A pixel a dot of radius r paints has its centre within |r| of the dot's
// centre (the ellipse inscribed in the box of side 2|r| around it, see
// ellipse_shape.h), so every point of the pixel lies within |r| + 1; the
// centre lies within 1 of the curve's rounded position, and one more
// allows for the rounding of this sum.
inline double dotReach(double r)
{
    return r + 3;
}

// A dot whose centre coordinate lies outside [-R, 500 + R] leaves no mark,
// R = |r| + kMarkSlack: its box's side spans [c - |r|, c + |r|], and the
// slack allows for the box's last pixel and the comparisons' rounding.
inline constexpr long long kMarkSlack = 2;

// Whether some integers X in [xlo, xhi] and Y in [ylo, yhi] give a dot
// centred at (cx + X, cy - Y) (wrapping around the 32-bit range) whose
// disc, as Ellipse paints it for a dot of radius R >= 0, has a pixel on
// the raster. False only when no such X and Y exist. The ends must lie
// within 2^63 - 2^33 of 0; an interval of 2^31 or more stands for any
// centre along its axis.
bool mayPaint(double xlo, double xhi, double ylo, double yhi, std::int32_t cx, std::int32_t cy, std::int64_t R);

}  // namespace spiral::fast
