// The worst-case search's random numbers: the tests' own generator, one
// stream per drawing, so that a seed gives the same drawings with any
// standard library.
#pragma once

#include <cstdint>
#include <string_view>

#include "tests/support/test_random.h"

namespace worst_cases {

class Random : public spiral::testing_support::TestRandom {
public:
    // The stream of drawing `index` of the family `family` under `seed`:
    // each drawing's stream stands alone, so a family searched alone draws
    // the same cases as in a search of every family.
    Random(std::uint64_t seed, std::string_view family, std::uint64_t index)
        : TestRandom(streamOf(seed, family, index))
    {
    }

private:
    static std::uint64_t streamOf(std::uint64_t seed, std::string_view family, std::uint64_t index)
    {
        std::uint64_t name = 1469598103934665603u;  // FNV-1a
        for (const char ch : family)
            name = (name ^ static_cast<unsigned char>(ch)) * 1099511628211u;
        return mix(seed) ^ mix(name + 0x632BE59BD9B4E019u) ^ mix(index + 0x9E3779B97F4A7C15u);
    }
};

}  // namespace worst_cases
