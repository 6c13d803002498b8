#include "fast_primitives.h"

#include <cmath>

#include "surface.h"

namespace spiral::fast {

namespace {

// 2 pi = kTwoPiHigh + kTwoPiLow + (below 2^-100); kTwoPiHigh has 35
// significant bits, so j kTwoPiHigh is exact for |j| < 2^29.
constexpr extended kTwoPiHigh = 0x6.487ED511p0L;
constexpr extended kTwoPiLow = 0xB.4611A62633145C0p-40L;

}  // namespace

double reducedTurn(extended theta0)
{
    const extended j = std::nearbyint(theta0 / kTwoPiHigh);
    return static_cast<double>((theta0 - j * kTwoPiHigh) - j * kTwoPiLow);
}

// The box's side along the axis is [c - |r|, c + |r|], which touches
// [0, 500) only for c in [-|r|, 500 + |r|); its corners wrap only for c
// within |r| of 2^31 (mod 2^32), and then its side may be anything.
bool mayTouch(double lo, double hi, std::int32_t origin, bool minus, std::int64_t reach)
{
    constexpr std::int64_t kPeriod = std::int64_t{1} << 32;
    constexpr std::int64_t kHalf = std::int64_t{1} << 31;
    // Truncation and one more on each side cover floor and ceil.
    const std::int64_t l = static_cast<std::int64_t>(lo) - 1;
    const std::int64_t h = static_cast<std::int64_t>(hi) + 1;
    if (h - l >= kHalf)
        return true;
    // The centres form [a, a + (h - l)], a in [-2^31, 2^31) after wrapping.
    const std::int64_t first = minus ? origin - h : origin + l;
    const std::int64_t a = ((first % kPeriod) + kPeriod + kHalf) % kPeriod - kHalf;
    const std::int64_t b = a + (h - l);
    const std::int64_t R = reach;
    auto meets = [&](std::int64_t from, std::int64_t to) { return a <= to && b >= from; };
    return meets(-R, Surface::kWidth + R) || meets(kPeriod - R, kPeriod + Surface::kWidth + R) ||
           meets(kHalf - R, kHalf + R) || meets(-kHalf - R, -kHalf + R);
}

}  // namespace spiral::fast
