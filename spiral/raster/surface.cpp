/*
 * Paints shapes into the raster through fillSpan, which clips one row span and fills it. Rectangle
 * and Ellipse take corners in either order and a half-open box, so the larger x and y are
 * excluded. Outline pixels get the pen colour and inner ones the brush colour.
 */
#include "spiral/raster/surface.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace spiral {

namespace {

struct Box {
    std::int64_t left, top, width, height;
};

// Puts swapped corners in order; 64-bit so that no difference overflows.
Box normalised(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    // For x1 = 10 and x2 = 4 the box has left 4 and width 6.
    const std::int64_t l = std::min(x1, x2), r = std::max(x1, x2);
    const std::int64_t t = std::min(y1, y2), b = std::max(y1, y2);
    return {l, t, r - l, b - t};
}

}  // namespace

Surface::Surface() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, kWhite) {}

void Surface::fillSpan(std::int64_t y, std::int64_t from, std::int64_t to, Color c)
{
    if (y < 0 || y >= kHeight)
        return;
    from = std::max<std::int64_t>(from, 0);
    to = std::min<std::int64_t>(to, kWidth);
    if (from >= to)
        return;
    Color* line = &pixels_[index(0, static_cast<int>(y))];
    std::fill(line + from, line + to, c);
}

void Surface::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const Box box = normalised(x1, y1, x2, y2);
    // Equal corners on either axis draw nothing, not even an outline.
    if (box.width == 0 || box.height == 0)
        return;
    const std::int64_t right = box.left + box.width;
    const std::int64_t bottom = box.top + box.height;
    const std::int64_t firstRow = std::max<std::int64_t>(box.top, 0);
    const std::int64_t lastRow = std::min<std::int64_t>(bottom, kHeight);
    // Every inner row paints the same pixels, so each after the first is
    // copied from it: the library's copy moves wider words than the fill
    // loop, and clearing the whole raster is most of a small drawing.
    const std::int64_t from = std::max<std::int64_t>(box.left, 0);
    const std::int64_t to = std::min<std::int64_t>(right, kWidth);
    std::int64_t innerRow = -1;
    for (std::int64_t y = firstRow; y < lastRow; ++y) {
        // When the box starts above the raster, the first visible row is treated as inner and
        // becomes the copy source.
        const bool edgeRow = y == box.top || y == bottom - 1;
        if (!edgeRow && innerRow >= 0) {
            // The copy brings the visible side pixels too, since they lie within [from, to).
            if (from < to)
                std::memcpy(&pixels_[index(static_cast<int>(from), static_cast<int>(y))],
                            &pixels_[index(static_cast<int>(from), static_cast<int>(innerRow))],
                            static_cast<std::size_t>(to - from) * sizeof(Color));
            continue;
        }
        fillSpan(y, box.left, right, edgeRow ? pen_ : brush_);
        if (!edgeRow) {
            // For widths 1 and 2 these pen pixels cover the brush fill entirely.
            fillSpan(y, box.left, box.left + 1, pen_);
            fillSpan(y, right - 1, right, pen_);
            innerRow = y;
        }
    }
}

void Surface::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const Box box = normalised(x1, y1, x2, y2);
    const EllipseShape shape(box.width, box.height);
    const std::int64_t firstRow = std::max<std::int64_t>(0, -box.top);
    // For top -10 and height 30, j runs from 10 to 29, which are raster rows 0 to 19.
    const std::int64_t lastRow = std::min<std::int64_t>(box.height, kHeight - box.top);
    for (std::int64_t j = firstRow; j < lastRow; ++j) {
        const Span all = shape.row(j);
        if (all.empty())
            continue;
        const Span in = shape.inside(j);
        const std::int64_t y = box.top + j;
        // The whole row goes in pen, then its inside in brush, leaving the outline in pen.
        fillSpan(y, box.left + all.from, box.left + all.to, pen_);
        if (!in.empty())
            fillSpan(y, box.left + in.from, box.left + in.to, brush_);
    }
}

}  // namespace spiral
