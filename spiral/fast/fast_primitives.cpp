#include "spiral/fast/fast_primitives.h"

#include <cmath>

namespace spiral::fast {

namespace {

// 2 pi = kTwoPiHigh + kTwoPiLow + (below 2^-100); kTwoPiHigh has 35
// significant bits, so j kTwoPiHigh is exact for |j| < 2^29.
constexpr extended kTwoPiHigh = extendedConstant(false, -32, 0x6487ED511ull);
constexpr extended kTwoPiLow = extendedConstant(false, -100, 0xB4611A62633145C0ull);

}  // namespace

double reducedTurn(extended theta0)
{
    const extended j = ext::nearbyint(theta0 / kTwoPiHigh);
    return static_cast<double>((theta0 - j * kTwoPiHigh) - j * kTwoPiLow);
}

}  // namespace spiral::fast
