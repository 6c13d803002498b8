// A block's bounds (dot_blocks.h) hold every dot of the block as the
// reference evaluates it, to the last bit: its radius, its turn, its
// rounded centre; and a block that passes ends nothing and raises nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>

#include "spiral/fast/shortcuts/dot_blocks.h"
#include "spiral/numbers/errors.h"
#include "spiral/numbers/extended.h"
#include "spiral/fast/fast_primitives.h"
#include "spiral/reference/spiral_math.h"
#include "spiral/draw/spiral_setup.h"
#include "spiral/reference/spiral_texts.h"
#include "spiral/raster/surface.h"
#include "tests/support/test_random.h"
#include "tests/support/test_seed.h"

using namespace spiral;
using fast::DotBlocks;
using fast::FastDrawing;

namespace {

// 2 pi in two parts, as fast::reducedTurn takes it: j kTwoPiHigh is exact,
// and T_r - 2 pi j comes within a few units of 2^-62.
constexpr extended kTwoPiHigh = extendedConstant(false, -32, 0x6487ED511ull);
constexpr extended kTwoPiLow = extendedConstant(false, -100, 0xB4611A62633145C0ull);

struct ReferenceValues {
    bool raises = false;
    double rho = 0;
    extended turn = 0;      // T_r less the multiple of 2 pi the drawing's r0 leaves out
    std::int64_t X = 0, Y = 0;  // the rounded position
};

ReferenceValues referenceValues(const SpiralParams& p, std::int64_t n)
{
    const ExtendedRules rules;
    ReferenceValues v;
    try {
        const extended theta = angleOf(n, p.d);
        v.rho = radiusAt(p, theta, 0.0);
        const extended turn = addChecked(theta, p.theta0);
        v.X = roundChecked(mulChecked(cosChecked(turn), v.rho));
        v.Y = roundChecked(mulChecked(sinChecked(turn), v.rho));
        // j as fast::reducedTurn finds it.
        const extended j = ext::nearbyint(p.theta0 / kTwoPiHigh);
        v.turn = (turn - j * kTwoPiHigh) - j * kTwoPiLow;
    } catch (const Exception&) {
        v.raises = true;
    }
    return v;
}

}  // namespace

// Random drawings of both spirals, radii of any size (a up to 2^31, the
// radius growing negative too), random blocks from one dot to millions:
// at both ends of each block, next to them, and at dots inside, the
// reference's values lie within the block's bounds.
TEST(DotBlocks, BoundsHoldEveryDotOfTheBlock)
{
    const std::uint64_t seed = testing_support::testSeed();
    SCOPED_TRACE(testing_support::seedTrace(seed));
    testing_support::TestRandom random(seed);
    int checked = 0;
    for (int i = 0; i < 1000; ++i) {
        SpiralTexts t;
        const int type = random.between(0, 1) ? kBernoulli : kArchimedes;
        t.density = std::to_string((random.between(0, 1) ? 1 : -1) * static_cast<std::int64_t>(random.logUniform(1, 3e6)));
        t.theta = std::to_string(random.between(INT32_MIN, INT32_MAX));
        t.width = std::to_string(random.between(-10000, 10000));
        t.height = std::to_string(random.between(-10000, 10000));
        t.phi = std::to_string(random.between(-179, 179));
        t.scaleNum = std::to_string((random.between(0, 1) ? 1 : -1) * static_cast<std::int64_t>(random.logUniform(1, 0x1p31 - 1)));
        t.scaleDen = std::to_string(static_cast<std::int64_t>(random.logUniform(1, 1e4)));
        Surface scratch;
        SpiralParams p;
        try {
            const ExtendedRules rules;
            p = prepareDrawing(scratch, t, type, kFull);
        } catch (const Exception&) {
            continue;
        }
        const FastDrawing drawing(p);
        const DotBlocks blocks(drawing);
        for (int b = 0; b < 10; ++b) {
            const std::int64_t first = static_cast<std::int64_t>(random.logUniform(1, kLastDot - 1)) - 1;
            const std::int64_t last = std::min<std::int64_t>(kLastDot - 1, first + static_cast<std::int64_t>(random.logUniform(1, 1e7)) - 1);
            const DotBlocks::Bounds bounds = blocks.boundsOf(first, last);
            if (!bounds.valid)
                continue;
            for (int k = 0; k < 24; ++k) {
                const std::int64_t n = k < 2 ? (k == 0 ? first : last)
                                       : k < 4 ? std::clamp<std::int64_t>(k == 2 ? first + 1 : last - 1, first, last)
                                               : random.between(first, last);
                const ReferenceValues v = referenceValues(p, n);
                SCOPED_TRACE("type " + std::to_string(type) + " texts " + t.density + " " + t.theta + " " + t.width +
                             " " + t.height + " " + t.phi + " " + t.scaleNum + "/" + t.scaleDen + ", block " +
                             std::to_string(first) + " .. " + std::to_string(last) + ", dot " + std::to_string(n));
                ASSERT_FALSE(v.raises);
                ++checked;
                ASSERT_LE(bounds.rhoLow, v.rho);
                ASSERT_GE(bounds.rhoHigh, v.rho);
                ASSERT_LE(static_cast<extended>(bounds.alphaLow), v.turn);
                ASSERT_GE(static_cast<extended>(bounds.alphaHigh), v.turn);
                ASSERT_LE(bounds.xlo, static_cast<double>(v.X));
                ASSERT_GE(bounds.xhi, static_cast<double>(v.X));
                ASSERT_LE(bounds.ylo, static_cast<double>(v.Y));
                ASSERT_GE(bounds.yhi, static_cast<double>(v.Y));
            }
        }
    }
    std::cout << "[ dots     ] " << checked << " checked" << std::endl;
    EXPECT_GT(checked, 10000);
}
