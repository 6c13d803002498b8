// The random numbers of every test and of the worst-case search: SplitMix64 with our own mappings to ranges. The
// standard's engines are portable but its distributions are not (libstdc++
// and libc++ turn the same bits into different numbers), so a seed printed
// on one system replays the same cases only if the mapping is ours too.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace spiral::testing_support {

class TestRandom {
public:
    using result_type = std::uint64_t;

    explicit TestRandom(std::uint64_t seed) : state_(seed) {}

    // The next 64 random bits; also a UniformRandomBitGenerator for the
    // few algorithms that take one.
    std::uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15u;
        return mix(state_);
    }
    std::uint64_t operator()() { return next(); }
    static constexpr std::uint64_t min() { return 0; }
    static constexpr std::uint64_t max() { return std::numeric_limits<std::uint64_t>::max(); }

    // Uniform in [0, 1): the top 53 bits.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1p-53; }
    // Uniform in [lo, hi).
    double real(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    bool chance(double p) { return uniform() < p; }
    // Uniform in [lo, hi], hi - lo below 2^63. By remainder: its bias,
    // span / 2^64, is below 2^-23 for every span the tests take (2^41 at most).
    std::int64_t between(std::int64_t lo, std::int64_t hi)
    {
        const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) + 1;
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + next() % span);
    }
    // An index into n things, n > 0.
    std::size_t index(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    // Between lo and hi (both positive), uniform in the logarithm.
    double logUniform(double lo, double hi) { return lo * std::pow(hi / lo, uniform()); }
    // -1 or 1.
    int sign() { return chance(0.5) ? -1 : 1; }
    template <typename T>
    T pick(std::initializer_list<T> values)
    {
        return values.begin()[index(values.size())];
    }

    // SplitMix64's finalizer: also what seeds a stream from several numbers.
    static std::uint64_t mix(std::uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

}  // namespace spiral::testing_support
