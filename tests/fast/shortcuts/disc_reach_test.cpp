// Whether a dot may paint on the raster, for boxes of centres: never a
// miss where some centre's disc does reach the raster, large discs whose
// boxes wrap around the 32-bit range included.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "tests/support/disc_paints.h"
#include "spiral/fast/shortcuts/disc_reach.h"

using namespace spiral;
using namespace spiral::fast;
using spiral::testing_support::paints;

namespace {

// Centre coordinates near every place where the answer may change along
// an axis: the raster's edges a radius away, the corners' wrap-around,
// and the raster's edges seen from a wrapped box's middle (2^31 away).
std::vector<std::int64_t> placesFor(std::int64_t R)
{
    const std::int64_t half = std::int64_t{1} << 31;
    std::vector<std::int64_t> places;
    for (std::int64_t base : {-R, std::int64_t{0}, std::int64_t{250}, std::int64_t{500}, 500 + R,
                              std::int64_t{INT32_MAX} - R, std::int64_t{INT32_MIN} + R, half - R, half + 500 + R,
                              -half + 500 + R, -half - R})
        for (std::int64_t at : {-2, 0, 1, 3})
            places.push_back(base + at);
    return places;
}

TEST(MayPaint, NeverMissesADiscThatReachesTheRaster)
{
    struct Row {
        std::int32_t r, cx, cy;
    };
    const Row rows[] = {
        {1, 250, 250},          {5, 0, 499},           {40, -7, 1000},
        {1073741823, 0, 0},     {1073741824, 250, 250}, {1073741824, INT32_MAX, INT32_MIN},
        {-1073741824, 17, -3},  {536870917, 1000, -1000}, {1000000, 499, 499},
    };
    int reaching = 0, ruledOut = 0;
    for (const Row& row : rows) {
        const std::int64_t R = std::abs(static_cast<std::int64_t>(row.r));
        const std::vector<std::int64_t> places = placesFor(R);
        for (std::int64_t px : places)
            for (std::int64_t py : places)
                for (std::int64_t length : {0, 2}) {
                    // Offsets that put centres at px .. px + length, py - length .. py.
                    const std::int64_t X = px - row.cx, Y = row.cy - py;
                    bool any = false;
                    for (std::int64_t i = 0; i <= length && !any; ++i)
                        for (std::int64_t k = 0; k <= length && !any; ++k)
                            any = paints(row.cx, row.cy, X + i, Y + k, row.r);
                    const bool may = mayPaint(static_cast<double>(X), static_cast<double>(X + length),
                                              static_cast<double>(Y), static_cast<double>(Y + length), row.cx,
                                              row.cy, R);
                    if (any) {
                        ++reaching;
                        ASSERT_TRUE(may) << "r " << row.r << " centre (" << px << ", " << py << ") + " << length;
                    } else {
                        ruledOut += !may;
                    }
                }
    }
    // The sweep reaches both answers often.
    EXPECT_GT(reaching, 1000);
    EXPECT_GT(ruledOut, 1000);
}

TEST(MayPaint, RulesOutDiscsThatMissTheRaster)
{
    constexpr double kHalf = 0x1p31;
    struct Row {
        const char* why;
        double xlo, xhi, ylo, yhi;
        std::int32_t cx, cy;
        std::int64_t R;
    };
    const Row rows[] = {
        {"radius 0 paints nothing", -10, 10, -10, 10, 250, 250, 0},
        {"right of the raster", 600, 700, -10, 10, 0, 250, 5},
        {"diagonally off a corner, boxes overlapping it", 540, 560, -560, -540, 0, 0, 50},
        // Centres just past 2^30 with R = 2^30: the boxes wrap and run from
        // about -2^31 to about 0, their ellipses' middles near -2^30, and the
        // raster sits in the boxes' corner, outside every ellipse.
        {"wrapped boxes, raster in their corner", kHalf / 2 + 1000, kHalf / 2 + 2000, -(kHalf / 2 + 2000),
         -(kHalf / 2 + 1000), 0, 0, std::int64_t{1} << 30},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(mayPaint(row.xlo, row.xhi, row.ylo, row.yhi, row.cx, row.cy, row.R)) << row.why;
}

TEST(MayPaint, IntervalsOfHalfThePeriodStandForAnyCentre)
{
    // Along x anything; along y the centres' discs reach the raster's rows.
    EXPECT_TRUE(mayPaint(0, 0x1p31, -10, 10, 250, 250, 3));
    // Along y anything, but x keeps every disc well away.
    EXPECT_FALSE(mayPaint(5000, 6000, -1e18, 1e18, 0, 0, 3));
}

}  // namespace
