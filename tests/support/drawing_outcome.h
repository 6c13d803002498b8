// The differential harness: a drawing drawn by the fast loop and by the
// straightforward reference loop (drawSpiralReference), and what differs
// between the two. An outcome is everything a caller can see of a
// drawing: the error it raised, the dot it stopped at, every pixel, and,
// where the dots were listed, every dot's centre in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/drawing_case.h"
#include "spiral/numbers/errors.h"
#include "spiral/reference/spiral_math.h"
#include "spiral/raster/surface.h"

namespace spiral::testing_support {

// How a drawing is drawn: the reference, listing every dot; the fast loop
// listing every dot (drawSpiral with a listener); the fast loop as the
// window draws, with nobody listing the dots, which may pass over dots
// that leave no trace.
enum class Path { kReference, kFastListed, kFastUnlisted };

// Consecutive dots with one centre.
struct DotRun {
    std::int64_t first = 0, count = 0;
    Point centre;
    bool operator==(const DotRun&) const = default;
};

struct DrawingOutcome {
    // The error's kind (its class, "spiral::EInvalidOp") and message;
    // both empty when the drawing returned.
    std::string error{}, message{};
    // The dot the loop stopped at: the one that raised, or the last one
    // drawn; -1 when the loop took no dot (nothing to draw, or an error
    // before the first dot).
    std::int64_t lastDot = -1;
    Surface surface;
    // Listed paths: the dots, consecutive ones with one centre merged into
    // one run, so that a loop that tells dot by dot and one that tells
    // runs compare equal. How the dots were told, where that broke the
    // listener's contract (numbered 0, 1, 2, ... without gap, each call
    // at least one dot); empty when it held.
    bool listed = false;
    std::vector<DotRun> dots{};
    std::string listingFault{};
    // Whether the drawing was stopped after the most dots asked for:
    // its error, last dot and pixels are then those of the part drawn.
    bool stopped = false;
    // The unlisted path: the evaluations the draw command cost (fast and
    // exact, evaluation_count.h) and the ledger's bound on them
    // (work_bound.h); the bound is 0 where the drawing draws no dot.
    double evaluations = 0, evaluationBound = 0;
};

// Where an unlisted drawing cost more evaluations than the ledger's bound
// allows, a line that says by how much; else empty.
std::string overItsBound(const DrawingOutcome& o);

// No limit on the dots a listed path follows.
inline constexpr std::int64_t kAllDots = INT64_MAX;

// Draws the case on a copy of `start` (a raster painted beforehand shows
// what the drawing clears and what it leaves). A listed path is stopped
// once it has told more than mostDots dots. Raises what is not one of
// the program's errors.
DrawingOutcome draw(Path path, const DrawingCase& c, const Surface& start = Surface(),
                    std::int64_t mostDots = kAllDots);

// What differs between two outcomes of one drawing, in a few readable
// lines (first the error, then the last dot, the first differing dot and
// the first differing pixel, with how many differ); empty when they agree.
// Dots are compared when both are listed; a drawing stopped early agrees
// only with one stopped too.
std::string differenceBetween(const DrawingOutcome& expected, const DrawingOutcome& other,
                              const char* expectedName = "reference", const char* otherName = "fast");

struct Comparison {
    DrawingOutcome reference, fast;
    // differenceBetween (and, for the unlisted path, overItsBound),
    // followed by the case's command line and fuzz input; empty when the
    // drawings agree.
    std::string difference;
};

// Draws the case with the reference and along `fast`, from the same start.
Comparison compareWithReference(const DrawingCase& c, Path fast = Path::kFastListed,
                                const Surface& start = Surface());

// The kind of a program's error as outcomes name it: its class,
// "spiral::EInvalidOp".
std::string errorKind(const Exception& e);

// The case as a reader can paste it: its command line, and its fuzz_draw
// input with the newlines written \n.
std::string describe(const DrawingCase& c);

// A raster painted over in a colour no drawing uses, so that what a
// drawing clears and what it leaves both show.
Surface colouredRaster();

// FNV-1a over the raster's pixels, for pinning a picture in a table.
std::uint64_t pictureHash(const Surface& s);

// The reference's centre of dot n, evaluated from scratch (the drawing's
// floating-point rules in force).
Point referenceCentre(const SpiralParams& p, std::int64_t n);

}  // namespace spiral::testing_support
