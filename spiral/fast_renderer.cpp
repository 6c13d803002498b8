#include "fast_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "wrap32.h"

namespace spiral {

namespace {

// ---------------------------------------------------------------------------
// Error bounds
//
// Notation. u = 2^-64 and v = 2^-53 are the unit roundoffs of extended and
// double: a rounded operation returns (exact result) * (1 + e) with |e| <= u
// or v. L bounds the error of the library's sin, cos and exp, in units in
// the last place, for double and for extended. glibc promises a few ulps;
// against quad precision over millions of arguments of the ranges met
// here, sinl, cosl and expl stayed within 1.5 ulps and sin, cos and exp
// within 0.52. We allow 8.
//
// Every value is compared with the smooth curve at a real dot number t:
//   theta(t) = t D,  D = P / S  (P = kPi, S = 180 d, both exact),
//   T(t) = theta(t) + theta0,  rho(t) = a theta  or  a exp(k theta),
//   x(t) = rho cos T,  y(t) = rho sin T,
// with the drawing's own a, k and theta0. The reference computes, at a
// whole dot n, rounded versions of these; the fast path other rounded
// versions. A bound on the fast value's distance from the curve plus one
// on the reference's bounds their distance from each other.
//
// Reference (spiral_math.cpp, extended precision):
//  theta_r = fl(fl(n P) / S)           |theta_r - theta| <= 3u |theta|
//  T_r = fl(theta_r + theta0)          |T_r - T| <= u (5 |theta| + 2 |theta0|)
//  cosl, sinl of T_r: within 2L u (L ulps of at most 2^-63) of cos T_r,
//    sin T_r, and |cos T_r - cos T| <= |T_r - T|.
//  rho_r, Archimedes's fl_d(fl(theta_r a)): relative error <= v + 4u.
//    Bernoulli's fl_d(fl(expl(fl(theta_r k)) a)): the exponent is off by
//    at most 4u |k theta|, so exp is off by a factor within 5u |k theta|
//    of 1 (the exponent stays below 11357); expl adds 2L u, the product u,
//    the rounding to double v. Both spirals, kappa >= |k theta| (0 for
//    Archimedes's):
//      radiusErrorExact(kappa) = v + u (5 kappa + 2L + 2).
//  x_r = fl(cosl(T_r) rho_r): |x_r - x| <= rhoBar (cos error + radius
//    error + u), rhoBar >= |rho|:
//      positionErrorExact = rhoBar (v + u (5 thetaBar + 2 |theta0| + 5 kappa + 4L + 4)).
//
// Fast (this file, double precision):
//  D_d = fl_d(fl(P / S))               |D_d - D| <= (v + 2u) |D|
//  theta_f = fl_d(n D_d)               |theta_f - theta| <= (2v + 4u) |theta_f|
//  rho_f, Archimedes's fl_d(a theta_f): relative error <= 4v. Bernoulli's
//    fl_d(a exp(fl_d(k theta_f))): exponent off by 4v |k theta|, factor
//    5v |k theta|; exp 2L v; product v:
//      radiusErrorFast(kappa) = v (5 kappa + 2L + 2).
//  The turn z = (c, s) approximates e^(iT) within turnError (complex
//  modulus, so each of c and s is within it too). Either directly:
//    theta0 is reduced by 2 pi in extended with a two-part constant (error
//    below 10u) and rounded to a double r0, |r0| <= 3.2: error <= 4v;
//    T_f = fl_d(theta_f + r0) is within v (4 |theta_f| + 8) of T - 2 pi j;
//    sincos adds 2L v to each part; the modulus is at most 1.5 times the
//    larger part's error:
//      turnErrorDirect(theta_f) = v (6 |theta_f| + 12 + 3L).
//  Or, for the dot after one with a known turn, by rotation:
//    z' = fl(z w), w = (cos D_d, sin D_d) rounded, |w - e^(iD)| <= 1.5 (L + 1) v;
//    |z w - e^(iT) e^(iD)| <= |z - e^(iT)| |w| + |w - e^(iD)|, and the
//    rounding of the product adds at most 3v:
//      turnError grows by kRotationError = v (2L + 5) per rotation
//    (the product of the two errors is below v while turnError < 2^-10,
//    which kRotationsPerTurn keeps).
//  x_f = fl_d(c rho_f): |x_f - x| <= rhoHat (turnError + radius error + 2v),
//    rhoHat >= |rho|, |rho_f|:
//      positionErrorFast = rhoHat (turnError + radiusErrorFast(kappa) + 2v).
//
// The position filter compares x_f with the half-integers around it using
// positionErrorFast + positionErrorExact + kDecisionSlack, the last for
// forming the distances (at most v) and for the roundings in evaluating
// these formulas in double (a few v, relative, of a quantity below 1 when
// it matters). Every coefficient above is rounded up by at least one unit,
// which covers the second-order terms.
//
// The radius filter compares rho_f with the loop's bound B using
//   rhoHat (radiusErrorFast + radiusErrorExact + 4v),
// the 4v for the rounding of B to a double and of the sum.
//
// The run filter (runAfter) adds the movement along the curve; its bounds
// are derived there.
// ---------------------------------------------------------------------------

constexpr double kUnitDouble = 0x1p-53;  // v
constexpr double kUnitExt = 0x1p-64;     // u
constexpr double kLibmUlps = 8;          // L

double radiusErrorFast(double kappa)
{
    return kUnitDouble * (5 * kappa + 2 * kLibmUlps + 2);
}
double radiusErrorExact(double kappa)
{
    return kUnitDouble + kUnitExt * (5 * kappa + 2 * kLibmUlps + 2);
}
double turnErrorDirect(double absThetaFast)
{
    return kUnitDouble * (6 * absThetaFast + 12 + 3 * kLibmUlps);
}
constexpr double kRotationError = kUnitDouble * (2 * kLibmUlps + 5);
double positionErrorFast(double rhoHat, double turnError, double kappa)
{
    return rhoHat * (turnError + radiusErrorFast(kappa) + 2 * kUnitDouble);
}
double positionErrorExact(double rhoBar, double thetaBar, double absTheta0, double kappa)
{
    return rhoBar * (kUnitDouble + kUnitExt * (5 * thetaBar + 2 * absTheta0 + 5 * kappa + 4 * kLibmUlps + 4));
}
constexpr double kDecisionSlack = 16 * kUnitDouble;

// Turns computed by rotation before the next direct one. As |theta| stays
// below 2^31 pi / 180 < 2^26, every turn's error stays far below the 2^-10
// the rotation bound needs.
constexpr int kRotationsPerTurn = 64;

// Runs are looked for only where a dot moves less than this (in pixels
// per dot, at most); faster, the search would cost more than the few dots
// it could pass over.
constexpr double kRunSpeedLimit = 0.25;

// Radii and exponents beyond these are left to the reference: with them no
// reference step can fault, and every relative radius bound above stays
// below 2^-41 (so |rho_f| (1 + 2^-40) bounds |rho| too).
constexpr double kFastRadiusLimit = 0x1p40;
// Where the radius grows negative without end, dots are evaluated in
// double up to this radius to show that they leave no mark and raise
// nothing (see leavesNoMark), up to the dot whose position leaves the
// 64-bit range. The relative bounds above do not depend on the radius's
// size, and below it the reference radius cannot overflow; the
// positions are checked against 2^63 there.
constexpr double kWrapRadiusLimit = 0x1p64;
// |x_r| below this rounds into the 64-bit range: 2^63 - 2^33, which also
// leaves room for adding a 32-bit origin in int64 (mayTouch).
constexpr double kSafePosition = 0x1p63 * (1 - 0x1p-30);
constexpr double kFastExponentLimit = 700;

// The double-precision radius at angle theta, a theta or a exp(k theta);
// false where the exponent leaves the fast range.
inline bool fastRadius(bool bernoulli, double a, double k, double theta, double& rho)
{
    if (!bernoulli) {
        rho = a * theta;
        return true;
    }
    const double exponent = k * theta;
    if (!(std::fabs(exponent) <= kFastExponentLimit))
        return false;
    rho = a * std::exp(exponent);
    return true;
}
// expl of anything up to this is finite: ln of the largest extended number
// is 11356.523..., and exp(11356.5) is below 0.98 times that number.
constexpr double kExpArgumentSafe = 11356.5;

// 2 pi = kTwoPiHigh + kTwoPiLow + (below 2^-100); kTwoPiHigh has 35
// significant bits, so j kTwoPiHigh is exact for |j| < 2^29.
constexpr extended kTwoPiHigh = 0x6.487ED511p0L;
constexpr extended kTwoPiLow = 0xB.4611A62633145C0p-40L;

// theta0 less the nearest multiple of 2 pi, as a double.
double reducedTurn(extended theta0)
{
    const extended j = std::nearbyint(theta0 / kTwoPiHigh);
    return static_cast<double>((theta0 - j * kTwoPiHigh) - j * kTwoPiLow);
}

// The integer nearest x, ties to even, for |x| < 2^51 (in the default
// rounding, which the drawing holds).
inline double nearestInteger(double x)
{
    constexpr double kShift = 0x1.8p52;
    return (x + kShift) - kShift;
}

// ---------------------------------------------------------------------------
// Painting and reporting
// ---------------------------------------------------------------------------

// Paints each run of one centre once, with the disc's rows computed once
// per drawing, and reports runs to the listener.
class DotSink {
public:
    DotSink(Surface& surface, const SpiralParams& p, DotListener* listener)
        : surface_(surface),
          p_(p),
          radius_(std::abs(static_cast<std::int64_t>(p.r))),
          shape_(2 * radius_, 2 * radius_),
          listener_(listener),
          deferred_(radius_ >= kDeferredMin && radius_ <= kDeferredMax)
    {
    }

    void add(std::int64_t n, std::int64_t count, Point centre)
    {
        if (!painted_ || centre != lastPainted_) {
            paint(centre);
            lastPainted_ = centre;
            painted_ = true;
        }
        if (!listener_)
            return;
        if (runCount_ > 0 && centre == runCentre_ && n == runFirst_ + runCount_) {
            runCount_ += count;
            return;
        }
        flush();
        runFirst_ = n;
        runCount_ = count;
        runCentre_ = centre;
    }

    void flush()
    {
        // Emptied before the call: a listener that throws must not be told
        // of the same dots again by the flush on the way out.
        const std::int64_t count = std::exchange(runCount_, 0);
        if (listener_ && count > 0)
            listener_->dots(static_cast<std::int32_t>(runFirst_), count, runCentre_);
    }

    // Paints the discs whose painting was put off (see record). Called when
    // the loop ends and when it raises, so that the raster then holds every
    // dot painted so far, as the reference leaves it. Every disc is black
    // and of one shape, so the picture is their union whatever the order;
    // who listens to the dots is told of them apart from the painting.
    void finish()
    {
        if (recorded_ == 0)
            return;
        const std::int64_t recorded = std::exchange(recorded_, 0);
        if (covered_)
            return;
        if (static_cast<std::uint64_t>(recorded) <= listLimit_) {
            for (const Point& c : list_)
                paintShape(c.x - radius_, c.y - radius_, shape_);
            return;
        }
        paintUnion();
    }

private:
    // What Ellipse(x - r, y - r, x + r, y + r) paints with pen and brush
    // black. Unless a corner wraps around the 32-bit range, that box is
    // (x - |r|, y - |r|) of side 2|r|, the one shape of the drawing;
    // otherwise the box is put in order as Ellipse does.
    void paint(Point c)
    {
        if (covered_)
            return;
        constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
        const std::int64_t x = c.x, y = c.y;
        if (x - radius_ >= lo && x + radius_ <= hi && y - radius_ >= lo && y + radius_ <= hi) {
            if (deferred_ && record(x, y))
                return;
            paintShape(x - radius_, y - radius_, shape_);
            return;
        }
        const std::int64_t x1 = wrapSub(c.x, p_.r), x2 = wrapAdd(c.x, p_.r);
        const std::int64_t y1 = wrapSub(c.y, p_.r), y2 = wrapAdd(c.y, p_.r);
        paintShape(std::min(x1, x2), std::min(y1, y2), EllipseShape(std::abs(x2 - x1), std::abs(y2 - y1)));
    }

    // Discs up to this height are painted without the checks below, which
    // would cost more than they save.
    static constexpr std::int64_t kSmallDisc = 64;

    // Paints `shape` at (left, top) unless it misses the raster. The pixels
    // of an ellipse form centred spans that widen towards its middle row,
    // so the visible row nearest the middle holds the columns of all
    // visible rows, and once the raster's top and bottom rows are covered
    // from edge to edge, so is every row between: the raster is then all
    // black, and nothing painted later can change it.
    void paintShape(std::int64_t left, std::int64_t top, const EllipseShape& shape)
    {
        constexpr std::int64_t w = Surface::kWidth, h = Surface::kHeight;
        const std::int64_t firstRow = std::max<std::int64_t>(0, -top);
        const std::int64_t lastRow = std::min<std::int64_t>(shape.height(), h - top) - 1;
        if (firstRow > lastRow || left >= w || left + shape.width() <= 0)
            return;
        if (shape.height() <= kSmallDisc) {
            surface_.fillShape(left, top, shape, surface_.brushColor());
            return;
        }
        const Span widest = shape.row(std::clamp((shape.height() - 1) / 2, firstRow, lastRow));
        if (widest.empty() || left + widest.to <= 0 || left + widest.from >= w)
            return;
        surface_.fillShape(left, top, shape, surface_.brushColor());
        if (top <= 0 && top + shape.height() >= h) {
            const Span first = shape.row(-top), last = shape.row(h - 1 - top);
            covered_ = left + first.from <= 0 && left + first.to >= w && left + last.from <= 0 && left + last.to >= w;
        }
    }

    // Large discs at many centres cost their whole area each when painted
    // one by one (some drawings paint millions of them); recording their
    // centres and painting the union at the end costs at most a fixed
    // amount per drawing. Below kDeferredMin painting a disc costs less
    // than recording it; above kDeferredMax the record would grow large,
    // and a disc that wide covers the raster from most centres that reach
    // it anyway.
    static constexpr std::int64_t kDeferredMin = 8;
    static constexpr std::int64_t kDeferredMax = 1024;

    // A disc whose box is (x - R, y - R) of side 2R (R = radius_) reaches
    // the raster only for x and y in [-R, 500 + R): its rows lie within
    // [0, 2R) of the box, down and across. Centres outside that window
    // paint nothing and are left to paint(), which passes over them.
    // Returns whether the disc is taken care of here (recorded, or under a
    // raster already all black); false leaves it to paint(): centres
    // outside the window, and a disc that covers the whole raster, which
    // paintShape paints at once and after which nothing can change it.
    [[gnu::noinline]] bool record(std::int64_t x, std::int64_t y)
    {
        const std::int64_t side = windowSide();
        const std::int64_t i = x + radius_, k = y + radius_;
        if (i < 0 || i >= side || k < 0 || k >= side)
            return false;
        if (covered_)
            return true;
        if (coversRaster(x - radius_, y - radius_))
            return false;
        if (centres_.empty()) {
            centres_.assign(static_cast<std::size_t>(side * side), 0);
            // Painted one by one, the recorded discs cost up to their area
            // each; the union costs up to about one raster per window row
            // (with a small factor for its simpler inner loop). Up to the
            // count where the two meet the centres are also listed, and
            // painted one by one if no more come.
            const std::int64_t area = 4 * radius_ * radius_;
            const std::int64_t unionCost = side * std::min<std::int64_t>(2 * radius_, Surface::kHeight) *
                                           Surface::kWidth / 4;
            listLimit_ = static_cast<std::size_t>(std::max<std::int64_t>(1, unionCost / area));
        }
        std::uint8_t& cell = centres_[static_cast<std::size_t>(k * side + i)];
        if (cell)
            return true;
        cell = 1;
        ++recorded_;
        if (static_cast<std::uint64_t>(recorded_) <= listLimit_)
            list_.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
        else if (!list_.empty())
            std::vector<Point>().swap(list_);  // the union will be painted instead
        return true;
    }

    std::int64_t windowSide() const { return Surface::kWidth + 2 * radius_; }

    // Whether the disc with its box at (left, top) paints every pixel of
    // the raster (see paintShape).
    bool coversRaster(std::int64_t left, std::int64_t top) const
    {
        constexpr std::int64_t w = Surface::kWidth, h = Surface::kHeight;
        if (!(top <= 0 && top + shape_.height() >= h))
            return false;
        const Span first = shape_.row(-top), last = shape_.row(h - 1 - top);
        return left + first.from <= 0 && left + first.to >= w && left + last.from <= 0 && left + last.to >= w;
    }

    // Paints the union of the recorded discs. Row j of the disc at window
    // cell (i, k) (centre i - R, k - R) lies on raster row k - 2R + j and
    // covers x with from_j <= x - (i - 2R) < to_j, that is i in
    // [x + 2R - to_j + 1, x + 2R - from_j]: with the running count of the
    // centres in window row k, whether such an i exists is one difference
    // per pixel. The work is at most one raster per window row, whatever
    // the number of dots.
    [[gnu::noinline]] void paintUnion()
    {
        constexpr std::int64_t w = Surface::kWidth, h = Surface::kHeight;
        const std::int64_t side = windowSide(), twoR = 2 * radius_;
        std::vector<std::uint8_t> black(static_cast<std::size_t>(w * h), 0);
        std::vector<std::int32_t> before(static_cast<std::size_t>(side + 1));
        for (std::int64_t k = 0; k < side; ++k) {
            const std::uint8_t* cells = &centres_[static_cast<std::size_t>(k * side)];
            std::int32_t count = 0;
            before[0] = 0;
            for (std::int64_t i = 0; i < side; ++i) {
                count += cells[i];
                before[static_cast<std::size_t>(i + 1)] = count;
            }
            if (count == 0)
                continue;
            const std::int64_t firstJ = std::max<std::int64_t>(0, twoR - k);
            const std::int64_t lastJ = std::min<std::int64_t>(twoR, h + twoR - k);
            for (std::int64_t j = firstJ; j < lastJ; ++j) {
                const Span s = shape_.row(j);
                if (s.empty())
                    continue;
                std::uint8_t* line = &black[static_cast<std::size_t>((k - twoR + j) * w)];
                const std::int64_t lowShift = twoR - s.to + 1, highShift = twoR - s.from + 1;
                for (std::int64_t x = 0; x < w; ++x) {
                    const std::int64_t low = std::clamp<std::int64_t>(x + lowShift, 0, side);
                    const std::int64_t high = std::clamp<std::int64_t>(x + highShift, 0, side);
                    line[x] |= static_cast<std::uint8_t>(before[static_cast<std::size_t>(high)] >
                                                         before[static_cast<std::size_t>(low)]);
                }
            }
        }
        const Color c = surface_.brushColor();
        for (std::int64_t y = 0; y < h; ++y) {
            const std::uint8_t* line = &black[static_cast<std::size_t>(y * w)];
            for (std::int64_t x = 0; x < w;) {
                if (!line[x]) {
                    ++x;
                    continue;
                }
                const std::int64_t from = x;
                while (x < w && line[x])
                    ++x;
                surface_.fillSpan(y, from, x, c);
            }
        }
    }

    Surface& surface_;
    const SpiralParams& p_;
    std::int64_t radius_;
    EllipseShape shape_;
    DotListener* listener_;
    bool deferred_;
    std::vector<std::uint8_t> centres_;  // window cells, row by row (see record)
    std::int64_t recorded_ = 0;          // distinct centres recorded since the last finish
    std::vector<Point> list_;            // the first of them, while listLimit_ holds
    std::size_t listLimit_ = 0;
    bool painted_ = false;
    Point lastPainted_;
    bool covered_ = false;  // every pixel of the raster painted
    std::int64_t runFirst_ = 0, runCount_ = 0;
    Point runCentre_;
};

// ---------------------------------------------------------------------------
// Evaluation
// ---------------------------------------------------------------------------

// The double-precision values of one dot and bounds on their distance from
// the reference's (see Error bounds). Only `usable` is set on every path:
// the rest means something only when it is true. (Zeroing the whole
// struct for every dot cost more than the rest of the dot's arithmetic.)
struct FastDot {
    bool usable;       // the bounds hold and no reference step can fault
    double theta, rho;
    double c, s;       // the turn
    double x, y;       // c rho, s rho
    double absTheta;   // >= |theta(n)|, |theta_f|
    double kappa;      // >= |k theta(n)|; 0 for Archimedes's
    double rhoHat;     // >= |rho(n)|, |rho_f|
    double turnError;  // of (c, s)
    double positionError;  // |x_f - x_r|, |y_f - y_r| <= this
    double radiusError;    // |rho_f - rho_r| <= this
};

// The three levels, for one dot n of a drawing:
//  dotFast(n)     the double-precision values with their bounds;
//  dotExact(n)    the reference's centre and continuation (raises where the
//                 reference loop raises at this dot);
//  centreOf / continuesAfter   the filtered answers: from the fast values
//                 where their bounds settle them, else from the reference.
// runAfter(n) counts the dots after n that certainly repeat its centre.
class FastSpiral {
public:
    explicit FastSpiral(const SpiralParams& p) : p_(p), bernoulli_(p.spiralType == kBernoulli)
    {
        const extended stepExt = kPi / static_cast<extended>(static_cast<std::int64_t>(p.d) * 180);
        step_ = static_cast<double>(stepExt);
        stepBar_ = std::fabs(step_) * (1 + 4 * kUnitDouble);
        ::sincos(step_, &rotationS_, &rotationC_);
        turn0_ = reducedTurn(p.theta0);
        absTheta0_ = std::fabs(static_cast<double>(p.theta0));
        absA_ = std::fabs(p.a);
        absK_ = std::fabs(p.k);
        const extended halfW = static_cast<extended>(p.W) / 2;
        const extended halfH = static_cast<extended>(p.H) / 2;
        const extended bound = p.drawMode == kFull ? std::sqrt(halfW * halfW + halfH * halfH)
                                                   : std::min(halfW, halfH);
        const double boundD = static_cast<double>(bound);  // within v B of B
        boundBelow_ = boundD * (1 - 4 * kUnitDouble);
        boundAbove_ = boundD * (1 + 4 * kUnitDouble);

        // A pixel a dot paints lies within 1.5 |r| + 1 of its centre, and
        // the centre within 1 of the curve's rounded position, whose
        // distance from (cx, cy) is rho_r within a factor 1 +- 2^-50 (the
        // library's cos^2 + sin^2 is 1 within 2^-55). Every raster pixel
        // lies between nearRaster and farRaster from (cx, cy).
        const double cx = p.cx, cy = p.cy, size = Surface::kWidth;
        const double dx = std::max({0.0, -cx, cx - size}), dy = std::max({0.0, -cy, cy - size});
        const double nearRaster = std::sqrt(dx * dx + dy * dy) * (1 - 0x1p-40);
        const double farRaster = std::hypot(std::max(std::fabs(cx), std::fabs(cx - size)),
                                            std::max(std::fabs(cy), std::fabs(cy - size))) * (1 + 0x1p-40);
        const double reach = 1.5 * std::fabs(static_cast<double>(p.r)) + 3;
        insideRaster_ = (nearRaster - reach) * (1 - 0x1p-40);
        outsideRaster_ = (farRaster + reach) * (1 + 0x1p-40);
        // Centres and the corners of their boxes stay inside the 32-bit
        // range for every dot before the bound, so none wraps around.
        noWrapBeforeBound_ = boundD * (1 + 0x1p-40) + reach + std::max(std::fabs(cx), std::fabs(cy)) < 0x1p31 - 2;
        farRunsPossible_ = noWrapBeforeBound_ && p.a != 0 && (!bernoulli_ || p.k * step_ > 0);

        // The radius grows negative without end when a < 0 and it moves
        // away from 0: every step of the reference radius is a monotonic
        // rounding, so rho_r(n) does not increase with n, and once the loop
        // has gone on after a dot it goes on after every later one; only
        // an error ends it.
        growsNegative_ = p.a < 0 && (bernoulli_ ? p.k * step_ > 0 : step_ > 0);
        // Up to this radius no centre and no corner of a dot's box wraps
        // around the 32-bit range (as noWrapBeforeBound_).
        noWrapRadius_ = (0x1p31 - 2 - reach - std::max(std::fabs(cx), std::fabs(cy))) * (1 - 0x1p-39);
        // A dot whose centre coordinate lies outside [-R, 500 + R] (and
        // away from the wrap-around at 2^31) leaves no mark, whatever the
        // other coordinate.
        markReach_ = std::abs(static_cast<std::int64_t>(p.r)) + 2;

        // Radii up to this leave farRunAfter and negativeRunAfter nothing to
        // pass over: rhoLow is then at most outsideRaster, and farRunAfter
        // finds no room below insideRaster when that is not positive.
        if (farRunsPossible_ && insideRaster_ > 0)
            plainRadiusLimit_ = -1;
        else if (farRunsPossible_ || growsNegative_)
            plainRadiusLimit_ = outsideRaster_;
        else
            plainRadiusLimit_ = std::numeric_limits<double>::infinity();
        farRadiusSpeed_ = stepBar_ * (bernoulli_ ? absK_ * boundAbove_ : absA_);
        farExactError_ = boundAbove_ * (radiusErrorExact(kExpArgumentSafe) + 4 * kUnitDouble);
    }

    // Whether this evaluation covers the drawing: the two spirals, the two
    // modes, a density that gives an angle step.
    static bool covers(const SpiralParams& p)
    {
        return (p.spiralType == kBernoulli || p.spiralType == kArchimedes) &&
               (p.drawMode == kFull || p.drawMode == kCut) && p.d != 0;
    }

    FastDot dotFast(std::int64_t n, double radiusLimit = kFastRadiusLimit)
    {
        FastDot f;
        f.usable = false;
        f.theta = static_cast<double>(n) * step_;
        if (bernoulli_) {
            if (p_.a == 0) {
                // The radius is a signed zero as long as expl stays finite.
                const double kappa = absK_ * (std::fabs(f.theta) * (1 + 0x1p-40)) * (1 + 0x1p-40);
                if (!(kappa < kExpArgumentSafe))
                    return f;
                f.rho = p_.a;
            } else {
                const double exponent = p_.k * f.theta;
                if (!(std::fabs(exponent) <= kFastExponentLimit))
                    return f;
                f.rho = p_.a * std::exp(exponent);
            }
        } else {
            f.rho = p_.a * f.theta;
        }
        if (!(std::fabs(f.rho) <= radiusLimit))
            return f;

        if (n == stretch_.n + 1 && stretch_.rotations < kRotationsPerTurn) {
            const double c = stretch_.c * rotationC_ - stretch_.s * rotationS_;
            const double s = stretch_.c * rotationS_ + stretch_.s * rotationC_;
            stretch_.c = c;
            stretch_.s = s;
            ++stretch_.rotations;
        } else {
            startStretch(n, f.theta);
        }
        stretch_.n = n;
        f.c = stretch_.c;
        f.s = stretch_.s;
        f.absTheta = stretch_.absTheta;
        f.kappa = stretch_.kappa;
        f.turnError = stretch_.turnError;

        f.x = f.c * f.rho;
        f.y = f.s * f.rho;
        f.rhoHat = std::fabs(f.rho) * (1 + 0x1p-40);
        f.positionError = f.rhoHat * stretch_.positionErrorPerRadius + kDecisionSlack;
        f.radiusError = f.rhoHat * stretch_.radiusErrorPerRadius;
        f.usable = true;
        return f;
    }

    // Dots n, n + 1, ... of the current stretch, as long as each is the
    // plain case: usable, its centre settled, the loop certainly going on
    // after it, and no run of any kind possible after it (runAfter,
    // farRunAfter and negativeRunAfter would all answer 0, by the same
    // tests). Each goes to the sink, and `current` follows. Returns the
    // first dot not taken, whose turn is not yet computed, for the
    // general path. The same arithmetic as dotFast, centreOf and
    // continuesAfter, kept in registers: it is most of a default drawing.
    std::int64_t plainDots(std::int64_t n, DotSink& sink, std::int64_t& current)
    {
        if (p_.a == 0)
            return n;  // dotFast's own case for Bernoulli's
        double c = stretch_.c, s = stretch_.s;
        int rotations = stretch_.rotations;
        std::int64_t last = stretch_.n;
        const double perPosition = stretch_.positionErrorPerRadius;
        const double perRadius = stretch_.radiusErrorPerRadius;
        // Painting stores through a pointer the compiler cannot tell from
        // these, so they are read once here.
        const double a = p_.a, k = p_.k, step = step_, rotationC = rotationC_, rotationS = rotationS_;
        const double radiusLimit = std::min(kFastRadiusLimit, plainRadiusLimit_), bound = boundBelow_;
        const double stepBar = stepBar_, absA = absA_, absK = absK_;
        const std::int32_t cx = p_.cx, cy = p_.cy;
        const bool bernoulli = bernoulli_;
        for (; n == last + 1 && rotations < kRotationsPerTurn; ++n) {
            const double theta = static_cast<double>(n) * step;
            double rho;
            if (!fastRadius(bernoulli, a, k, theta, rho))
                break;
            const double absRho = std::fabs(rho);
            if (!(absRho <= radiusLimit))
                break;
            const double cn = c * rotationC - s * rotationS;
            const double sn = c * rotationS + s * rotationC;
            const double x = cn * rho, y = sn * rho;
            const double rhoHat = absRho * (1 + 0x1p-40);
            const double e = rhoHat * perPosition + kDecisionSlack;
            const double radiusError = rhoHat * perRadius;
            const double rx = nearestInteger(x), ry = nearestInteger(y);
            const bool clear = (x - (rx - 0.5) > e) & ((rx + 0.5) - x > e) & (y - (ry - 0.5) > e) &
                               ((ry + 0.5) - y > e) & (rho + radiusError < bound);
            const double rhoBar = rhoHat + 2;
            // runAfter's speed bound, the same roundings in the same order.
            const double speed = bernoulli ? stepBar * rhoBar * (1 + absK) : stepBar * (absA + rhoBar);
            if (!(clear && !(speed < kRunSpeedLimit)))
                break;
            c = cn;
            s = sn;
            ++rotations;
            last = n;
            current = n;
            sink.add(n, 1, {wrapAdd(cx, low32(static_cast<std::int64_t>(rx))),
                            wrapSub(cy, low32(static_cast<std::int64_t>(ry)))});
        }
        stretch_.c = c;
        stretch_.s = s;
        stretch_.rotations = rotations;
        stretch_.n = last;
        return n;
    }

    struct ExactDot {
        Point centre;
        bool continues;
    };
    [[gnu::noinline]] ExactDot dotExact(std::int64_t n) const
    {
        const extended theta = angleOf(n, p_.d);
        const double rho = radiusAt(p_, theta, 0.0);
        return {dotCentre(p_, theta, rho), continues(p_, rho)};
    }

    // Whether the fast values settle the reference's centre; it goes to
    // `centre`.
    bool centreOf(const FastDot& f, Point& centre) const
    {
        if (!f.usable)
            return false;
        const double x = nearestInteger(f.x), y = nearestInteger(f.y);
        const double e = f.positionError;
        // One branch for the four sides: each alone is hard to predict.
        const bool clear = (f.x - (x - 0.5) > e) & ((x + 0.5) - f.x > e) & (f.y - (y - 0.5) > e) &
                           ((y + 0.5) - f.y > e);
        if (!clear)
            return false;
        centre = {wrapAdd(p_.cx, low32(static_cast<std::int64_t>(x))),
                  wrapSub(p_.cy, low32(static_cast<std::int64_t>(y)))};
        return true;
    }

    // Whether the loop goes on after dot n, whose fast values are usable.
    bool continuesAfter(std::int64_t n, const FastDot& f) const
    {
        if (f.rho + f.radiusError < boundBelow_)
            return true;
        if (f.rho - f.radiusError > boundAbove_)
            return false;
        return continues(p_, radiusOfDot(p_, n));
    }

    // The number of dots after dot n (whose centre the fast values settled
    // and after which the loop goes on) that certainly have its centre and
    // after which the loop goes on too; 0 when none can be shown.
    //
    // Over the dots n + j, 0 <= j <= m, with rhoBar >= |rho| along the way:
    //  speed   |x'|, |y'| <= V = D (|rho_theta| + |rho|) per dot:
    //          Archimedes's D (|a| + rhoBar), Bernoulli's D rhoBar (1 + |k|);
    //  bend    |x''|, |y''| <= A = D^2 (|rho_thetatheta| + 2 |rho_theta| + |rho|):
    //          Archimedes's D^2 (2|a| + rhoBar), Bernoulli's D^2 rhoBar (1 + |k|)^2;
    //  radius  |rho'| <= Vr: Archimedes's D |a|, Bernoulli's D |k| rhoBar.
    // rhoBar = |rho(n)| + 2 holds along the run when m V <= 1: while
    // |rho| <= rhoBar the radius changes by at most V per dot, so over m
    // dots by at most 1, and |rho| never gets near rhoBar. Then also
    // m D <= 1/2 (V >= 2D), so thetaBar = |theta(n)| + 1 holds too.
    // (With a = 0 the radius is exactly 0 everywhere and V = A = 0.)
    //
    // Taylor: x(n + j) = x(n) + j x'(n) + j^2/2 x''(xi). The slope estimate
    // s_x is within V (turnError + radiusErrorFast + 7v) of x'(n) (the same
    // steps as for the position, and the products by rho_theta and D).
    // With the fast error at n and the reference's along the run, every
    // x_r(n + j) lies in
    //   x_f + j s_x +- (E0 + j slopeError + j^2 A / 2);
    // when that interval stays strictly between the half-integers around
    // x_f for j = m, it does for every j <= m, and the rounding does not
    // change. The same for y. The radius stays below the bound while
    //   rho_f + its errors + m Vr < B.
    // Bernoulli's exponent must stay below kExpArgumentSafe as well, which
    // only ever limits the run when a = 0.
    std::int64_t runAfter(std::int64_t n, const FastDot& f) const
    {
        // The speed bound alone, inline: at most densities most dots move
        // too fast for a run, and the rest of the search stays out of the
        // dot loop's way.
        const double rhoBar = p_.a == 0 ? 0 : f.rhoHat + 2;
        const double speed = bernoulli_ ? stepBar_ * rhoBar * (1 + absK_) : stepBar_ * (absA_ + rhoBar);
        if (!(speed < kRunSpeedLimit))
            return 0;
        return runWithin(n, f);
    }

    [[gnu::noinline]] std::int64_t runWithin(std::int64_t n, const FastDot& f) const
    {
        const double rhoBar = p_.a == 0 ? 0 : f.rhoHat + 2;
        double speed, bend, radiusSpeed, kappa;
        if (bernoulli_) {
            const double grow = 1 + absK_;
            speed = stepBar_ * rhoBar * grow;
            bend = speed * stepBar_ * grow;
            radiusSpeed = stepBar_ * absK_ * rhoBar;
            kappa = absK_ * (f.absTheta + 1);
        } else {
            speed = stepBar_ * (absA_ + rhoBar);
            bend = stepBar_ * stepBar_ * (2 * absA_ + rhoBar);
            radiusSpeed = stepBar_ * absA_;
            kappa = 0;
        }
        if (!(speed < kRunSpeedLimit))
            return 0;

        const double error = positionErrorFast(f.rhoHat, f.turnError, f.kappa) +
                             positionErrorExact(rhoBar, f.absTheta + 1, absTheta0_, kappa) + kDecisionSlack;
        const double slopeError =
            speed * (f.turnError + radiusErrorFast(f.kappa) + 7 * kUnitDouble);
        const double rhoTheta = bernoulli_ ? p_.k * f.rho : p_.a;
        const double slopeX = step_ * (rhoTheta * f.c - f.rho * f.s);
        const double slopeY = step_ * (rhoTheta * f.s + f.rho * f.c);
        const double radiusRoom = boundBelow_ - f.rho - f.radiusError -
                                  rhoBar * (radiusErrorExact(kappa) + 4 * kUnitDouble);

        // Each side: the room left and how fast it is used up at most.
        const double x = nearestInteger(f.x), y = nearestInteger(f.y);
        const double sides[4][2] = {
            {(x + 0.5) - f.x - error, std::max(slopeX, 0.0) + slopeError},
            {f.x - (x - 0.5) - error, std::max(-slopeX, 0.0) + slopeError},
            {(y + 0.5) - f.y - error, std::max(slopeY, 0.0) + slopeError},
            {f.y - (y - 0.5) - error, std::max(-slopeY, 0.0) + slopeError},
        };
        // Even one more dot needs room for one step everywhere.
        for (const auto& [room, slope] : sides)
            if (!(room >= slope + bend))
                return 0;
        if (!(radiusRoom >= radiusSpeed))
            return 0;

        double limit = static_cast<double>(kLastDot - 1 - n);
        if (speed > 0)
            limit = std::min(limit, 1 / speed);
        for (const auto& [room, slope] : sides)
            limit = std::min(limit, stepsWithin(room, slope, bend));
        if (radiusSpeed > 0)
            limit = std::min(limit, radiusRoom / radiusSpeed);
        if (bernoulli_ && absK_ > 0)
            limit = std::min(limit, (kExpArgumentSafe / (absK_ * (1 + 0x1p-40)) - f.absTheta) / stepBar_);

        // The computed limit is within a few v of the true one.
        if (!(limit >= 1))
            return 0;
        return static_cast<std::int64_t>(limit * (1 - 0x1p-30));
    }

    // Whether the reference raises nothing at dot n and its dot leaves no
    // mark on the raster, from fast values that may have a radius up to
    // kWrapRadiusLimit. Beyond 2^31 the centres wrap around the 32-bit
    // range and may land anywhere, so each dot is looked at: the rounded
    // position lies in [x_f - E, x_f + E] with E the position bound plus
    // the rounding of x_f +- E to double (|x_f| 2^-50, and 2 more) when
    // forming the interval. Both ends within kSafePosition of 0: neither
    // rounding leaves the 64-bit range (every |x_f| + E here is below
    // 2^64, so the conversions below are exact where they are used).
    bool leavesNoMark(const FastDot& f) const
    {
        if (!f.usable)
            return false;
        const double ex = f.positionError + std::fabs(f.x) * 0x1p-50 + 2;
        const double ey = f.positionError + std::fabs(f.y) * 0x1p-50 + 2;
        if (!(std::fabs(f.x) + ex <= kSafePosition && std::fabs(f.y) + ey <= kSafePosition))
            return false;
        return !mayTouch(f.x - ex, f.x + ex, p_.cx, false) || !mayTouch(f.y - ey, f.y + ey, p_.cy, true);
    }

    bool growsNegative() const { return growsNegative_; }

    // For Bernoulli's radius growing negative without end: the number of
    // dots after dot n (whose fast values are usable, which leaves no mark
    // and after which the loop goes on) that certainly leave no mark and
    // raise nothing either; 0 when none can be shown.
    //
    // Over dots n + j, 0 <= j <= m, with |k| D m <= 2^-10 and D m <= 1/2,
    // |rho| grows by a factor below 1 + 2^-9, so rhoBar = rhoHat (1 + 2^-9)
    // and thetaBar = |theta| + 1 hold, and runAfter's Taylor bound gives
    // every x_r(n + j) in x_f + j s_x +- (E0 + j slopeError + j^2 A / 2);
    // all of them lie in the one interval from x_f + min(0, m s_x) - W_m
    // to x_f + max(0, m s_x) + W_m. When that interval (widened by the
    // roundings of its ends, a few v of its magnitudes, and 2) cannot put a
    // centre where the dot touches the raster (mayTouch), no dot of the
    // run leaves a mark; the same for y, and either axis will do. With
    // rhoBar (1 + 2^-30) below kSafePosition no position leaves the 64-bit
    // range, and the loop goes on by monotonicity.
    std::int64_t silentRunAfter(std::int64_t n, const FastDot& f) const
    {
        if (!bernoulli_ || !growsNegative_)
            return 0;
        const double most = std::floor(std::min({static_cast<double>(kLastDot - 1 - n),
                                                 0x1p-10 / (absK_ * stepBar_), 0.5 / stepBar_}));
        const double rhoBar = f.rhoHat * (1 + 0x1p-9);
        const double kappa = absK_ * (f.absTheta + 1);
        if (!(most >= 1 && rhoBar * (1 + 0x1p-30) <= kSafePosition && kappa <= kFastExponentLimit))
            return 0;
        const double grow = 1 + absK_;
        const double speed = stepBar_ * rhoBar * grow;
        const double bend = speed * stepBar_ * grow;
        const double error = positionErrorFast(f.rhoHat, f.turnError, f.kappa) +
                             positionErrorExact(rhoBar, f.absTheta + 1, absTheta0_, kappa) + kDecisionSlack;
        const double slopeError = speed * (f.turnError + radiusErrorFast(f.kappa) + 7 * kUnitDouble);
        const double rhoTheta = p_.k * f.rho;
        const double slopeX = step_ * (rhoTheta * f.c - f.rho * f.s);
        const double slopeY = step_ * (rhoTheta * f.s + f.rho * f.c);
        auto steps = [&](double v, double slope, std::int32_t origin, bool minus) {
            for (double m = most; m >= 1; m = std::floor(m / 2)) {
                const double width = error + m * slopeError + m * m * bend / 2;
                const double move = m * slope;
                const double slack = (std::fabs(v) + std::fabs(move) + width) * 0x1p-50 + 2;
                const double lo = v + std::min(0.0, move) - width - slack;
                const double hi = v + std::max(0.0, move) + width + slack;
                if (hi - lo < 0x1p30 && !mayTouch(lo, hi, origin, minus))
                    return m;
            }
            return 0.0;
        };
        const double m = std::max(steps(f.x, slopeX, p_.cx, false), steps(f.y, slopeY, p_.cy, true));
        return static_cast<std::int64_t>(m);
    }

    // Dots n, n + 1, ... of the current stretch, for a radius that grows
    // negative without end and no listener, as long as each certainly
    // leaves no mark, raises nothing and is followed by another: the same
    // arithmetic and tests as dotFast, leavesNoMark and continuesAfter,
    // kept in registers. Nothing goes to the sink (nothing is painted);
    // `current` follows. Returns the first dot not taken, whose turn is
    // not yet computed.
    std::int64_t silentDots(std::int64_t n, std::int64_t& current)
    {
        if (p_.a == 0)
            return n;
        double c = stretch_.c, s = stretch_.s;
        int rotations = stretch_.rotations;
        std::int64_t last = stretch_.n;
        const double perPosition = stretch_.positionErrorPerRadius;
        const double perRadius = stretch_.radiusErrorPerRadius;
        const double a = p_.a, k = p_.k, step = step_, rotationC = rotationC_, rotationS = rotationS_;
        const bool bernoulli = bernoulli_;
        for (; n == last + 1 && rotations < kRotationsPerTurn; ++n) {
            const double theta = static_cast<double>(n) * step;
            double rho;
            if (!fastRadius(bernoulli, a, k, theta, rho))
                break;
            if (!(std::fabs(rho) <= kWrapRadiusLimit))
                break;
            FastDot f;
            f.usable = true;
            f.rho = rho;
            f.c = c * rotationC - s * rotationS;
            f.s = c * rotationS + s * rotationC;
            f.x = f.c * rho;
            f.y = f.s * rho;
            f.rhoHat = std::fabs(rho) * (1 + 0x1p-40);
            f.positionError = f.rhoHat * perPosition + kDecisionSlack;
            f.radiusError = f.rhoHat * perRadius;
            if (!(f.rho + f.radiusError < boundBelow_ && leavesNoMark(f)))
                break;
            c = f.c;
            s = f.s;
            ++rotations;
            last = n;
            current = n;
        }
        stretch_.c = c;
        stretch_.s = s;
        stretch_.rotations = rotations;
        stretch_.n = last;
        return n;
    }

    // For a radius that grows negative without end (growsNegative): the
    // number of dots after dot n (whose fast values are usable and after
    // which the loop goes on) that certainly paint nothing and raise
    // nothing; 0 when none can be shown. As in farRunAfter, |rho_r| only
    // grows and moves at most Vr per dot while below S = noWrapRadius
    // (Bernoulli's D |k| S, Archimedes's D |a|), so every |rho_r(n + j)|
    // lies between rhoLow and rhoHigh; the run paints nothing when rhoLow
    // lies beyond outsideRaster, and with rhoHigh below S no centre wraps
    // and no rounding leaves the 64-bit range. The loop goes on by the
    // monotonicity above.
    std::int64_t negativeRunAfter(std::int64_t n, const FastDot& f) const
    {
        if (!growsNegative_ || !(noWrapRadius_ > 0))
            return 0;
        const double rhoLow = (std::fabs(f.rho) - f.radiusError) * (1 - 0x1p-40);
        if (!(rhoLow > outsideRaster_))
            return 0;
        const double radiusSpeed = stepBar_ * (bernoulli_ ? absK_ * noWrapRadius_ : absA_);
        const double rhoHighNow = std::fabs(f.rho) + f.radiusError +
                                  noWrapRadius_ * (radiusErrorExact(kExpArgumentSafe) + 4 * kUnitDouble);
        const double room = noWrapRadius_ - rhoHighNow;
        if (!(room >= radiusSpeed))
            return 0;
        const double limit = std::min(static_cast<double>(kLastDot - 1 - n), room / radiusSpeed);
        return static_cast<std::int64_t>(limit * (1 - 0x1p-30));
    }

    // The number of dots after dot n (whose fast values are usable and
    // after which the loop goes on) that certainly paint nothing on the
    // raster, raise nothing and after which the loop goes on too; 0 when
    // none can be shown. Only a drawing whose dots nobody lists may pass
    // over them.
    //
    // Along the dots n + j the radius rho(t) moves monotonically away from
    // 0 (Archimedes's always, Bernoulli's when k D > 0) at a rate of at
    // most Vr: Archimedes's D |a|, Bernoulli's D |k| B while below the
    // bound B. So every rho_r(n + j) lies between
    //   rhoLow = (|rho_f| - its errors) (1 - 2^-40)   and
    //   rhoHigh = |rho_f| + its errors + m Vr + B radiusErrorExact.
    // Below the bound no reference step can fault (rho_r < 2^31). The run
    // paints nothing when rhoLow lies beyond outsideRaster or rhoHigh below
    // insideRaster, and continues while rhoHigh < B.
    std::int64_t farRunAfter(std::int64_t n, const FastDot& f) const
    {
        if (!farRunsPossible_)
            return 0;
        const double radiusSpeed = farRadiusSpeed_;
        const double rhoLow = (std::fabs(f.rho) - f.radiusError) * (1 - 0x1p-40);
        double top = boundBelow_;
        if (!(rhoLow > outsideRaster_)) {
            // rhoHigh is positive: with the raster's pixels at distances
            // from 0 on, nothing is left to pass over (every dot of the
            // default drawing comes here).
            if (!(insideRaster_ > 0))
                return 0;
            top = std::min(top, insideRaster_);
        }
        const double rhoHighNow = std::fabs(f.rho) + f.radiusError + farExactError_;
        const double room = top - rhoHighNow;
        if (!(room >= radiusSpeed))
            return 0;
        const double limit = std::min(static_cast<double>(kLastDot - 1 - n), room / radiusSpeed);
        return static_cast<std::int64_t>(limit * (1 - 0x1p-30));
    }

private:
    // The largest m with m slope + m^2 bend / 2 <= room (room > 0),
    // infinite when slope and bend vanish; written without cancellation.
    static double stepsWithin(double room, double slope, double bend)
    {
        const double per = slope + std::sqrt(slope * slope + 2 * bend * room);
        return per > 0 ? 2 * room / per : std::numeric_limits<double>::infinity();
    }

    const SpiralParams& p_;
    bool bernoulli_;
    double step_ = 0, stepBar_ = 0;
    double rotationC_ = 1, rotationS_ = 0;
    double turn0_ = 0, absTheta0_ = 0;
    double absA_ = 0, absK_ = 0;
    double boundBelow_ = 0, boundAbove_ = 0;  // B rounded down and up
    // Radii of the curve below insideRaster_ or above outsideRaster_ put a
    // dot wholly off the raster (farRunAfter).
    double insideRaster_ = 0, outsideRaster_ = 0;
    bool noWrapBeforeBound_ = false;
    // farRunAfter's per-drawing parts: whether the radius moves away from
    // 0 at all, its speed bound, the reference's radius error at B.
    bool farRunsPossible_ = false;
    bool growsNegative_ = false;
    double noWrapRadius_ = 0;
    double plainRadiusLimit_ = -1;  // see plainDots
    std::int64_t markReach_ = 0;

    // Whether some rounded coordinate in [lo, hi] (before wrapping), put
    // where the reference puts it (origin + X or origin - X, 32-bit
    // wrapping), may give a box that touches the raster along that axis.
    // The box's side along the axis is [c - |r|, c + |r|], which touches
    // [0, 500) only for c in [-|r|, 500 + |r|); its corners wrap only for
    // c within |r| of 2^31 (mod 2^32), and then its side may be anything.
    bool mayTouch(double lo, double hi, std::int32_t origin, bool minus) const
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
        const std::int64_t R = markReach_;
        auto meets = [&](std::int64_t from, std::int64_t to) { return a <= to && b >= from; };
        return meets(-R, Surface::kWidth + R) || meets(kPeriod - R, kPeriod + Surface::kWidth + R) ||
               meets(kHalf - R, kHalf + R) || meets(-kHalf - R, -kHalf + R);
    }
    double farRadiusSpeed_ = 0, farExactError_ = 0;
    // A turn computed directly at a dot and then rotated dot by dot, with
    // bounds that hold for every dot of it: |theta| only grows with the
    // dot number, and the bounds grow with |theta|, kappa and the turn's
    // error, so their values at the stretch's last possible dot serve.
    // The errors are linear in the radius bound, so they are kept per unit.
    struct Stretch {
        std::int64_t n = -2;  // the latest dot
        double c = 1, s = 0;
        int rotations = 0;
        double absTheta = 0, kappa = 0, turnError = 0;
        double positionErrorPerRadius = 0, radiusErrorPerRadius = 0;
    } stretch_;

    [[gnu::noinline]] void startStretch(std::int64_t n, double theta)
    {
        Stretch& st = stretch_;
        ::sincos(theta + turn0_, &st.s, &st.c);
        st.rotations = 0;
        const double lastTheta = static_cast<double>(n + kRotationsPerTurn) * step_;
        st.absTheta = std::fabs(lastTheta) * (1 + 0x1p-40);
        st.kappa = bernoulli_ ? absK_ * st.absTheta * (1 + 0x1p-40) : 0;
        st.turnError = turnErrorDirect(std::fabs(theta)) + kRotationsPerTurn * kRotationError;
        st.positionErrorPerRadius = positionErrorFast(1, st.turnError, st.kappa) +
                                    positionErrorExact(1, st.absTheta, absTheta0_, st.kappa);
        st.radiusErrorPerRadius = radiusErrorFast(st.kappa) + radiusErrorExact(st.kappa) + 4 * kUnitDouble;
    }
};

// The reference loop, for drawings the fast evaluation does not cover.
void drawDotsStraight(DotSink& sink, const SpiralParams& p, std::int64_t& current)
{
    double rho = 0;
    for (std::int64_t n = 0; continues(p, rho); ++n) {
        current = n;
        const extended theta = angleOf(n, p.d);
        rho = radiusAt(p, theta, rho);
        sink.add(n, 1, dotCentre(p, theta, rho));
    }
}

void drawDotsFiltered(DotSink& sink, const SpiralParams& p, bool listed, std::int64_t& current)
{
    if (!continues(p, 0.0))
        return;
    FastSpiral spiral(p);
    // prepareDrawing has made sure the loop ends by dot kLastDot, and
    // runAfter never runs past it.
    // Without a listener, dots whose radius has grown negative beyond the
    // usual fast range are looked at one by one in double, and only those
    // that may leave a mark or raise go to the reference.
    const bool wrapping = !listed && spiral.growsNegative();
    for (std::int64_t n = 0;;) {
        n = wrapping ? spiral.silentDots(n, current) : spiral.plainDots(n, sink, current);
        current = n;
        const FastDot f = spiral.dotFast(n, wrapping ? kWrapRadiusLimit : kFastRadiusLimit);
        if (wrapping && f.usable) {
            if (spiral.leavesNoMark(f) && spiral.continuesAfter(n, f)) {
                n += spiral.silentRunAfter(n, f) + 1;
                continue;
            }
        }
        if (wrapping && f.usable && !(std::fabs(f.rho) <= kFastRadiusLimit)) {
            const FastSpiral::ExactDot exact = spiral.dotExact(n);
            sink.add(n, 1, exact.centre);
            if (!exact.continues)
                return;
            ++n;
            continue;
        }
        Point centre;
        bool more;
        const bool certain = spiral.centreOf(f, centre);
        if (certain) {
            more = spiral.continuesAfter(n, f);
        } else {
            const FastSpiral::ExactDot exact = spiral.dotExact(n);
            centre = exact.centre;
            more = exact.continues;
        }
        sink.add(n, 1, centre);
        if (!more)
            return;
        if (certain && !listed) {
            if (const std::int64_t far = spiral.farRunAfter(n, f); far > 0) {
                n += far + 1;
                continue;
            }
            if (const std::int64_t far = spiral.negativeRunAfter(n, f); far > 0) {
                n += far + 1;
                continue;
            }
        }
        const std::int64_t run = certain ? spiral.runAfter(n, f) : 0;
        if (run > 0)
            sink.add(n + 1, run, centre);
        n += run + 1;
    }
}

}  // namespace

void drawDotsFast(Surface& surface, const SpiralParams& p, DotListener* listener, std::int64_t* lastDot)
{
    DotSink sink(surface, p, listener);
    std::int64_t current = -1;
    try {
        if (FastSpiral::covers(p))
            drawDotsFiltered(sink, p, listener != nullptr, current);
        else
            drawDotsStraight(sink, p, current);
    } catch (...) {
        // The dots painted before the error stay on the raster.
        sink.finish();
        sink.flush();
        if (lastDot)
            *lastDot = current;
        throw;
    }
    sink.finish();
    sink.flush();
    if (lastDot)
        *lastDot = current;
}

}  // namespace spiral
