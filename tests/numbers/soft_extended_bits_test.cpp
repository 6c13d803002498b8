// The software extended type gives the same bits on every processor and
// compiler: a digest of its results over a fixed stream of operands
// (soft_extended_stream.h), the x87's. Under an emulator, on 32-bit and
// big-endian processors, it catches any result that differs.
#include <gtest/gtest.h>

#include <cstdint>

#include "spiral/numbers/soft_extended.h"
#include "tests/support/soft_extended_stream.h"

using spiral::SoftExtended;
using spiral::testing_support::kStreamPairs;
using spiral::testing_support::streamOperand;
using spiral::testing_support::Words;

namespace {

class Digest {
public:
    void add(std::uint64_t word)
    {
        for (int i = 0; i < 8; ++i)
            value_ = (value_ ^ ((word >> (8 * i)) & 0xff)) * 0x100000001b3ull;  // FNV-1a, byte by byte
    }
    void add(SoftExtended x)
    {
        // A NaN's bits are not held to the x87's; only its being one.
        if (x.isnan())
            return add(std::uint64_t{0x7fff});
        add(std::uint64_t{x.signExponent()});
        add(x.significand());
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

}  // namespace

TEST(SoftExtended, GivesTheSameBitsOnEveryProcessor)
{
    Words words;
    Digest digest;
    for (int i = 0; i < kStreamPairs; ++i) {
        const SoftExtended a = streamOperand(words), b = streamOperand(words);
        digest.add(a + b);
        digest.add(a - b);
        digest.add(a * b);
        digest.add(a / b);
        digest.add(SoftExtended::sqrt(a));
        digest.add(SoftExtended::nearbyint(a));
        const double d = static_cast<double>(a);
        digest.add(d != d ? std::uint64_t{1} : static_cast<std::uint64_t>(SoftExtended(d).signExponent()) ^
                                                   SoftExtended(d).significand());
        digest.add(a.isnan() ? std::uint64_t{0} : static_cast<std::uint64_t>(static_cast<std::int64_t>(a)));
        digest.add(SoftExtended(static_cast<std::int64_t>(b.significand())));
        digest.add(std::uint64_t{(a < b ? 1u : 0u) | (a == b ? 2u : 0u) | (a <= b ? 4u : 0u)});
    }
    EXPECT_EQ(10792767528289336635ull, digest.value());
}
