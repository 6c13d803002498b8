#include "oval.h"

#include <algorithm>

#include "surface.h"
#include "wide_product.h"
#include "wrap32.h"

namespace spiral {

namespace {


struct Axis {
    std::int64_t centre, radius;
};

// One side of Ellipse's box, the corners wrapped as the draw command
// computes them and put in order as Ellipse does.
Axis axisOf(std::int32_t c, std::int32_t r)
{
    const std::int64_t a = wrapSub(c, r), b = wrapAdd(c, r);
    const std::int64_t low = std::min(a, b), high = std::max(a, b);
    return {low + (high - low) / 2, (high - low) / 2};
}

std::uint64_t distance(std::int64_t a, std::int64_t b)
{
    return static_cast<std::uint64_t>(a > b ? a - b : b - a);
}

}  // namespace

Oval dotOval(Point c, std::int32_t r)
{
    const Axis x = axisOf(c.x, r), y = axisOf(c.y, r);
    return {x.centre, y.centre, x.radius, y.radius};
}

// The visible row nearest the middle of the box holds every visible column
// (EllipseShape), so one row settles it.
bool paintsOnRaster(const Oval& oval, const EllipseShape& shape)
{
    constexpr std::int64_t w = Surface::kWidth, h = Surface::kHeight;
    const std::int64_t left = oval.cx - oval.rx, top = oval.cy - oval.ry;
    const std::int64_t firstRow = std::max<std::int64_t>(0, -top);
    const std::int64_t lastRow = std::min<std::int64_t>(shape.height(), h - top) - 1;
    if (firstRow > lastRow || left >= w || left + shape.width() <= 0)
        return false;
    const Span widest = shape.row(std::clamp((shape.height() - 1) / 2, firstRow, lastRow));
    return !widest.empty() && left + widest.to > 0 && left + widest.from < w;
}

bool paintsOnRaster(const Oval& oval)
{
    return paintsOnRaster(oval, EllipseShape(2 * oval.rx, 2 * oval.ry));
}

// (X - cx)^2 ry^2 + (Y - cy)^2 rx^2 <= rx^2 ry^2 for each corner (X, Y).
// The centre lies in the 32-bit range and the semi-axes are below 2^31, so
// each term stays below 2^125.
bool coversPicture(const Oval& oval)
{
    constexpr std::int64_t w = Surface::kWidth, h = Surface::kHeight;
    if (oval.rx < w / 2 || oval.ry < h / 2)
        return false;
    // Each square below 2^63: |X - cx| <= 2^31 + w.
    const std::uint64_t rx2 = distance(oval.rx, 0) * distance(oval.rx, 0);
    const std::uint64_t ry2 = distance(oval.ry, 0) * distance(oval.ry, 0);
    const Wide limit = wideProduct(rx2, ry2);
    for (const std::int64_t X : {std::int64_t{0}, w})
        for (const std::int64_t Y : {std::int64_t{0}, h}) {
            const std::uint64_t dx = distance(X, oval.cx), dy = distance(Y, oval.cy);
            if (wideProduct(dx * dx, ry2) + wideProduct(dy * dy, rx2) > limit)
                return false;
        }
    return true;
}

}  // namespace spiral
