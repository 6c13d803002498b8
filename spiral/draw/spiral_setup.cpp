#include "spiral/draw/spiral_setup.h"

#include <optional>

#include "spiral/numbers/entry_integer.h"
#include "spiral/numbers/errors.h"
#include "spiral/fast/shortcuts/loop_end.h"
#include "spiral/numbers/wrap32.h"

namespace spiral {

namespace {

extended radians(std::int32_t degrees)
{
    return divChecked(mulChecked(degrees, kPi), 180);
}

double pitchFactor(std::int32_t phiDegrees)
{
    return toDouble(divChecked(1, tanChecked(radians(phiDegrees))));
}

double scale(std::int32_t p, std::int32_t q)
{
    return toDouble(divChecked(p, q));
}

// Whether the radius can grow to a positive bound at all.
bool radiusCanGrow(const SpiralParams& p)
{
    const bool forward = p.d > 0;
    switch (p.spiralType) {
    case kBernoulli:
        return p.a > 0 && p.k != 0 && (p.k > 0) == forward;
    case kArchimedes:
        return p.a != 0 && (p.a > 0) == forward;
    default:
        return false;
    }
}

// Before anything is painted: when the later entries convert and k, a and
// the angle step compute, the loop must be known to end. Where something
// fails, the drawing goes on and fails at its own step.
void refuseEndlessLoop(const SpiralTexts& texts, SpiralParams p)
{
    const auto phi = tryEntryInteger(texts.phi);
    const auto num = tryEntryInteger(texts.scaleNum);
    const auto den = tryEntryInteger(texts.scaleDen);
    if (!phi || !num || !den)
        return;
    try {
        p.k = pitchFactor(*phi);
        p.a = scale(*num, *den);
    } catch (const Exception&) {
        return;
    }
    const std::string problem = loopLimitProblem(p);
    if (!problem.empty())
        throw ESpiralLimit(problem);
}

}  // namespace

std::string loopLimitProblem(const SpiralParams& p)
{
    if (!continues(p, 0.0) || p.d == 0)
        return {};  // no dot at all, or the first angle fails
    // The radius moves monotonically with the dot number, so most drawings
    // show by one evaluation that their radius passes the bound (or
    // raises) by dot kLastDot; the search for the loop's end costs a
    // default Bernoulli drawing a fifth of its time.
    try {
        if (!continues(p, radiusOfDot(p, kLastDot)))
            return {};
    } catch (const Exception&) {
        return {};
    }
    if (loopEndWithin(p, 0))
        return {};  // the loop ends, or raises, by dot kLastDot
    if (!radiusCanGrow(p))
        return neverReachesTheEdgeMessage();
    return tooManyDotsMessage();
}

SpiralParams prepareDrawing(Surface& surface, const SpiralTexts& texts, int spiralType, int drawMode,
                            PaintListener* paintListener)
{
    SpiralParams p;
    p.spiralType = spiralType;
    p.drawMode = drawMode;
    p.r = low32(roundChecked(divChecked(entryInteger(texts.dotSize, Entry::DotSize), 2)));
    p.d = entryInteger(texts.density, Entry::Density);
    p.theta0 = radians(entryInteger(texts.theta, Entry::Theta));
    p.W = entryInteger(texts.width, Entry::Width);
    p.H = entryInteger(texts.height, Entry::Height);
    refuseEndlessLoop(texts, p);

    surface.setPenColor(kWhite);
    surface.setBrushColor(kWhite);
    surface.Rectangle(0, 0, p.W, p.H);
    if (paintListener)
        paintListener->cleared(0, 0, p.W, p.H);
    surface.setPenColor(kBlack);

    const std::int32_t phi = entryInteger(texts.phi, Entry::Phi);
    p.cx = p.W / 2;
    p.cy = p.H / 2;
    p.k = pitchFactor(phi);
    const std::int32_t num = entryInteger(texts.scaleNum, Entry::ScaleNum);
    const std::int32_t den = entryInteger(texts.scaleDen, Entry::ScaleDen);
    p.a = scale(num, den);

    surface.setBrushColor(kBlack);
    return p;
}

}  // namespace spiral
