// Fuzzes the draw command over eight arbitrary texts and two arbitrary
// item indices. Drawn as the window draws, without a dot listener, it must
// return or raise one of the program's errors (spiral::Exception); anything
// else, a crash or a sanitizer report is a bug, and so is a drawing that
// runs past libFuzzer's -timeout. Afterwards the surface must still be the
// whole 500 x 500 raster.
//
// Then, for drawings of a few dots (a listener is told of every dot, so a
// drawing of millions of dots costs millions of calls there), the same
// drawing with a listener must end and paint the same, with the dots
// numbered 0, 1, 2, ... without gaps; and drawSpiralReference, the
// straightforward loop, must end the same way (same error and message, or
// none), paint the same pixels and report the same centres in the same
// order.
//
// Input: see draw_input.h. An input whose first two lines are not ints
// is skipped.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "draw_input.h"
#include "entry_integer.h"
#include "errors.h"
#include "renderer.h"
#include "surface.h"

namespace {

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

// A run of consecutive dots with one centre.
struct Run {
    std::int64_t count;
    spiral::Point centre;
    bool operator==(const Run&) const = default;
};

// Thrown by the listener to stop a drawing with more dots than followed.
struct TooManyDots {};

// Checks that the dots come numbered from 0 in one unbroken run, and keeps
// their centres with consecutive equal ones merged, so a loop that reports
// dot by dot and one that reports runs can be compared. Stops the drawing
// past `most` dots.
class DotRecorder : public spiral::DotListener {
public:
    explicit DotRecorder(std::int64_t most) : most_(most) {}

    void dots(std::int32_t firstN, std::int64_t count, spiral::Point centre) override
    {
        if (firstN != total_ || count < 1)
            fail("dots " + std::to_string(firstN) + "..+" + std::to_string(count) +
                 " reported after " + std::to_string(total_));
        total_ += count;
        if (total_ > most_)
            throw TooManyDots{};
        if (!runs_.empty() && runs_.back().centre == centre)
            runs_.back().count += count;
        else
            runs_.push_back({count, centre});
    }
    std::int64_t total() const { return total_; }
    const std::vector<Run>& runs() const { return runs_; }

private:
    std::int64_t most_;
    std::int64_t total_ = 0;
    std::vector<Run> runs_;
};

// How one drawing ended: "returned", or the error's kind and message;
// nothing when the listener stopped it.
template <typename Draw>
std::optional<std::string> outcomeOf(Draw draw)
{
    try {
        draw();
        return "returned";
    } catch (const spiral::Exception& e) {
        return std::string(typeid(e).name()) + ": " + e.what();
    } catch (const TooManyDots&) {
        return std::nullopt;
    } catch (const std::exception& e) {
        fail(std::string("not one of the program's errors: ") + e.what());
    } catch (...) {
        fail("not one of the program's errors");
    }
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
    const std::optional<fuzzinput::DrawInput> decoded =
        fuzzinput::decodeDrawInput(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!decoded)
        return -1;
    const spiral::SpiralTexts& texts = decoded->texts;
    const int spiralType = decoded->spiralType, drawMode = decoded->drawMode;

    // As the window draws.
    spiral::Surface surface;
    const std::optional<std::string> outcome =
        outcomeOf([&] { spiral::drawSpiral(surface, texts, spiralType, drawMode); });
    touchEveryPixel(surface);

    const std::int64_t most = dotsToFollow(texts.dotSize);
    spiral::Surface listened;
    DotRecorder dots(most);
    const std::optional<std::string> listenedOutcome =
        outcomeOf([&] { spiral::drawSpiral(listened, texts, spiralType, drawMode, &dots); });
    if (!listenedOutcome)
        return 0;  // too many dots to follow
    if (listenedOutcome != outcome)
        fail("drawSpiral ended with \"" + *outcome + "\", with a listener with \"" +
             *listenedOutcome + "\"");
    if (!(listened == surface))
        fail("drawSpiral painted other pixels with a listener");

    // The straightforward loop, as far as the listener follows it.
    spiral::Surface reference;
    DotRecorder referenceDots(most);
    const std::optional<std::string> referenceOutcome = outcomeOf([&] {
        spiral::drawSpiralReference(reference, texts, spiralType, drawMode, &referenceDots);
    });
    if (referenceOutcome != outcome)
        fail("drawSpiral ended with \"" + *outcome + "\", the reference loop with \"" +
             referenceOutcome.value_or("more dots") + "\"");
    const std::vector<Run>& fast = dots.runs();
    const std::vector<Run>& slow = referenceDots.runs();
    for (std::size_t i = 0; i < fast.size() || i < slow.size(); ++i) {
        const auto describe = [](const std::vector<Run>& runs, std::size_t i) {
            return i < runs.size() ? std::to_string(runs[i].count) + " dots at (" +
                                         std::to_string(runs[i].centre.x) + ", " +
                                         std::to_string(runs[i].centre.y) + ")"
                                   : std::string("nothing");
        };
        if (i >= fast.size() || i >= slow.size() || !(fast[i] == slow[i]))
            fail("run " + std::to_string(i) + " of one centre: drawSpiral " +
                 describe(fast, i) + ", the reference loop " + describe(slow, i));
    }
    if (!(surface == reference))
        fail("drawSpiral painted other pixels than the reference loop");
    return 0;
}
