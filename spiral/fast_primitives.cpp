#include "fast_primitives.h"

#include <cmath>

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

}  // namespace spiral::fast
