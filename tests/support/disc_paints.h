// Whether a dot paints a pixel of the raster, straight from the rows
// Surface::Ellipse paints: the tests' yardstick for proofs that dots paint
// nothing.
#pragma once

#include <algorithm>
#include <cstdint>

#include "spiral/raster/ellipse_shape.h"
#include "spiral/reference/spiral_math.h"
#include "spiral/raster/surface.h"
#include "spiral/numbers/wrap32.h"

namespace spiral::testing_support {

// The box of a dot along one axis, as Surface::Ellipse puts the wrapped
// corners in order.
struct Side {
    std::int64_t from, length;
};

inline Side sideOf(std::int32_t c, std::int32_t r)
{
    const std::int64_t a = wrapSub(c, r), b = wrapAdd(c, r);
    return {std::min(a, b), std::max(a, b) - std::min(a, b)};
}

// Whether the dot of radius r centred at c paints a pixel of the raster:
// the disc's rows, straight from EllipseShape.
inline bool paints(Point c, std::int32_t r)
{
    const Side h = sideOf(c.x, r), v = sideOf(c.y, r);
    const EllipseShape shape(h.length, v.length);
    const std::int64_t first = std::max<std::int64_t>(0, -v.from);
    const std::int64_t last = std::min<std::int64_t>(v.length, Surface::kHeight - v.from);
    for (std::int64_t j = first; j < last; ++j) {
        const Span s = shape.row(j);
        if (!s.empty() && h.from + s.to > 0 && h.from + s.from < Surface::kWidth)
            return true;
    }
    return false;
}

// The same for the dot centred at (cx + X, cy - Y), wrapping around the
// 32-bit range.
inline bool paints(std::int32_t cx, std::int32_t cy, std::int64_t X, std::int64_t Y, std::int32_t r)
{
    return paints(Point{wrapAdd(cx, low32(X)), wrapSub(cy, low32(Y))}, r);
}

}  // namespace spiral::testing_support
