// Where the dot loop ends, found without following it, against the
// straightforward loop: the same last dot and the same error, from the
// first dot or from a later one; runaway radii across the densities
// whose loops end by a position leaving the 64-bit range; and drawings
// whose raster turns all black, after which only the end remains.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/drawing_expect.h"
#include "spiral/numbers/errors.h"
#include "spiral/numbers/extended.h"
#include "spiral/fast/shortcuts/loop_end.h"
#include "spiral/draw/renderer.h"

using namespace spiral;
using namespace spiral::testing_support;

namespace {

struct End {
    std::int64_t dot = -1;  // the dot that raised, or after which the loop stopped
    std::string error;      // the error's kind, empty when none
    bool operator==(const End&) const = default;
};

End endOf(const DrawingOutcome& drawn)
{
    return {drawn.lastDot, drawn.error};
}

// loopEndWithin from dot `from`, with the kind of error its dot raises.
End foundEnd(const SpiralParams& p, std::int64_t from)
{
    const std::optional<std::int64_t> dot = loopEndWithin(p, from);
    if (!dot)
        return {};
    try {
        referenceCentre(p, *dot);
        return {*dot, ""};
    } catch (const Exception& e) {
        return {*dot, errorKind(e)};
    }
}

const std::string kInvalidOp = "spiral::EInvalidOp";

}  // namespace

TEST(LoopEnd, FindsTheStraightforwardLoopsLastDotFromAnyDot)
{
    const DrawingCase rows[] = {
        {.spiralType = kArchimedes, .drawMode = kCut},  // by the bound, dot 3581
        {.spiralType = kBernoulli, .drawMode = kFull},
        // the radius starts past the bound and shrinks: dot 0
        {.spiralType = kBernoulli, .drawMode = kCut, .phi = "120", .scaleNum = "300"},
        // a = 0: the exponential overflows (EOverflow) near dot 11,400
        {.spiralType = kBernoulli, .drawMode = kCut, .density = "1", .phi = "1", .scaleNum = "0"},
        // a < 0: a position leaves the 64-bit range near dot 27,200
        {.spiralType = kBernoulli, .drawMode = kCut, .density = "1", .scaleNum = "-8"},
        {.spiralType = kBernoulli, .drawMode = kFull, .density = "-3", .theta = "45", .width = "300",
         .height = "700", .phi = "175", .scaleNum = "-5", .scaleDen = "3"},
        // |a| = 2^31 - 1 and k = 11.4: the radius starts far out
        {.spiralType = kBernoulli, .drawMode = kCut, .density = "30", .theta = "-30", .phi = "5",
         .scaleNum = "-2147483647"},
        // k is huge: the radius overflows at dot 1
        {.spiralType = kBernoulli, .drawMode = kCut, .density = "1", .phi = "180", .scaleNum = "-8"},
    };
    for (const DrawingCase& c : rows) {
        const End expected = endOf(draw(Path::kReference, c));
        SCOPED_TRACE(c);
        SCOPED_TRACE("last dot " + std::to_string(expected.dot));
        const ExtendedRules rules;
        const SpiralParams p = paramsOf(c);
        EXPECT_EQ(expected, foundEnd(p, 0));
        EXPECT_EQ(expected, foundEnd(p, expected.dot / 2));
        EXPECT_EQ(expected, foundEnd(p, expected.dot));
        // Not within a range that stops short of it.
        if (expected.dot > 0) {
            EXPECT_EQ(std::nullopt, loopEndWithin(p, 0, expected.dot - 1));
        }
    }
}

// Bernoulli's default cut spiral with a = -8 runs its radius negative
// without end and raises EInvalidOp where a position leaves the 64-bit
// range, near dot 27,200 times the density. Expected values computed once
// with the straightforward loop (drawSpiralReference's loop without the
// refusal, half a minute to half an hour each). From density 4,700 on
// only the spiral's first turns, inside the raster, leave a mark.
TEST(LoopEnd, RunawayRadiusEndsAsTheStraightforwardLoopAcrossTheDensities)
{
    const struct {
        const char* density;
        std::int64_t lastDot;
        std::uint64_t hash;  // of the raster afterwards (pictureHash)
    } rows[] = {
        {"1000", 27256004, 0xe9227d5f43c3fec3},
        {"4700", 128103217, 0x8b112f9aea2409fe},  // refused before, like every density up to 78,789
        {"5000", 136280018, 0x8b112f9aea2409fe},
        {"20000", 545120071, 0x8b112f9aea2409fe},
        {"78789", 2147473262, 0x8b112f9aea2409fe},  // the band's top (27 minutes straightforwardly)
    };
    for (const auto& row : rows) {
        const DrawingCase c{.spiralType = kBernoulli, .density = row.density, .scaleNum = "-8"};
        SCOPED_TRACE(c);
        const DrawingOutcome drawn = draw(Path::kFastUnlisted, c);
        EXPECT_EQ((End{row.lastDot, kInvalidOp}), endOf(drawn));
        EXPECT_EQ(row.hash, pictureHash(drawn.surface));
    }
}

// Just past the band's top the position would leave the 64-bit range only
// after dot 2^31 - 1: refused before anything is painted.
TEST(LoopEnd, RefusesTheRunawayRadiusJustPastTheDotCounter)
{
    const ExtendedRules rules;
    DrawingCase c{.spiralType = kBernoulli, .density = "78789", .scaleNum = "-8"};
    // the densest that ends: at dot 2,147,473,262
    EXPECT_EQ(std::optional<std::int64_t>{2147473262}, loopEndWithin(paramsOf(c), 0));
    for (const char* density : {"78790", "78791", "1000000"}) {
        c.density = density;
        SCOPED_TRACE(c);
        Surface s = colouredRaster();
        const Surface before = s;
        EXPECT_THROW(drawSpiral(s, c.texts(), c.spiralType, c.drawMode), ESpiralLimit);
        EXPECT_TRUE(s == before);
    }
}

// Dots wider than the raster turn it all black at once; without a listener
// the rest of the loop is not followed, yet it ends at the same dot with
// the same error as the reference.
TEST(LoopEnd, EndsAsTheReferenceOnceTheRasterIsAllBlack)
{
    const DrawingCase rows[] = {
        {.spiralType = kArchimedes, .drawMode = kCut, .dotSize = "2000"},
        {.spiralType = kBernoulli, .drawMode = kFull, .dotSize = "2000"},
        // EOverflow from the exponential (a = 0), near dot 11,400
        {.spiralType = kBernoulli, .drawMode = kCut, .dotSize = "1001", .density = "1", .phi = "1", .scaleNum = "0"},
        // EInvalidOp from a position, near dot 420
        {.spiralType = kBernoulli, .drawMode = kCut, .dotSize = "-2000", .density = "1", .theta = "30", .phi = "10",
         .scaleNum = "-8"},
    };
    for (const DrawingCase& c : rows)
        EXPECT_TRUE(drawsAsTheReference(c, Path::kFastUnlisted));
}

// The dot where the radius ends the loop, found by bisection from any dot,
// against the reference radius walked dot by dot: where the radius stays
// within its error bound of the bound for the whole drawing, and where it
// crosses the bound as usual.
TEST(LoopEnd, FindsWhereTheRadiusEndsTheLoopFromAnyDot)
{
    const DrawingCase rows[] = {
        {.spiralType = kBernoulli, .drawMode = kFull},
        {.spiralType = kArchimedes, .drawMode = kCut, .density = "7"},
        // the radius within its error bound of the bound: 153,932 dots
        {.spiralType = kBernoulli, .drawMode = kFull, .density = "-1", .width = "20000000", .height = "1",
         .phi = "450", .scaleNum = "10000000"},
    };
    for (const DrawingCase& c : rows) {
        SCOPED_TRACE(commandLine(c));
        const ExtendedRules rules;
        const SpiralParams p = paramsOf(c);
        std::int64_t end = 0;
        while (continues(p, radiusOfDot(p, end)))
            ++end;
        for (const std::int64_t from : {std::int64_t{0}, end / 3, end - 1, end})
            EXPECT_EQ(end, radiusEndFrom(p, from)) << "from dot " << from;
    }
}
