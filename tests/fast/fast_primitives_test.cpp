// The small numeric facts the fast loop's proofs rest on, each against a
// straightforward or wider-precision version of itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "spiral/fast/shortcuts/disc_reach.h"
#include "spiral/raster/ellipse_shape.h"
#include "spiral/numbers/extended.h"
#include "spiral/numbers/extended_parts.h"
#include "spiral/fast/fast_bounds.h"
#include "spiral/fast/fast_primitives.h"
#include "tests/support/test_random.h"
#include "tests/support/test_seed.h"

using namespace spiral;
using namespace spiral::fast;
using spiral::testing_support::seedTrace;
using spiral::testing_support::testSeed;

namespace {

// ---------------------------------------------------------------------------
// nearestInteger

TEST(NearestInteger, MatchesNearbyintOnEveryQuarterUpTo4096)
{
    for (int q = -4 * 4096; q <= 4 * 4096; ++q) {
        const double x = q / 4.0;
        ASSERT_EQ(std::nearbyint(x), nearestInteger(x)) << x;
    }
}

TEST(NearestInteger, TiesGoToEven)
{
    EXPECT_EQ(0.0, nearestInteger(0.5));
    EXPECT_EQ(2.0, nearestInteger(1.5));
    EXPECT_EQ(2.0, nearestInteger(2.5));
    EXPECT_EQ(-2.0, nearestInteger(-2.5));
    EXPECT_EQ(0x1p51, nearestInteger(0x1p51 - 0.5));          // 2^51 - 1/2: tie, even is 2^51
    EXPECT_EQ(0x1p51 - 2, nearestInteger(0x1p51 - 1.5));      // tie, even below
    EXPECT_EQ(-0x1p51, nearestInteger(-0x1p51 + 0.5));
}

TEST(NearestInteger, MatchesNearbyintBelow2To51)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    testing_support::TestRandom engine(seed);
    for (int i = 0; i < 1000000; ++i) {
        // Every binade from 2^-3 to 2^51, both signs.
        const int exponent = static_cast<int>(engine() % 55) - 3;
        const double mantissa = 1 + static_cast<double>(engine() >> 11) * 0x1p-53;
        const double x = std::ldexp(mantissa, exponent) * ((engine() & 1) ? -1 : 1);
        if (std::fabs(x) >= 0x1p51)
            continue;
        ASSERT_EQ(std::nearbyint(x), nearestInteger(x)) << x;
    }
}

// ---------------------------------------------------------------------------
// reducedTurn

// The exact side needs at least 113 bits: __float128 on x86, long double
// where it is IEEE's quadruple format (arm64, s390x). 32-bit ARM has no
// such type; the tests that need one skip there.
#if defined(__x86_64__) || defined(__i386__)
__extension__ typedef __float128 quad;
constexpr bool kHaveQuad = true;
#else
typedef long double quad;
constexpr bool kHaveQuad = LDBL_MANT_DIG >= 113;
#endif

// x exactly (a finite value of moderate size, as these are).
quad quadOf(extended x)
{
    const ExtendedParts parts = partsOf(x);
    quad v = static_cast<quad>(parts.significand);
    for (std::int32_t e = parts.exponent; e > 0; --e)
        v *= 2;
    for (std::int32_t e = parts.exponent; e < 0; ++e)
        v /= 2;
    return parts.negative ? -v : v;
}

// theta0 less j 2 pi in quad precision, j the multiple reducedTurn takes
// away: 2 pi to about 2^-100 from the two parts it uses.
quad reducedTurnQuad(extended theta0)
{
    constexpr extended kTwoPiHigh = extendedConstant(false, -32, 0x6487ED511ull);
    constexpr extended kTwoPiLow = extendedConstant(false, -100, 0xB4611A62633145C0ull);
    const quad twoPi = quadOf(kTwoPiHigh) + quadOf(kTwoPiLow);
    const quad j = quadOf(ext::nearbyint(theta0 / kTwoPiHigh));
    return quadOf(theta0) - j * twoPi;
}

// The start angle as the drawing makes it from whole degrees.
extended radiansOf(std::int64_t degrees)
{
    return static_cast<extended>(degrees) * kPi / 180;
}

void expectReducedTurn(extended theta0)
{
    const double r = reducedTurn(theta0);
    const quad exact = reducedTurnQuad(theta0);
    // The bound the turn's error budget counts on: 4v for |r| <= 3.2.
    ASSERT_LE(std::fabs(r), 3.2) << static_cast<double>(theta0);
    const quad diff = static_cast<quad>(r) - exact;
    ASSERT_LE(static_cast<double>(diff < 0 ? -diff : diff), 4 * kUnitDouble) << static_cast<double>(theta0);
}

TEST(ReducedTurn, WithinItsBoundForEveryWholeDegreeUpToHalfAMillion)
{
    if (!kHaveQuad)
        GTEST_SKIP() << "no floating-point type of 113 bits here";
    const ExtendedRules rules;
    for (std::int64_t degrees = -500000; degrees <= 500000; ++degrees)
        expectReducedTurn(radiansOf(degrees));
}

TEST(ReducedTurn, WithinItsBoundAcrossThe32BitDegrees)
{
    if (!kHaveQuad)
        GTEST_SKIP() << "no floating-point type of 113 bits here";
    const ExtendedRules rules;
    expectReducedTurn(radiansOf(INT_MAX));
    expectReducedTurn(radiansOf(INT_MIN));
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    testing_support::TestRandom engine(seed);
    for (int i = 0; i < 200000; ++i)
        expectReducedTurn(radiansOf(static_cast<std::int32_t>(static_cast<std::uint32_t>(engine()))));
}

TEST(ReducedTurn, KeepsSmallAnglesExactly)
{
    EXPECT_EQ(0.0, reducedTurn(0));
    EXPECT_EQ(1.0, reducedTurn(1));
    EXPECT_EQ(-3.0, reducedTurn(-3));
    EXPECT_EQ(static_cast<double>(kPi / 2), reducedTurn(kPi / 2));
}

// ---------------------------------------------------------------------------
// stepsWithin

// m slope + m^2 bend / 2 in extended: the use the window is put to.
long double used(double m, double slope, double bend)
{
    const long double lm = m;
    return lm * slope + lm * lm * bend / 2;
}

void expectStepsWithin(double room, double slope, double bend)
{
    const double m = stepsWithin(room, slope, bend);
    if (slope == 0 && bend == 0) {
        EXPECT_EQ(std::numeric_limits<double>::infinity(), m);
        return;
    }
    // The largest such m, within a few units of the last place.
    const long double close = 1 + 8 * 0x1p-53L;
    EXPECT_LE(used(m / close, slope, bend), room) << room << ' ' << slope << ' ' << bend;
    EXPECT_GT(used(m * close, slope, bend), room * (1 - 0x1p-52L)) << room << ' ' << slope << ' ' << bend;
}

TEST(StepsWithin, IsTheLargestCountThatFitsOverAGrid)
{
    const std::vector<double> values = {0, 0x1p-60, 1e-9, 0.001, 0.25, 1, 3, 1000, 1e9, 0x1p60};
    for (double room : values)
        for (double slope : values)
            for (double bend : values)
                if (room > 0)
                    expectStepsWithin(room, slope, bend);
}

TEST(StepsWithin, SlopeAloneAndBendAlone)
{
    EXPECT_DOUBLE_EQ(4.0, stepsWithin(1, 0.25, 0));  // 4 steps of 1/4
    EXPECT_DOUBLE_EQ(2.0, stepsWithin(2, 0, 1));     // 2^2 / 2 = 2
    EXPECT_DOUBLE_EQ(2.0, stepsWithin(4, 1, 1));     // 2 + 2
}

TEST(StepsWithin, IsTheLargestCountThatFitsOverRandomInputs)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    testing_support::TestRandom engine(seed);
    auto magnitude = [&] { return std::ldexp(1 + static_cast<double>(engine() >> 11) * 0x1p-53, static_cast<int>(engine() % 120) - 60); };
    for (int i = 0; i < 100000; ++i)
        expectStepsWithin(magnitude(), (engine() & 3) ? magnitude() : 0, (engine() & 3) ? magnitude() : 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// dotReach

// Every point of every pixel a dot paints lies within |r| + 1 of its
// centre: the claim dotReach adds the centre's rounding to. Swept over
// every row of small discs and the rows near the top, the middle and the
// bottom of large ones, where the rows are longest and shortest.
TEST(DotReach, EveryPaintedPixelLiesWithinTheRadiusAndOne)
{
    for (const std::int64_t r : std::vector<std::int64_t>{1, 2, 3, 7, 64, 1025, 65537, 1 << 20, 1 << 30}) {
        const EllipseShape shape(2 * r, 2 * r);
        std::vector<std::int64_t> rows;
        for (std::int64_t j = 0; j < 2 * r; j += (j < 600 || j > 2 * r - 600 || std::abs(j - r) < 600) ? 1 : r / 8)
            rows.push_back(j);
        for (const std::int64_t j : rows) {
            const Span s = shape.row(j);
            if (s.empty())
                continue;
            // The box's middle, the dot's centre, is (r, r); the pixel's
            // farthest corner from it, at either end of the row.
            const long double dy = std::max(std::fabs(static_cast<long double>(j - r)),
                                            std::fabs(static_cast<long double>(j + 1 - r)));
            for (const std::int64_t x : {s.from, s.to - 1}) {
                const long double dx = std::max(std::fabs(static_cast<long double>(x - r)),
                                                std::fabs(static_cast<long double>(x + 1 - r)));
                ASSERT_LE(std::sqrt(dx * dx + dy * dy), static_cast<long double>(r) + 1) << "r " << r << " row " << j;
            }
        }
        EXPECT_LE(static_cast<double>(r) + 2, dotReach(static_cast<double>(r)));
    }
}
