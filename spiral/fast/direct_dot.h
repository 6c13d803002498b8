// A dot's position evaluated in double straight from its number, with a
// bound on its distance from the reference's (spiral_math.h).
#pragma once

#include <cmath>
#include <cstdint>

#include "spiral/reference/evaluation_count.h"
#include "spiral/fast/fast_bounds.h"
#include "spiral/fast/fast_primitives.h"
#include "spiral/reference/spiral_math.h"

namespace spiral::fast {

// With the turn computed directly (turnErrorDirect), fast_bounds.h gives
// |x_f - x| <= rhoHat (turnErrorDirect + radiusErrorFast + 2v) and
// |x_r - x| <= positionErrorExact; this is their sum per unit of radius,
// so that |x_f - x_r| <= rhoHat directErrorPerRadius, the same for y.
// It grows with thetaBar and kappa, so values at a later dot serve for
// every earlier one.
inline double directErrorPerRadius(double thetaBar, double absTheta0, double kappa)
{
    return positionErrorFast(1, turnErrorDirect(thetaBar), radiusErrorFast(kappa)) +
           positionErrorExact(1, thetaBar, absTheta0, kappa);
}

// A direct window, Bernoulli's only: dots n .. n + m after a dot n with
// direct values, m at most longestWindow(), so that |k| Dbar m <= kDirectWindowGrowth and
// |rho| grows by a factor below 1 + kDirectRadiusGrowth along it
// (e^(2^-7) < 1 + 2^-6). Over it
//   rhoBar    = |rho_f(n)| (1 + kDirectRadiusGrowth) bounds |rho|;
//   thetaBar, kappa bound |theta|, |k theta| (their values at n + m);
//   speed     = Dbar rhoBar (1 + |k|) bounds how far the curve moves per
//               dot (|d/dt rho e^(iT)| = D |rho| |k + i|);
//   error     = errorAt(thetaBar, kappa, rhoBar) bounds |x_r - x| and
//               |y_r - y| at every dot of it (the curve's x, y).
// So every x_r(n + j) lies within error + j speed of the curve's x(n),
// and x(n) within errorAt of x_f(n), the same for y.
inline constexpr double kDirectWindowGrowth = 0x1p-7;
inline constexpr double kDirectRadiusGrowth = 0x1p-6;

struct DirectWindow {
    double rhoBar, thetaBar, kappa, speed, error;
};

struct DirectDot {
    bool usable;   // the bound holds (the exponent is in range)
    double theta;  // theta_f
    double rho;    // rho_f
    double x, y;   // x_f, y_f
    double thetaBar, kappa;  // >= |theta|, |k theta| at this dot
};

class DirectDots {
public:
    explicit DirectDots(const SpiralParams& p)
        : a_(p.a),
          k_(p.k),
          bernoulli_(p.spiralType == kBernoulli),
          step_(static_cast<double>(kPi / static_cast<extended>(static_cast<std::int64_t>(p.d) * 180))),
          stepBar_(std::fabs(step_) * (1 + kStepMargin)),
          absK_(std::fabs(p.k)),
          turn0_(reducedTurn(p.theta0)),
          absTheta0_(std::fabs(static_cast<double>(p.theta0)))
    {
    }

    DirectDot at(std::int64_t n) const
    {
        noteEvaluated(Evaluation::kFast);
        DirectDot f;
        f.theta = static_cast<double>(n) * step_;
        f.thetaBar = std::fabs(f.theta) * (1 + kRelativeMargin);
        f.kappa = 0;
        if (bernoulli_) {
            const double exponent = k_ * f.theta;
            f.usable = std::fabs(exponent) <= kFastExponentLimit;
            if (!f.usable)
                return f;
            f.rho = a_ * std::exp(exponent);
            f.kappa = std::fabs(exponent) * (1 + kRelativeMargin);
        } else {
            f.usable = true;
            f.rho = a_ * f.theta;
        }
        double s, c;
        ::sincos(f.theta + turn0_, &s, &c);
        f.x = c * f.rho;
        f.y = s * f.rho;
        return f;
    }

    // |x_f - x_r|, |y_f - y_r| <= this for a usable dot, and for every
    // dot with a smaller |theta|, |k theta| and |rho| (the bound grows
    // with each), whatever the radius's size (the relative bounds do not
    // depend on it). kWideMargin allows for the roundings of this evaluation.
    double errorAt(double thetaBar, double kappa, double absRho) const
    {
        return absRho * directErrorPerRadius(thetaBar, absTheta0_, kappa) * (1 + kWideMargin);
    }

    // Over dots n .. n + m after a usable dot n, m <= longestWindow().
    DirectWindow window(const DirectDot& f, std::int64_t m) const
    {
        DirectWindow w;
        w.rhoBar = std::fabs(f.rho) * (1 + kDirectRadiusGrowth);
        w.thetaBar = (f.thetaBar + static_cast<double>(m) * stepBar_) * (1 + kRelativeMargin);
        w.kappa = bernoulli_ ? absK_ * w.thetaBar * (1 + kRelativeMargin) : 0;
        w.speed = stepBar_ * w.rhoBar * (1 + absK_) * (1 + kRelativeMargin);
        w.error = errorAt(w.thetaBar, w.kappa, w.rhoBar);
        return w;
    }
    // The longest direct window, up to 2^40 dots; 0 where one dot already
    // grows the exponent too far, and for Archimedes's spiral, whose radius
    // the window does not bound.
    std::int64_t longestWindow() const
    {
        const double most = kDirectWindowGrowth / (absK_ * stepBar_);
        return bernoulli_ && most >= 1 ? static_cast<std::int64_t>(std::min(most, 0x1p40)) : 0;
    }

    double step() const { return step_; }
    double stepBar() const { return stepBar_; }
    double absTheta0() const { return absTheta0_; }

private:
    double a_, k_;
    bool bernoulli_;
    double step_, stepBar_;
    double absK_;
    double turn0_;
    double absTheta0_;
};

}  // namespace spiral::fast
