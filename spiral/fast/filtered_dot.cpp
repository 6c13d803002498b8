#include "spiral/fast/filtered_dot.h"

#include <algorithm>

#include "spiral/fast/shortcuts/loop_end.h"

namespace spiral::fast {

FastDrawing::FastDrawing(const SpiralParams& params) : p(params), bernoulli(params.spiralType == kBernoulli)
{
    const extended stepExt = kPi / static_cast<extended>(static_cast<std::int64_t>(p.d) * 180);
    step = static_cast<double>(stepExt);
    stepBar = std::fabs(step) * (1 + kStepMargin);
    ::sincos(step, &rotationS, &rotationC);
    turn0 = reducedTurn(p.theta0);
    absTheta0 = std::fabs(static_cast<double>(p.theta0));
    absA = std::fabs(p.a);
    absK = std::fabs(p.k);
    archimedesOutward = !bernoulli && p.a != 0 && (p.a > 0) == (p.d > 0);
    bernoulliOutward = bernoulli && p.a > 0 && p.k * step > 0;
    growsNegative = p.a < 0 && (bernoulli ? p.k * step > 0 : step > 0);
    radiusStep = std::exp(p.k * step);
    radiusStepError = fast::radiusStepError(absK * stepBar * (1 + kRelativeMargin));
    const extended halfW = static_cast<extended>(p.W) / 2;
    const extended halfH = static_cast<extended>(p.H) / 2;
    const extended exactBound =
        p.drawMode == kFull ? ext::sqrt(halfW * halfW + halfH * halfH) : std::min(halfW, halfH);
    bound = static_cast<double>(exactBound);  // within v B of B
    boundBelow = bound * (1 - kBoundMargin);
    boundAbove = bound * (1 + kBoundMargin);
}

bool FastDrawing::handles(const SpiralParams& p)
{
    return (p.spiralType == kBernoulli || p.spiralType == kArchimedes) && (p.drawMode == kFull || p.drawMode == kCut) &&
           p.d != 0;
}

[[gnu::noinline]] ExactDot FilteredDots::dotExact(std::int64_t n) const
{
    const extended theta = angleOf(n, p_.d);
    const double rho = radiusAt(p_, theta, 0.0);
    return {dotCentre(p_, theta, rho), continues(p_, rho)};
}

// The first dot whose radius the bounds cannot place against the bound
// costs the reference radius. From the second on, the dot where the radius
// ends the loop is found once by bisection (loop_end.h), which the
// reference radius's monotonicity in the dot number allows, and every
// later dot is answered from it: a radius that stays within its error
// bound of the bound for the whole drawing then costs about 62 reference
// radii, not one a dot.
[[gnu::noinline]] bool FilteredDots::continuesNearBound(std::int64_t n) const
{
    if (n >= radiusEndFrom_)
        return n < radiusEnd_;
    if (nearBound_++ == 0)
        return continues(p_, radiusOfDot(p_, n));
    radiusEndFrom_ = n;
    radiusEnd_ = radiusEndFrom(p_, n);
    return n < radiusEnd_;
}

[[gnu::noinline]] void FilteredDots::startStretch(std::int64_t n, double theta)
{
    Stretch& st = stretch_;
    ::sincos(theta + d_.turn0, &st.s, &st.c);
    st.rotations = 0;
    const double lastTheta = static_cast<double>(n + kRotationsPerTurn) * d_.step;
    st.absTheta = std::fabs(lastTheta) * (1 + kRelativeMargin);
    st.kappa = d_.bernoulli ? d_.absK * st.absTheta * (1 + kRelativeMargin) : 0;
    st.turnError = turnErrorDirect(std::fabs(theta)) + kRotationsPerTurn * kRotationError;
    // Up to kRotationsPerTurn radii of the stretch may follow by recurrence.
    const double drift = kRotationsPerTurn * d_.radiusStepError;
    st.recurrence = d_.bernoulli && radiusErrorFast(st.kappa) + drift <= kRadiusErrorLimit;
    const double radiusError = radiusErrorFast(st.kappa) + (st.recurrence ? drift : 0);
    st.positionErrorPerRadius = positionErrorFast(1, st.turnError, radiusError) +
                                positionErrorExact(1, st.absTheta, d_.absTheta0, st.kappa);
    st.radiusErrorPerRadius = radiusError + radiusErrorExact(st.kappa) + kRadiusDecisionSlack;
}

}  // namespace spiral::fast
