#include "runaway_tail.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "direct_dot.h"
#include "errors.h"
#include "loop_end.h"

// The scan's vectors of four doubles only ever live inside scanQuads,
// where AVX is on and every helper is inlined: GCC's note that passing them
// elsewhere would change the ABI does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace spiral {

namespace {

using namespace fast;

// ---------------------------------------------------------------------------
// Where a centre may touch the raster
//
// The reference puts dot n at x = cx + low32(X), y = cy - low32(Y), X and
// Y the rounded positions. Its box [x - |r|, x + |r|] meets the columns
// [0, 500) only for x in [-|r|, 499 + |r|] or, where its corners wrap
// around, for x within |r| of 2^31 (mod 2^32). Both lie within
// |x - 250 (mod 2^31)| <= 250 + |r| + kMarkSlack =: reach, the same for y. With
// u = X + cx - 250 (or cy - 250 - Y), that is |wrapped31(u)| <= reach.
// ---------------------------------------------------------------------------

// u less the nearest multiple of 2^31, for |u| < 2^82. Exact: u 2^-31
// and the integer r are exact, and u - r 2^31, a multiple of u's ulp
// below 2^30 in magnitude, is representable.
template <typename T>
[[gnu::always_inline]] inline T wrapped31(T u)
{
    constexpr double kShift = 0x1.8p52;  // rounds |q| < 2^51 to an integer
    const T q = u * 0x1p-31;
    const T r = (q + kShift) - kShift;
    return u - r * 0x1p31;
}

// ---------------------------------------------------------------------------
// Two ways past the dots
//
// Skip: from dot n's direct values (direct_dot.h), the curve's position
// moves by at most V = Dbar rhoBar (1 + |k|) per dot (|d/dt rho e^(iT)|
// = D |rho| |k + i|), with rhoBar bounding |rho| over the next m dots.
// Each reference position x_r(n + j) then lies within margin + j V of
// x_f(n), margin bounding the direct error over the window (it grows with
// theta, kappa and rho, taken at the window's end). Along an axis whose
// wrapped distance from the zone exceeds margin + m V, none of the m dots
// can touch the raster; either axis will do.
//
// Scan: the dots after n, one by one, by z(j + 1) = z(j) w with z = x + iy
// and w = exp(k D_d) (cos D_d, sin D_d). w is within v (2.5 L + 2) |w| of
// the curve's factor e^((k + i) D) and each product adds at most 3.6 v of
// |z w|, so the relative error grows by at most kScanStepError a dot; over
// a block with |k| D m <= 2^-7, |w|^m <= 1.01 and the block's errors stay
// below 2^-30 relative, which covers the second-order terms.
// ---------------------------------------------------------------------------

constexpr double kScanStepError = kUnitDouble * (3 * kLibmUlps + 8);
constexpr std::int64_t kScanBlock = 256;

// The scan runs two independent chains of vectors in the compiler's
// vector extension: pairs of doubles (SSE2, every x86-64), or quads where
// the processor has AVX2 and FMA (a fused product only removes a rounding,
// which the bound allows for).
typedef double Pair __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));
// Dots a chain can be ahead of the direct dot: the widest case's 2 x 4.
constexpr int kMostLanes = 8;

template <typename V>
[[gnu::always_inline]] inline auto within(V v, double limit)
{
    return (v <= limit) & (v >= -limit);
}

template <typename M>
[[gnu::always_inline]] inline bool anyLane(M m)
{
    constexpr int lanes = sizeof(M) / sizeof(m[0]);
    auto any = m[0];
    for (int c = 1; c < lanes; ++c)
        any |= m[c];
    return any != 0;
}

// Dots first .. first + block - 1 (block a multiple of 2 W) from the
// chains' values at the first 2 W of them, stepping each chain by w^(2 W)
// = (wc, ws); mark(n) for every dot whose x and y may both touch the
// raster. Returns false once mark does.
template <typename V, typename Mark>
[[gnu::always_inline]] inline bool scanChains(V x0, V y0, V x1, V y1, double wc, double ws, double offX, double offY,
                                              double limit, std::int64_t first, std::int64_t block, Mark& mark)
{
    constexpr int lanes = sizeof(V) / sizeof(double);
    for (std::int64_t g = 0; g < block; g += 2 * lanes) {
        if (g > 0) {
            const V xn0 = x0 * wc - y0 * ws, xn1 = x1 * wc - y1 * ws;
            y0 = x0 * ws + y0 * wc;
            y1 = x1 * ws + y1 * wc;
            x0 = xn0;
            x1 = xn1;
        }
        // x first: the y test is needed only where x may touch.
        if (!anyLane(within(wrapped31(x0 + offX), limit) | within(wrapped31(x1 + offX), limit)))
            continue;
        const auto both0 = within(wrapped31(x0 + offX), limit) & within(wrapped31(offY - y0), limit);
        const auto both1 = within(wrapped31(x1 + offX), limit) & within(wrapped31(offY - y1), limit);
        for (int c = 0; c < lanes; ++c)
            if (both0[c] && !mark(first + g + c))
                return false;
        for (int c = 0; c < lanes; ++c)
            if (both1[c] && !mark(first + g + lanes + c))
                return false;
    }
    return true;
}

// The chains' first values: dots n + 1 .. n + 2 W by single steps of w.
template <typename V>
[[gnu::always_inline]] inline void startChains(double x, double y, double wc, double ws, V& x0, V& y0, V& x1, V& y1)
{
    constexpr int lanes = sizeof(V) / sizeof(double);
    for (int c = 0; c < 2 * lanes; ++c) {
        const double xn = x * wc - y * ws;
        y = x * ws + y * wc;
        x = xn;
        (c < lanes ? x0 : x1)[c % lanes] = x;
        (c < lanes ? y0 : y1)[c % lanes] = y;
    }
}

struct ScanInput {
    double x, y;            // dot n's direct values
    double wc, ws;          // w
    double wcGroup, wsGroup;  // w^(2 W)
    double offX, offY, limit;
    std::int64_t first, block;
};

template <typename Mark>
bool scanPairs(const ScanInput& in, Mark& mark)
{
    Pair x0, y0, x1, y1;
    startChains(in.x, in.y, in.wc, in.ws, x0, y0, x1, y1);
    return scanChains(x0, y0, x1, y1, in.wcGroup, in.wsGroup, in.offX, in.offY, in.limit, in.first, in.block, mark);
}

// Clang refuses to pass AVX vectors to the shared helpers from an AVX
// function before inlining them; its builds (the fuzz targets) scan in
// pairs only.
#ifndef __clang__
constexpr bool kQuadsBuilt = true;
template <typename Mark>
[[gnu::target("avx2,fma")]] bool scanQuads(const ScanInput& in, Mark& mark)
{
    Quad x0, y0, x1, y1;
    startChains(in.x, in.y, in.wc, in.ws, x0, y0, x1, y1);
    return scanChains(x0, y0, x1, y1, in.wcGroup, in.wsGroup, in.offX, in.offY, in.limit, in.first, in.block, mark);
}
#else
constexpr bool kQuadsBuilt = false;
template <typename Mark>
bool scanQuads(const ScanInput& in, Mark& mark)
{
    return scanPairs(in, mark);
}
#endif

// Skips shorter than this cost more in direct evaluations than scanning.
constexpr std::int64_t kShortestSkip = 48;
// Windows keep |k| Dbar m below kWindowGrowth: |rho| grows by a factor
// below 1 + kWindowRadiusGrowth over one (e^(2^-7) < 1 + 2^-6), and so does
// the scan's |w|^m. kLongestWindow only keeps the count an integer.
constexpr double kWindowGrowth = 0x1p-7;
constexpr double kWindowRadiusGrowth = 0x1p-6;
constexpr double kLongestWindow = 0x1p40;
// From this radius on a centre or a box's corner may wrap around the
// 32-bit range; below it the ordinary pass-over proofs hold.
constexpr double kTailRadius = 0x1p31;

class Tail {
public:
    Tail(const SpiralParams& p, const std::function<bool(std::int64_t, Point)>& mark)
        : p_(p),
          mark_(mark),
          dots_(p),
          stepBar_(std::fabs(dots_.step()) * (1 + kStepCover)),
          absK_(std::fabs(p.k)),
          offX_(static_cast<double>(p.cx) - 250),
          offY_(static_cast<double>(p.cy) - 250),
          reach_(250 + std::fabs(static_cast<double>(p.r)) + kMarkSlack)
    {
        const double rotation = p.k * dots_.step();
        const double grow = std::exp(rotation);
        double s, c;
        ::sincos(dots_.step(), &s, &c);
        wc_ = grow * c;
        ws_ = grow * s;
        const double grow4 = std::exp(rotation * 4), grow8 = std::exp(rotation * 8);
        ::sincos(dots_.step() * 4, &s, &c);
        wc4_ = grow4 * c;
        ws4_ = grow4 * s;
        ::sincos(dots_.step() * 8, &s, &c);
        wc8_ = grow8 * c;
        ws8_ = grow8 * s;
        // The longest window, and 0 where one dot already turns too far.
        const double most = kWindowGrowth / (absK_ * stepBar_);
        window_ = most >= 1 ? static_cast<std::int64_t>(std::min(most, kLongestWindow)) : 0;
    }

    // Returns false once mark did (nothing later can show).
    bool dotsBefore(std::int64_t from, std::int64_t end)
    {
        for (std::int64_t n = from; n < end;) {
            const DirectDot f = dots_.at(n);
            const std::int64_t m = std::min(window_, end - 1 - n);
            if (!f.usable || m < 1) {
                if (!markExact(n))
                    return false;
                ++n;
                continue;
            }
            // Bounds over dots n .. n + m.
            const double rhoBar = std::fabs(f.rho) * (1 + kWindowRadiusGrowth);
            const double thetaBar = (f.thetaBar + static_cast<double>(m) * stepBar_) * (1 + kRelativeCover);
            const double kappa = absK_ * thetaBar * (1 + kRelativeCover);
            const double margin = marginFor(thetaBar, kappa, rhoBar, 0);
            if (mayTouch(f.x, f.y, margin) && !markExact(n))
                return false;
            const double speed = stepBar_ * rhoBar * (1 + absK_) * (1 + kRelativeCover);
            const double room = std::max(distance(f.x + offX_), distance(offY_ - f.y)) - margin;
            const double skip = std::floor(room / speed) - 1;
            if (skip >= kShortestSkip) {
                n += static_cast<std::int64_t>(std::min(skip, static_cast<double>(m))) + 1;
                continue;
            }
            const std::int64_t block = std::min(kScanBlock, m) / kMostLanes * kMostLanes;
            if (block == 0) {
                if (!markExact(n + 1))
                    return false;
                n += 2;
                continue;
            }
            // Each chain takes at most kMostLanes steps of w and block / 4
            // of a power of w.
            if (!scan(n, f, block, marginFor(thetaBar, kappa, rhoBar, kMostLanes + block / 4)))
                return false;
            n += block + 1;
        }
        return true;
    }

private:
    // margin bounds |x_r(n + j) - x_f(n)| less the movement, over a window
    // with those bounds, after `steps` scan steps (grown by up to |w|^m);
    // plus the rounding of x + offX (half an ulp of values below rhoBar +
    // 2^31) and of X to an integer.
    double marginFor(double thetaBar, double kappa, double rhoBar, std::int64_t steps) const
    {
        const double relative = directErrorPerRadius(thetaBar, dots_.absTheta0(), kappa) +
                                static_cast<double>(steps) * kScanStepError;
        return rhoBar * relative * (1 + kWindowRadiusGrowth) + (rhoBar + 0x1p31) * kIntervalRelativeSlack +
               kIntervalSlack;
    }

    bool mayTouch(double x, double y, double margin) const
    {
        return std::fabs(wrapped31(x + offX_)) <= reach_ + margin &&
               std::fabs(wrapped31(offY_ - y)) <= reach_ + margin;
    }

    double distance(double u) const { return std::fabs(wrapped31(u)) - reach_; }

    // Dots n + 1 .. n + block (a multiple of kMostLanes) by the
    // recurrence, in interleaved chains (see scanChains): the first dots
    // by steps of w from dot n, then each chain by steps of a power of w
    // (computed as directly as w, with the same bound), so that the dots
    // do not wait for one another and go through the vector unit together.
    bool scan(std::int64_t n, const DirectDot& f, std::int64_t block, double margin)
    {
        auto mark = [this](std::int64_t m) { return markExact(m); };
        ScanInput in{f.x, f.y, wc_, ws_, 0, 0, offX_, offY_, reach_ + margin, n + 1, block};
        if (quads_) {
            in.wcGroup = wc8_;
            in.wsGroup = ws8_;
            return scanQuads(in, mark);
        }
        in.wcGroup = wc4_;
        in.wsGroup = ws4_;
        return scanPairs(in, mark);
    }

    bool markExact(std::int64_t n)
    {
        const extended theta = angleOf(n, p_.d);
        return mark_(n, dotCentre(p_, theta, radiusAt(p_, theta, 0.0)));
    }

    const SpiralParams& p_;
    const std::function<bool(std::int64_t, Point)>& mark_;
    DirectDots dots_;
    double stepBar_, absK_;
    double offX_, offY_, reach_;
    double wc_ = 1, ws_ = 0;                // w
    double wc4_ = 1, ws4_ = 0, wc8_ = 1, ws8_ = 0;  // w^4, w^8
    bool quads_ = kQuadsBuilt && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    std::int64_t window_ = 0;
};

}  // namespace

std::int64_t runawayTailStart(const SpiralParams& p)
{
    auto far = [&](std::int64_t n) {
        try {
            return std::fabs(radiusOfDot(p, n)) >= kTailRadius;
        } catch (const Exception&) {
            return true;
        }
    };
    if (far(0))
        return 0;
    if (!far(kLastDot))
        return std::int64_t{kLastDot} + 1;
    std::int64_t lo = 0, hi = kLastDot;  // far(lo) false, far(hi) true
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (far(mid) ? hi : lo) = mid;
    }
    return hi;
}

void followRunaway(const SpiralParams& p, std::int64_t from, std::int64_t& lastDot,
                   const std::function<bool(std::int64_t, Point)>& mark)
{
    const std::int64_t end = loopEndWithin(p, from).value_or(kLastDot);
    Tail tail(p, mark);
    bool more = true;
    if (from < end) {
        lastDot = from;
        more = tail.dotsBefore(from, end);
    }
    lastDot = end;
    const extended theta = angleOf(end, p.d);
    const Point centre = dotCentre(p, theta, radiusAt(p, theta, 0.0));
    if (more)
        mark(end, centre);
}

}  // namespace spiral
