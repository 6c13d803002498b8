// The bound on a drawing's work without a dot list: how many evaluations
// (EvaluationCount's fast and exact ones) the fast loop may spend on it,
// as a formula of what the drawing fixes. fast_bounds.h's ledger derives
// it from the shortcuts' claims; the tests, fuzz_draw and the worst-case
// search hold every drawing they draw to it.
#pragma once

#include <cstdint>

#include "spiral/reference/spiral_math.h"

namespace spiral::fast {

// The quantities the bound is made of, for a drawing whose loop ends at
// dot `last` (loop_end.h).
struct WorkBound {
    double dots = 0;        // N = last + 1
    double period = 0;      // P = 360 |d|, dots a turn
    double reachSide = 0;   // S: the square of centres whose disc may reach the raster
    double reachDots = 0;   // D_Q: dots whose radius lies where a centre may be in that square
    double reachTurns = 0;  // T_Q = D_Q / P + 2
    double turns = 0;       // T = N / P + 2
    double chains = 0;      // the chains' term, where they hold (infinite elsewhere)
    double searches = 0;    // the searches' term
    double loop = 0;        // the loop's term
    double tail = 0;        // the runaway tail's term (a radius growing negative without end)
    double total = 0;       // the bound: searches + tail + min(loop, chains, every dot)
};

WorkBound workBound(const SpiralParams& p, std::int64_t last);

}  // namespace spiral::fast
