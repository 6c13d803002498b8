// A dot as a shape: the ellipse Surface::Ellipse paints it in, with the
// two questions the picture as shapes asks of it (svg_picture.h): does it
// paint a pixel, and does it cover the whole picture.
#pragma once

#include <cstdint>

#include "spiral/raster/ellipse_shape.h"
#include "spiral/reference/spiral_math.h"

namespace spiral {

// The ellipse inscribed in the box from (cx - rx, cy - ry) up to
// (cx + rx, cy + ry), in pixel-corner coordinates: pixel (i, j) is the
// square from (i, j) to (i + 1, j + 1), and the raster paints it when its
// centre lies in the closed ellipse (ellipse_shape.h).
struct Oval {
    std::int64_t cx = 0, cy = 0, rx = 0, ry = 0;
    bool operator==(const Oval&) const = default;
};

// The oval of the dot of radius r centred at c: Ellipse's box (x - r,
// y - r, x + r, y + r), each corner wrapped around the 32-bit range as the
// draw command computes it, then put in order. A side of the box is 2|r|,
// or 2^32 - 2|r| where a corner wraps (|r| <= 2^30), so the centre and the
// semi-axes are whole numbers; a wrapped side's oval lies centred 2^31
// away from the dot, and its centre stays within the 32-bit range.
Oval dotOval(Point c, std::int32_t r);

// Whether the oval paints a pixel of the 500 x 500 raster, from the rows
// of its shape (EllipseShape(2 rx, 2 ry), which a caller testing many ovals
// of one size makes once).
bool paintsOnRaster(const Oval& oval, const EllipseShape& shape);
bool paintsOnRaster(const Oval& oval);

// Whether the closed ellipse holds the whole square (0, 0)-(500, 500), not
// only the pixels' centres: its four corners lie in it. Exact.
bool coversPicture(const Oval& oval);

}  // namespace spiral
