#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "angle_reduction.h"
#include "extended_constants.h"
#include "extended_functions.h"
#include "extended_parts.h"
#include "mpfr_extended.h"
#include "spiral_math.h"
#include "test_seed.h"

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

// x = (2^63 + m) 2^e with a random 63-bit m.
extended randomWithExponent(std::mt19937_64& rng, std::int32_t e, bool negative)
{
    return fromParts({negative, e, (1ull << 63) | (rng() >> 1)});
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
    const extended cases[] = {
        fromParts({false, kExtendedMinExponent, 1}),           // least subnormal
        fromParts({false, kExtendedMinExponent, 0x7fffffffffffffffull}),
        fromParts({false, kExtendedMinExponent, 1ull << 63}),  // least normal
        fromParts({false, kExtendedMaxExponent, ~0ull}),       // largest
        fromParts({false, -96, 1ull << 63}),                   // 2^-33
        fromParts({false, -97, ~0ull}),                        // just below 2^-33
        fromParts({false, -130, 1ull << 63}),                  // 2^-67
        fromParts({false, -129, ~0ull}),                       // just below 2^-65
        fromParts({false, -128, 1ull << 63}),                  // 2^-64: exp is just past a tie
        fromParts({false, -127, 1ull << 63}),                  // 2^-63
        kPi, kPi / 2, kPi / 4, 2 * kPi, static_cast<extended>(0x1p63), static_cast<extended>(0x1p64), static_cast<extended>(0x1p1000), fromParts({false, 16000 - 63, 1ull << 63}),
        fromParts({false, -50, 0xB172000000000000ull}), fromParts({false, -50, 0xB17217F7D1CF79ABull}), fromParts({false, -50, 0xB17217F7D1CF79ACull}), static_cast<extended>(11357),
        fromParts({true, -50, 0xB16C8C671210EB2Full}),  // exp: the least normal's neighbourhood
        fromParts({true, -50, 0xB16E000000000000ull}), static_cast<extended>(-11390), static_cast<extended>(-11398.805), fromParts({true, -50, 0xB21D99999999999Aull}), fromParts({true, -50, 0xB21E000000000000ull}), static_cast<extended>(-11400),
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
TEST(ExtendedFunctions, MatchMpfrOverRandomArguments)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    std::mt19937_64 rng(seed);
    constexpr int kPerRange = 200000;
    struct Range {
        const char* what;
        std::int32_t minTop, maxTop;  // 2^(top - 1) <= |x| < 2^top
    };
    // Angles: up to about 1e10 (2^34) mostly, then the whole range.
    const Range angles[] = {{"small angles", -40, 1}, {"angles", 1, 35}, {"every exponent", -16444, 16384}};
    for (const Function* f : {&kSin, &kCos, &kTan})
        for (const Range& r : angles) {
            SCOPED_TRACE(r.what);
            std::uniform_int_distribution<std::int32_t> top(r.minTop, r.maxTop);
            expectAllMatch(*f, kPerRange, [&] { return randomWithExponent(rng, top(rng) - 64, rng() & 1); });
        }
    // exp: uniform over the finite results' arguments, their two ends, and
    // every exponent of tiny arguments.
    const struct {
        const char* what;
        double lo, hi;
    } spans[] = {{"whole range", -11400, 11357},     {"near overflow", 11355, 11357},
                 {"subnormal results", -11400, -11354}, {"drawings' exponents", -50, 50}};
    for (const auto& s : spans) {
        SCOPED_TRACE(s.what);
        std::uniform_real_distribution<double> u(0, 1);
        // A 64-bit argument: a double inside the span plus low bits.
        expectAllMatch(kExp, kPerRange, [&] {
            return static_cast<extended>(s.lo) + static_cast<extended>(s.hi - s.lo) * static_cast<extended>(u(rng)) +
                   static_cast<extended>(u(rng) * 0x1p-40);
        });
    }
    std::uniform_int_distribution<std::int32_t> tinyTop(-16444, -1);
    expectAllMatch(kExp, kPerRange, [&] { return randomWithExponent(rng, tinyTop(rng) - 64, rng() & 1); });
}
