#include "spiral/fast/shortcuts/runaway_tail.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "spiral/fast/direct_dot.h"
#include "spiral/fast/shortcuts/disc_reach.h"
#include "spiral/numbers/errors.h"
#include "spiral/fast/shortcuts/loop_end.h"
#include "spiral/fast/shortcut_probe.h"
#include "spiral/fast/shortcuts/wrapped_scan.h"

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

// u less the nearest multiple of 2^31, exactly, for |u| < 2^82 (scaling
// by powers of two is exact).
inline double wrapped31(double u)
{
    return offInteger(u * 0x1p-31) * 0x1p31;
}

// ---------------------------------------------------------------------------
// Two ways past the dots
//
// Skip: over a direct window from dot n (direct_dot.h), each reference
// position x_r(n + j) lies within margin + j V of x_f(n), V the window's
// speed and margin its error with the roundings below. Along an axis whose
// wrapped distance from the zone exceeds margin + m V, none of the m dots
// can touch the raster; either axis will do. Large discs may also miss the
// raster from the whole square of centres within margin + m V, though it
// reaches into the zone (mayPaintNear).
//
// Scan: the dots after n, one by one, as z(n + j) = z(n) w^j with z = x +
// iy and w = exp(k D_d) (cos D_d, sin D_d) (wrapped_scan.h); over a direct
// window |w|^m <= 1 + kDirectRadiusGrowth and the sweep's errors stay
// below 2^-30 relative, which allows for the second-order terms.
// ---------------------------------------------------------------------------

// Skips shorter than this cost more in direct evaluations than scanning.
constexpr std::int64_t kShortestSkip = 48;
// Discs from this radius on are tested as discs too, not only as boxes
// (see mayPaintNear).
constexpr std::int64_t kLargeDisc = 1024;
// From this radius on a centre or a box's corner may wrap around the
// 32-bit range; below it the ordinary pass-over proofs hold.
constexpr double kTailRadius = 0x1p31;

class Tail {
public:
    Tail(const SpiralParams& p, const std::function<bool(std::int64_t, Point)>& mark)
        : p_(p),
          mark_(mark),
          dots_(p),
          offX_(static_cast<double>(p.cx) - 250),
          offY_(static_cast<double>(p.cy) - 250),
          reach_(250 + std::fabs(static_cast<double>(p.r)) + kMarkSlack),
          radius_(std::abs(static_cast<std::int64_t>(p.r))),
          scan_(dots_.step(), p.k * dots_.step(), offX_, offY_),
          window_(dots_.longestWindow())
    {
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
            const DirectWindow w = dots_.window(f, m);
            const double margin = marginFor(w, 0);
            if (!(nearZone(f.x, f.y, margin) && mayPaintNear(f.x, f.y, margin)))
                notePassed(Shortcut::kTailSkip, n, 1);
            else if (!markExact(n))
                return false;
            const double speed = w.speed;
            const double room = std::max(distance(f.x + offX_), distance(offY_ - f.y)) - margin;
            const double skip = std::floor(room / speed) - 1;
            if (skip >= kShortestSkip) {
                const auto passed = static_cast<std::int64_t>(std::min(skip, static_cast<double>(m)));
                notePassed(Shortcut::kTailSkip, n + 1, passed);
                n += passed + 1;
                continue;
            }
            if (const std::int64_t miss = discSkip(f, margin, speed, m); miss > 0) {
                notePassed(Shortcut::kTailSkip, n + 1, miss);
                n += miss + 1;
                continue;
            }
            const std::int64_t sweep = std::min(kLongestSweep, m) / kSweepGroup * kSweepGroup;
            if (sweep == 0) {
                if (!markExact(n + 1))
                    return false;
                n += 2;
                continue;
            }
            if (!scan(n, f, sweep, marginFor(w, kScanError)))
                return false;
            n += sweep + 1;
        }
        return true;
    }

private:
    // margin bounds |x_r(n + j) - x_f(n)| less the movement over the
    // window, with scanError more where the scan gives the position (grown
    // by up to |w|^m); plus the rounding of x + offX (half an ulp of values
    // below rhoBar + 2^31) and of X to an integer.
    double marginFor(const DirectWindow& w, double scanError) const
    {
        return (w.error + w.rhoBar * scanError) * (1 + kDirectRadiusGrowth) +
               (w.rhoBar + 0x1p31) * kIntervalRelativeSlack + kIntervalSlack;
    }

    bool nearZone(double x, double y, double margin) const
    {
        return std::fabs(wrapped31(x + offX_)) <= reach_ + margin &&
               std::fabs(wrapped31(offY_ - y)) <= reach_ + margin;
    }

    double distance(double u) const { return std::fabs(wrapped31(u)) - reach_; }

    // nearZone treats a disc as its box. Near the box's corners that
    // reaches much farther than the disc, for large discs by more than
    // a direct window's travel; mayPaint follows the disc itself, and for
    // wrapped boxes the order Ellipse puts them in.
    bool mayPaintNear(double x, double y, double half) const
    {
        if (radius_ < kLargeDisc)
            return true;
        // mayPaint takes ends within kSafePosition of 0; the ends x -+ half
        // round to no more than |x| + half does.
        if (!(std::fabs(x) + half < kSafePosition && std::fabs(y) + half < kSafePosition))
            return true;
        return mayPaint(x - half, x + half, y - half, y + half, p_.cx, p_.cy, radius_);
    }

    // The longest skip of kShortestSkip 2^i dots after dot n (at most m)
    // whose discs all miss the raster, or 0. Each lies within margin +
    // j speed of dot n's position; one more speed allows for the roundings.
    std::int64_t discSkip(const DirectDot& f, double margin, double speed, std::int64_t m) const
    {
        std::int64_t found = 0;
        for (std::int64_t s = kShortestSkip; s <= m; s *= 2) {
            if (mayPaintNear(f.x, f.y, margin + static_cast<double>(s + 1) * speed))
                break;
            found = s;
        }
        return found;
    }

    // Dots n + 1 .. n + length by the scan; only those it cannot rule out
    // are evaluated.
    bool scan(std::int64_t n, const DirectDot& f, std::int64_t length, double margin)
    {
        std::int32_t hits[kLongestSweep];
        const int count = scan_.sweep(f.x, f.y, reach_ + margin, length, hits);
        std::int64_t unmarked = 1;  // the first dot after n not marked yet
        for (int h = 0; h < count; ++h) {
            const WrappedScan::Position z = scan_.at(f.x, f.y, hits[h]);
            if (!mayPaintNear(z.x, z.y, margin))
                continue;
            notePassed(Shortcut::kTailScan, n + unmarked, hits[h] - unmarked);
            unmarked = hits[h] + 1;
            if (!markExact(n + hits[h]))
                return false;
        }
        notePassed(Shortcut::kTailScan, n + unmarked, length + 1 - unmarked);
        return true;
    }

public:
    // The latest dot that went to mark.
    std::int64_t lastMarked() const { return lastMarked_; }

private:

    bool markExact(std::int64_t n)
    {
        lastMarked_ = n;
        const extended theta = angleOf(n, p_.d);
        return mark_(n, dotCentre(p_, theta, radiusAt(p_, theta, 0.0)));
    }

    const SpiralParams& p_;
    const std::function<bool(std::int64_t, Point)>& mark_;
    DirectDots dots_;
    double offX_, offY_, reach_;
    std::int64_t radius_;  // |r|
    WrappedScan scan_;
    std::int64_t window_;
    std::int64_t lastMarked_ = -1;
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
        if (!more)
            notePassed(Shortcut::kNothingShows, tail.lastMarked() + 1, end - tail.lastMarked() - 1);
    }
    lastDot = end;
    const extended theta = angleOf(end, p.d);
    const Point centre = dotCentre(p, theta, radiusAt(p, theta, 0.0));
    if (more)
        mark(end, centre);
}

}  // namespace spiral
