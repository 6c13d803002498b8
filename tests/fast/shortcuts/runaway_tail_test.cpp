// The runaway radius past 2^31, where centres wrap around the 32-bit
// range: every dot whose disc paints a pixel of the raster reaches the
// caller, in order and with the reference's centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/support/disc_paints.h"
#include "tests/support/drawing_outcome.h"
#include "spiral/numbers/errors.h"
#include "spiral/numbers/extended.h"
#include "spiral/fast/shortcuts/runaway_tail.h"
#include "spiral/reference/spiral_math.h"

using namespace spiral;
using namespace spiral::testing_support;

namespace {

struct Row {
    const char* what;
    DrawingCase drawing;
    std::int64_t from;   // where the tail is followed from, 0 for its start
    std::int64_t dots;   // how many dots are checked
};

struct Mark {
    std::int64_t n;
    Point centre;
};

// Follows the tail over row.dots dots and checks every one of them against
// the reference; returns how many paint.
int expectEveryPaintingDotMarked(const Row& row)
{
    SCOPED_TRACE(row.what);
    const ExtendedRules rules;
    const SpiralParams p = paramsOf(row.drawing);
    const std::int64_t from = row.from > 0 ? row.from : runawayTailStart(p);
    const std::int64_t stop = from + row.dots;
    std::vector<Mark> marks;
    std::int64_t lastDot = -1;
    try {
        followRunaway(p, from, lastDot, [&](std::int64_t n, Point centre) {
            marks.push_back({n, centre});
            return n < stop;
        });
    } catch (const Exception&) {
        // The loop's last dot raised, as the reference's would.
    }
    int painting = 0;
    std::size_t next = 0;
    for (std::int64_t n = from; n < std::min(stop, lastDot); ++n) {
        const Point centre = referenceCentre(p, n);
        const bool marked = next < marks.size() && marks[next].n == n;
        if (marked) {
            EXPECT_EQ(centre, marks[next].centre) << "dot " << n;
            ++next;
        }
        if (paints(centre, p.r)) {
            ++painting;
            EXPECT_TRUE(marked) << "dot " << n << " paints at (" << centre.x << ", " << centre.y
                                << ") but was passed over";
        }
        if (::testing::Test::HasFailure())
            break;
    }
    return painting;
}

}  // namespace

// a = -(2^31 - 1), so the tail starts at the first dot. Dots of radius
// 2^28 wrap onto the raster at random, many from a corner of their box
// that the disc does not reach; at radius 1 and 5000 the spiral starts on
// the raster and lingers there.
TEST(RunawayTail, EveryDotThatPaintsIsMarked)
{
    const Row rows[] = {
        {"radius 2^28, fast",
         {.spiralType = kBernoulli, .drawMode = kCut, .dotSize = "536870913", .density = "80", .phi = "45",
          .scaleNum = "-2147483647"},
         0, 50000},
        {"radius 2^28, off-centre raster",
         {.spiralType = kBernoulli, .drawMode = kFull, .dotSize = "536870913", .density = "-300", .theta = "17",
          .width = "40000", .height = "-900", .phi = "150", .scaleNum = "-2147483647"},
         0, 50000},
        {"radius 2^20, slow",
         {.spiralType = kBernoulli, .drawMode = kCut, .dotSize = "2097153", .density = "500000", .phi = "60",
          .scaleNum = "-2147483647"},
         0, 100000},
        {"radius 1, slow",
         {.spiralType = kBernoulli, .drawMode = kCut, .density = "28610", .theta = "-29", .phi = "89",
          .scaleNum = "-2147483647"},
         0, 100000},
        {"radius 2^29, through a corner of the box",
         {.spiralType = kBernoulli, .drawMode = kFull, .dotSize = "1073741824", .density = "-1006904",
          .theta = "-497", .height = "42665", .phi = "140", .scaleNum = "-2147483647"},
         38800000, 100000},
    };
    int painting = 0;
    for (const Row& row : rows)
        painting += expectEveryPaintingDotMarked(row);
    // Not vacuous: many of the dots checked paint.
    EXPECT_GT(painting, 10000);
}
