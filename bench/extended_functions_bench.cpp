// The correctly rounded extended functions against the C library's: time
// per call of each (and of the fast path alone), how often the fast path
// leaves an argument to the exact one, and how often the library's result
// differs from the correctly rounded one. Run build/default/bench/volutra_extended_functions
// (an optional argument: arguments per range, default 1000000).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "spiral/numbers/extended_functions.h"
#include "spiral/numbers/extended_parts.h"
#include "spiral/reference/spiral_math.h"

using namespace spiral;

namespace {

// The correctly rounded function, its fast path alone (empty where it leaves the argument to the
// exact one), and the C library's, under one name.
struct Function {
    const char* name;
    extended (*ours)(extended);
    std::optional<extended> (*fast)(extended);
    long double (*library)(long double);
};

// Mean wall time per call over all of `xs`; each result is added into a volatile sink so that the
// calls cannot be dropped as unused.
template <typename F>
double nsPerCall(const std::vector<extended>& xs, F f)
{
    volatile long double sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const extended x : xs)
        sink = sink + f(x);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(xs.size());
}

// Two results count as the same only when sign, exponent and significand all match, field by
// field.
bool same(long double a, long double b)
{
    const ExtendedParts p = partsOf(a), q = partsOf(b);
    return p.negative == q.negative && p.exponent == q.exponent && p.significand == q.significand;
}

// Counts fallbacks and differences in one untimed pass, then times each function in a pass of its
// own; the fallback column is a fraction, the differ column a percentage.
void report(const Function& f, const char* range, const std::vector<extended>& xs)
{
    std::size_t fallbacks = 0, differ = 0;
    for (const extended x : xs) {
        fallbacks += !f.fast(x).has_value();
        differ += !same(f.ours(x), f.library(x));
    }
    const double ours = nsPerCall(xs, f.ours);
    // A fallback costs only the fast attempt here, its empty result read as 0.
    const double fast = nsPerCall(xs, [&](extended x) { return f.fast(x).value_or(0); });
    const double library = nsPerCall(xs, f.library);
    const double n = static_cast<double>(xs.size());
    std::printf("%-4s %-26s %8.1f %8.1f %8.1f   %9.2e   %6.3f %%\n", f.name, range, ours, fast, library,
                static_cast<double>(fallbacks) / n, 100.0 * static_cast<double>(differ) / n);
}

}  // namespace

int main(int argc, char** argv)
{
    // A text that is not a number reads as 0 arguments.
    const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    // A fixed seed draws the same arguments on every run. All ranges share the generator, so each
    // range depends on the draws made before it.
    std::mt19937_64 rng(20240607);
    std::uniform_real_distribution<double> u(0, 1);
    const auto draw = [&](auto make) {
        std::vector<extended> xs(count);
        for (extended& x : xs)
            x = make();
        return xs;
    };
    // The turns the reference meets: dot n of density d plus a start angle.
    const auto turns = draw([&] {
        const std::int64_t n = static_cast<std::int64_t>(rng() % 2000000);
        const std::int32_t d = static_cast<std::int32_t>(1 + rng() % 1000);
        return angleOf(n, d) + angleOf(static_cast<std::int64_t>(rng() % 360), 1);
    });
    // The factor sets bits below a double's 53-bit significand, which the fraction from `u` alone
    // leaves zero.
    const auto angles = draw([&] { return static_cast<extended>(std::ldexp(u(rng), 34)) * (1 + 0x1p-60L * u(rng)); });
    const auto tangents = draw([&] { return angleOf(static_cast<std::int32_t>(rng()), 1); });  // phi degrees
    const auto exponents = draw([&] { return static_cast<extended>(100 * u(rng) - 50) + 0x1p-45L * u(rng); });
    // Stays inside about 11356, where the long double exp overflows.
    const auto wide = draw([&] { return static_cast<extended>(22700 * u(rng) - 11350) + 0x1p-40L * u(rng); });

    // Each lambda picks the long double overload and, capturing nothing, converts to the plain
    // function pointer the struct holds.
    const Function sinF{"sin", sinRounded, sinRoundedFast, [](long double x) { return std::sin(x); }};
    const Function cosF{"cos", cosRounded, cosRoundedFast, [](long double x) { return std::cos(x); }};
    const Function tanF{"tan", tanRounded, tanRoundedFast, [](long double x) { return std::tan(x); }};
    const Function expF{"exp", expRounded, expRoundedFast, [](long double x) { return std::exp(x); }};
    std::printf("%zu arguments per range; ns per call: ours, its fast path, the C library's;\n"
                "the fast path's fallback rate; the library's results that differ\n", count);
    std::printf("%-4s %-26s %8s %8s %8s   %9s   %8s\n", "", "range", "ours", "fast", "library", "fallback", "differ");
    report(sinF, "drawing turns", turns);
    report(cosF, "drawing turns", turns);
    report(sinF, "uniform below 2^34", angles);
    report(cosF, "uniform below 2^34", angles);
    report(tanF, "whole degrees", tangents);
    report(tanF, "uniform below 2^34", angles);
    report(expF, "uniform in [-50, 50]", exponents);
    report(expF, "uniform in [-11350, 11350]", wide);
}
