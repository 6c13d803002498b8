#include "spiral/fast/shortcuts/disc_reach.h"

#include <algorithm>
#include <limits>

#include "spiral/raster/surface.h"

namespace spiral::fast {

namespace {

constexpr std::int64_t kPeriod = std::int64_t{1} << 32;
constexpr std::int64_t kHalf = std::int64_t{1} << 31;

// Along one axis, Ellipse's box for a centre c is [c - R, c + R] put in
// order after each corner wraps: for c - R and c + R within the 32-bit
// range, the box's middle is c and its half side R; when c + R passes the
// top, the box runs from c + R - 2^32 to c - R, its middle c - 2^31 and its
// half side 2^31 - R; when c - R passes the bottom, c + 2^31 and the same
// half side. A piece: the middles of a range of centres, and their half
// side.
struct Piece {
    double from, to;  // the box's middle, both ends included
    double half;
};

struct Pieces {
    Piece piece[6];
    int count = 0;
    void add(std::int64_t from, std::int64_t to, std::int64_t shift, std::int64_t half)
    {
        if (from <= to && half > 0)
            piece[count++] = {static_cast<double>(from + shift), static_cast<double>(to + shift),
                              static_cast<double>(half)};
    }
};

// The pieces of the centres in [s, t], a range within the 32-bit values.
void addRange(Pieces& out, std::int64_t s, std::int64_t t, std::int64_t R)
{
    const std::int64_t lowEnd = std::int64_t{INT32_MIN} + R;   // c below it: c - R wraps
    const std::int64_t highEnd = std::int64_t{INT32_MAX} - R;  // c above it: c + R wraps
    out.add(s, std::min(t, lowEnd - 1), kHalf, kHalf - R);
    out.add(std::max(s, lowEnd), std::min(t, highEnd), 0, R);
    out.add(std::max(s, highEnd + 1), t, -kHalf, kHalf - R);
}

// The pieces of the centres origin + X (origin - X when minus) for the
// integers X in [lo, hi]; false when the range spans 2^31 or more, and so
// stands for any centre.
bool axisPieces(double lo, double hi, std::int32_t origin, bool minus, std::int64_t R, Pieces& out)
{
    // Truncation and one more on each side allow for floor and ceil.
    const std::int64_t l = static_cast<std::int64_t>(lo) - 1;
    const std::int64_t h = static_cast<std::int64_t>(hi) + 1;
    if (h - l >= kHalf)
        return false;
    const std::int64_t first = minus ? origin - h : origin + l;
    const std::int64_t a = ((first % kPeriod) + kPeriod + kHalf) % kPeriod - kHalf;  // in [-2^31, 2^31)
    const std::int64_t b = a + (h - l);
    addRange(out, a, std::min(b, kHalf - 1), R);
    if (b >= kHalf)
        addRange(out, -kHalf, b - kPeriod, R);
    return true;
}

// How far the nearest pixel centre of the raster's [0, size) lies from the
// middles [from, to] along one axis.
double gap(const Piece& p, double size)
{
    return std::max({0.0, p.from - (size - 0.5), 0.5 - p.to});
}

}  // namespace

// A pixel (i, j) belongs to the disc only if ((i + 1/2 - mx) / hx)^2 +
// ((j + 1/2 - my) / hy)^2 <= 1 for the box's middle (mx, my) and half
// sides hx, hy (ellipse_shape.h), so a pair of pieces misses the raster
// when that sum exceeds 1 at the nearest pixel centres. Every value in it
// is exact but the last few roundings, below 2^-50 relative; kMissSlack
// allows for them.
bool mayPaint(double xlo, double xhi, double ylo, double yhi, std::int32_t cx, std::int32_t cy, std::int64_t R)
{
    constexpr double kMissSlack = 0x1p-40;
    constexpr double kAny = std::numeric_limits<double>::infinity();
    Pieces xs, ys;
    // An axis that may hold any centre: every middle, at no distance.
    if (!axisPieces(xlo, xhi, cx, false, R, xs))
        xs.piece[xs.count++] = {-kAny, kAny, 1};
    if (!axisPieces(ylo, yhi, cy, true, R, ys))
        ys.piece[ys.count++] = {-kAny, kAny, 1};
    for (int i = 0; i < xs.count; ++i) {
        const double u = gap(xs.piece[i], Surface::kWidth) / xs.piece[i].half;
        for (int j = 0; j < ys.count; ++j) {
            const double v = gap(ys.piece[j], Surface::kHeight) / ys.piece[j].half;
            if (!(u * u + v * v > 1 + kMissSlack))
                return true;
        }
    }
    return false;
}

}  // namespace spiral::fast
