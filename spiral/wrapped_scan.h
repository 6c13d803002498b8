// The dots of a Bernoulli spiral taken one by one where their centres
// wrap around the 32-bit range (runaway_tail.h), as cheaply as the
// processor allows: which dots of a sweep may land near the raster.
#pragma once

#include <cstdint>
#include <vector>

#include "fast_bounds.h"

namespace spiral::fast {

// q less the nearest integer, exactly, for |q| < 2^51, in doubles or
// vectors of them: adding kShift rounds q to an integer, and the
// difference of two doubles within a factor of two of each other is exact
// (so is q itself below 1). It needs doubles rounded as doubles, which
// the build makes sure of (no x87 excess precision, no contraction).
// Vectors of four doubles come here only from the scan's AVX function,
// inlined: GCC's warning about returning them elsewhere does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <typename V>
[[gnu::always_inline]] inline V offInteger(const V& q)
{
    constexpr double kShift = 0x1.8p52;
    return q - ((q + kShift) - kShift);
}
#pragma GCC diagnostic pop

// Sweeps are at most this long, and a multiple of kSweepGroup.
inline constexpr std::int64_t kSweepGroup = 16;
inline constexpr std::int64_t kLongestSweep = 4096;

// How far a scanned position may stray from the exact z(0) w^j, relative
// to |z(j)|: w^j is within v (2.5 L + 2) |w^j| of its exact value (exp
// and sincos of arguments rounded once, and their product), and the
// product with z(0) adds at most 2 sqrt(2) v.
inline constexpr double kScanError = kUnitDouble * (3 * kLibmUlps + 8);

class WrappedScan {
public:
    // How many doubles the scan takes at a time. `plain` is loops over
    // single doubles that the compiler vectorises as the target allows,
    // built on every processor; on x86-64 the scan also has vectors of
    // pairs (every x86-64) and quads (AVX2), and elsewhere asking for
    // those gives `plain`. All three report the same dots: they round
    // the same operations in the same order.
    enum class Width { plain, pairs, quads };

    // The dots turn by `turn` radians and their radius grows by a factor
    // e^growth each. A dot may land near the raster where both x + offX
    // and offY - y lie within a limit of a multiple of 2^31. The scan
    // takes as many doubles at a time as `width` says and the processor
    // can.
    WrappedScan(double turn, double growth, double offX, double offY, Width width = Width::quads);

    // The sweep after a dot at z(0) = (x, y): z(j) = z(0) w^j for j = 1 ..
    // length, w = e^(growth + i turn). Writes to hits, in order, every j
    // whose scanned position passes the test with `limit` (the scan's own
    // roundings of x + offX and offY - y aside, kScanError allows for every
    // error), and returns how many. length is a multiple of kSweepGroup up
    // to kLongestSweep, and hits holds that many.
    int sweep(double x, double y, double limit, std::int64_t length, std::int32_t* hits) const;

    // z(j) of the sweep after z(0) = (x, y), within kScanError as the scan's.
    struct Position {
        double x, y;
    };
    Position at(double x, double y, std::int64_t j) const
    {
        const double c = cos_[j - 1] * 0x1p31, s = sin_[j - 1] * 0x1p31;
        return {x * c - y * s, x * s + y * c};
    }

private:
    // w^j 2^-31 for j = 1 .. kLongestSweep, at index j - 1.
    std::vector<double> cos_, sin_;
    double offX_, offY_;
    Width width_;
};

}  // namespace spiral::fast
