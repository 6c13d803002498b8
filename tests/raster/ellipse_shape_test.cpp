// The row property painting relies on: each row of an ellipse is one span
// centred in the box, and the spans widen towards the middle row.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "spiral/raster/ellipse_shape.h"

using namespace spiral;

namespace {

// Checks the row property of the w x h shape, row by row.
void expectCentredAndWidening(std::int64_t w, std::int64_t h)
{
    const EllipseShape shape(w, h);
    const std::int64_t middle = (h - 1) / 2;
    for (std::int64_t j = 0; j < h; ++j) {
        const Span s = shape.row(j);
        if (!s.empty()) {
            ASSERT_EQ(w, s.from + s.to) << w << " x " << h << " row " << j;  // centred
            ASSERT_GE(s.from, 0);
            ASSERT_LE(s.to, w);
        }
        const Span mirror = shape.row(h - 1 - j);
        ASSERT_EQ(s.empty(), mirror.empty()) << w << " x " << h << " row " << j;
        if (!s.empty()) {
            ASSERT_EQ(s.from, mirror.from) << w << " x " << h << " row " << j;
        }
        // Towards the middle each row holds the one before it.
        const std::int64_t inward = j < middle ? j + 1 : j > middle + 1 ? j - 1 : middle;
        const Span next = shape.row(inward);
        if (!s.empty()) {
            ASSERT_TRUE(!next.empty() && next.from <= s.from && next.to >= s.to)
                << w << " x " << h << " row " << j;
        }
    }
    // The middle row is the widest: it is never empty in a non-empty box.
    if (w > 0 && h > 0) {
        ASSERT_FALSE(shape.row(middle).empty()) << w << " x " << h;
    }
}

TEST(EllipseShape, RowsAreCentredAndWidenTowardsTheMiddleForEverySmallBox)
{
    for (std::int64_t w = 0; w <= 64; ++w)
        for (std::int64_t h = 0; h <= 64; ++h)
            expectCentredAndWidening(w, h);
}

TEST(EllipseShape, RowsAreCentredAndWidenTowardsTheMiddleForLargeBoxes)
{
    const std::vector<std::pair<std::int64_t, std::int64_t>> boxes = {
        {1000, 1000}, {2048, 2047}, {4096, 4096},  // the largest with a row table
        {4097, 4097},                              // rows computed on demand
        {1, 5000}, {5000, 1}, {3, 10001}, {20000, 7},
    };
    for (const auto& [w, h] : boxes)
        expectCentredAndWidening(w, h);
}

TEST(EllipseShape, RowsOutsideTheBoxAreEmpty)
{
    const EllipseShape shape(8, 6);
    EXPECT_TRUE(shape.row(-1).empty());
    EXPECT_TRUE(shape.row(6).empty());
    EXPECT_TRUE(EllipseShape(0, 5).row(2).empty());
}

}  // namespace
