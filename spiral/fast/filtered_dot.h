// One dot of a drawing, at three levels:
//  dotFast(n)   the double-precision values, with bounds on their distance
//               from the reference's (fast_bounds.h);
//  dotExact(n)  the reference's centre and continuation (spiral_math.h),
//               raising where the reference loop raises at that dot;
//  dot(n, f)    the filtered answer, the reference's: from the fast values
//               where their bounds settle it (centreOf, continuesAfter),
//               else from dotExact.
#pragma once

#include <cmath>
#include <cstdint>

#include "spiral/reference/evaluation_count.h"
#include "spiral/fast/fast_bounds.h"
#include "spiral/fast/fast_primitives.h"
#include "spiral/reference/spiral_math.h"
#include "spiral/numbers/wrap32.h"

namespace spiral::fast {

// The speed bound V (pixels per dot) of dots whose radius stays within
// rhoBar: D (|rho_theta| + |rho|), Archimedes's D (|a| + rhoBar),
// Bernoulli's D rhoBar (1 + |k|).
struct SpeedBound {
    bool bernoulli;
    double stepBar, absA, absK;
    double operator()(double rhoBar) const
    {
        return bernoulli ? stepBar * rhoBar * (1 + absK) : stepBar * (absA + rhoBar);
    }
};

// The drawing's quantities in double, with certain bounds where rounded.
struct FastDrawing {
    explicit FastDrawing(const SpiralParams& params);

    // Whether the fast loop handles the drawing: the two spirals, the two
    // modes, a density that gives an angle step.
    static bool handles(const SpiralParams& p);

    const SpiralParams& p;
    bool bernoulli;
    double step;              // D_d
    double stepBar;           // >= |D|, |D_d|
    double rotationC, rotationS;  // the turn of one step, rounded
    double turn0;             // theta0 less a multiple of 2 pi
    double absTheta0, absA, absK;
    bool archimedesOutward;   // Archimedes's, its radius growing with the dot number
    bool bernoulliOutward;    // Bernoulli's, a > 0 and its radius growing with the dot number
    // The radius grows negative without end (a < 0, moving away from 0):
    // every step of the reference radius is a monotonic rounding, so
    // rho_r(n) does not increase with n, and once the loop has gone on
    // after a dot it goes on after every later one; only an error ends it.
    bool growsNegative;
    double radiusStep;        // Bernoulli's exp(k D_d), rounded: the radius's factor per dot
    double radiusStepError;   // radiusStepError of this drawing
    double bound;             // the loop's bound B, rounded to a double
    double boundBelow, boundAbove;  // certainly below and above B

    SpeedBound speedBound() const { return {bernoulli, stepBar, absA, absK}; }
};

// The double-precision radius at angle theta, a theta or a exp(k theta);
// false where the exponent leaves the fast range.
inline bool radiusFast(bool bernoulli, double a, double k, double theta, double& rho)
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

// Whether a position (x, y) known within e settles the reference's
// rounded position; it goes to (rx, ry).
inline bool positionSettled(double x, double y, double e, double& rx, double& ry)
{
    rx = nearestInteger(x);
    ry = nearestInteger(y);
    // One branch for the four sides: each alone is hard to predict.
    return (x - (rx - 0.5) > e) & ((rx + 0.5) - x > e) & (y - (ry - 0.5) > e) & ((ry + 0.5) - y > e);
}

// The centre of a dot whose rounded position is (rx, ry), |rx|, |ry| < 2^63.
inline Point centreAt(std::int32_t cx, std::int32_t cy, double rx, double ry)
{
    return {wrapAdd(cx, low32(static_cast<std::int64_t>(rx))), wrapSub(cy, low32(static_cast<std::int64_t>(ry)))};
}

// The double-precision values of one dot and bounds on their distance from
// the reference's. Only `usable` is set on every path: the rest means
// something only when it is true. (Zeroing the whole struct for every dot
// cost more than the rest of the dot's arithmetic.)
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

struct ExactDot {
    Point centre;
    bool continues;  // the loop goes on after this dot
};

struct Dot {
    Point centre;
    bool continues;
    bool settled;  // by the fast values (which then hold for later proofs)
};

// The dots of one drawing, evaluated in increasing order of dot number
// (each call may be for any dot, but following ones are cheapest).
class FilteredDots {
public:
    explicit FilteredDots(const FastDrawing& drawing) : d_(drawing), p_(drawing.p) {}

    // Usable when the radius is within kFastRadiusLimit and the exponent
    // within the fast range.
    FastDot dotFast(std::int64_t n);
    ExactDot dotExact(std::int64_t n) const;
    Dot dot(std::int64_t n, const FastDot& f)
    {
        Dot result;
        result.settled = centreOf(f, result.centre);
        if (result.settled) {
            result.continues = continuesAfter(n, f);
        } else {
            const ExactDot exact = dotExact(n);
            result.centre = exact.centre;
            result.continues = exact.continues;
        }
        return result;
    }

    // Whether the fast values settle the reference's centre; it goes to
    // `centre`.
    bool centreOf(const FastDot& f, Point& centre) const
    {
        double rx, ry;
        if (!f.usable || !positionSettled(f.x, f.y, f.positionError, rx, ry))
            return false;
        centre = centreAt(p_.cx, p_.cy, rx, ry);
        return true;
    }

    // Whether the loop goes on after dot n, whose fast values are usable
    // (from the reference radius where the bounds cannot tell).
    bool continuesAfter(std::int64_t n, const FastDot& f) const
    {
        if (f.rho + f.radiusError < d_.boundBelow)
            return true;
        if (f.rho - f.radiusError > d_.boundAbove)
            return false;
        return continuesNearBound(n);
    }
    // A dot number E such that the loop certainly goes on after every dot
    // from n up to E - 1; at most n when none is known.
    std::int64_t goesOnBefore(std::int64_t n) const { return n >= radiusEndFrom_ ? radiusEnd_ : n; }

    // Dots n, n + 1, ... whose fast values dotFast would give cheaply (its
    // turn by rotation) with a radius within kFastRadiusLimit, for as long as
    // take(n, f) accepts them; f is what dotFast would return, without the
    // per-stretch bounds absTheta, kappa and turnError. Returns the first
    // dot not taken, which dotFast then evaluates. The loop that paints
    // most dots of a drawing: kept in registers.
    template <class Take>
    std::int64_t stretchDots(std::int64_t n, Take take);

private:
    void startStretch(std::int64_t n, double theta);
    bool continuesNearBound(std::int64_t n) const;

    const FastDrawing& d_;
    const SpiralParams& p_;

    // Where the radius may lie within its error bound of the bound for
    // many dots (phi near an odd multiple of 90 degrees, a near B), the
    // dot where it ends the loop, found once from radiusEndFrom_ on:
    // every dot before it goes on.
    mutable int nearBound_ = 0;
    mutable std::int64_t radiusEndFrom_ = INT64_MAX, radiusEnd_ = 0;

    // A turn computed directly at a dot and then rotated dot by dot, with
    // bounds that hold for every dot of it: |theta| only grows with the
    // dot number, and the bounds grow with |theta|, kappa and the turn's
    // error, so their values at the stretch's last possible dot serve.
    // The errors are linear in the radius bound, so they are kept per unit.
    // Bernoulli's radius may follow by recurrence too, where the bounds
    // allow (`recurrence`): their radius errors then include its drift.
    struct Stretch {
        std::int64_t n = -2;  // the latest dot
        double c = 1, s = 0;
        double rho = 0;       // the latest dot's fast radius
        bool recurrence = false;
        int rotations = 0;
        double absTheta = 0, kappa = 0, turnError = 0;
        double positionErrorPerRadius = 0, radiusErrorPerRadius = 0;
    } stretch_;
};

// The per-dot bounds of a dot of radius rho_f with a stretch's errors.
inline void setErrors(FastDot& f, double perPosition, double perRadius)
{
    f.rhoHat = std::fabs(f.rho) * (1 + kRelativeMargin);
    f.positionError = f.rhoHat * perPosition + kDecisionSlack;
    f.radiusError = f.rhoHat * perRadius;
}

inline FastDot FilteredDots::dotFast(std::int64_t n)
{
    noteEvaluated(Evaluation::kFast);
    FastDot f;
    f.usable = false;
    f.theta = static_cast<double>(n) * d_.step;
    if (d_.bernoulli && p_.a == 0) {
        // The radius is a signed zero as long as exp stays finite.
        const double kappa = d_.absK * (std::fabs(f.theta) * (1 + kRelativeMargin)) * (1 + kRelativeMargin);
        if (!(kappa < kExpArgumentSafe))
            return f;
        f.rho = p_.a;
    } else if (!radiusFast(d_.bernoulli, p_.a, p_.k, f.theta, f.rho)) {
        return f;
    }
    if (!(std::fabs(f.rho) <= kFastRadiusLimit))
        return f;

    if (n == stretch_.n + 1 && stretch_.rotations < kRotationsPerTurn) {
        const double c = stretch_.c * d_.rotationC - stretch_.s * d_.rotationS;
        const double s = stretch_.c * d_.rotationS + stretch_.s * d_.rotationC;
        stretch_.c = c;
        stretch_.s = s;
        ++stretch_.rotations;
    } else {
        startStretch(n, f.theta);
    }
    stretch_.n = n;
    stretch_.rho = f.rho;
    f.c = stretch_.c;
    f.s = stretch_.s;
    f.absTheta = stretch_.absTheta;
    f.kappa = stretch_.kappa;
    f.turnError = stretch_.turnError;

    f.x = f.c * f.rho;
    f.y = f.s * f.rho;
    setErrors(f, stretch_.positionErrorPerRadius, stretch_.radiusErrorPerRadius);
    f.usable = true;
    return f;
}

template <class Take>
std::int64_t FilteredDots::stretchDots(std::int64_t n, Take take)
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
    const double a = p_.a, k = p_.k, step = d_.step, rotationC = d_.rotationC, rotationS = d_.rotationS;
    const double radiusStep = d_.radiusStep;
    const bool bernoulli = d_.bernoulli, recurrence = stretch_.recurrence;
    double rho = stretch_.rho;
    for (; n == last + 1 && rotations < kRotationsPerTurn; ++n) {
        FastDot f;
        f.usable = true;
        f.theta = static_cast<double>(n) * step;
        if (recurrence) {
            if (!(std::fabs(k * f.theta) <= kFastExponentLimit))
                break;
            f.rho = rho * radiusStep;
        } else if (!radiusFast(bernoulli, a, k, f.theta, f.rho)) {
            break;
        }
        if (!(std::fabs(f.rho) <= kFastRadiusLimit))
            break;
        f.c = c * rotationC - s * rotationS;
        f.s = c * rotationS + s * rotationC;
        f.x = f.c * f.rho;
        f.y = f.s * f.rho;
        setErrors(f, perPosition, perRadius);
        if (!take(n, f))
            break;
        c = f.c;
        s = f.s;
        rho = f.rho;
        ++rotations;
        last = n;
    }
    noteEvaluated(Evaluation::kFast, rotations - stretch_.rotations + 1);
    stretch_.c = c;
    stretch_.s = s;
    stretch_.rho = rho;
    stretch_.rotations = rotations;
    stretch_.n = last;
    return n;
}

}  // namespace spiral::fast
