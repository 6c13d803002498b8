/*
 * Checks the conversion between an extended number and its sign, exponent and 64-bit significand,
 * where the value is significand × 2^exponent. partsOf must take numbers apart without loss and
 * fromParts must rebuild them bit for bit. fromParts must also accept parts that are not
 * normalised and round them once, to nearest even, into the format's range.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "spiral/numbers/extended_parts.h"

using namespace spiral;

namespace {

// The least positive extended number, 2^-16445, made without the parts.
extended leastSubnormal()
{
#if !VOLUTRA_PORTABLE
    // On the native type the least subnormal comes from the standard library, so the test does not
    // rely on the code it checks.
    return std::numeric_limits<extended>::denorm_min();
#else
    return SoftExtended::fromBits(0, 1);
#endif
}

}  // namespace

TEST(ExtendedParts, TakeApartExactly)
{
    const extended denormMin = leastSubnormal();
    // For example 1.0 is 2^63 × 2^-63 and -3.0 is 0xC000000000000000 = 3 × 2^62 times 2^-62, so
    // its exponent is -62. Zero keeps the least exponent and its sign.
    const struct { extended x; bool negative; std::int32_t exponent; std::uint64_t significand; } cases[] = {
        {1.0, false, -63, 0x8000000000000000ull},
        {-3.0, true, -62, 0xC000000000000000ull},
        {kPi, false, -62, 0xC90FDAA22168C235ull},
        {extendedConstant(false, kExtendedMaxExponent, ~0ull), false, kExtendedMaxExponent, ~0ull},
        {extendedConstant(false, kExtendedMinExponent, 0x8000000000000000ull), false, kExtendedMinExponent, 0x8000000000000000ull},
        {denormMin, false, kExtendedMinExponent, 1},
        {-0.0, true, kExtendedMinExponent, 0},
    };
    for (const auto& c : cases) {
        const ExtendedParts p = partsOf(c.x);
        EXPECT_EQ(c.negative, p.negative) << static_cast<double>(c.x);
        EXPECT_EQ(c.exponent, p.exponent) << static_cast<double>(c.x);
        EXPECT_EQ(c.significand, p.significand) << static_cast<double>(c.x);
        const extended back = fromParts(p);
        // Only the first ten bytes are compared, which leaves out any padding the type carries
        // past its 80 bits.
        EXPECT_EQ(0, std::memcmp(&back, &c.x, 10)) << static_cast<double>(c.x);
    }
}

TEST(ExtendedParts, PutTogetherRoundsOnceToNearestEven)
{
    // With kExtendedMinExponent - 1, a significand of 1 is half the least subnormal and ties to
    // the even 0. A significand of 3 is 1.5 times the least subnormal and ties up to the even 2.
    const struct { ExtendedParts parts; extended expected; } cases[] = {
        {{false, 0, 5}, 5.0},                                   // unnormalised parts are fine
        {{false, kExtendedMinExponent - 1, 1}, 0.0},            // half the least: tie to even 0
        {{false, kExtendedMinExponent - 1, 3}, 2 * leastSubnormal()},
        {{true, kExtendedMaxExponent + 1, ~0ull}, -INFINITY},
        {{false, 1 << 30, 1}, INFINITY},                         // a scale past any int range
        {{false, -(1 << 30), ~0ull}, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, fromParts(c.parts)) << c.parts.exponent;
}
