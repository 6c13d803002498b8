// The software extended type gives the x87's bits: a table of cases that
// pin the roundings down, then random pairs weighted toward them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "spiral/numbers/extended.h"
#include "tests/support/soft_extended_stream.h"
#include "tests/support/test_seed.h"
#include "tests/support/x87_differential.h"

using namespace spiral;
using namespace spiral::x87_differential;
using testing_support::seedTrace;
using testing_support::testSeed;

namespace {

constexpr std::uint64_t kTop = SoftExtended::kTop;
constexpr std::uint16_t kOne = SoftExtended::kBias;  // 1's biased exponent

SoftExtended bits(std::uint16_t signExponent, std::uint64_t significand)
{
    return SoftExtended::fromBits(signExponent, significand);
}

void expectAgrees(Operation op, SoftExtended a, SoftExtended b = 0)
{
    const ExtendedRules rules;
    if (const auto m = compare(op, 0, {a, b}))
        ADD_FAILURE() << describe(*m);
}

}  // namespace

TEST(SoftExtended, RoundsAsTheX87OnItsHardCases)
{
    const SoftExtended one = 1, leastNormal = bits(1, kTop), leastSubnormal = bits(0, 1);
    const SoftExtended largest = bits(0x7ffe, ~0ull), infinity = bits(0x7fff, kTop);
    const SoftExtended halfUlpOfOne = bits(kOne - 64, kTop);  // 2^-64
    const SoftExtended oneAndAnUlp = bits(kOne, kTop | 1);
    const struct { Operation op; SoftExtended a, b = 0; } cases[] = {
        {Operation::Add, one, halfUlpOfOne},                       // tie: stays at even 1
        {Operation::Add, oneAndAnUlp, halfUlpOfOne},               // tie: up to even
        {Operation::Add, one, bits(kOne - 64, kTop | 1)},          // just past the tie
        {Operation::Subtract, one, bits(kOne - 65, kTop)},         // 1 - 2^-65: one bit lost, exact
        {Operation::Subtract, one, bits(kOne - 66, kTop | 1)},     // borrow past a sticky bit
        {Operation::Subtract, oneAndAnUlp, one},                   // cancellation to 2^-63
        {Operation::Subtract, one, one},                           // +0
        {Operation::Add, -0.0, -0.0},                              // -0
        {Operation::Add, -0.0, 0.0},                               // +0
        {Operation::Add, largest, bits(0x7ffe - 64, kTop)},        // tie at the top: to infinity
        {Operation::Add, leastNormal, -leastSubnormal},            // into the subnormals, exact
        {Operation::Add, infinity, -infinity},                     // invalid
        {Operation::Multiply, bits(kOne, 0xFFFFFFFF00000000ull), bits(kOne, 0x8000000100000000ull)},
        {Operation::Multiply, leastNormal, bits(kOne - 1, kTop | 1)},   // to a subnormal, rounded up
        {Operation::Multiply, leastSubnormal, bits(kOne - 1, kTop)},    // half the least: tie to 0
        {Operation::Multiply, leastSubnormal, bits(kOne - 1, kTop | 1)},  // past it: the least
        {Operation::Multiply, bits(0x7ffe, kTop), bits(kOne + 1, kTop)},  // overflow
        {Operation::Multiply, infinity, 0.0},                          // invalid
        {Operation::Divide, one, 3},
        {Operation::Divide, 2, 3},
        {Operation::Divide, largest, bits(kOne - 2, kTop)},            // quotient past the largest
        {Operation::Divide, leastNormal, bits(kOne + 63, ~0ull)},      // into the subnormals
        {Operation::Divide, leastSubnormal, 2},                        // tie to even: 0
        {Operation::Divide, bits(0, 3), 2},                            // tie to even: 2 units
        {Operation::Divide, one, 0.0},
        {Operation::Divide, -0.0, 0.0},
        {Operation::SquareRoot, 2},
        {Operation::SquareRoot, bits(kOne, ~0ull)},                    // the largest root's neighbour
        {Operation::SquareRoot, leastSubnormal},
        {Operation::SquareRoot, largest},
        {Operation::SquareRoot, -0.0},
        {Operation::SquareRoot, -1},
        {Operation::ToDouble, bits(kOne, kTop | 0x400)},               // tie: to even
        {Operation::ToDouble, bits(kOne, kTop | 0xC00)},               // tie: up to even
        {Operation::ToDouble, bits(kOne + 1023, ~0ull)},               // rounds up to infinity
        {Operation::ToDouble, bits(kOne + 1023, 0xFFFFFFFFFFFFFBFFull)},  // just below: DBL_MAX
        {Operation::ToDouble, bits(kOne - 1075, kTop)},                // half the least double: 0
        {Operation::ToDouble, bits(kOne - 1075, kTop | 1)},            // past it: the least
        {Operation::ToDouble, bits(kOne - 1023, ~0ull)},               // up to the least normal double
        {Operation::NearbyInt, 2.5},
        {Operation::NearbyInt, 3.5},
        {Operation::NearbyInt, -0.5},                                  // -0
        {Operation::NearbyInt, bits(kOne - 1, ~0ull)},                 // just below 1
        {Operation::NearbyInt, bits(kOne + 62, ~0ull)},                // the largest below 2^63
        {Operation::ToInt64, bits(kOne + 63, kTop)},                   // 2^63: out of range
        {Operation::ToInt64, bits(0x8000 | (kOne + 63), kTop)},        // -2^63: in range
        {Operation::ToInt64, -2.75},
        {Operation::Compare, 0.0, -0.0},
        {Operation::Compare, bits(0x7fff, kTop | 1), one},             // unordered
        {Operation::Compare, -leastSubnormal, leastSubnormal},
    };
    for (const auto& c : cases)
        expectAgrees(c.op, c.a, c.b);
}

TEST(SoftExtended, ConvertsIntegersAndDoublesExactly)
{
    for (std::int64_t n : {INT64_MIN, INT64_MIN + 1, std::int64_t{-1}, std::int64_t{0}, INT64_MAX})
        expectAgrees(Operation::FromInt64, bits(0, static_cast<std::uint64_t>(n)));
    for (double d : {0.0, -0.0, 1.0, -0.1, 4.9e-324, -2.2250738585072009e-308, 1.7976931348623157e308, -HUGE_VAL})
        expectAgrees(Operation::FromDouble, bits(0, std::bit_cast<std::uint64_t>(d)));
}

// A few seconds in all; bench/soft_extended_check runs the long version.
TEST(SoftExtended, AgreesWithTheX87OnRandomPairs)
{
    constexpr std::uint64_t kPairs = 200000;
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    const ExtendedRules rules;
    for (Operation op : kOperations) {
        int failures = 0;
        for (std::uint64_t i = 0; i < kPairs && failures < 5; ++i)
            if (const auto m = compare(op, i, pairAt(seed, op, i))) {
                ADD_FAILURE() << describe(*m);
                ++failures;
            }
    }
}

// Every result the pinned digest covers is the x87's, so the digest that
// other processors must reproduce is the x87's too.
TEST(SoftExtended, AgreesWithTheX87OnThePinnedStream)
{
    const ExtendedRules rules;
    testing_support::Words words;
    int failures = 0;
    for (int i = 0; i < testing_support::kStreamPairs && failures < 5; ++i) {
        const Pair pair{testing_support::streamOperand(words), testing_support::streamOperand(words)};
        const Pair asInteger{SoftExtended::fromBits(0, pair.b.significand()), 0};
        const Pair asDouble{SoftExtended::fromBits(0, std::bit_cast<std::uint64_t>(static_cast<double>(pair.a))), 0};
        for (const auto& [op, operands] : {std::pair{Operation::Add, pair}, {Operation::Subtract, pair},
                                           {Operation::Multiply, pair}, {Operation::Divide, pair},
                                           {Operation::SquareRoot, pair}, {Operation::NearbyInt, pair},
                                           {Operation::ToDouble, pair}, {Operation::FromDouble, asDouble},
                                           {Operation::ToInt64, pair}, {Operation::FromInt64, asInteger},
                                           {Operation::Compare, pair}})
            if (const auto m = compare(op, static_cast<std::uint64_t>(i), operands)) {
                ADD_FAILURE() << describe(*m);
                ++failures;
            }
    }
}
