// Whether a dot may paint on the raster when its centre is known only to
// lie in a box of rounded positions: the test behind the proofs that pass
// over dots which paint nothing, large dots whose boxes wrap around the
// 32-bit range included.
#pragma once

#include <cstdint>

namespace spiral::fast {

// Whether some integers X in [xlo, xhi] and Y in [ylo, yhi] give a dot
// centred at (cx + X, cy - Y) (wrapping around the 32-bit range) whose
// disc, as Ellipse paints it for a dot of radius R >= 0, has a pixel on
// the raster. False only when no such X and Y exist. The ends must lie
// within 2^63 - 2^33 of 0; an interval of 2^31 or more stands for any
// centre along its axis.
bool mayPaint(double xlo, double xhi, double ylo, double yhi, std::int32_t cx, std::int32_t cy, std::int64_t R);

}  // namespace spiral::fast
