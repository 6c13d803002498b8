/*
 * Checks the extended type and the checked arithmetic built on it. It covers pi's exact bits,
 * rounding to a 64-bit integer with ties to even, wrapping to 32 bits, and the error kind each
 * checked operation raises. It also checks where conversion to double starts to overflow. On
 * native builds it also checks that ExtendedRules sets full precision and round-to-nearest for its
 * scope, then restores the caller's x87 control word.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

#include "spiral/numbers/errors.h"
#include "spiral/numbers/extended.h"
#include "spiral/numbers/extended_parts.h"
#include "spiral/numbers/wrap32.h"

using namespace spiral;

namespace {

// significand * 2^exponent, exact.
constexpr extended value(std::int32_t exponent, std::uint64_t significand)
{
    return extendedConstant(false, exponent, significand);
}

// The largest finite extended number: every significand bit set, at the top exponent.
constexpr extended kLargest = value(kExtendedMaxExponent, ~0ull);

extended leastSubnormal()
{
    return fromParts({false, kExtendedMinExponent, 1});
}

}  // namespace

TEST(Extended, PiIsTheNearest64BitSignificand)
{
    const ExtendedParts parts = partsOf(kPi);
    EXPECT_EQ(0xC90FDAA22168C235ull, parts.significand);
    EXPECT_EQ(-62, parts.exponent);
#if !VOLUTRA_PORTABLE
    EXPECT_EQ(M_PIl, kPi);
#endif
}

TEST(RoundChecked, TiesGoToEven)
{
    const struct { extended x; std::int64_t expected; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {value(-62, 0x9FFFFFFFFFFFFFFFull), 2},  // 2.5 - 2^-62, just below the tie
        {value(-64, 0x8000000000000002ull), 1},  // 0.5 + 2^-63, just above it
        {value(0, LLONG_MAX), LLONG_MAX},        // 2^63 - 1 is exact in extended
        {-value(63, 1), LLONG_MIN},              // -2^63 is in range
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, roundChecked(c.x)) << static_cast<double>(c.x);
}

TEST(RoundChecked, OutsideThe64BitRangeIsInvalid)
{
    // 2^63 is one past LLONG_MAX. -2^63 - 2 is exact in extended and lies just below LLONG_MIN.
    const extended twoTo63 = value(63, 1);
    for (extended x : {twoTo63, -twoTo63 - 2, extended(1e30), extended(-1e30), extended(INFINITY), extended(NAN)})
        EXPECT_THROW(roundChecked(x), EInvalidOp) << static_cast<double>(x);
}

TEST(Low32, KeepsTheLowBitsAsASignedValue)
{
    EXPECT_EQ(-1, low32(0xFFFFFFFFLL));
    EXPECT_EQ(INT_MIN, low32(0x80000000LL));
    EXPECT_EQ(5, low32(0x100000005LL));
    EXPECT_EQ(-3, low32(-3));
    // wrapAdd and wrapSub wrap modulo 2^32 instead of overflowing: INT_MAX + 1 gives INT_MIN.
    EXPECT_EQ(INT_MIN, wrapAdd(INT_MAX, 1));
    EXPECT_EQ(INT_MAX, wrapSub(INT_MIN, 1));
}

TEST(CheckedOperations, RaiseTheirErrorKinds)
{
    EXPECT_THROW(divChecked(1, 0), EZeroDivide);
    EXPECT_THROW(divChecked(-8, 0), EZeroDivide);
    EXPECT_THROW(divChecked(0, 0), EInvalidOp);
    EXPECT_THROW(mulChecked(kLargest, 2), EOverflow);
    EXPECT_THROW(addChecked(kLargest, kLargest), EOverflow);
    EXPECT_THROW(expChecked(12000), EOverflow);
    // exp(-12000) is far below the least subnormal, and the result comes back as zero without an
    // error.
    EXPECT_EQ(0, expChecked(-12000));                 // underflow goes on quietly
    EXPECT_EQ(leastSubnormal(), mulChecked(leastSubnormal(), 0.75));  // so does a denormal result
}

TEST(ToDouble, OverflowsExactlyWhereRoundingReachesInfinity)
{
    // DBL_MAX is 0xFFFFFFFFFFFFF800 × 2^960. The 11 bits dropped down to double's 53 make
    // 0x...FC00 the exact midpoint up to 2^1024.
    const extended justBelow = value(960, 0xFFFFFFFFFFFFFBFFull);  // rounds down to DBL_MAX
    const extended half = value(960, 0xFFFFFFFFFFFFFC00ull);       // tie: rounds to even, 2^1024
    EXPECT_EQ(DBL_MAX, toDouble(justBelow));
    EXPECT_EQ(-DBL_MAX, toDouble(-justBelow));
    EXPECT_THROW(toDouble(half), EOverflow);
    EXPECT_THROW(toDouble(-half), EOverflow);
    EXPECT_THROW(toDouble(value(13288, 1)), EOverflow);  // about 1e4000
    // The opposite end gives zero instead of an error.
    EXPECT_EQ(0.0, toDouble(value(-13288, 1)));
    EXPECT_EQ(8.0 / 3.0, toDouble(divChecked(8, 3)));
}

#if !VOLUTRA_PORTABLE
namespace {

std::uint16_t x87Control()
{
    std::uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return control;
}

void setX87Control(std::uint16_t control)
{
    __asm__ volatile("fldcw %0" : : "m"(control));
}

}  // namespace

TEST(ExtendedRules, RestoreFullPrecisionAndNearestThenTheCallersState)
{
    const std::uint16_t original = x87Control();
    // In the x87 control word this clears the precision field (bits 8–9) and the rounding field
    // (bits 10–11). It then selects 53-bit precision and rounding toward +infinity, so the
    // division would round differently if ExtendedRules had no effect.
    const std::uint16_t doublePrecisionUpward = (original & ~0x0F00) | 0x0200 | 0x0800;
    setX87Control(doublePrecisionUpward);
    // volatile makes the division run at run time under the altered control word, instead of being
    // folded at compile time.
    volatile extended third = 1;
    {
        // Only inside this scope do 64-bit precision and round-to-nearest hold. Its destructor
        // must put back the word set above, and the check after the scope relies on that.
        ExtendedRules rules;
        third = third / 3;  // rounded to 64 bits, to nearest
    }
    EXPECT_EQ(doublePrecisionUpward, x87Control());
    setX87Control(original);
    EXPECT_EQ(1.0L / 3, third);
}
#endif
