#include "wrapped_scan.h"

#include <cmath>
#include <cstring>

#include "evaluation_count.h"

// The scan's vectors of four doubles only ever live inside scanQuads,
// where AVX is on and every helper is inlined: GCC's warning that returning
// them elsewhere would change the ABI does not apply. (Parameters are
// taken by reference, for the same reason.)
#pragma GCC diagnostic ignored "-Wpsabi"

namespace spiral::fast {

namespace {

// Positions in units of 2^31 (the table holds w^j 2^-31, exactly
// scaled), so that "within limit of a multiple of 2^31" becomes "within
// limit 2^-31 of an integer". x 2^-31 + offX 2^-31 rounds as x + offX
// would.
struct Sweep {
    const double* cos;
    const double* sin;
    double x, y, offX, offY, limit;
    std::int64_t length;
};

// Every dot of a sweep comes straight from the table, z(0) w^j: no dot waits
// for another, and the error is one product's. Each width below forms the
// same products and sums in the same order, so they agree to the bit.

// The plain scan, for every processor: a group's dots in loops over
// single doubles with no branch inside, which the compiler turns into
// whatever vectors the target has (or keeps scalar).
[[gnu::always_inline]] inline bool plainNearX(const Sweep& r, std::int64_t i)
{
    const double q = r.x * r.cos[i] - r.y * r.sin[i] + r.offX;
    const double off = offInteger(q);
    return (off <= r.limit) & (off >= -r.limit);
}

[[gnu::always_inline]] inline bool plainNearY(const Sweep& r, std::int64_t i)
{
    const double q = r.offY - (r.x * r.sin[i] + r.y * r.cos[i]);
    const double off = offInteger(q);
    return (off <= r.limit) & (off >= -r.limit);
}

int scanPlain(const Sweep& r, std::int32_t* hits)
{
    int count = 0;
    for (std::int64_t i = 0; i < r.length; i += kSweepGroup) {
        // x first: y is tested only where x may touch.
        unsigned any = 0;
        for (std::int64_t l = 0; l < kSweepGroup; ++l)
            any |= plainNearX(r, i + l);
        if (!any)
            continue;
        for (std::int64_t l = 0; l < kSweepGroup; ++l)
            if (plainNearX(r, i + l) && plainNearY(r, i + l))
                hits[count++] = static_cast<std::int32_t>(i + l + 1);
    }
    return count;
}

#if defined(__x86_64__)
// The x86-64 scan goes through vectors in the compiler's vector
// extension: pairs of doubles (SSE2, every x86-64), or quads where the
// processor has AVX2.
typedef double Pair __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));

template <typename V>
constexpr int kLanes = sizeof(V) / sizeof(double);

template <typename V>
[[gnu::always_inline]] inline V load(const double* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename V>
[[gnu::always_inline]] inline auto within(const V& v, double limit)
{
    return (v <= limit) & (v >= -limit);
}

// Folds the lanes together in the vector unit, where taking them out one
// by one would cost a move each.
template <typename M>
[[gnu::always_inline]] inline bool anyLane(const M& lanes)
{
    M m = lanes;
    if constexpr (sizeof(M) == sizeof(Quad)) {
        m |= __builtin_shufflevector(m, m, 2, 3, 0, 1);
        m |= __builtin_shufflevector(m, m, 1, 0, 3, 2);
    } else {
        m |= __builtin_shufflevector(m, m, 1, 0);
    }
    return m[0] != 0;
}

template <typename V>
[[gnu::always_inline]] inline auto nearX(const Sweep& r, std::int64_t i)
{
    const V q = r.x * load<V>(r.cos + i) - r.y * load<V>(r.sin + i) + r.offX;
    return within(offInteger(q), r.limit);
}

template <typename V>
[[gnu::always_inline]] inline auto nearY(const Sweep& r, std::int64_t i)
{
    const V q = r.offY - (r.x * load<V>(r.sin + i) + r.y * load<V>(r.cos + i));
    return within(offInteger(q), r.limit);
}

// No call in the loop, so nothing leaves the registers.
template <typename V>
[[gnu::always_inline]] inline int scanTable(const Sweep& r, std::int32_t* hits)
{
    constexpr int lanes = kLanes<V>;
    constexpr int vectors = kSweepGroup / lanes;
    int count = 0;
    // A group's dots are tested together and passed over by one branch.
    for (std::int64_t i = 0; i < r.length; i += kSweepGroup) {
        auto near = nearX<V>(r, i);
        for (int v = 1; v < vectors; ++v)
            near |= nearX<V>(r, i + v * lanes);
        if (!anyLane(near))
            continue;
        for (int v = 0; v < vectors; ++v) {
            const auto both = nearX<V>(r, i + v * lanes) & nearY<V>(r, i + v * lanes);
            for (int l = 0; l < lanes; ++l)
                if (both[l])
                    hits[count++] = static_cast<std::int32_t>(i + v * lanes + l + 1);
        }
    }
    return count;
}

int scanPairs(const Sweep& r, std::int32_t* hits)
{
    return scanTable<Pair>(r, hits);
}

// Clang refuses to pass AVX vectors to the shared helpers from an AVX
// function before inlining them; its builds (the fuzz targets) scan in
// pairs only. Only AVX2 is asked for, not FMA: the build contracts no
// product into a fused one, so quads round as pairs do.
#ifndef __clang__
constexpr bool kQuadsBuilt = true;
[[gnu::target("avx2")]] int scanQuads(const Sweep& r, std::int32_t* hits)
{
    return scanTable<Quad>(r, hits);
}
#else
constexpr bool kQuadsBuilt = false;
int scanQuads(const Sweep& r, std::int32_t* hits)
{
    return scanPairs(r, hits);
}
#endif

WrappedScan::Width widthBuilt(WrappedScan::Width asked)
{
    using Width = WrappedScan::Width;
    if (asked == Width::quads && !(kQuadsBuilt && __builtin_cpu_supports("avx2")))
        return Width::pairs;
    return asked;
}
#else
int scanPairs(const Sweep& r, std::int32_t* hits)
{
    return scanPlain(r, hits);
}

int scanQuads(const Sweep& r, std::int32_t* hits)
{
    return scanPlain(r, hits);
}

WrappedScan::Width widthBuilt(WrappedScan::Width)
{
    return WrappedScan::Width::plain;
}
#endif

}  // namespace

WrappedScan::WrappedScan(double turn, double growth, double offX, double offY, Width width)
    : cos_(kLongestSweep),
      sin_(kLongestSweep),
      offX_(offX * 0x1p-31),
      offY_(offY * 0x1p-31),
      width_(widthBuilt(width))
{
    for (std::int64_t j = 1; j <= kLongestSweep; ++j) {
        const double m = static_cast<double>(j);
        double s, c;
        ::sincos(turn * m, &s, &c);
        const double grow = std::exp(growth * m) * 0x1p-31;
        cos_[j - 1] = grow * c;
        sin_[j - 1] = grow * s;
    }
}

int WrappedScan::sweep(double x, double y, double limit, std::int64_t length, std::int32_t* hits) const
{
    noteEvaluated(Evaluation::kSwept, length);
    const Sweep r{cos_.data(), sin_.data(), x, y, offX_, offY_, limit * 0x1p-31, length};
    switch (width_) {
    case Width::quads:
        return scanQuads(r, hits);
    case Width::pairs:
        return scanPairs(r, hits);
    case Width::plain:
        break;
    }
    return scanPlain(r, hits);
}

}  // namespace spiral::fast
