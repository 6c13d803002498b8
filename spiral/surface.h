// The 500 x 500 raster every spiral is drawn on. Pixels are 0xRRGGBB in
// 32-bit words with the top byte zero, row by row from the top. (Qt's
// RGB32 wants 0xFF there, so a viewer converts rather than wraps.)
//
// Boxes follow the usual raster rule: (x1, y1, x2, y2) holds the pixels
// x1 <= x < x2 and y1 <= y < y2. Swapped corners are put in order first;
// a box of no width or height paints nothing. Any 32-bit coordinates are
// accepted; what falls outside the raster is clipped.
#pragma once

#include <cstdint>
#include <vector>

#include "ellipse_shape.h"
#include "raster_memory.h"

namespace spiral {

using Color = std::uint32_t;  // 0xRRGGBB
inline constexpr Color kWhite = 0xFFFFFF;
inline constexpr Color kBlack = 0x000000;

class Surface {
public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 500;

    Surface();  // every pixel white

    Color pixel(int x, int y) const { return pixels_[index(x, y)]; }
    const Color* row(int y) const { return &pixels_[index(0, y)]; }
    const Color* bits() const { return pixels_.data(); }
    bool operator==(const Surface& other) const { return pixels_ == other.pixels_; }

    Color brushColor() const { return brush_; }
    void setPenColor(Color c) { pen_ = c; }
    void setBrushColor(Color c) { brush_ = c; }

    // Border of the box in the pen colour, the inside in the brush colour.
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // The ellipse inscribed in the box (see EllipseShape): outline in the
    // pen colour, the inside in the brush colour.
    void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

    // Paints `shape` with its box's top-left corner at (left, top), every
    // pixel in colour c: what Ellipse paints when pen and brush are both c.
    // Inline: the draw command calls it once for every dot, mostly with
    // discs of a few rows, so the rows are clipped here rather than
    // through fillSpan and the spans come straight from the shape's table.
    void fillShape(std::int64_t left, std::int64_t top, const EllipseShape& shape, Color c)
    {
        const Span* rows = shape.rows();
        if (rows && left >= 0 && top >= 0 && left + shape.width() <= kWidth && top + shape.height() <= kHeight) {
            // Wholly inside, as most dots are: nothing to clip.
            Color* line = pixels_.data() + top * kWidth + left;
            for (const Span* s = rows; s != rows + shape.height(); ++s, line += kWidth)
                for (std::int64_t x = s->from; x < s->to; ++x)
                    line[x] = c;
            return;
        }
        const std::int64_t firstRow = top < 0 ? -top : 0;
        const std::int64_t lastRow = shape.height() < kHeight - top ? shape.height() : kHeight - top;
        if (firstRow >= lastRow || left >= kWidth || left + shape.width() <= 0)
            return;
        Color* line = pixels_.data() + (top + firstRow) * kWidth;
        for (std::int64_t j = firstRow; j < lastRow; ++j, line += kWidth) {
            const Span s = shape.row(j);
            const std::int64_t from = left + s.from > 0 ? left + s.from : 0;
            const std::int64_t to = left + s.to < kWidth ? left + s.to : kWidth;
            for (std::int64_t x = from; x < to; ++x)
                line[x] = c;
        }
    }

    // Paints the pixel at each offset (row * kWidth + column) from
    // (left, top) in colour c, for a caller that has made sure every one
    // lies on the raster: the draw command's smallest dots, whose pixels
    // it lists once per drawing.
    void fillOffsets(std::int64_t left, std::int64_t top, const std::int32_t* offsets, std::size_t count, Color c)
    {
        Color* corner = pixels_.data() + top * kWidth + left;
        for (std::size_t i = 0; i < count; ++i)
            corner[offsets[i]] = c;
    }

    // Paints columns [from, to) of row y in colour c, clipped to the raster.
    // Public for the draw command, which paints the union of many discs row
    // by row.
    void fillSpan(std::int64_t y, std::int64_t from, std::int64_t to, Color c);

private:
    static std::size_t index(int x, int y)
    {
        return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
    }

    std::vector<Color, RasterAllocator<Color>> pixels_;
    Color pen_ = kBlack;
    Color brush_ = kWhite;
};

}  // namespace spiral
