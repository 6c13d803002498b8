// The union of many large discs of one shape, recorded by centre and
// painted once at the end, at a cost that follows the rows of centres
// rather than the discs.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "spiral/raster/ellipse_shape.h"
#include "spiral/raster/surface.h"

namespace spiral::fast {

// Discs of radius R > 0: Ellipse's box (x - R, y - R) of side 2R, inside
// the 32-bit range.
class DiscUnion {
public:
    // Up to this radius the disc's rows (each computed when first used),
    // and a record for every row of centres that may reach the raster,
    // are kept in tables of about 20 bytes per row of the disc's box,
    // made when the first disc is recorded. Beyond it the rows come from
    // the shape as needed and only the rows of centres used are kept.
    static constexpr std::int64_t kTabledRadius = std::int64_t{1} << 16;

    explicit DiscUnion(std::int64_t R);

    // Whether the disc centred at (x, y) covers the raster (paints every
    // pixel of it): its rows
    // at the raster's top and bottom do (EllipseShape's rows widen towards
    // the middle).
    bool coversRaster(std::int64_t x, std::int64_t y);
    // Whether the disc centred at (x, y) has a pixel on the raster.
    bool reaches(std::int64_t x, std::int64_t y);
    // Records the disc centred at (x, y), one that reaches the raster.
    void add(std::int64_t x, std::int64_t y);
    bool empty() const { return recorded_ == 0; }

    // Paints the union of the recorded discs in colour c and forgets them.
    void paint(Surface& surface, Color c);
    // Forgets them.
    void clear();

private:
    // One row of centres: the rightmost centre left of column 0 and the
    // leftmost right of column 499 (kNone for none), and the index of the
    // set of its centres over the raster's columns (-1 for none).
    static constexpr std::int32_t kNone = INT32_MIN;
    struct CentreRow {
        std::int32_t rightmostLeft = kNone, leftmostRight = kNone;
        std::int32_t columns = -1;
    };
    using Columns = std::array<std::uint64_t, 8>;

    // The disc's rows, as offsets from its centre.
    struct RowSpan {
        std::int32_t from, to;
    };

    void prepare();
    RowSpan span(std::int64_t j);
    CentreRow& rowAt(std::int64_t k);
    CentreRow& centreRow(std::int64_t k);
    void addInterval(std::int64_t y, std::int64_t from, std::int64_t to);

    std::int64_t R_;
    bool tabled_;
    EllipseShape shape_;
    std::vector<RowSpan> spans_;
    std::vector<CentreRow> rows_;  // by y + R, for y in [-R, 500 + R)
    std::unordered_map<std::int64_t, CentreRow> sparseRows_;  // the same, untabled
    // Untabled rows of the disc lately computed, by row modulo the size:
    // the rows of centres painted one after another share most of them.
    std::vector<std::pair<std::int64_t, RowSpan>> recentSpans_;
    std::vector<Columns> columns_;
    std::vector<std::int64_t> used_;  // the rows recorded
    std::int64_t recorded_ = 0;
    // While painting: per raster row, the end of the black prefix, the
    // start of the black suffix, and the other intervals as differences.
    std::vector<std::int64_t> prefixEnd_, suffixStart_;
    std::vector<std::int32_t> starts_;  // 501 per row
};

}  // namespace spiral::fast
