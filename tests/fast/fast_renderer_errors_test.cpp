// The fast drawing loop against the reference loop where a drawing ends
// other than by its bound: errors at the same dot with the same picture,
// centres near the ends of the 32-bit range, selections the loop does not
// know, and drawings refused before their first dot.
#include <gtest/gtest.h>

#include "tests/support/drawing_expect.h"
#include "spiral/numbers/errors.h"
#include "spiral/draw/renderer.h"

using namespace spiral;
using namespace spiral::testing_support;

// Errors end both loops at the same dot with the same picture.
TEST(FastRenderer, ErrorsAtTheSameDot)
{
    struct Row {
        const char* why;
        DrawingCase drawing;
    };
    const Row rows[] = {
        {"a bad text before the clearing", {.spiralType = kArchimedes, .dotSize = "3x"}},
        {"a bad text after it", {.spiralType = kBernoulli, .phi = "85 "}},
        {"phi = 0", {.spiralType = kBernoulli, .phi = "0"}},
        {"q = 0", {.spiralType = kArchimedes, .scaleDen = "0"}},
        {"p = q = 0", {.spiralType = kArchimedes, .scaleNum = "0", .scaleDen = "0"}},
        {"density 0", {.spiralType = kArchimedes, .density = "0"}},
        // k is huge: the radius overflows at dot 1
        {"phi = 180", {.spiralType = kBernoulli, .phi = "180"}},
        {"phi = -540", {.spiralType = kBernoulli, .density = "-1", .phi = "-540"}},
        // a = 0: every dot at the centre until exp overflows near dot 11,360
        {"a = 0", {.spiralType = kBernoulli, .density = "1", .phi = "1", .scaleNum = "0"}},
        {"a = -0",
         {.spiralType = kBernoulli, .dotSize = "5", .density = "3", .theta = "17", .width = "300", .height = "200",
          .phi = "1", .scaleNum = "0", .scaleDen = "-7"}},
        // a < 0: the radius runs away from the bound until a position no
        // longer fits 64 bits, near dot 2,500
        {"a < 0", {.spiralType = kBernoulli, .density = "1", .phi = "45", .scaleNum = "-5", .scaleDen = "2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        for (int mode : {kFull, kCut}) {
            DrawingCase c = row.drawing;
            c.drawMode = mode;
            EXPECT_TRUE(drawsAsTheReference(c, Path::kFastListed, colouredRaster()));
        }
    }
}

// Huge canvases and scales put centres near the ends of the 32-bit range,
// where the corners of a dot's box wrap around, and the last dot of "full"
// beyond it.
TEST(FastRenderer, CentresNearTheIntegerLimits)
{
    const DrawingCase rows[] = {
        {.spiralType = kArchimedes, .density = "1", .theta = "7", .width = "2147483647", .height = "2147483647",
         .scaleNum = "2147483647"},
        {.spiralType = kArchimedes, .dotSize = "-9", .density = "3", .theta = "-7", .width = "2147483647",
         .height = "2147483647", .scaleNum = "2147483647", .scaleDen = "3"},
        {.spiralType = kArchimedes, .dotSize = "2147483647", .theta = "45", .width = "-2147483648",
         .height = "-2147483647", .scaleNum = "2147483647"},
        {.spiralType = kArchimedes, .dotSize = "5", .density = "-2", .theta = "180", .width = "-2147483648",
         .height = "2147483647", .scaleNum = "-2147483647"},
        {.spiralType = kBernoulli, .density = "1", .theta = "7", .width = "2147483647", .height = "2147483647",
         .phi = "1", .scaleNum = "1"},
        {.spiralType = kBernoulli, .dotSize = "2147483647", .density = "3", .theta = "-30", .width = "-2147483648",
         .height = "-2147483648", .phi = "1", .scaleNum = "3"},
        {.spiralType = kBernoulli, .dotSize = "4", .density = "-2", .theta = "90", .width = "2147483647",
         .height = "-2147483648", .phi = "179", .scaleNum = "1"},
    };
    for (const DrawingCase& row : rows)
        for (int mode : {kFull, kCut}) {
            DrawingCase c = row;
            c.drawMode = mode;
            EXPECT_TRUE(drawsAsTheReference(c));
        }
}

// Other spiral types and modes take the loop as it is written.
TEST(FastRenderer, OtherSelections)
{
    for (int type : {-1, 2})
        for (int mode : {int{kFull}, int{kCut}, 2})
            EXPECT_TRUE(drawsAsTheReference({.spiralType = type, .drawMode = mode}));
    for (int mode : {-1, 2})
        EXPECT_TRUE(drawsAsTheReference({.spiralType = kArchimedes, .drawMode = mode}));
}

TEST(FastRenderer, RefusesMoreThanTheDotCounterHolds)
{
    // Bernoulli's default spiral at density 1,000,000 needs about 2.25e9 dots.
    const DrawingCase c{.spiralType = kBernoulli, .density = "1000000"};
    Surface surface = colouredRaster();
    const Surface before = surface;
    EXPECT_THROW(drawSpiral(surface, c.texts(), c.spiralType, c.drawMode), ESpiralLimit);
    EXPECT_TRUE(surface == before);
}
