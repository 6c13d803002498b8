// The union of many large discs of one shape, recorded by centre and
// painted once at the end, at a cost that follows the rows of centres
// rather than the discs.
#pragma once

#include <cstdint>
#include <vector>

#include "ellipse_shape.h"
#include "surface.h"

namespace spiral::fast {

// Discs of radius 0 < R <= kLargestRadius: Ellipse's box (x - R, y - R)
// of side 2R, inside the 32-bit range.
class DiscUnion {
public:
    static constexpr std::int64_t kLargestRadius = std::int64_t{1} << 16;

    explicit DiscUnion(std::int64_t R);

    // Records the disc centred at (x, y); false, recording nothing, when
    // its box lies off the raster's rows or columns.
    bool add(std::int64_t x, std::int64_t y);
    bool empty() const { return recorded_ == 0; }

    // Paints the union of the recorded discs in colour c and forgets them.
    void paint(Surface& surface, Color c);
    // Forgets them.
    void clear();

private:
    struct CentreRow {
        std::int64_t rightmostLeft;   // of the centres left of column 0, or kNone
        std::int64_t leftmostRight;   // of those right of column 499, or kNone
        std::uint64_t columns[8];     // those over the raster's columns
        bool anyColumn;
    };
    static constexpr std::int64_t kNone = INT64_MIN;

    void addInterval(std::int64_t y, std::int64_t from, std::int64_t to);

    std::int64_t R_;
    std::vector<Span> spans_;      // the disc's rows, as offsets from its centre
    std::vector<CentreRow> rows_;  // by y + R, for y in [-R, 500 + R)
    std::vector<std::int64_t> used_;  // the rows recorded
    std::int64_t recorded_ = 0;
    // While painting: per raster row, the end of the black prefix, the
    // start of the black suffix, and the other intervals as differences.
    std::vector<std::int64_t> prefixEnd_, suffixStart_;
    std::vector<std::int32_t> starts_;  // 501 per row
};

}  // namespace spiral::fast
