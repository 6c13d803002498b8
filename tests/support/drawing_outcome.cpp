/*
 * Runs a DrawingCase through the reference or the fast drawing code, records what happened in a
 * DrawingOutcome, and reports in text how two outcomes differ. draw hands the work to drawListed
 * or drawUnlisted. drawListed attaches a DotRecorder that gathers runs of dot centres and can cut
 * the drawing short with EnoughDots. drawUnlisted repeats drawSpiral's steps without a listener,
 * counting evaluations through the global evaluationCount pointer and computing a work bound.
 * differenceBetween lists, in order, listing faults, a cut-short mismatch, errors, last dots, the
 * first differing dot and the first differing pixel. compareWithReference adds the
 * evaluation-bound check and, when anything differs, describe's lines for reproducing the case.
 */
#include "tests/support/drawing_outcome.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeinfo>

#include "spiral/numbers/errors.h"
#include "spiral/reference/evaluation_count.h"
#include "spiral/numbers/extended.h"
#include "spiral/fast/fast_renderer.h"
#include "spiral/fast/shortcuts/loop_end.h"
#include "spiral/draw/renderer.h"
#include "spiral/draw/spiral_setup.h"
#include "spiral/fast/shortcuts/work_bound.h"

namespace spiral::testing_support {

namespace {

// Thrown by the recorder to stop a drawing past the most dots asked for.
struct EnoughDots {};

// Keeps the dots told, merging consecutive ones with one centre, and
// notes the first call that breaks the listener's contract.
class DotRecorder : public DotListener {
public:
    // most caps how many dots are kept before the drawing is stopped.
    DotRecorder(DrawingOutcome& out, std::int64_t most) : out_(out), most_(most) {}

    void dots(std::int32_t firstN, std::int64_t count, Point centre) override
    {
        // The contract is that each call continues exactly where the dots told so far end and
        // tells at least one dot. Only the first breach is kept.
        if (out_.listingFault.empty() && (firstN != told_ || count < 1))
            out_.listingFault = "dots " + std::to_string(firstN) + " .. +" + std::to_string(count) +
                                " told after " + std::to_string(told_) + " dots";
        // A non-positive count is noted as a fault but adds no dots.
        if (count < 1)
            return;
        // Written as a subtraction so a huge count cannot overflow told_ + count. A run that
        // crosses the cap is dropped whole: with most 100, told 100 and count 1, this throws and
        // lastDot becomes 99.
        if (count > most_ - told_)
            throw EnoughDots{};
        std::vector<DotRun>& runs = out_.dots;
        // Neighbouring runs with one centre are merged, so the same dots told as one call or as
        // several compare equal.
        if (!runs.empty() && runs.back().centre == centre)
            runs.back().count += count;
        else
            runs.push_back({told_, count, centre});
        told_ += count;
    }
    std::int64_t told() const { return told_; }

private:
    DrawingOutcome& out_;
    std::int64_t most_;
    std::int64_t told_ = 0;
};

}  // namespace

// Demangles the exception's dynamic type, giving a name such as spiral::EInvalidOp, and falls back
// to the mangled name if demangling fails. The unique_ptr frees the buffer that __cxa_demangle
// allocates.
std::string errorKind(const Exception& e)
{
    const char* mangled = typeid(e).name();
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    return status == 0 && name ? name.get() : mangled;
}

namespace {

// Whether the case raises before its first dot, as the draw command
// prepares it.
bool raisesBeforeTheLoop(const DrawingCase& c)
{
    try {
        paramsOf(c);
        return false;
    } catch (const Exception&) {
        return true;
    }
}

void drawListed(Path path, const DrawingCase& c, std::int64_t mostDots, DrawingOutcome& out)
{
    out.listed = true;
    DotRecorder recorder(out, mostDots);
    try {
        if (path == Path::kReference)
            drawSpiralReference(out.surface, c.texts(), c.spiralType, c.drawMode, &recorder);
        else
            drawSpiral(out.surface, c.texts(), c.spiralType, c.drawMode, &recorder);
        // n dots told means dots 0 to n−1, so a drawing that tells none ends at −1.
        out.lastDot = recorder.told() - 1;
    } catch (const Exception& e) {
        out.error = errorKind(e);
        out.message = e.message();
        // A dot that raises is not told: it is the one after the last told.
        out.lastDot = recorder.told() > 0 || !raisesBeforeTheLoop(c) ? recorder.told() : -1;
    } catch (const EnoughDots&) {
        out.stopped = true;
        out.lastDot = recorder.told() - 1;
    }
}

// The draw command's own steps (drawSpiral), with the loop telling where
// it stopped.
void drawUnlisted(const DrawingCase& c, DrawingOutcome& out)
{
    EvaluationCount count;
    std::optional<SpiralParams> drawn;
    // Set before prepareDrawing so that its evaluations count too, and cleared once drawing is
    // done, before count goes out of scope.
    evaluationCount = &count;
    try {
        const ExtendedRules rules;
        const SpiralParams p = prepareDrawing(out.surface, c.texts(), c.spiralType, c.drawMode);
        drawn = p;
        // drawDots writes the last dot it reached through the pointer.
        drawDots(out.surface, p, nullptr, &out.lastDot);
    } catch (const Exception& e) {
        out.error = errorKind(e);
        out.message = e.message();
    }
    evaluationCount = nullptr;
    out.evaluations = static_cast<double>(count.fast + count.exact);
    // A bound is computed only when the preparation succeeded, the loop continues and
    // loopEndWithin finds an end. Otherwise evaluationBound keeps its initial value.
    if (drawn && continues(*drawn, 0.0)) {
        const ExtendedRules rules;
        if (const std::optional<std::int64_t> end = loopEndWithin(*drawn, 0))
            out.evaluationBound = fast::workBound(*drawn, *end).total;
    }
}

std::string colourText(Color c)
{
    char text[16];
    // Six hex digits, so 0x123456 prints as #123456.
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(c));
    return text;
}

std::string pointText(Point p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

std::string errorText(const DrawingOutcome& o)
{
    return o.error.empty() ? "no error" : o.error + " \"" + o.message + "\"";
}

// The first dot at which two lists differ, walking both run by run; a
// list that ends first differs there unless only a common prefix counts.
std::string firstDifferingDot(const std::vector<DotRun>& a, const std::vector<DotRun>& b, bool prefixOnly,
                              const char* aName, const char* bName)
{
    // i and j index the runs, inA and inB count the dots already used in the current runs, and n
    // is the dot number.
    std::size_t i = 0, j = 0;
    std::int64_t inA = 0, inB = 0, n = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].centre != b[j].centre)
            return "dot " + std::to_string(n) + ": " + aName + " at " + pointText(a[i].centre) + ", " + bName +
                   " at " + pointText(b[j].centre) + "\n";
        // Steps to the end of whichever current run is shorter. Runs [3 at P, 2 at Q] against [5
        // at P] meet Q against P at n = 3 and report dot 3.
        const std::int64_t step = std::min(a[i].count - inA, b[j].count - inB);
        n += step;
        inA += step;
        inB += step;
        if (inA == a[i].count)
            ++i, inA = 0;
        if (inB == b[j].count)
            ++j, inB = 0;
    }
    // When both drawings were stopped at a cap, a shorter list is only a shorter prefix and does
    // not count as a difference.
    if (prefixOnly || (i == a.size() && j == b.size()))
        return "";
    const bool aLonger = i < a.size();
    const Point extra = aLonger ? a[i].centre : b[j].centre;
    return "dot " + std::to_string(n) + ": " + (aLonger ? aName : bName) + " at " + pointText(extra) + ", " +
           (aLonger ? bName : aName) + " none\n";
}

std::string firstDifferingPixel(const Surface& a, const Surface& b, const char* aName, const char* bName)
{
    if (a == b)
        return "";
    std::int64_t differing = 0, first = -1;
    for (int i = 0; i < Surface::kWidth * Surface::kHeight; ++i)
        if (a.bits()[i] != b.bits()[i]) {
            if (first < 0)
                first = i;
            ++differing;
        }
    if (differing == 0)
        return "";
    // Pixels are stored row by row, so index i lies at (i % width, i / width).
    const int x = static_cast<int>(first % Surface::kWidth), y = static_cast<int>(first / Surface::kWidth);
    return std::to_string(differing) + " pixels differ, the first at (" + std::to_string(x) + ", " +
           std::to_string(y) + "): " + aName + " " + colourText(a.pixel(x, y)) + ", " + bName + " " +
           colourText(b.pixel(x, y)) + "\n";
}

}  // namespace

DrawingOutcome draw(Path path, const DrawingCase& c, const Surface& start, std::int64_t mostDots)
{
    // The drawing starts from a copy of start.
    DrawingOutcome out{.surface = start};
    if (path == Path::kFastUnlisted)
        drawUnlisted(c, out);
    else
        drawListed(path, c, mostDots, out);
    return out;
}

std::string overItsBound(const DrawingOutcome& o)
{
    // A bound of zero or below means none was computed, so nothing is reported.
    if (!(o.evaluationBound > 0 && o.evaluations > o.evaluationBound))
        return "";
    char text[160];
    std::snprintf(text, sizeof text, "the drawing cost %.0f evaluations, over the bound of %.0f\n", o.evaluations,
                  o.evaluationBound);
    return text;
}

std::string differenceBetween(const DrawingOutcome& a, const DrawingOutcome& b, const char* aName,
                              const char* bName)
{
    std::string difference;
    for (const DrawingOutcome* o : {&a, &b})
        if (!o->listingFault.empty())
            difference += std::string(o == &a ? aName : bName) + " broke the listing: " + o->listingFault + "\n";
    // One drawing hit the dot cap while the other ended by itself, so the stopped one drew more
    // than the other's whole drawing.
    if (a.stopped != b.stopped) {
        const DrawingOutcome& stopped = a.stopped ? a : b;
        const DrawingOutcome& ended = a.stopped ? b : a;
        difference += std::string(a.stopped ? aName : bName) + " went on past dot " +
                      std::to_string(stopped.lastDot) + ", " + (a.stopped ? bName : aName) +
                      " stopped at dot " + std::to_string(ended.lastDot) + " with " + errorText(ended) + "\n";
    }
    const bool bothStopped = a.stopped && b.stopped;
    // Two drawings cut short both carry partial results, so only their dot prefixes are compared.
    if (!bothStopped) {
        if (a.error != b.error || a.message != b.message)
            difference += std::string("error: ") + aName + " " + errorText(a) + ", " + bName + " " + errorText(b) + "\n";
        if (a.lastDot != b.lastDot)
            difference += std::string("last dot: ") + aName + " " + std::to_string(a.lastDot) + ", " + bName + " " +
                          std::to_string(b.lastDot) + "\n";
    }
    if (a.listed && b.listed)
        difference += firstDifferingDot(a.dots, b.dots, bothStopped, aName, bName);
    if (!bothStopped)
        difference += firstDifferingPixel(a.surface, b.surface, aName, bName);
    return difference;
}

Comparison compareWithReference(const DrawingCase& c, Path fast, const Surface& start)
{
    // Both paths draw on copies of the same start, so their pictures compare directly.
    Comparison result{draw(Path::kReference, c, start), draw(fast, c, start), ""};
    result.difference = differenceBetween(result.reference, result.fast, "reference",
                                          fast == Path::kFastUnlisted ? "fast (unlisted)" : "fast") +
                        overItsBound(result.fast);
    if (!result.difference.empty())
        result.difference += describe(c);
    return result;
}

std::string describe(const DrawingCase& c)
{
    std::string input;
    try {
        // Newlines are shown as \n so the input fits on one line of the failure message.
        for (const char ch : fuzzInput(c))
            input += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    } catch (const std::invalid_argument&) {
        input = "(none: the format cannot hold these texts)";
    }
    return commandLine(c) + "\n  fuzz_draw input: " + input;
}

Surface colouredRaster()
{
    Surface s;
    s.setBrushColor(0x123456);
    // Paints 0x123456 over the area, so pixels a drawing leaves untouched differ from a white
    // start.
    s.Rectangle(-10, -10, 600, 600);
    return s;
}

std::uint64_t pictureHash(const Surface& s)
{
    // 64-bit FNV-1a offset basis and prime, fed each pixel's four bytes from low to high.
    std::uint64_t h = 1469598103934665603u;
    for (int i = 0; i < Surface::kWidth * Surface::kHeight; ++i)
        for (int b = 0; b < 4; ++b) {
            h ^= (s.bits()[i] >> (8 * b)) & 0xFF;
            h *= 1099511628211u;
        }
    return h;
}

Point referenceCentre(const SpiralParams& p, std::int64_t n)
{
    // Recomputes dot n's centre from the quantities alone, without drawing.
    const extended theta = angleOf(n, p.d);
    return dotCentre(p, theta, radiusAt(p, theta, 0.0));
}

}  // namespace spiral::testing_support
