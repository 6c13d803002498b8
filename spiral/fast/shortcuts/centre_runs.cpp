#include "spiral/fast/shortcuts/centre_runs.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "spiral/fast/shortcut_probe.h"

namespace spiral::fast {

namespace {

// A run length computed in double, a few v off the true one, made certain.
std::int64_t shortened(double limit)
{
    return static_cast<std::int64_t>(limit * (1 - kWideMargin));
}

// How far the reference's radius may lie from the curve's, for |rho| up to
// rhoBar; the slack allows for the roundings of the sums it goes into.
double exactRadiusError(double rhoBar, double kappa)
{
    return rhoBar * (radiusErrorExact(kappa) + kRadiusDecisionSlack);
}

}  // namespace

CentreRuns::CentreRuns(const FastDrawing& drawing) : d_(drawing), p_(drawing.p) {}

// The Taylor window of the header.
[[gnu::always_inline]] inline TaylorWindow CentreRuns::window(const FastDot& f, double rhoBar) const
{
    const double stepBar = d_.stepBar, absA = d_.absA, absK = d_.absK;
    TaylorWindow w;
    if (d_.bernoulli) {
        const double grow = 1 + absK;
        w.speed = stepBar * rhoBar * grow;
        w.bend = w.speed * stepBar * grow;
        w.radiusSpeed = stepBar * absK * rhoBar;
        w.kappa = absK * (f.absTheta + kWindowAngleReach);
    } else {
        w.speed = stepBar * (absA + rhoBar);
        w.bend = stepBar * stepBar * (2 * absA + rhoBar);
        w.radiusSpeed = stepBar * absA;
        w.kappa = 0;
    }
    w.error = positionErrorFast(f.rhoHat, f.turnError, radiusErrorFast(f.kappa)) +
              positionErrorExact(rhoBar, f.absTheta + kWindowAngleReach, d_.absTheta0, w.kappa) + kDecisionSlack;
    w.slopeError = w.speed * (f.turnError + radiusErrorFast(f.kappa) + kSlopeRoundings);
    const double rhoTheta = d_.bernoulli ? p_.k * f.rho : p_.a;
    w.slopeX = d_.step * (rhoTheta * f.c - f.rho * f.s);
    w.slopeY = d_.step * (rhoTheta * f.s + f.rho * f.c);
    return w;
}

// The run of the header: the longest m whose intervals keep within the
// half-integers and whose radius keeps below the bound.
[[gnu::noinline]] std::int64_t CentreRuns::runWithin(std::int64_t n, const FastDot& f,
                                                     std::int64_t goesOnBefore) const
{
    const double rhoBar = windowRadius(f);
    const TaylorWindow w = window(f, rhoBar);
    if (!(w.speed < kRunSpeedLimit))
        return 0;
    const double radiusRoom = d_.boundBelow - f.rho - f.radiusError - exactRadiusError(rhoBar, w.kappa);

    // Each side: the room left and how fast it is used up at most.
    const double x = nearestInteger(f.x), y = nearestInteger(f.y);
    const double sides[4][2] = {
        {(x + 0.5) - f.x - w.error, std::max(w.slopeX, 0.0) + w.slopeError},
        {f.x - (x - 0.5) - w.error, std::max(-w.slopeX, 0.0) + w.slopeError},
        {(y + 0.5) - f.y - w.error, std::max(w.slopeY, 0.0) + w.slopeError},
        {f.y - (y - 0.5) - w.error, std::max(-w.slopeY, 0.0) + w.slopeError},
    };
    // Even one more dot needs room for one step everywhere.
    for (const auto& [room, slope] : sides)
        if (!(room >= slope + w.bend))
            return 0;
    // The radius's part: its room below the bound, or the dots known to go on.
    double radiusLimit = static_cast<double>(goesOnBefore - 1 - n);
    if (radiusRoom >= w.radiusSpeed)
        radiusLimit = std::max(radiusLimit, w.radiusSpeed > 0 ? radiusRoom / w.radiusSpeed : double{kLastDot});
    if (!(radiusLimit >= 1))
        return 0;

    double limit = static_cast<double>(kLastDot - 1 - n);
    if (w.speed > 0)
        limit = std::min(limit, 1 / w.speed);
    for (const auto& [room, slope] : sides)
        limit = std::min(limit, stepsWithin(room, slope, w.bend));
    limit = std::min(limit, radiusLimit);
    if (d_.bernoulli && d_.absK > 0)
        limit = std::min(limit, (kExpArgumentSafe / (d_.absK * (1 + kRelativeMargin)) - f.absTheta) / d_.stepBar);

    if (!(limit >= 1))
        return 0;
    const std::int64_t run = shortened(limit);
    notePassed(Shortcut::kRun, n + 1, run);
    return run;
}

}  // namespace spiral::fast
