// The fast drawing loop where dots lie dense: Archimedes's turns closer
// than a pixel (the filled annulus and the chains), against the reference
// where it is quick enough and else against the fast loop listing every
// dot, which takes them in order as the other tests hold it to; and a
// drawing of 1.79e9 dots whose runs are checked at their ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/drawing_expect.h"
#include "spiral/numbers/extended.h"
#include "tests/support/test_random.h"
#include "tests/support/test_seed.h"

using namespace spiral;
using namespace spiral::testing_support;

// Archimedes's turns closer together than a pixel: without a listener the
// fast loop paints a filled annulus in place of most dots and takes the
// rest chain by chain, a turn apart; the picture must be the reference's.
// (Each row takes 10^5 dots or more, so that the shortcuts pay.)
TEST(FastRenderer, DenseTurnsWithoutAListener)
{
    struct Row {
        const char* why;
        DrawingCase drawing;
    };
    const Row rows[] = {
        {"annulus, then chains",
         {.drawMode = kCut, .density = "1", .width = "20", .height = "20", .scaleNum = "1", .scaleDen = "262"}},
        {"radius 5, full",
         {.drawMode = kFull, .dotSize = "11", .density = "1", .theta = "30", .width = "20", .height = "20",
          .scaleNum = "1", .scaleDen = "262"}},
        {"radius 10, turning backwards",
         {.drawMode = kCut, .dotSize = "21", .density = "-1", .theta = "-45", .width = "20", .height = "23",
          .scaleNum = "-1", .scaleDen = "250"}},
        {"too fast for the annulus past radius 50: chains",
         {.drawMode = kCut, .density = "1", .width = "160", .height = "160", .scaleNum = "1", .scaleDen = "65"}},
        {"off-centre canvas",
         {.drawMode = kCut, .theta = "10", .width = "1000", .height = "20", .scaleNum = "1", .scaleDen = "500"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_TRUE(drawsAsTheReference(row.drawing, Path::kFastUnlisted, colouredRaster()));
    }
}

// Bernoulli's spiral with phi near an odd multiple of 90 degrees and a just
// below the bound: every dot lies on nearly one circle, which the dots go
// round hundreds of times, and the radius may stay within its error bound
// of the bound throughout. Without a listener the chains take them ray by
// ray; with one, the loop's end comes from one search rather than from the
// reference radius at every dot. Both must draw what the reference draws.
TEST(FastRenderer, BernoulliTurnsOnOneCircle)
{
    struct Row {
        const char* why;
        DrawingCase drawing;
    };
    const Row rows[] = {
        {"rings: phi near 2^31 degrees, 937 turns of one circle",
         {.spiralType = kBernoulli, .density = "-1", .phi = "2147483430", .scaleNum = "249999997",
          .scaleDen = "1000000"}},
        {"pinned: the radius within its error bound of the bound",
         {.spiralType = kBernoulli, .drawMode = kFull, .density = "-1", .width = "20000000", .height = "1",
          .phi = "450", .scaleNum = "10000000"}},
        {"pinned, larger dots at the raster's corner",
         {.spiralType = kBernoulli, .drawMode = kFull, .dotSize = "9", .density = "-1", .theta = "180",
          .width = "20000000", .height = "1", .phi = "450", .scaleNum = "10000000"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_TRUE(drawsAsTheReference(row.drawing, Path::kFastUnlisted, colouredRaster()));
        EXPECT_TRUE(drawsAsTheReference(row.drawing, Path::kFastListed, colouredRaster()));
    }
}

// Random dense Archimedes turns, 10^5 to 10^6 dots each: drawn without a
// listener (the filled annulus and the chains) they must paint what the
// fast loop paints when it lists every dot and so takes them in order.
TEST(FastRenderer, RandomDenseTurnsDrawAsWithAListener)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    testing_support::TestRandom random(seed);
    const std::int64_t densities[] = {1, 2, 3, 5, 10};
    for (int i = 0; i < 24; ++i) {
        const std::int64_t d = densities[random.between(0, 4)] * (random.between(0, 1) ? 1 : -1);
        const std::int64_t w = random.between(10, 160), h = random.between(10, 160);
        const int mode = random.between(0, 1) ? kFull : kCut;
        const double bound = mode == kFull ? std::hypot(w / 2.0, h / 2.0) : std::min(w, h) / 2.0;
        // |a| = B / (dots |D|), with a of the density's sign: the radius grows.
        const double dots = static_cast<double>(random.between(100000, 1000000));
        const double step = 3.141592653589793 / (180.0 * static_cast<double>(std::llabs(d)));
        const std::int64_t den = std::max<std::int64_t>(1, std::llround(dots * step / bound));
        const std::int64_t size = random.between(0, 8) == 0 ? random.between(-3000, 3000) : random.between(0, 41);
        const DrawingCase c{.spiralType = kArchimedes,
                            .drawMode = mode,
                            .dotSize = std::to_string(size),
                            .density = std::to_string(d),
                            .theta = std::to_string(random.between(-720, 720)),
                            .width = std::to_string(w),
                            .height = std::to_string(h),
                            .scaleNum = d > 0 ? "1" : "-1",
                            .scaleDen = std::to_string(den)};
        ASSERT_TRUE(drawsAsListed(c)) << "case " << i;
    }
}

// Dense turns on canvases millions of pixels wide, with discs that reach
// from the last turns part way into the raster (18% to 94% of it black):
// most dots miss the raster, and the chains pass over whole series of
// turns without evaluating them. The listed loop evaluates every dot.
TEST(FastRenderer, FarDiscsFromDenseTurnsDrawAsWithAListener)
{
    const DrawingCase rows[] = {
        {.dotSize = "1242438", .density = "-1", .theta = "137", .width = "3000000", .height = "3000000",
         .scaleNum = "-87"},
        {.dotSize = "8284446", .density = "-1", .theta = "-91", .width = "20000000", .height = "20000000",
         .scaleNum = "-1070"},
        {.dotSize = "1243410", .density = "-2", .theta = "251", .width = "3000000", .height = "3000000",
         .scaleNum = "-261"},
        {.dotSize = "1244556", .density = "-1", .theta = "-465", .width = "3000000", .height = "3000000",
         .scaleNum = "-454"},
        {.dotSize = "1242480", .density = "1", .theta = "-412", .width = "3000000", .height = "3000000",
         .scaleNum = "129"},
        {.dotSize = "1247670", .density = "-2", .theta = "-293", .width = "3000000", .height = "3000000",
         .scaleNum = "-634"},
    };
    for (const DrawingCase& c : rows)
        EXPECT_TRUE(drawsAsListed(c));
}

// At density 1,000,000 (about 1.79e9 dots) the reference is out of reach;
// the first and last dot of every run the fast loop reports are checked
// against the reference formulas, and the end against the bound. (The
// fast loop tells each run of one centre in one call, so the outcome's
// runs are the ones it reported.)
TEST(FastRenderer, DenseDrawingRunsMatchTheReferenceAtTheirEnds)
{
    const DrawingCase c{.density = "1000000"};
    const DrawingOutcome drawn = draw(Path::kFastListed, c);
    ASSERT_EQ("", drawn.listingFault);
    ASSERT_EQ("", drawn.error);
    ASSERT_FALSE(drawn.dots.empty());
    const ExtendedRules rules;
    const SpiralParams p = paramsOf(c);
    for (const DotRun& run : drawn.dots) {
        ASSERT_EQ(run.centre, referenceCentre(p, run.first)) << "dot " << run.first;
        ASSERT_EQ(run.centre, referenceCentre(p, run.first + run.count - 1)) << "dot " << run.first + run.count - 1;
    }
    EXPECT_EQ(drawn.dots.back().first + drawn.dots.back().count - 1, drawn.lastDot);
    EXPECT_FALSE(continues(p, radiusOfDot(p, drawn.lastDot)));
    EXPECT_TRUE(continues(p, radiusOfDot(p, drawn.lastDot - 1)));
    EXPECT_EQ((Point{497, 291}), drawn.dots.back().centre);
}
