#include "spiral/fast/shortcuts/filled_annulus.h"

#include <algorithm>
#include <cmath>

#include "spiral/fast/shortcuts/disc_reach.h"
#include "spiral/fast/shortcut_probe.h"
#include "spiral/raster/surface.h"

namespace spiral::fast {

namespace {

// What painting a point of the annulus costs, in dots of the loop: the
// smallest discs are stamped, the larger ones recorded (dot_sink.h), the
// largest painted row by row.
double pointCost(double r)
{
    if (r < 8)
        return 2 * r + 2;
    if (r <= 0x1p16)
        return 4;
    return 2 * std::min(2 * r, 500.0);
}

// m is taken so that V(rho(m)) stays below 1 - kFillRoom - g - 2E as
// computed; each of the few roundings in forming it is relative v of a
// value that scales back to at most 1, so the true V exceeds that by a few
// v at most, far less than kFillRoom: g + V + 2E < 1 holds.
constexpr double kFillRoom = 0x1p-20;

// The integer X >= 0 with X^2 <= s < (X + 1)^2, for 0 <= s < 2^62.
std::int64_t floorSqrt(std::int64_t s)
{
    auto x = static_cast<std::int64_t>(std::sqrt(static_cast<double>(s)));
    while (x > 0 && x * x > s)
        --x;
    while ((x + 1) * (x + 1) <= s)
        ++x;
    return x;
}

}  // namespace

// The curve's radius is rho(t) = |a D| t, its turns lie g = 2 pi |a| apart
// along every ray from the centre, and it moves at most
// V(rho) = |D| (rho + |a|) per dot. The reference's position lies within
// E of the curve's (positionErrorExact at B and the end's angle).
//
// Fill: take an integer point q with |q| in [rho(1) + g, rho(m) - g],
// m < end. The curve crosses q's ray at dot numbers t_j a turn apart, with
// radii g apart spanning [rho(0), rho(m)]; one t_j in [0, m] has
// |rho(t_j) - |q|| <= g/2, so the curve passes within g/2 of q, and the
// dot n nearest t_j (also in [0, m]) within V/2 more, V at rho(m). The
// reference puts dot n within g/2 + V/2 + E of q; below 1/2 that rounds to
// q along both axes. So when g + V + 2E < 1, every integer point with
// |q| in [inner, outer] is a dot's centre, inner = rho(1) + g and
// outer = rho(m) - g.
//
// Dots it stands for: a dot with rho(n) in [inner + 1, outer - 1] rounds
// to a point within sqrt(1/2) + E < 1 of its curve position, so in the
// annulus: painting the annulus paints every such dot.
FilledAnnulus::FilledAnnulus(const FastDrawing& drawing, std::int64_t end) : d_(drawing)
{
    const SpiralParams& p = d_.p;
    if (!d_.archimedesOutward || end < 4)
        return;
    const double margin = 1 + kRelativeMargin;
    const double perDot = d_.absA * d_.stepBar * margin;  // >= |a D|
    const double perDotBelow = d_.absA * std::fabs(d_.step) * (1 - 4 * kUnitDouble) / margin;  // <= |a D|
    const double g = kTwoPiDouble * d_.absA * margin;
    const double thetaBar = static_cast<double>(end) * d_.stepBar * margin;
    const double e = positionErrorExact(d_.boundAbove, thetaBar, d_.absTheta0, 0) + kDecisionSlack;
    if (!(d_.boundAbove <= kFastRadiusLimit && e < 0.125))
        return;
    // The last m with g + V(rho(m)) + 2E below 1 - kFillRoom, before end.
    const double speedRoom = (1 - kFillRoom - g - 2 * e) / (d_.stepBar * margin) - d_.absA;
    if (!(speedRoom > 0))
        return;
    const double m = std::min(static_cast<double>(end - 1), std::floor(speedRoom / perDot));
    const double inner = (perDot + g) * margin;
    const double outer = (perDotBelow * m - g) / margin;
    if (!(outer - inner > 4))
        return;
    inner_ = static_cast<std::int64_t>(std::ceil(inner * inner * margin));
    outer_ = static_cast<std::int64_t>(std::floor(outer * outer / margin));
    from_ = static_cast<std::int64_t>(std::ceil((inner + 1) / perDotBelow));
    to_ = static_cast<std::int64_t>(std::floor((outer - 1) / perDot));
    if (to_ <= from_)
        return;

    // The points whose disc may reach the raster lie in the square of
    // offsets below; painting them must cost well below the dots.
    const double r = std::abs(static_cast<double>(p.r)) + kMarkSlack;
    const double side = Surface::kWidth + 2 * r;
    const double points = std::min(side * side, 4 * outer * outer);
    const bool noWrap = std::max(std::abs(p.cx), std::abs(p.cy)) + outer + r + 2 < kNoWrapLimit;
    pays_ = noWrap && points * pointCost(r) < static_cast<double>(to_ - from_);
}

// Points (X, Y) are offsets: the centre is (cx + X, cy - Y). A disc
// reaches the raster only for a centre within |r| + kMarkSlack of it.
void FilledAnnulus::paint(DotSink& sink) const
{
    const SpiralParams& p = d_.p;
    const std::int64_t reach = std::abs(static_cast<std::int64_t>(p.r)) + kMarkSlack;
    const std::int64_t xLow = std::int64_t{-reach} - p.cx, xHigh = Surface::kWidth + reach - p.cx;
    const std::int64_t yLow = std::int64_t{p.cy} - Surface::kHeight - reach, yHigh = std::int64_t{p.cy} + reach;
    notePassed(Shortcut::kFilledAnnulus, from_, to_ - from_);
    const std::int64_t most = floorSqrt(outer_);
    auto span = [&](std::int64_t y, std::int64_t from, std::int64_t to) {
        for (std::int64_t x = std::max(from, xLow); x <= std::min(to, xHigh); ++x)
            sink.add(from_, 1, {static_cast<std::int32_t>(p.cx + x), static_cast<std::int32_t>(p.cy - y)});
    };
    for (std::int64_t y = std::max(yLow, -most); y <= std::min(yHigh, most); ++y) {
        const std::int64_t yy = y * y;
        const std::int64_t far = floorSqrt(outer_ - yy);
        // |x| >= near: x^2 + y^2 >= inner
        const std::int64_t near = inner_ <= yy ? 0 : floorSqrt(inner_ - yy - 1) + 1;
        if (near > far)
            continue;
        span(y, -far, -near);
        span(y, std::max(near, near == 0 ? 1 : near), far);
    }
}

}  // namespace spiral::fast
