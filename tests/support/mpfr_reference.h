// The draw command's loop once more, with every operation done by MPFR
// alone in the formats the drawing names: extended (a 64-bit significand,
// the x87's exponent range, subnormals) and double, each result rounded
// to nearest with ties to even, sin, cos, tan and exp correctly rounded.
// Nothing of the program's own arithmetic is used, so the dots it gives
// are a yardstick for the program on every processor.
#pragma once

#include <cstdint>
#include <functional>

namespace mpfr_reference {

// The eight entries as integers and the two selections.
struct Drawing {
    std::int32_t dotSize = 3, density = 2, theta = 0, width = 500, height = 500;
    std::int32_t phi = 85, scaleNum = 8, scaleDen = 1;
    bool bernoulli = false;  // else Archimedes's
    bool full = false;       // else cut
};

enum class Outcome { kEnded, kZeroDivide, kInvalidOp, kOverflow, kTooManyDots };

struct Dot {
    std::int32_t n, x, y;
};

// Draws, telling `dot` of each dot's centre in order, until the loop
// ends or an error arises; gives up with kTooManyDots after `most` dots.
Outcome draw(const Drawing& drawing, std::int64_t most, const std::function<void(const Dot&)>& dot);

}  // namespace mpfr_reference
