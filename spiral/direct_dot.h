// A dot's position evaluated in double straight from its number, with a
// bound on its distance from the reference's (spiral_math.h).
#pragma once

#include <cmath>
#include <cstdint>

#include "fast_bounds.h"
#include "fast_primitives.h"
#include "spiral_math.h"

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
          turn0_(reducedTurn(p.theta0)),
          absTheta0_(std::fabs(static_cast<double>(p.theta0)))
    {
    }

    DirectDot at(std::int64_t n) const
    {
        DirectDot f;
        f.theta = static_cast<double>(n) * step_;
        f.thetaBar = std::fabs(f.theta) * (1 + kRelativeCover);
        f.kappa = 0;
        if (bernoulli_) {
            const double exponent = k_ * f.theta;
            f.usable = std::fabs(exponent) <= kFastExponentLimit;
            if (!f.usable)
                return f;
            f.rho = a_ * std::exp(exponent);
            f.kappa = std::fabs(exponent) * (1 + kRelativeCover);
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
    // depend on it). kWideMargin covers the roundings of this evaluation.
    double errorAt(double thetaBar, double kappa, double absRho) const
    {
        return absRho * directErrorPerRadius(thetaBar, absTheta0_, kappa) * (1 + kWideMargin);
    }

    double step() const { return step_; }
    double absTheta0() const { return absTheta0_; }

private:
    double a_, k_;
    bool bernoulli_;
    double step_;
    double turn0_;
    double absTheta0_;
};

}  // namespace spiral::fast
