// Where the dot loop ends, found without following it, against the
// straightforward loop: the same last dot and the same error, from the
// first dot or from a later one; runaway radii across the densities
// whose loops end by a position leaving the 64-bit range; and drawings
// whose raster turns all black, after which only the end remains.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <typeinfo>

#include "errors.h"
#include "fast_renderer.h"
#include "loop_end.h"
#include "renderer.h"
#include "spiral_setup.h"

using namespace spiral;

namespace {

struct Drawing {
    SpiralTexts texts;
    int spiralType = kBernoulli;
    int drawMode = kCut;
};

SpiralParams paramsOf(const Drawing& d)
{
    Surface scratch;
    return prepareDrawing(scratch, d.texts, d.spiralType, d.drawMode);
}

struct End {
    std::int64_t dot = -1;  // the dot that raised, or after which the loop stopped
    std::string error;      // the error's kind, empty when none
    bool operator==(const End&) const = default;
};

std::string kindOf(const Exception& e)
{
    return typeid(e).name();
}

// The straightforward loop, without painting.
End straightforwardEnd(const SpiralParams& p)
{
    double rho = 0;
    std::int64_t n = 0;
    try {
        for (; continues(p, rho); ++n) {
            const extended theta = angleOf(n, p.d);
            rho = radiusAt(p, theta, rho);
            dotCentre(p, theta, rho);
        }
        return {n - 1, ""};
    } catch (const Exception& e) {
        return {n, kindOf(e)};
    }
}

// loopEndWithin from dot `from`, with the kind of error its dot raises.
End foundEnd(const SpiralParams& p, std::int64_t from)
{
    const std::optional<std::int64_t> dot = loopEndWithin(p, from);
    if (!dot)
        return {};
    try {
        const extended theta = angleOf(*dot, p.d);
        dotCentre(p, theta, radiusAt(p, theta, 0.0));
        return {*dot, ""};
    } catch (const Exception& e) {
        return {*dot, kindOf(e)};
    }
}

// FNV-1a over the raster's bytes.
std::uint64_t rasterHash(const Surface& s)
{
    std::uint64_t h = 1469598103934665603u;
    for (int i = 0; i < Surface::kWidth * Surface::kHeight; ++i)
        for (int b = 0; b < 4; ++b) {
            h ^= (s.bits()[i] >> (8 * b)) & 0xFF;
            h *= 1099511628211u;
        }
    return h;
}

struct Drawn {
    Surface surface;
    End end;
};

// The draw command without a listener, telling which dot it ended at.
Drawn drawUnlisted(const Drawing& d)
{
    Drawn out;
    try {
        const ExtendedRules rules;
        const SpiralParams p = prepareDrawing(out.surface, d.texts, d.spiralType, d.drawMode);
        drawDotsFast(out.surface, p, nullptr, &out.end.dot);
    } catch (const Exception& e) {
        out.end.error = kindOf(e);
    }
    return out;
}

const std::string kInvalidOp = typeid(EInvalidOp).name();

}  // namespace

TEST(LoopEnd, FindsTheStraightforwardLoopsLastDotFromAnyDot)
{
    const ExtendedRules rules;
    const Drawing rows[] = {
        {{}, kArchimedes, kCut},  // by the bound, dot 3581
        {{}, kBernoulli, kFull},
        // the radius starts past the bound and shrinks: dot 0
        {{"3", "2", "0", "500", "500", "120", "300", "1"}, kBernoulli, kCut},
        // a = 0: the exponential overflows (EOverflow) near dot 11,400
        {{"3", "1", "0", "500", "500", "1", "0", "1"}, kBernoulli, kCut},
        // a < 0: a position leaves the 64-bit range near dot 27,200
        {{"3", "1", "0", "500", "500", "85", "-8", "1"}, kBernoulli, kCut},
        {{"3", "-3", "45", "300", "700", "175", "-5", "3"}, kBernoulli, kFull},
        // |a| = 2^31 - 1 and k = 11.4: the radius starts far out
        {{"3", "30", "-30", "500", "500", "5", "-2147483647", "1"}, kBernoulli, kCut},
        // k is huge: the radius overflows at dot 1
        {{"3", "1", "0", "500", "500", "180", "-8", "1"}, kBernoulli, kCut},
    };
    for (const Drawing& d : rows) {
        const SpiralParams p = paramsOf(d);
        const End expected = straightforwardEnd(p);
        SCOPED_TRACE("a " + d.texts.scaleNum + ", phi " + d.texts.phi + ", last dot " +
                     std::to_string(expected.dot));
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
        std::uint64_t hash;  // of the raster afterwards
    } rows[] = {
        {"1000", 27256004, 0xe9227d5f43c3fec3},
        {"4700", 128103217, 0x8b112f9aea2409fe},  // refused before, like every density up to 78,789
        {"5000", 136280018, 0x8b112f9aea2409fe},
        {"20000", 545120071, 0x8b112f9aea2409fe},
        {"78789", 2147473262, 0x8b112f9aea2409fe},  // the band's top (27 minutes straightforwardly)
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("density ") + row.density);
        Drawing d;
        d.texts.density = row.density;
        d.texts.scaleNum = "-8";
        const Drawn drawn = drawUnlisted(d);
        EXPECT_EQ((End{row.lastDot, kInvalidOp}), drawn.end);
        EXPECT_EQ(row.hash, rasterHash(drawn.surface));
    }
}

// Just past the band's top the position would leave the 64-bit range only
// after dot 2^31 - 1: refused before anything is painted.
TEST(LoopEnd, RefusesTheRunawayRadiusJustPastTheDotCounter)
{
    const ExtendedRules rules;
    Drawing d;
    d.texts.scaleNum = "-8";
    d.texts.density = "78789";  // the densest that ends: at dot 2,147,473,262
    EXPECT_EQ(std::optional<std::int64_t>{2147473262}, loopEndWithin(paramsOf(d), 0));
    for (const char* density : {"78790", "78791", "1000000"}) {
        SCOPED_TRACE(density);
        d.texts.density = density;
        Surface s;
        s.setBrushColor(0x123456);
        s.Rectangle(0, 0, 500, 500);
        const Surface before = s;
        EXPECT_THROW(drawSpiral(s, d.texts, d.spiralType, d.drawMode), ESpiralLimit);
        EXPECT_TRUE(s == before);
    }
}

// Dots wider than the raster turn it all black at once; without a listener
// the rest of the loop is not followed, yet it ends at the same dot with
// the same error as the reference.
TEST(LoopEnd, EndsAsTheReferenceOnceTheRasterIsAllBlack)
{
    const Drawing rows[] = {
        {{"2000", "2", "0", "500", "500", "85", "8", "1"}, kArchimedes, kCut},
        {{"2000", "2", "0", "500", "500", "85", "8", "1"}, kBernoulli, kFull},
        // EOverflow from the exponential (a = 0), near dot 11,400
        {{"1001", "1", "0", "500", "500", "1", "0", "1"}, kBernoulli, kCut},
        // EInvalidOp from a position, near dot 420
        {{"-2000", "1", "30", "500", "500", "10", "-8", "1"}, kBernoulli, kCut},
    };
    for (const Drawing& d : rows) {
        SCOPED_TRACE("dot size " + d.texts.dotSize + ", phi " + d.texts.phi);
        Surface reference;
        End expected;
        try {
            drawSpiralReference(reference, d.texts, d.spiralType, d.drawMode);
        } catch (const Exception& e) {
            expected.error = kindOf(e);
        }
        const ExtendedRules rules;
        expected.dot = straightforwardEnd(paramsOf(d)).dot;
        const Drawn drawn = drawUnlisted(d);
        EXPECT_EQ(expected, drawn.end);
        EXPECT_TRUE(reference == drawn.surface);
    }
}
