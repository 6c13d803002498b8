// 128-bit products, sums and order in 64-bit words, against the compiler's
// own 128-bit integers where it has them.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/test_random.h"
#include "tests/support/test_seed.h"
#include "spiral/numbers/wide_product.h"

using spiral::Wide;
using spiral::wideProduct;
using spiral::testing_support::seedTrace;
using spiral::testing_support::testSeed;

namespace {

// The largest 64-bit word; squaring it carries out of every column at once.
constexpr std::uint64_t kMax = ~std::uint64_t{0};

// The carries of every column: (2^64 - 1)^2 = 2^128 - 2^65 + 1.
static_assert(wideProduct(kMax, kMax) == Wide{kMax - 1, 1});
// (2^32 - 1)^2 = 2^64 - 2^33 + 1 still fits the low word, so the high word stays 0.
static_assert(wideProduct(0xFFFFFFFF, 0xFFFFFFFF) == Wide{0, 0xFFFFFFFE00000001});
// 2^32 * 2^32 = 2^64 is exactly one carry into the high word, leaving the low word 0.
static_assert(wideProduct(std::uint64_t{1} << 32, std::uint64_t{1} << 32) == Wide{1, 0});
static_assert(wideProduct(0, kMax) == Wide{0, 0});
// A low-word sum of 2^64 carries into the high word.
static_assert(Wide{0, kMax} + Wide{0, 1} == Wide{1, 0});
// Order looks at the high word first, whatever the low words hold.
static_assert(Wide{1, 0} > Wide{0, kMax});
static_assert(Wide{2, 0} < Wide{2, 1});

}  // namespace

#ifdef __SIZEOF_INT128__
TEST(WideProduct, AgreesWithTheCompilers128BitIntegers)
{
    __extension__ typedef unsigned __int128 u128;
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    spiral::testing_support::TestRandom random(seed);
    // Splits a compiler integer into {high, low}, the same order the static checks above use.
    auto wide = [](u128 v) { return Wide{static_cast<std::uint64_t>(v >> 64), static_cast<std::uint64_t>(v)}; };
    for (int i = 0; i < 200000; ++i) {
        // Operands of every width, so that carries come from each column.
        const std::uint64_t a = random() >> (random() % 64), b = random() >> (random() % 64);
        const std::uint64_t c = random() >> (random() % 64), d = random() >> (random() % 64);
        const u128 ab = static_cast<u128>(a) * b, cd = static_cast<u128>(c) * d;
        ASSERT_EQ(wide(ab), wideProduct(a, b)) << a << " * " << b;
        // Sums are compared only when ab + cd fits in 128 bits, so wrapping past 2^128 is never
        // tested.
        if (ab <= ~u128{0} - cd) {
            ASSERT_EQ(wide(ab + cd), wideProduct(a, b) + wideProduct(c, d));
        }
        ASSERT_EQ(ab < cd, wideProduct(a, b) < wideProduct(c, d));
    }
}
#endif
