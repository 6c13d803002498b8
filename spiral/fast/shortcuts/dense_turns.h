// Spirals whose turns lie closer together than a pixel or so: Archimedes's
// with 2 pi |a| small, and Bernoulli's whose radius grows by less than a
// pixel or so a turn (phi near an odd multiple of 90 degrees), down to
// turns that all lie on one circle.
//
// Dot n + P, P = 360 |d|, lies one whole turn after dot n, on the same ray
// from the centre: 2 pi |a| further out on Archimedes's spiral, at the
// radius times e^(2 pi |k|) on Bernoulli's. A drawing whose dots nobody
// lists paints the union of their discs, whatever the order, so the dots
// [0, end) may be taken chain by chain (n, n + P, n + 2P, ...), and along
// a chain a whole run of dots with one centre costs one evaluation. That
// bounds the work by the number of chains times the pixels a chain
// crosses, however many turns the drawing takes.
#pragma once

#include <cstdint>

#include "spiral/reference/dot_sink.h"
#include "spiral/fast/filtered_dot.h"

namespace spiral::fast {

class DenseTurns {
public:
    // For dots [begin, end), each of which raises nothing and has the loop
    // go on after it (loop_end.h). missesPay: most centres the dots may
    // reach give a disc that misses the raster (DotBlocks::mostCentresMiss),
    // so that a chain may pass over many turns at once.
    DenseTurns(const FastDrawing& drawing, std::int64_t begin, std::int64_t end, bool missesPay);

    // Whether the turns of the drawing may lie dense, before its end is
    // known: a cheap test for whether to look further.
    static bool mayBeDense(const FastDrawing& drawing);
    // Whether the chains cost well below the dot loop.
    bool pays() const { return pays_; }

    // Hands every dot of [begin, end) to the sink, chain by chain, until the
    // raster is all black; the sink must have no listener. False, with
    // some of the dots handed over, when the chains cost several times
    // what pays() foresaw: the dot loop then takes them in order.
    bool paint(FilteredDots& dots, DotSink& sink) const;

private:
    // A dot of a chain in double, with bounds on its distance from the
    // curve.
    struct ChainDot {
        double x, y;
        double c, s;  // the chain's turn
        double error, turnError;
    };
    // With E, S as in runAfter: x_r(n + jP) in x + j sx +- (e + j slope).
    struct ChainBound {
        double e, slope, sx, sy;
    };
    ChainBound boundOf(const ChainDot& dot) const;
    // Over the turns t in [0, j] of the chain after a dot: every x_r(n + tP)
    // lies between x + min(0, dx) - error and x + max(0, dx) + error, the
    // same for y.
    struct ChainReach {
        double dx, dy, error;
    };
    ChainReach reachOf(const ChainDot& dot, double rhoHat, double j) const;
    std::int64_t runAfter(std::int64_t n, const ChainDot& dot, double rhoHat) const;
    std::int64_t bernoulliRunAfter(std::int64_t n, const ChainDot& dot, double rhoHat) const;
    std::int64_t missAfter(std::int64_t n, const ChainDot& dot, double rhoHat) const;
    bool chainRadius(std::int64_t n, double& rho, double& kappa) const;

    const FastDrawing& d_;
    std::int64_t begin_, end_;
    std::int64_t period_ = 0;    // P
    double growth_ = 0;          // 2 pi |a|, rounded (Archimedes's)
    double turnGrowth_ = 0;      // 2 pi |a|, rounded up; Bernoulli's 2 pi |k|, rounded up
    double budget_ = 0;          // the chains' dots pays() foresees
    double chainError_ = 0;      // see runAfter
    double slopeError_ = 0;      // per turn, less the turn's own
    bool pays_ = false;
    bool misses_ = false;        // whether chains look for turns that paint nothing
};

}  // namespace spiral::fast
