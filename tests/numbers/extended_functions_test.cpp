#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "spiral/numbers/angle_reduction.h"
#include "spiral/numbers/extended_constants.h"
#include "spiral/numbers/extended_functions.h"
#include "spiral/numbers/extended_parts.h"
#include "tests/support/mpfr_extended.h"
#include "spiral/reference/spiral_math.h"
#include "tests/support/test_random.h"
#include "tests/support/test_seed.h"

using namespace spiral;
using namespace spiral::testing_support;

namespace {

struct Function {
    const char* name;
    extended (*rounded)(extended);
    std::optional<extended> (*fast)(extended);
    extended (*exact)(extended);
    MpfrFunction mpfr;
};

const Function kSin{"sin", sinRounded, sinRoundedFast, sinRoundedExact, mpfr_sin};
const Function kCos{"cos", cosRounded, cosRoundedFast, cosRoundedExact, mpfr_cos};
const Function kTan{"tan", tanRounded, tanRoundedFast, tanRoundedExact, mpfr_tan};
const Function kExp{"exp", expRounded, expRoundedFast, expRoundedExact, mpfr_exp};

bool sameBits(extended a, extended b)
{
    const ExtendedParts p = partsOf(a), q = partsOf(b);
    return p.negative == q.negative && p.exponent == q.exponent && p.significand == q.significand;
}

std::string describe(extended x)
{
    const ExtendedParts p = partsOf(x);
    char text[96];
    std::snprintf(text, sizeof text, "%s0x%016llxp%+d", p.negative ? "-" : "",
                  static_cast<unsigned long long>(p.significand), p.exponent);
    return text;
}

// The one comparison: our function against MPFR's rounding, bit for bit
// (and so the sign of a zero too).
::testing::AssertionResult matchesMpfr(const Function& f, extended x)
{
    const extended expected = mpfrRounded(f.mpfr, x);
    const extended got = f.rounded(x);
    if (sameBits(expected, got))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << f.name << "(" << describe(x) << ") = " << describe(got)
                                         << ", MPFR " << describe(expected);
}

// count arguments from next() against MPFR; the first few mismatches are
// shown, and how many there were.
template <typename Next>
void expectAllMatch(const Function& f, int count, Next next)
{
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        const extended x = next();
        const auto result = matchesMpfr(f, x);
        if (!result && ++failures <= 5)
            ADD_FAILURE() << result.message();
    }
    EXPECT_EQ(0, failures) << f.name << ": mismatches out of " << count;
}

extended power(std::int32_t n) { return fromParts({false, n - 63, 1ull << 63}); }

// The neighbours of a positive normal x.
extended below(extended x)
{
    ExtendedParts p = partsOf(x);
    if (p.significand == 1ull << 63) {
        p.significand = ~0ull;
        --p.exponent;
    } else {
        --p.significand;
    }
    return fromParts(p);
}
extended above(extended x)
{
    ExtendedParts p = partsOf(x);
    if (++p.significand == 0) {
        p.significand = 1ull << 63;
        ++p.exponent;
    }
    return fromParts(p);
}

// x = (2^63 + m) 2^e with a random 63-bit m.
extended randomWithExponent(TestRandom& rng, std::int32_t e, bool negative)
{
    return fromParts({negative, e, (1ull << 63) | (rng() >> 1)});
}

// An exponent `top` from lo to hi: 2^(top - 1) <= |x| < 2^top.
std::int32_t top(TestRandom& rng, std::int32_t lo, std::int32_t hi)
{
    return static_cast<std::int32_t>(rng.between(lo, hi));
}

}  // namespace

TEST(ExtendedFunctions, ExactValuesAndSignedZeros)
{
    const extended zero = fromParts({false, 0, 0});
    const extended minusZero = fromParts({true, 0, 0});
    for (const Function* f : {&kSin, &kCos, &kTan, &kExp}) {
        EXPECT_TRUE(matchesMpfr(*f, zero));
        EXPECT_TRUE(matchesMpfr(*f, minusZero));
    }
    EXPECT_TRUE(sameBits(minusZero, sinRounded(minusZero)));  // sin -0 = -0
    EXPECT_TRUE(sameBits(minusZero, tanRounded(minusZero)));
    EXPECT_EQ(1, cosRounded(minusZero));
    EXPECT_EQ(1, expRounded(minusZero));
}

TEST(ExtendedFunctions, NonFiniteArguments)
{
    const extended inf = fromParts({false, kExtendedMaxExponent + 1, 1ull << 63});
    const extended nan = inf - inf;
    for (const Function* f : {&kSin, &kCos, &kTan}) {
        EXPECT_TRUE(ext::isnan(f->rounded(inf))) << f->name;
        EXPECT_TRUE(ext::isnan(f->rounded(-inf))) << f->name;
        EXPECT_TRUE(ext::isnan(f->rounded(nan))) << f->name;
    }
    EXPECT_EQ(inf, expRounded(inf));
    EXPECT_EQ(0, expRounded(-inf));
    EXPECT_TRUE(ext::isnan(expRounded(nan)));
}

// The edges of the format: the least subnormal, the largest number,
// overflow and underflow of exp, and the smallest arguments that change
// sin, tan and cos from x and 1.
TEST(ExtendedFunctions, EdgesOfTheFormat)
{
    const extended largest = fromParts({false, kExtendedMaxExponent, ~0ull});
    const extended leastNormal = fromParts({false, kExtendedMinExponent, 1ull << 63});
    // ln of the largest number and of the least normal one, rounded: exp's
    // overflow and the start of its subnormal results.
    const extended lnLargest = mpfrRounded(mpfr_log, largest);
    const extended lnLeastNormal = -mpfrRounded(mpfr_log, leastNormal);
    const extended cases[] = {
        fromParts({false, kExtendedMinExponent, 1}),           // least subnormal
        fromParts({false, kExtendedMinExponent, 0x7fffffffffffffffull}),
        leastNormal, largest,
        power(-33), below(power(-33)),                         // where sin x stops being x
        power(-67), below(power(-65)), power(-64), power(-63), // exp's ties' neighbours
        kPi, kPi / 2, kPi / 4, 2 * kPi, power(63), power(64), power(1000), power(16000),
        extended(11356.5), lnLargest, below(lnLargest), above(lnLargest), extended(11357),
        lnLeastNormal, below(lnLeastNormal), above(lnLeastNormal),
        extended(-11355.5), extended(-11390), extended(-11398.805), extended(-11399.4), extended(-11399.5),
        extended(-11400),
    };
    for (const extended c : cases)
        for (const bool negative : {false, true}) {
            const extended x = negative ? -c : c;
            for (const Function* f : {&kSin, &kCos, &kTan, &kExp})
                EXPECT_TRUE(matchesMpfr(*f, x));
        }
}

// Each function against MPFR over random arguments: the angles and
// exponents the drawings meet, the whole exponent range, and the ends of
// exp's range where its results overflow or are subnormal.
void expectRandomAnglesMatch(const Function& f)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    TestRandom rng(seed);
    const struct {
        const char* what;
        std::int32_t minTop, maxTop;  // 2^(top - 1) <= |x| < 2^top
        int count;
    } ranges[] = {
        // Up to about 1e10 (2^34) mostly, then the whole range (where
        // MPFR's own reduction is slow).
        {"small angles", -40, 1, 200000},
        {"angles", 1, 35, 200000},
        {"every exponent", -16444, 16384, 20000},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.what);
        expectAllMatch(f, r.count, [&] { return randomWithExponent(rng, top(rng, r.minTop, r.maxTop) - 64, rng() & 1); });
    }
}

TEST(ExtendedFunctions, SinMatchesMpfrOverRandomArguments) { expectRandomAnglesMatch(kSin); }
TEST(ExtendedFunctions, CosMatchesMpfrOverRandomArguments) { expectRandomAnglesMatch(kCos); }
TEST(ExtendedFunctions, TanMatchesMpfrOverRandomArguments) { expectRandomAnglesMatch(kTan); }

TEST(ExtendedFunctions, ExpMatchesMpfrOverRandomArguments)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    TestRandom rng(seed);
    // Uniform over the finite results' arguments, their two ends, and
    // every exponent of tiny arguments.
    const struct {
        const char* what;
        double lo, hi;
    } spans[] = {{"whole range", -11400, 11357},     {"near overflow", 11355, 11357},
                 {"subnormal results", -11400, -11354}, {"drawings' exponents", -50, 50}};
    for (const auto& s : spans) {
        SCOPED_TRACE(s.what);
        // A 64-bit argument: a double inside the span plus low bits.
        expectAllMatch(kExp, 100000, [&] {
            return extended(s.lo) + extended(s.hi - s.lo) * extended(rng.uniform()) + extended(rng.uniform() * 0x1p-40);
        });
    }
    expectAllMatch(kExp, 50000, [&] { return randomWithExponent(rng, top(rng, -16444, -1) - 64, rng() & 1); });
}

// The arguments the reference loop itself meets: the turn of dot n at
// density d from start angle theta0, the exponent of Bernoulli's radius,
// and the tangent of a whole number of degrees.
TEST(ExtendedFunctions, MatchMpfrOnTheDrawingsArguments)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    TestRandom rng(seed);
    const auto degrees = [](std::int64_t n) { return angleOf(n, 1); };
    // Every dot of a few turns at the densities the tests use, from
    // several start angles, and dots far along.
    for (const std::int32_t d : {1, 2, 3, 7, 1000}) {
        for (const std::int64_t theta0 : {0, 1, -45, 90, 359}) {
            std::int64_t n = 0;
            expectAllMatch(kSin, 720 * d / (d > 10 ? 100 : 1), [&] { return addChecked(angleOf(n++, d), degrees(theta0)); });
            n = 0;
            expectAllMatch(kCos, 720 * d / (d > 10 ? 100 : 1), [&] { return addChecked(angleOf(n++, d), degrees(theta0)); });
        }
        expectAllMatch(kSin, 20000, [&] { return angleOf(rng.between(0, std::int64_t{1} << 40), d); });
        expectAllMatch(kCos, 20000, [&] { return angleOf(rng.between(0, std::int64_t{1} << 40), d); });
    }
    // tan of phi degrees: every phi of ten turns either way, and random ones.
    std::int64_t phi = -3600;
    expectAllMatch(kTan, 7201, [&] { return degrees(phi++); });
    expectAllMatch(kTan, 50000, [&] { return degrees(rng.between(INT32_MIN, INT32_MAX)); });
    // exp(theta k) for k = 1 / tan phi of a few pitches.
    for (const int pitch : {1, 10, 45, 80, 85, 89, 91, 179}) {
        const extended k = divChecked(1, tanRounded(degrees(pitch)));
        expectAllMatch(kExp, 5000, [&] { return mulChecked(angleOf(rng.between(0, 2000000), 1000), k); });
    }
}

// The exact paths alone, over the ranges above: the fast paths decide
// nearly everything, so without this the reduction's wide windows would
// go untested.
TEST(ExtendedFunctions, ExactPathsMatchMpfr)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    TestRandom rng(seed);
    for (const Function* f : {&kSin, &kCos, &kTan}) {
        for (const auto& [lo, hi] : {std::pair{-16444, 16384}, std::pair{-40, 40}})
            for (int i = 0; i < 1500; ++i) {
                const extended x = randomWithExponent(rng, top(rng, lo, hi) - 64, rng() & 1);
                const extended expected = mpfrRounded(f->mpfr, x);
                ASSERT_TRUE(sameBits(expected, f->exact(x))) << f->name << "(" << describe(x) << ")";
            }
    }
    for (int i = 0; i < 3000; ++i) {
        const extended x = randomWithExponent(rng, top(rng, -70, 14) - 64, rng() & 1);
        ASSERT_TRUE(sameBits(mpfrRounded(mpfr_exp, x), expRoundedExact(x))) << "exp(" << describe(x) << ")";
    }
}

namespace {

// Where f(x) lies between two extended numbers: its distance past the
// midpoint, in ulps of the result (f(x) at 320 bits).
double pastMidpoint(MpfrFunction f, extended x)
{
    Mpfr in(64), y(320);
    setExtended(in.get(), x);
    f(y.get(), in.get(), MPFR_RNDN);
    mpfr_abs(y.get(), y.get(), MPFR_RNDN);
    mpfr_mul_2si(y.get(), y.get(), 64 - mpfr_get_exp(y.get()), MPFR_RNDN);  // into [2^63, 2^64)
    mpfr_frac(y.get(), y.get(), MPFR_RNDN);
    return mpfr_get_d(y.get(), MPFR_RNDN) - 0.5;
}

extended stepped(extended x, std::int64_t ulps)
{
    ExtendedParts p = partsOf(x);
    p.significand += static_cast<std::uint64_t>(ulps);  // stays in the binade for the steps taken here
    return fromParts(p);
}

// The argument near x0 whose f lies nearest a midpoint, where f moves by
// (nearly) a whole number of result ulps per argument ulp: Newton's steps
// on the distance past the midpoint, a few times for the curvature.
extended nearMidpoint(MpfrFunction f, extended x0)
{
    extended x = x0;
    for (int i = 0; i < 6; ++i) {
        const double g = pastMidpoint(f, x);
        double slope = pastMidpoint(f, stepped(x, 1)) - g;
        slope -= std::nearbyint(slope);
        if (slope == 0 || std::fabs(g) < 0x1p-50)
            break;
        x = stepped(x, static_cast<std::int64_t>(std::nearbyint(-g / slope)));
    }
    return x;
}

}  // namespace

// Arguments whose values lie within 2^-28 ulps of a midpoint, found with
// MPFR: the fast path must leave them to the exact one, and that must
// still round them right.
TEST(ExtendedFunctions, HardCasesNearMidpointsGoToTheExactPath)
{
    const struct {
        const Function* f;
        extended start;
    } families[] = {
        {&kSin, power(-22) * extended(1.3)},  {&kSin, power(-30) * extended(1.5)},
        {&kSin, -power(-25) * extended(1.9)}, {&kCos, power(-22) * extended(1.1)},
        {&kCos, power(-20) * extended(1.7)},  {&kTan, power(-22) * extended(1.7)},
        {&kTan, -power(-21) * extended(1.2)}, {&kExp, power(-40) * extended(1.3)},
        {&kExp, -power(-40) * extended(1.3)}, {&kExp, power(-45) * extended(1.9)},
        {&kExp, power(-64)},  // 2^-129 past the tie 1 + 2^-64
        {&kExp, -power(-65)},
    };
    for (const auto& family : families) {
        const extended x = nearMidpoint(family.f->mpfr, family.start);
        SCOPED_TRACE(std::string(family.f->name) + "(" + describe(x) + ")");
        ASSERT_LT(std::fabs(pastMidpoint(family.f->mpfr, x)), 0x1p-28);
        EXPECT_FALSE(family.f->fast(x).has_value());
        EXPECT_TRUE(matchesMpfr(*family.f, x));
    }
}

namespace {

// The top `words` 32-bit words of v 2^shift truncated (v >= 0).
std::vector<std::uint32_t> wordsOf(mpfr_srcptr v, long shift, std::size_t words)
{
    Mpfr scaled(mpfr_get_prec(v) + 64);
    mpfr_mul_2si(scaled.get(), v, shift, MPFR_RNDN);
    mpz_t z;
    mpz_init(z);
    mpfr_get_z(z, scaled.get(), MPFR_RNDZ);
    std::vector<std::uint32_t> out(words);
    for (std::size_t i = 0; i < words; ++i) {
        std::uint32_t w = 0;
        for (int b = 31; b >= 0; --b)
            w = (w << 1) | static_cast<std::uint32_t>(
                               mpz_tstbit(z, static_cast<mp_bitcnt_t>(32 * (words - 1 - i) + static_cast<std::size_t>(b))));
        out[i] = w;
    }
    mpz_clear(z);
    return out;
}

// hi, the double nearest v, and lo, the double nearest v - hi.
DoubleDouble doubleDoubleOf(mpfr_srcptr v)
{
    Mpfr rest(mpfr_get_prec(v));
    const double hi = mpfr_get_d(v, MPFR_RNDN);
    mpfr_sub_d(rest.get(), v, hi, MPFR_RNDN);
    return {hi, mpfr_get_d(rest.get(), MPFR_RNDN)};
}

bool sameDoubleDouble(DoubleDouble a, DoubleDouble b) { return a.hi == b.hi && a.lo == b.lo; }

}  // namespace

// Every constant the generator wrote, recomputed by MPFR.
TEST(ExtendedFunctions, ConstantsAreMpfrs)
{
    constexpr mpfr_prec_t kBits = 32 * 600;
    Mpfr pi(kBits), v(kBits), ln2(kBits);
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    mpfr_const_log2(ln2.get(), MPFR_RNDN);

    mpfr_ui_div(v.get(), 2, pi.get(), MPFR_RNDN);
    const auto twoOverPi = wordsOf(v.get(), 32 * std::size(constants::kTwoOverPi), std::size(constants::kTwoOverPi));
    EXPECT_TRUE(std::equal(twoOverPi.begin(), twoOverPi.end(), constants::kTwoOverPi));
    mpfr_div_2ui(v.get(), pi.get(), 1, MPFR_RNDN);
    const auto piOverTwo = wordsOf(v.get(), 32 * (std::size(constants::kPiOverTwo) - 1), std::size(constants::kPiOverTwo));
    EXPECT_TRUE(std::equal(piOverTwo.begin(), piOverTwo.end(), constants::kPiOverTwo));
    EXPECT_TRUE(sameDoubleDouble(doubleDoubleOf(v.get()), constants::kPiOverTwoDD));
    const auto ln2Words = wordsOf(ln2.get(), 32 * std::size(constants::kLn2), std::size(constants::kLn2));
    EXPECT_TRUE(std::equal(ln2Words.begin(), ln2Words.end(), constants::kLn2));

    for (std::size_t j = 0; j < std::size(constants::kExp2Table); ++j) {
        mpfr_set_ui(v.get(), static_cast<unsigned long>(j), MPFR_RNDN);
        mpfr_div_ui(v.get(), v.get(), 64, MPFR_RNDN);
        mpfr_ui_pow(v.get(), 2, v.get(), MPFR_RNDN);
        EXPECT_TRUE(sameDoubleDouble(doubleDoubleOf(v.get()), constants::kExp2Table[j])) << j;
    }
    mpfr_set_ui(v.get(), 1, MPFR_RNDN);
    for (std::size_t n = 0; n < std::size(constants::kInverseFactorial); ++n) {
        if (n > 1)
            mpfr_div_ui(v.get(), v.get(), static_cast<unsigned long>(n), MPFR_RNDN);
        EXPECT_TRUE(sameDoubleDouble(doubleDoubleOf(v.get()), constants::kInverseFactorial[n])) << n;
    }
    // ln 2 / 64 = L1 + L2 + L3: L1 truncated to 2^-38, then the nearest doubles.
    mpfr_div_ui(v.get(), ln2.get(), 64, MPFR_RNDN);
    Mpfr l1(kBits);
    mpfr_mul_2si(l1.get(), v.get(), 38, MPFR_RNDN);
    mpfr_rint_floor(l1.get(), l1.get(), MPFR_RNDN);
    mpfr_mul_2si(l1.get(), l1.get(), -38, MPFR_RNDN);
    EXPECT_EQ(mpfr_get_d(l1.get(), MPFR_RNDN), constants::kLn2Over64[0]);
    mpfr_sub(v.get(), v.get(), l1.get(), MPFR_RNDN);
    const DoubleDouble rest = doubleDoubleOf(v.get());
    EXPECT_EQ(rest.hi, constants::kLn2Over64[1]);
    EXPECT_EQ(rest.lo, constants::kLn2Over64[2]);
}
