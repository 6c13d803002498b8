// The fast drawing loop without a listener against the reference loop
// where Bernoulli's radius grows negative without end: the same error at
// the same dot and the same picture, over built cases and random ones
// small enough for the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "tests/support/drawing_expect.h"
#include "tests/support/test_random.h"
#include "tests/support/test_seed.h"

using namespace spiral;
using namespace spiral::testing_support;

namespace {

// The drawing unlisted against the reference, from a coloured raster;
// returns the reference's error.
std::string expectSameRunaway(const DrawingCase& c)
{
    const Comparison comparison = compareWithReference(c, Path::kFastUnlisted, colouredRaster());
    EXPECT_TRUE(agree(comparison));
    return comparison.reference.error;
}

}  // namespace

// a < 0 with the radius moving away from 0: the loop never reaches its
// bound and ends at the first dot whose x, or else y, rounds outside the
// 64-bit range (or whose radius overflows first). Without a listener the
// fast loop passes over the dots in between; it must raise at that dot.
// Densities are chosen so that the reference stays within a second.
TEST(FastRenderer, RunawayRadiusRaisesAtTheSameDotWithoutAListener)
{
    const DrawingCase rows[] = {
        // k = 5.67: near dot 420,000
        {.spiralType = kBernoulli, .drawMode = kCut, .density = "1000", .phi = "10", .scaleNum = "-8"},
        {.spiralType = kBernoulli, .drawMode = kFull, .density = "300", .theta = "45", .phi = "20", .scaleNum = "-1",
         .scaleDen = "3"},
        // |a| = 2^31 - 1, k = 11.4: the radius starts far off the raster
        {.spiralType = kBernoulli, .drawMode = kCut, .dotSize = "7", .density = "3000", .theta = "-30", .phi = "5",
         .scaleNum = "-2147483647"},
        // k < 0 with a negative density
        {.spiralType = kBernoulli, .drawMode = kFull, .dotSize = "5", .density = "-800", .theta = "200",
         .width = "-400", .height = "300", .phi = "170", .scaleNum = "-13", .scaleDen = "4"},
        // wide dots: wrapped centres more often reach the raster
        {.spiralType = kBernoulli, .drawMode = kCut, .dotSize = "201", .density = "300", .theta = "7", .phi = "8",
         .scaleNum = "-3"},
        {.spiralType = kBernoulli, .drawMode = kFull, .dotSize = "-401", .density = "200", .theta = "91",
         .width = "1000", .height = "20", .phi = "12", .scaleNum = "-5", .scaleDen = "7"},
        // discs of 10^8 and more across: wrapped centres put some of them
        // on the raster, and those go to the reference
        {.spiralType = kBernoulli, .drawMode = kCut, .dotSize = "400000001", .density = "20", .phi = "10",
         .scaleNum = "-8"},
        {.spiralType = kBernoulli, .drawMode = kFull, .dotSize = "99999999", .density = "30", .theta = "33",
         .phi = "15", .scaleNum = "-8", .scaleDen = "3"},
        // k is huge: at -180 degrees the radius shrinks and the drawing is
        // refused before any dot; at 360 it overflows at dot 1 (EOverflow,
        // not a position)
        {.spiralType = kBernoulli, .drawMode = kCut, .density = "1", .phi = "-180", .scaleNum = "-8"},
        {.spiralType = kBernoulli, .drawMode = kFull, .density = "1", .phi = "360", .scaleNum = "-8"},
        // the earlier small case, now unlisted
        {.spiralType = kBernoulli, .drawMode = kCut, .density = "1", .phi = "45", .scaleNum = "-5", .scaleDen = "2"},
    };
    for (const DrawingCase& c : rows)
        EXPECT_NE("", expectSameRunaway(c)) << c;
}

// Random runaway drawings, small enough for the reference.
TEST(FastRenderer, RandomRunawayRadiiRaiseAtTheSameDot)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    testing_support::TestRandom random(seed);
    for (int i = 0; i < 12; ++i) {
        // phi in 3..40 or 140..177 with the density's sign to match, so
        // that the radius grows; the density keeps the dots below ~150,000.
        const bool forward = random.between(0, 1) == 1;
        const std::int64_t phi = forward ? random.between(3, 40) : random.between(140, 177);
        const double k = std::fabs(1 / std::tan(static_cast<double>(phi) * std::numbers::pi / 180));
        const std::int64_t num = -random.between(1, 1000000), den = random.between(1, 1000);
        const double turns = std::log(0x1p63 * static_cast<double>(den) / static_cast<double>(-num)) / k;
        const std::int64_t most =
            std::max<std::int64_t>(1, static_cast<std::int64_t>(150000 * std::numbers::pi / 180 / turns));
        const std::int64_t density = random.between(1, most) * (forward ? 1 : -1);
        const DrawingCase c{.spiralType = kBernoulli,
                            .drawMode = random.between(0, 1) == 0 ? kFull : kCut,
                            .dotSize = std::to_string(random.between(-40, 40)),
                            .density = std::to_string(density),
                            .theta = std::to_string(random.between(-720, 720)),
                            .width = std::to_string(random.between(-1000, 1000)),
                            .height = std::to_string(random.between(-1000, 1000)),
                            .phi = std::to_string(phi),
                            .scaleNum = std::to_string(num),
                            .scaleDen = std::to_string(den)};
        expectSameRunaway(c);
        ASSERT_FALSE(HasFailure()) << "case " << i;
    }
}
