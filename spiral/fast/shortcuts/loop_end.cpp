#include "spiral/fast/shortcuts/loop_end.h"

#include <algorithm>
#include <cmath>

#include "spiral/fast/direct_dot.h"
#include "spiral/numbers/errors.h"
#include "spiral/fast/shortcut_probe.h"

namespace spiral {

namespace {

using namespace fast;

// ---------------------------------------------------------------------------
// Monotonic searches
//
// Every step of the reference radius, angleOf then a theta or
// a exp(k theta), rounded to a double, is a monotonic rounding of a
// monotonic function of the dot number; so rho_r(n) is monotonic in n, and
// with it |rho_r(n)| (its sign never changes), the loop's test (B > rho)
// and whether the radius raises (only the exponent's growth, or that of
// the product, can overflow). Past a dot after which the loop went on,
// each of these predicates can therefore change at most once, and the
// dot where it does is found by bisection.
// ---------------------------------------------------------------------------

// Whether the reference loop ends at dot n by its radius: the radius
// raises, or the test fails after it.
bool radiusEnds(const SpiralParams& p, std::int64_t n)
{
    try {
        return !continues(p, radiusOfDot(p, n));
    } catch (const Exception&) {
        return true;
    }
}

// Whether dot n's radius may put a position out of the 64-bit range (a
// radius that raises counts: it lies beyond every double).
bool radiusInBand(const SpiralParams& p, std::int64_t n)
{
    try {
        return std::fabs(radiusOfDot(p, n)) >= kPositionFaultRadius;
    } catch (const Exception&) {
        return true;
    }
}

// The first n in [lo, hi] where pred(n) differs from pred(lo), hi + 1
// when none; pred changes at most once over [lo, hi].
template <typename Pred>
std::int64_t firstChange(std::int64_t lo, std::int64_t hi, Pred pred)
{
    const bool start = pred(lo);
    if (pred(hi) == start)
        return hi + 1;
    // pred(lo) == start, pred(hi) != start
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (pred(mid) == start ? lo : hi) = mid;
    }
    return hi;
}

// Whether the reference raises at dot n.
bool raisesExact(const SpiralParams& p, std::int64_t n)
{
    try {
        const extended theta = angleOf(n, p.d);
        dotCentre(p, theta, radiusAt(p, theta, 0.0));
        return false;
    } catch (const Exception&) {
        return true;
    }
}

// Whether the reference may raise at dot n of the band, from its direct
// double values; false only when certain.
bool mayRaise(const DirectDots& dots, std::int64_t n)
{
    const DirectDot f = dots.at(n);
    if (!f.usable)
        return true;
    const double error = dots.errorAt(f.thetaBar, f.kappa, std::fabs(f.rho));
    return std::fmax(std::fabs(f.x), std::fabs(f.y)) + error >= kPositionFaultRadius;
}

// How many dots after dot n (at most `most`) certainly raise nothing, as
// dot n does not: over a direct window from dot n (direct_dot.h), every
// |x_r(n + j)| stays below max(|x_f|, |y_f|) + E + j V, with E the
// window's error (x_f's own at n and the reference's along the window,
// summed) and V its speed, which must stay below kPositionFaultRadius. Bernoulli's
// only: Archimedes's radius cannot reach the band within the dot counter.
std::int64_t quietAfter(const DirectDots& dots, const DirectDot& f, std::int64_t most)
{
    const std::int64_t m = std::min(most, dots.longestWindow());
    if (!f.usable || m < 1)
        return 0;
    const DirectWindow w = dots.window(f, m);
    const double room = kPositionFaultRadius - (std::fmax(std::fabs(f.x), std::fabs(f.y)) + w.error);
    if (!(room > w.speed))
        return 0;
    return static_cast<std::int64_t>(std::min(static_cast<double>(m), std::floor(room / w.speed * (1 - kWideMargin))));
}

// The first dot of [first, last] at which the reference raises, last + 1
// when none. Within a band a position leaves the range within about a
// quarter turn, which at high densities is many dots: windows that
// certainly raise nothing are passed over (quietAfter).
std::int64_t firstFaultIn(const SpiralParams& p, std::int64_t first, std::int64_t last)
{
    const DirectDots dots(p);
    for (std::int64_t n = first; n <= last; ++n) {
        const DirectDot f = dots.at(n);
        if (const std::int64_t quiet = quietAfter(dots, f, last - n); quiet > 0) {
            notePassed(Shortcut::kQuiet, n, quiet + 1);
            n += quiet;
            continue;
        }
        if (mayRaise(dots, n) && raisesExact(p, n))
            return n;
    }
    return last + 1;
}

}  // namespace

std::optional<std::int64_t> loopEndWithin(const SpiralParams& p, std::int64_t from, std::int64_t last)
{
    if (from > last)
        return std::nullopt;
    if (radiusEnds(p, from))
        return from;
    // From here on the radius ends the loop at most once: at `end` (last + 1
    // when not within the range).
    const std::int64_t end = firstChange(from, last, [&](std::int64_t n) { return radiusEnds(p, n); });
    const std::int64_t top = std::min(end, last);
    // Before that only a position can raise, and only in the band: a
    // range at one end of [from, top] by the monotonicity of |rho|.
    auto inBand = [&](std::int64_t n) { return radiusInBand(p, n); };
    const std::int64_t change = firstChange(from, top, inBand);
    const bool bandFirst = inBand(from);
    const std::int64_t first = bandFirst ? from : change, lastInBand = bandFirst ? change - 1 : top;
    if (first <= lastInBand) {
        const std::int64_t fault = firstFaultIn(p, first, lastInBand);
        if (fault <= lastInBand)
            return fault;
    }
    if (end <= last)
        return end;
    return std::nullopt;
}

std::int64_t radiusEndFrom(const SpiralParams& p, std::int64_t from)
{
    auto ends = [&](std::int64_t n) { return radiusEnds(p, n); };
    if (from > kLastDot || ends(from))
        return from;
    return firstChange(from, kLastDot, ends);
}

void followToEnd(const SpiralParams& p, std::int64_t from, std::int64_t& lastDot)
{
    const std::optional<std::int64_t> end = loopEndWithin(p, from);
    lastDot = end.value_or(kLastDot);
    notePassed(Shortcut::kNothingShows, from, lastDot - from);
    const extended theta = angleOf(lastDot, p.d);
    dotCentre(p, theta, radiusAt(p, theta, 0.0));
}

}  // namespace spiral
