// The scan of dots whose centres wrap around the 32-bit range: every dot
// whose exact position lies near the raster is reported, in order, and no
// dot clearly away from it, and every width of the scan the same dots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/test_random.h"
#include "tests/support/test_seed.h"
#include "spiral/fast/shortcuts/wrapped_scan.h"

using namespace spiral::fast;
using spiral::testing_support::seedTrace;
using spiral::testing_support::testSeed;

namespace {

struct Scan {
    double turn, growth, offX, offY;
    double x, y, limit;
    std::int64_t length;
};

// u less the nearest multiple of 2^31, in extended precision.
long double wrapped(long double u)
{
    return u - 0x1p31L * nearbyintl(u / 0x1p31L);
}

// z(0) w^j and how far the scan may be from it: its bound, the roundings
// of x + offX it leaves aside, and the extended formulas' own error.
struct Exact {
    long double dx, dy, slack;
};

Exact exactAt(const Scan& s, std::int64_t j)
{
    const long double m = static_cast<long double>(j);
    const long double grow = expl(static_cast<long double>(s.growth) * m);
    const long double c = grow * cosl(static_cast<long double>(s.turn) * m);
    const long double sn = grow * sinl(static_cast<long double>(s.turn) * m);
    const long double x = s.x * c - s.y * sn, y = s.x * sn + s.y * c;
    const long double radius = hypotl(x, y);
    return {wrapped(x + s.offX), wrapped(s.offY - y),
            radius * (kScanError + 0x1p-50L) + 0x1p31L * 0x1p-50L + 1};
}

std::vector<std::int32_t> scanned(const Scan& s, WrappedScan::Width width)
{
    const WrappedScan scan(s.turn, s.growth, s.offX, s.offY, width);
    std::vector<std::int32_t> hits(kLongestSweep);
    hits.resize(static_cast<std::size_t>(scan.sweep(s.x, s.y, s.limit, s.length, hits.data())));
    return hits;
}

// Returns how many dots lay clearly within the limit.
int expectScanned(const Scan& s, const std::vector<std::int32_t>& hits)
{
    int sure = 0;
    std::size_t h = 0;
    for (std::int64_t j = 1; j <= s.length; ++j) {
        const Exact e = exactAt(s, j);
        const bool hit = h < hits.size() && hits[h] == j;
        if (fabsl(e.dx) <= s.limit - e.slack && fabsl(e.dy) <= s.limit - e.slack) {
            ++sure;
            EXPECT_TRUE(hit) << "dot " << j << " within the limit was not reported";
        }
        if (hit) {
            EXPECT_LE(fabsl(e.dx), s.limit + e.slack) << "dot " << j;
            EXPECT_LE(fabsl(e.dy), s.limit + e.slack) << "dot " << j;
            ++h;
        }
    }
    EXPECT_EQ(h, hits.size()) << "hits out of order or out of the sweep";
    return sure;
}

}  // namespace

// Radii from 2^31 to 2^62, turns from a billionth of a radian to a
// thousandth, growing and shrinking, limits from a quarter of the range
// down to a raster's reach: the plain scan reports exactly the dots near
// it, and the vector scans (x86-64's, where built) the very same dots.
TEST(WrappedScan, ReportsEveryDotNearTheRasterAndNoneFarFromIt)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    spiral::testing_support::TestRandom random(seed);
    const double limits[] = {0x1p29, 0x1p26, 0x1p20, 300};
    int sure = 0;
    for (int i = 0; i < 400 && !HasFailure(); ++i) {
        const double turn = std::copysign(std::exp2(random.real(-30, -10)), random.real(-1, 1));
        const std::int64_t length = kSweepGroup * static_cast<std::int64_t>(random.real(1, kLongestSweep / kSweepGroup + 1));
        // The radius changes by at most 1% over a sweep, as in a drawing.
        const double growth = std::exp2(random.real(-8, 4)) * turn * (random.real(-1, 1) < 0 ? -1 : 1);
        const double most = 0x1p-7 / static_cast<double>(length);
        const double radius = std::exp2(random.real(31, 62)), angle = random.real(-4, 4);
        const Scan s{turn,
                     std::clamp(growth, -most, most),
                     std::nearbyint(random.real(-0x1p31, 0x1p31)),
                     std::nearbyint(random.real(-0x1p31, 0x1p31)),
                     radius * std::cos(angle),
                     radius * std::sin(angle),
                     limits[i % 4],
                     length};
        SCOPED_TRACE(testing::Message() << "case " << i << ": turn " << s.turn << ", growth " << s.growth
                                        << ", radius " << radius << ", limit " << s.limit << ", length "
                                        << s.length);
        const std::vector<std::int32_t> plain = scanned(s, WrappedScan::Width::plain);
        sure += expectScanned(s, plain);
        EXPECT_EQ(scanned(s, WrappedScan::Width::pairs), plain) << "pairs";
        EXPECT_EQ(scanned(s, WrappedScan::Width::quads), plain) << "quads";
    }
    // Not vacuous: many dots lay near the raster.
    EXPECT_GT(sure, 2000);
}
