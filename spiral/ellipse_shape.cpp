#include "ellipse_shape.h"

#include <algorithm>
#include <cmath>

#include "extended.h"
#include "wide_product.h"

namespace spiral {

namespace {

// Shapes up to this height keep their rows in a table.
constexpr std::int64_t kCachedRows = 4096;

}  // namespace

EllipseShape::EllipseShape(std::int64_t width, std::int64_t height)
    : w_(std::max<std::int64_t>(width, 0)), h_(std::max<std::int64_t>(height, 0))
{
    if (w_ > 0 && h_ > 0 && h_ <= kCachedRows) {
        rows_.reserve(static_cast<std::size_t>(h_));
        for (std::int64_t j = 0; j < h_; ++j)
            rows_.push_back(computeRow(j));
    }
}

// The rows of shapes without a table (too tall, or empty), and rows
// outside the box.
Span EllipseShape::rowUncached(std::int64_t j) const
{
    if (j < 0 || j >= h_ || w_ == 0 || !rows_.empty())
        return {};
    return computeRow(j);
}

Span EllipseShape::inside(std::int64_t j) const
{
    const Span self = row(j);
    const Span above = row(j - 1);
    const Span below = row(j + 1);
    // Rows are centred and widen towards the middle, so the neighbours'
    // common part is the narrower of the two.
    return {std::max({self.from + 1, above.from, below.from}),
            std::min({self.to - 1, above.to, below.to})};
}

// With A = 2i + 1 - w and B = 2j + 1 - h (twice the offsets of the pixel
// centre (i + 1/2, j + 1/2) from the box centre), the pixel belongs to the
// ellipse when (A/w)^2 + (B/h)^2 <= 1, that is A^2 h^2 <= w^2 (h^2 - B^2).
// Both sides stay below 2^128 for |A| < w, |B| < h and sides below 2^32.
Span EllipseShape::computeRow(std::int64_t j) const
{
    const std::int64_t b = 2 * j + 1 - h_;
    auto square = [](std::int64_t v) { return static_cast<std::uint64_t>(v) * static_cast<std::uint64_t>(v); };
    const std::uint64_t hh = square(h_);
    const Wide rhs = wideProduct(square(w_), hh - square(b));  // h^2 - B^2 >= 0 as |B| < h
    auto fits = [&](std::int64_t a) { return wideProduct(square(a), hh) <= rhs; };
    // The estimate is within one of the true bound; the exact test settles it.
    const extended hb = static_cast<extended>(h_ - b) * static_cast<extended>(h_ + b);
    const extended estimate = static_cast<extended>(w_) * ext::sqrt(hb) / static_cast<extended>(h_);
    std::int64_t a = std::min<std::int64_t>(static_cast<std::int64_t>(estimate) + 2, w_ - 1);
    while (a >= 0 && !fits(a))
        --a;
    // A has the parity of w + 1.
    if (a >= 0 && ((a ^ (w_ + 1)) & 1))
        --a;
    if (a < 0)
        return {};
    return {(w_ - 1 - a) / 2, (w_ - 1 + a) / 2 + 1};
}

}  // namespace spiral
