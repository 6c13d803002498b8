// The families of drawings the worst-case search draws: random texts from
// wide ranges, ordinary drawings of any length, and searches around the
// boundaries of each shortcut of the fast loop (spiral/*) and around the
// density band's top, where a drawing is the densest still accepted.
// Each family makes a drawing from its random stream alone, cheaply (at
// most a bisection for the band's top).
#pragma once

#include <string>
#include <vector>

#include "tests/support/drawing_case.h"
#include "search_random.h"

namespace worst_cases {

using spiral::testing_support::DrawingCase;

struct Family {
    std::string name;
    std::string what;  // one line for --families
    DrawingCase (*make)(Random& random);
};

// Every family, in the order the search draws them.
const std::vector<Family>& families();

// The case with its density set, keeping its sign, to the largest
// magnitude with which the drawing is still accepted (its loop ends by
// dot 2^31 - 1); left as it is when the texts leave no band (a text that
// is not an integer, or a division that raises).
void atBandTop(DrawingCase& c);

}  // namespace worst_cases
