// The worst-case search's random numbers: SplitMix64, with its own
// mappings to ranges, so that a seed gives the same drawings with any
// standard library (std::uniform_*_distribution may differ between them).
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace worst_cases {

class Random {
public:
    // The stream of drawing `index` of the family `family` under `seed`:
    // each drawing's stream stands alone, so a family searched alone draws
    // the same cases as in a search of every family.
    Random(std::uint64_t seed, std::string_view family, std::uint64_t index)
    {
        std::uint64_t name = 1469598103934665603u;  // FNV-1a
        for (const char ch : family)
            name = (name ^ static_cast<unsigned char>(ch)) * 1099511628211u;
        state_ = mix(seed) ^ mix(name + 0x632BE59BD9B4E019u) ^ mix(index + 0x9E3779B97F4A7C15u);
    }

    std::uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15u;
        return mix(state_);
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1p-53; }
    bool chance(double p) { return uniform() < p; }
    // Uniform in [lo, hi] (hi - lo below 2^63).
    std::int64_t between(std::int64_t lo, std::int64_t hi)
    {
        const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
        return lo + static_cast<std::int64_t>(next() % span);
    }
    // Between lo and hi (both positive), uniform in the logarithm.
    double logUniform(double lo, double hi) { return lo * std::pow(hi / lo, uniform()); }
    // -1 or 1.
    int sign() { return chance(0.5) ? -1 : 1; }
    template <typename T>
    T pick(std::initializer_list<T> values)
    {
        return values.begin()[between(0, static_cast<std::int64_t>(values.size()) - 1)];
    }

private:
    static std::uint64_t mix(std::uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    std::uint64_t state_;
};

}  // namespace worst_cases
