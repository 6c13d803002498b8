// Nanoseconds per operation of the software extended type, next to the
// x87's own (x86-64): each benchmark runs the operation over a table of
// operand pairs of the sizes a drawing meets, one result per pair.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "spiral/numbers/soft_extended.h"
#if defined(__x86_64__)
#include "tests/support/x87_differential.h"
#endif

namespace {

using spiral::SoftExtended;

struct Operands {
    std::vector<SoftExtended> a, b;
};

const Operands& operands()
{
    // The table is built once, on the first call from any benchmark, so the soft and x87
    // benchmarks share the same 4096 pairs.
    static const Operands table = [] {
        constexpr int kCount = 4096;
        std::mt19937_64 random(20261218);
        std::uniform_int_distribution<int> exponent(-70, 70);
        Operands t;
        for (int i = 0; i < kCount; ++i) {
            const auto draw = [&] {
                // The sign comes from bit 15 of one random draw, and the biased exponent is kBias
                // plus a value in [-70, 70]; for example, -3 gives kBias - 3, which keeps every
                // magnitude near 2^-70 to 2^70.
                const auto signExponent = static_cast<std::uint16_t>((random() & 0x8000) | (SoftExtended::kBias + exponent(random)));
                // Every significand has the kTop bits set, and its remaining bits come from a
                // second random draw.
                return SoftExtended::fromBits(signExponent, SoftExtended::kTop | random());
            };
            // Drawing a before b for each index takes the stream in a fixed order, so the fixed
            // seed rebuilds the same table on every run.
            t.a.push_back(draw());
            t.b.push_back(draw());
        }
        return t;
    }();
    return table;
}

template <typename Op>
void runSoft(benchmark::State& state, Op op)
{
    const Operands& t = operands();
    // Each benchmark iteration runs the whole table, and SetItemsProcessed multiplies by the
    // table's size so the reported rate is per operation rather than per pass.
    for (auto _ : state)
        for (std::size_t i = 0; i < t.a.size(); ++i)
            benchmark::DoNotOptimize(op(t.a[i], t.b[i]));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.a.size()));
}

// The macro defines and registers one benchmark; b is marked maybe_unused because the unary
// operations ignore it.
#define SOFT(name, expression) \
    void soft_##name(benchmark::State& state) \
    { \
        runSoft(state, [](SoftExtended a, [[maybe_unused]] SoftExtended b) { return expression; }); \
    } \
    BENCHMARK(soft_##name)

SOFT(add, a + b);
SOFT(multiply, a * b);
SOFT(divide, a / b);
// Taking fabs first gives sqrt a non-negative operand, so every pair measures a real root.
SOFT(sqrt, SoftExtended::sqrt(SoftExtended::fabs(a)));
SOFT(to_double, static_cast<double>(a) + static_cast<double>(b));
SOFT(nearbyint, SoftExtended::nearbyint(a));
SOFT(compare, a < b);

#if defined(__x86_64__)
template <typename Op>
void runHardware(benchmark::State& state, Op op)
{
    const Operands& t = operands();
    // Converting the table to long double happens before the timing loop, so its cost is left out
    // of the x87 times.
    std::vector<long double> a, b;
    for (std::size_t i = 0; i < t.a.size(); ++i) {
        a.push_back(spiral::x87_differential::hardwareOf(t.a[i]));
        b.push_back(spiral::x87_differential::hardwareOf(t.b[i]));
    }
    for (auto _ : state)
        for (std::size_t i = 0; i < a.size(); ++i)
            benchmark::DoNotOptimize(op(a[i], b[i]));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.size()));
}

#define HARDWARE(name, expression) \
    void x87_##name(benchmark::State& state) \
    { \
        runHardware(state, [](long double a, [[maybe_unused]] long double b) { return expression; }); \
    } \
    BENCHMARK(x87_##name)

HARDWARE(add, a + b);
HARDWARE(multiply, a * b);
HARDWARE(divide, a / b);
HARDWARE(sqrt, std::sqrt(std::fabs(a)));
HARDWARE(to_double, static_cast<double>(a) + static_cast<double>(b));
HARDWARE(nearbyint, std::nearbyint(a));
HARDWARE(compare, a < b);
#endif

}  // namespace

BENCHMARK_MAIN();
