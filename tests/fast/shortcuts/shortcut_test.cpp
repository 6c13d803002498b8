// Every shortcut of the fast dot loop held to its claim, one by one: it
// fires on a drawing built for it (so that a proof that silently stops
// firing fails here), and every dot it passes over, evaluated by the
// reference, raises nothing, has the loop go on after it, and would have
// changed nothing: the claim of its Shortcut (shortcut_probe.h), checked
// by shortcut_claims.h.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <utility>

#include "tests/support/drawing_case.h"
#include "spiral/numbers/errors.h"
#include "spiral/numbers/extended.h"
#include "spiral/numbers/extended_parts.h"
#include "spiral/fast/shortcuts/loop_end.h"
#include "tests/support/shortcut_claims.h"
#include "spiral/reference/spiral_math.h"
#include "spiral/draw/spiral_setup.h"
#include "spiral/raster/surface.h"
#include "tests/support/test_random.h"
#include "tests/support/test_seed.h"

using namespace spiral;
using fast::Shortcut;
using namespace spiral::testing_support;

// ---------------------------------------------------------------------------
// Each shortcut fires where it was built to

namespace {

struct Built {
    Shortcut shortcut;
    const char* what;
    DrawingCase drawing;
};

const Built kBuilt[] = {
    {Shortcut::kRun, "slow dots: density 1000", {.density = "1000"}},
    {Shortcut::kBlock,
     "huge discs before the tail, radius 2^30 to 2^31",
     {.spiralType = kBernoulli,
      .drawMode = kFull,
      .dotSize = "-2147483647",
      .density = "23223616",
      .theta = "-2147483648",
      .width = "4213",
      .height = "3105",
      .phi = "4",
      .scaleNum = "-1073741824"}},
    {Shortcut::kBlock,
     "turns of a far canvas, all clear of the raster",
     {.spiralType = kBernoulli,
      .dotSize = "5",
      .density = "1000",
      .width = "2147483647",
      .height = "2147483647",
      .scaleNum = "1"}},
    {Shortcut::kChainRun,
     "dense turns beyond the filled annulus",
     {.dotSize = "10", .density = "3", .scaleNum = "1", .scaleDen = "40000"}},
    {Shortcut::kChainMiss,
     "dense turns far from the raster",
     {.dotSize = "1242438",
      .density = "-1",
      .theta = "137",
      .width = "3000000",
      .height = "3000000",
      .scaleNum = "-87"}},
    {Shortcut::kChainRun,
     "Bernoulli's turns on nearly one circle",
     {.spiralType = kBernoulli,
      .density = "-1",
      .phi = "2147483430",
      .scaleNum = "249999997",
      .scaleDen = "1000000"}},
    {Shortcut::kChainMiss,
     "Bernoulli's radius pinned at the bound, far from the raster",
     {.spiralType = kBernoulli,
      .drawMode = kFull,
      .density = "-1",
      .width = "20000000",
      .height = "1",
      .phi = "450",
      .scaleNum = "10000000"}},
    {Shortcut::kFilledAnnulus,
     "turns closer than a pixel",
     {.dotSize = "10", .density = "3", .scaleNum = "1", .scaleDen = "40000"}},
    {Shortcut::kTailSkip, "a runaway radius past 2^31", {.spiralType = kBernoulli, .density = "1000", .scaleNum = "-8"}},
    {Shortcut::kTailScan, "a runaway radius past 2^31", {.spiralType = kBernoulli, .density = "1000", .scaleNum = "-8"}},
    {Shortcut::kQuiet, "a runaway radius's band", {.spiralType = kBernoulli, .density = "1000", .scaleNum = "-8"}},
    {Shortcut::kNothingShows,
     "discs that cover the raster",
     {.dotSize = "2147483647", .density = "1000", .width = "200000", .height = "200000", .scaleNum = "3"}},
};

}  // namespace

// A shortcut added without a drawing built for it would go untested.
TEST(Shortcuts, EveryShortcutHasABuiltDrawing)
{
    for (const Shortcut shortcut : kEveryShortcut) {
        bool built = false;
        for (const Built& b : kBuilt)
            built |= b.shortcut == shortcut;
        EXPECT_TRUE(built) << nameOf(shortcut) << " (" << fast::factsOf(shortcut).claim << ")";
    }
}

TEST(Shortcuts, EachFiresOnADrawingBuiltForIt)
{
    testing_support::TestRandom random(1);
    for (const Built& b : kBuilt) {
        SCOPED_TRACE(std::string(nameOf(b.shortcut)) + ", " + b.what + ": " + commandLine(b.drawing));
        const ProbedDrawing d = drawProbed(b.drawing);
        EXPECT_GT(notesOf(d, b.shortcut), 0);
        EXPECT_EQ("", brokenClaim(d, 3000, random));
        EXPECT_LE(d.evaluations, d.evaluationBound) << "evaluations over the bound";
    }
}

// ---------------------------------------------------------------------------
// Random drawings: every dot passed over

namespace {

// Four families of drawings: canvases and dots of every size with radii
// that grow negative without end as often as towards the bound; two kinds
// of Archimedes's dense turns, which the first hardly ever draws; and
// Bernoulli's turns on nearly one circle (phi an odd multiple of 90).
enum class Family { kAnySize, kDenseTurns, kFarTurns, kCircleTurns };

class DrawingMaker {
public:
    explicit DrawingMaker(std::uint64_t seed) : random_(seed) {}

    DrawingCase next(Family family)
    {
        switch (family) {
        case Family::kAnySize: return anySize();
        case Family::kDenseTurns: return denseTurns();
        case Family::kFarTurns: return farTurns();
        case Family::kCircleTurns: return circleTurns();
        }
        return {};
    }

private:
    DrawingCase anySize()
    {
        DrawingCase c;
        c.spiralType = chance(0.5) ? kBernoulli : kArchimedes;
        c.drawMode = chance(0.5) ? kFull : kCut;
        c.dotSize = signedText(1, 0x1p31 - 1);
        c.theta = std::to_string(chance(0.7) ? between(-720, 720) : between(INT32_MIN, INT32_MAX));
        c.width = signedText(1, 0x1p31 - 1);
        c.height = signedText(1, 0x1p31 - 1);
        const std::int64_t density = static_cast<std::int64_t>(logUniform(1, 2000));
        if (c.spiralType == kBernoulli) {
            // Growing negative (a < 0) as often as towards the bound.
            const std::int64_t phi = between(1, 89);
            const bool forward = chance(0.5);
            c.phi = std::to_string(forward ? phi : 180 - phi);
            c.density = std::to_string(forward ? density : -density);
            c.scaleNum = signedText(1, 0x1p31 - 1);
        } else {
            c.density = std::to_string(sign() * density);
            c.scaleNum = signedText(1, 0x1p31 - 1);
            c.scaleDen = positiveText(1, 0x1p31 - 1);
        }
        return c;
    }

    // Archimedes's turns a tenth of a pixel or so apart on a small canvas,
    // small dots: where an annulus fills and chains pay.
    DrawingCase denseTurns()
    {
        DrawingCase c;
        c.drawMode = chance(0.5) ? kFull : kCut;
        c.dotSize = signedText(1, 20);
        c.theta = std::to_string(between(-720, 720));
        c.width = signedText(20, 300);
        c.height = signedText(20, 300);
        c.density = signedText(1, 30);
        c.scaleNum = std::to_string(sign());
        c.scaleDen = positiveText(8, 300);
        return c;
    }

    // Archimedes's turns thousands of pixels apart but dense beside discs
    // of millions, most of whose centres miss the raster: where chains pass
    // over turns.
    DrawingCase farTurns()
    {
        DrawingCase c;
        c.drawMode = chance(0.5) ? kFull : kCut;
        c.dotSize = signedText(1e3, 3e5);
        c.theta = std::to_string(between(-720, 720));
        c.width = signedText(1e6, 1e7);
        c.height = signedText(1e6, 1e7);
        c.density = std::to_string(sign() * between(1, 2));
        c.scaleNum = signedText(10, 300);
        return c;
    }

    // Bernoulli's spiral with phi an odd multiple of 90 degrees, near 2^31
    // or near 90, whose k is only phi's rounding, and a just below the
    // bound so that the loop ends within 10^5 to 10^6 dots: the chains
    // take its turns, and the loop's end comes from one search.
    DrawingCase circleTurns()
    {
        DrawingCase c;
        c.spiralType = kBernoulli;
        c.drawMode = chance(0.5) ? kFull : kCut;
        c.dotSize = signedText(1, 40);
        c.theta = std::to_string(between(-720, 720));
        c.width = std::to_string(between(20, 1000));
        c.height = std::to_string(between(20, 1000));
        const std::int64_t m = chance(0.5) ? 11930463 - between(0, 2000) : between(0, 5);
        c.phi = std::to_string(sign() * (90 + 180 * m));
        // k from the texts so far (a drawing not yet ending is refused).
        double k = 0;
        try {
            const ExtendedRules rules;
            k = paramsOf(c).k;
        } catch (const Exception&) {
        }
        const std::int64_t density = between(1, 30);
        c.density = std::to_string(k < 0 ? -density : density);
        // a = B e^(-|k| D n), n the dots wanted, with the finest q the texts allow.
        const long double halfW = std::stold(c.width) / 2, halfH = std::stold(c.height) / 2;
        const long double bound = c.drawMode == kFull ? std::hypot(halfW, halfH) : std::min(halfW, halfH);
        const long double dots = logUniform(1e5, 1e6);
        // pi to its 64 bits, as the host's long double holds it (exactly on x86-64).
        const ExtendedParts pi = partsOf(kPi);
        const long double piHere = std::ldexp(static_cast<long double>(pi.significand), pi.exponent);
        const long double growth = std::fabs(static_cast<long double>(k)) * piHere / (180 * density) * dots;
        const long double a = bound * std::exp(-growth);
        const long double q = std::floor(2147483647.0L / std::max(a, 1.0L));
        c.scaleNum = std::to_string(std::llround(a * q));
        c.scaleDen = std::to_string(static_cast<std::int64_t>(q));
        return c;
    }

    std::int64_t between(std::int64_t lo, std::int64_t hi) { return random_.between(lo, hi); }
    double logUniform(double lo, double hi) { return random_.logUniform(lo, hi); }
    bool chance(double p) { return random_.chance(p); }
    std::int64_t sign() { return chance(0.5) ? 1 : -1; }
    // A whole number from lo to hi, log-uniform, as text; signedText's of
    // either sign.
    std::string positiveText(double lo, double hi)
    {
        return std::to_string(static_cast<std::int64_t>(logUniform(lo, hi)));
    }
    std::string signedText(double lo, double hi)
    {
        const std::int64_t s = sign();
        return std::to_string(s * static_cast<std::int64_t>(logUniform(lo, hi)));
    }

    testing_support::TestRandom random_;
};

// Whether the drawing draws dots and its loop ends by dot `last`.
bool endsWithin(const DrawingCase& c, std::int64_t last)
{
    Surface scratch;
    const ExtendedRules rules;
    try {
        const SpiralParams p = prepareDrawing(scratch, c.texts(), c.spiralType, c.drawMode);
        return continues(p, 0.0) && loopEndWithin(p, 0, last);
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace

TEST(Shortcuts, EveryDotPassedOverWouldChangeNothing)
{
    const std::uint64_t seed = testing_support::testSeed();
    SCOPED_TRACE(testing_support::seedTrace(seed));
    DrawingMaker maker(seed);
    testing_support::TestRandom random(seed);
    std::map<Shortcut, std::int64_t> fired;
    const std::pair<Family, int> families[] = {
        {Family::kAnySize, 65}, {Family::kDenseTurns, 20}, {Family::kFarTurns, 15}, {Family::kCircleTurns, 10}};
    for (const auto& [family, drawings] : families) {
        int drawn = 0;
        for (int i = 0; drawn < drawings && i < 5000; ++i) {
            const DrawingCase c = maker.next(family);
            // Only drawings that end soon: the reference checks their dots.
            if (!endsWithin(c, 3000000))
                continue;
            ++drawn;
            const ProbedDrawing d = drawProbed(c);
            for (const Shortcut shortcut : kEveryShortcut)
                fired[shortcut] += notesOf(d, shortcut) > 0;
            ASSERT_EQ("", brokenClaim(d, 10000, random)) << commandLine(c);
            if (d.evaluationBound > 0) {
                ASSERT_LE(d.evaluations, d.evaluationBound) << "evaluations over the bound: " << commandLine(c);
            }
        }
    }
    // Each claim was checked on some drawings, not none.
    for (const auto& [shortcut, drawings] : fired) {
        std::cout << "[ fired    ] " << nameOf(shortcut) << " in " << drawings << " drawings" << std::endl;
        EXPECT_GT(drawings, 0) << nameOf(shortcut) << " passed over no dot of the random drawings";
    }
}
