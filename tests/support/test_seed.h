// The one seed of the random tests: VOLUTRA_TEST_SEED (decimal, or hex
// after 0x), or else a fixed default, so that every run, CI's included,
// draws the same cases unless told otherwise. A random test traces it
// (SCOPED_TRACE(seedTrace(seed))), so that a failure says how to replay it.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace spiral::testing_support {

inline constexpr std::uint64_t kDefaultTestSeed = 20240607;

inline std::uint64_t testSeed()
{
    const char* text = std::getenv("VOLUTRA_TEST_SEED");
    if (!text)
        return kDefaultTestSeed;
    std::string_view digits = text;
    int base = 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
        base = 16;
    }
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed, base);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument(std::string("VOLUTRA_TEST_SEED is not a 64-bit number: '") + text + "'");
    return seed;
}

inline std::string seedTrace(std::uint64_t seed)
{
    return "VOLUTRA_TEST_SEED=" + std::to_string(seed);
}

}  // namespace spiral::testing_support
