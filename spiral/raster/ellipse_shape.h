// The pixels of an ellipse inscribed in a w x h box. A pixel belongs to
// it when its centre lies in the closed ellipse; the outline is every such
// pixel with a left, right, upper or lower neighbour outside it. For a
// 4 x 4 box that is the 12 pixels without the corners, all of them outline.
//
// Each row of the ellipse is one span centred in the box (from + to =
// width), and the spans widen towards the middle row (h - 1) / 2: every
// row holds each row farther from the middle on its side, rows j and
// h - 1 - j are the same, and the middle row of a non-empty box is never
// empty. So the visible row nearest the middle holds every visible column.
//
// The test is exact integer arithmetic for any box up to 2^32 - 1 a side.
#pragma once

#include <cstdint>
#include <vector>

namespace spiral {

struct Span {
    std::int64_t from = 0;  // first column, relative to the box's left edge
    std::int64_t to = 0;    // one past the last; from >= to means empty
    bool empty() const { return from >= to; }
};

class EllipseShape {
public:
    EllipseShape(std::int64_t width, std::int64_t height);

    std::int64_t width() const { return w_; }
    std::int64_t height() const { return h_; }

    // Row j of the box (0 <= j < height); rows outside the box are empty.
    // Inline for the table, which every dot of a drawing reads.
    Span row(std::int64_t j) const
    {
        if (static_cast<std::uint64_t>(j) < rows_.size())
            return rows_[static_cast<std::size_t>(j)];
        return rowUncached(j);
    }
    // Every row, in order, for shapes that keep a table of them (sides up
    // to 4096 pixels); null for the others.
    const Span* rows() const { return rows_.empty() ? nullptr : rows_.data(); }
    // The pixels of row j whose four neighbours all belong to the ellipse.
    Span inside(std::int64_t j) const;

private:
    Span rowUncached(std::int64_t j) const;
    Span computeRow(std::int64_t j) const;

    std::int64_t w_;
    std::int64_t h_;
    // Rows of small shapes (every dot of a drawing), computed once.
    std::vector<Span> rows_;
};

}  // namespace spiral
