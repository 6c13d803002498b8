#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

#include "errors.h"
#include "extended.h"
#include "wrap32.h"

using namespace spiral;

TEST(Extended, PiIsTheNearest64BitSignificand)
{
    // kPi lies in [2,4), so scaling by 2^62 moves its leading bit to bit 63, and the cast yields
    // its whole 64-bit significand.
    EXPECT_EQ(0xC90FDAA22168C235ull, static_cast<unsigned long long>(std::ldexp(kPi, 62)));
    EXPECT_EQ(M_PIl, kPi);
}

TEST(RoundChecked, TiesGoToEven)
{
    const struct { extended x; std::int64_t expected; } cases[] = {
        {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {3.5L, 4}, {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2},
        {2.4999999999999999999L, 2}, {0.5000000000000000001L, 1},
        {0x1p63L - 1, LLONG_MAX},     // 2^63 - 1 is exact in extended
        {-0x1p63L, LLONG_MIN},         // -2^63 is in range
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, roundChecked(c.x)) << static_cast<double>(c.x);
}

TEST(RoundChecked, OutsideThe64BitRangeIsInvalid)
{
    for (extended x : {0x1p63L, -0x1p63L - 2, 1e30L, -1e30L, static_cast<extended>(INFINITY),
                       static_cast<extended>(NAN)})
        EXPECT_THROW(roundChecked(x), EInvalidOp) << static_cast<double>(x);
}

TEST(Low32, KeepsTheLowBitsAsASignedValue)
{
    EXPECT_EQ(-1, low32(0xFFFFFFFFLL));
    EXPECT_EQ(INT_MIN, low32(0x80000000LL));
    EXPECT_EQ(5, low32(0x100000005LL));
    EXPECT_EQ(-3, low32(-3));
    EXPECT_EQ(INT_MIN, wrapAdd(INT_MAX, 1));
    EXPECT_EQ(INT_MAX, wrapSub(INT_MIN, 1));
}

TEST(CheckedOperations, RaiseTheirErrorKinds)
{
    EXPECT_THROW(divChecked(1, 0), EZeroDivide);
    EXPECT_THROW(divChecked(-8, 0), EZeroDivide);
    // 0/0 counts as invalid, not as a division by zero.
    EXPECT_THROW(divChecked(0, 0), EInvalidOp);
    EXPECT_THROW(mulChecked(LDBL_MAX, 2), EOverflow);
    EXPECT_THROW(addChecked(LDBL_MAX, LDBL_MAX), EOverflow);
    EXPECT_THROW(expChecked(12000), EOverflow);
    EXPECT_EQ(0, expChecked(-12000));                 // underflow goes on quietly
    EXPECT_EQ(LDBL_TRUE_MIN, mulChecked(LDBL_TRUE_MIN, 0.75L));  // so does a denormal result
}

TEST(ToDouble, OverflowsExactlyWhereRoundingReachesInfinity)
{
    const extended justBelow = 0x1.fffffffffffff7fep+1023L;  // rounds down to DBL_MAX
    const extended half = 0x1.fffffffffffff8p+1023L;         // tie: rounds to even, 2^1024
    EXPECT_EQ(DBL_MAX, toDouble(justBelow));
    EXPECT_EQ(-DBL_MAX, toDouble(-justBelow));
    EXPECT_THROW(toDouble(half), EOverflow);
    EXPECT_THROW(toDouble(-half), EOverflow);
    EXPECT_THROW(toDouble(1e4000L), EOverflow);
    EXPECT_EQ(0.0, toDouble(1e-4000L));
    EXPECT_EQ(8.0 / 3.0, toDouble(divChecked(8, 3)));
}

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
    // Clears the precision and rounding fields (bits 8 to 11), then selects 53-bit precision
    // (0x0200) and rounding upward (0x0800), so that 1/3 computed under these settings would
    // differ from the expected value.
    const std::uint16_t doublePrecisionUpward = (original & ~0x0F00) | 0x0200 | 0x0800;
    setX87Control(doublePrecisionUpward);
    volatile extended third = 1;
    {
        ExtendedRules rules;
        third = third / 3;  // rounded to 64 bits, to nearest
    }
    EXPECT_EQ(doublePrecisionUpward, x87Control());
    setX87Control(original);
    EXPECT_EQ(1.0L / 3, third);
}
