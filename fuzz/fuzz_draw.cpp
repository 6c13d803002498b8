// Fuzzes the draw command over eight arbitrary texts and two arbitrary
// item indices. Drawn as the window draws, without a dot listener, it must
// return or raise one of the program's errors (spiral::Exception); anything
// else, a crash or a sanitizer report is a bug, and so is a drawing that
// runs past libFuzzer's -timeout or costs more evaluations than the
// ledger's bound allows (spiral/fast/shortcuts/work_bound.h). Afterwards the surface must
// still be the whole 500 x 500 raster.
//
// Then, for drawings of a few dots (a listener is told of every dot, so a
// drawing of millions of dots costs millions of calls there), the same
// drawing with a listener must end and paint the same, with the dots
// numbered 0, 1, 2, ... without gaps; and drawSpiralReference, the
// straightforward loop, must end the same way (same error and message at
// the same dot, or none), paint the same pixels and report the same
// centres in the same order. The comparisons are the tests' differential
// harness (tests/support/drawing_outcome.h).
//
// Input: see fromFuzzInput in tests/support/drawing_case.h. An input
// whose first two lines are not ints is skipped.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/drawing_outcome.h"
#include "spiral/numbers/entry_integer.h"
#include "spiral/raster/surface.h"

namespace {

using spiral::testing_support::DrawingCase;
using spiral::testing_support::DrawingOutcome;
using spiral::testing_support::Path;

// With the sanitizers the straightforward loop costs a few microseconds a
// dot, and every loop paints each dot's box anew; the dots are followed and
// compared only while that stays cheap enough to keep the fuzzer quick.
constexpr std::int64_t kMostDotsCompared = 20000;
constexpr std::int64_t kMostPixelsCompared = 20'000'000;

// How many dots of the size in `dotSize` are followed.
std::int64_t dotsToFollow(const std::string& dotSize)
{
    const std::int64_t side = std::llabs(spiral::tryEntryInteger(dotSize).value_or(0)) + 1;
    const std::int64_t boxPixels =
        std::min<std::int64_t>(side * side, spiral::Surface::kWidth * spiral::Surface::kHeight);
    return std::clamp<std::int64_t>(kMostPixelsCompared / boxPixels, 1, kMostDotsCompared);
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// The harness's drawing, where anything but one of the program's errors
// is a failure of its own.
DrawingOutcome drawOrFail(Path path, const DrawingCase& c, std::int64_t mostDots)
{
    try {
        return spiral::testing_support::draw(path, c, spiral::Surface(), mostDots);
    } catch (const std::exception& e) {
        fail(std::string("not one of the program's errors: ") + e.what());
    } catch (...) {
        fail("not one of the program's errors");
    }
}

void failOnDifference(const std::string& difference, const DrawingCase& c)
{
    if (!difference.empty())
        fail(difference + spiral::testing_support::describe(c));
}

// Reads every pixel in one copy, so a raster that lost its size shows up as
// an out-of-bounds read under AddressSanitizer (a loop over the pixels
// would cost more than the drawing, with the fuzzer's comparison hooks).
void touchEveryPixel(const spiral::Surface& surface)
{
    static std::vector<spiral::Color> copy(spiral::Surface::kWidth * spiral::Surface::kHeight);
    std::memcpy(copy.data(), surface.bits(), copy.size() * sizeof(spiral::Color));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<DrawingCase> decoded =
        spiral::testing_support::fromFuzzInput(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!decoded)
        return -1;
    const DrawingCase& c = *decoded;

    // As the window draws.
    const DrawingOutcome unlisted = drawOrFail(Path::kFastUnlisted, c, spiral::testing_support::kAllDots);
    touchEveryPixel(unlisted.surface);
    // Its work within the ledger's bound (spiral/fast/shortcuts/work_bound.h).
    failOnDifference(spiral::testing_support::overItsBound(unlisted), c);

    const std::int64_t most = dotsToFollow(c.dotSize);
    const DrawingOutcome listed = drawOrFail(Path::kFastListed, c, most);
    if (listed.stopped)
        return 0;  // too many dots to follow
    failOnDifference(spiral::testing_support::differenceBetween(listed, unlisted, "listed", "unlisted"), c);

    // The straightforward loop, as far as the listener follows it.
    const DrawingOutcome reference = drawOrFail(Path::kReference, c, most);
    failOnDifference(spiral::testing_support::differenceBetween(reference, listed), c);
    return 0;
}
