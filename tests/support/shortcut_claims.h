// The yardstick the shortcut tests hold the fast loop to: a drawing drawn
// with every pass-over noted (shortcut_probe.h), and the check that the
// dots a note passes over, evaluated by the reference, raise nothing, have
// the loop go on after them and would have changed nothing, as the claim
// of its Shortcut says.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/drawing_case.h"
#include "spiral/fast/shortcut_probe.h"
#include "spiral/reference/spiral_math.h"
#include "spiral/raster/surface.h"
#include "tests/support/test_random.h"

namespace spiral::testing_support {

// Every shortcut, in the order of the enum (fast::kShortcuts).
inline constexpr auto kEveryShortcut = [] {
    std::array<fast::Shortcut, std::size(fast::kShortcuts)> every{};
    for (std::size_t i = 0; i < every.size(); ++i)
        every[i] = fast::kShortcuts[i].shortcut;
    return every;
}();

inline const char* nameOf(fast::Shortcut s)
{
    return fast::factsOf(s).tag;
}

// Dots first, first + stride, ..., count of them, passed over by one
// shortcut.
struct PassOverNote {
    fast::Shortcut shortcut;
    std::int64_t first, count, stride;
};

// A drawing drawn without a dot list, with every pass-over noted in order.
struct ProbedDrawing {
    SpiralParams p;
    Surface surface;  // as the drawing left it
    std::vector<PassOverNote> notes;
    bool prepared = false;  // false when the drawing failed before its first dot
    // The evaluations the dot loop cost (evaluation_count.h) and the
    // ledger's bound on them (work_bound.h; 0 where it draws no dot).
    double evaluations = 0, evaluationBound = 0;
};

ProbedDrawing drawProbed(const DrawingCase& c);

// How many notes of the drawing the shortcut wrote.
std::int64_t notesOf(const ProbedDrawing& d, fast::Shortcut s);

// The first dot passed over that breaks its shortcut's claim, as a text;
// empty when none does. Every dot of the notes is checked when they hold
// at most `budget`; else both ends of budget / 2 notes and budget / 2
// dots, drawn from `random`.
std::string brokenClaim(const ProbedDrawing& d, std::size_t budget, testing_support::TestRandom& random);

}  // namespace spiral::testing_support
