/*
 * Both draw paths use prepareDrawing for the conversions and the clearing. The reference path then
 * paints each dot that forEachReferenceDot yields as an Ellipse of radius r and reports it to the
 * listener, while drawSpiral hands the parameters to drawDots.
 */
#include "spiral/draw/renderer.h"

#include "spiral/fast/fast_renderer.h"
#include "spiral/draw/spiral_setup.h"
#include "spiral/numbers/wrap32.h"

namespace spiral {

namespace {

void paintDot(Surface& surface, const SpiralParams& p, Point c)
{
    // The box corners use wrapping 32-bit arithmetic, so centres near the ends of the range do not
    // overflow when r is added or taken away.
    surface.Ellipse(wrapSub(c.x, p.r), wrapSub(c.y, p.r), wrapAdd(c.x, p.r), wrapAdd(c.y, p.r));
}

}  // namespace

void drawSpiralReference(Surface& surface, const SpiralTexts& texts, int spiralType, int drawMode,
                         DotListener* listener)
{
    const ExtendedRules rules;
    const SpiralParams p = prepareDrawing(surface, texts, spiralType, drawMode);
    std::int64_t current = -1;
    forEachReferenceDot(p, current, [&](std::int64_t n, Point c) {
        paintDot(surface, p, c);
        if (listener)
            listener->dots(static_cast<std::int32_t>(n), 1, c);
    });
}

void drawSpiral(Surface& surface, const SpiralTexts& texts, int spiralType, int drawMode,
                DotListener* listener, PaintListener* paintListener)
{
    // The fast loop's error bounds assume rounding to nearest throughout.
    const ExtendedRules rules;
    const SpiralParams p = prepareDrawing(surface, texts, spiralType, drawMode, paintListener);
    drawDots(surface, p, listener, nullptr, paintListener);
}

}  // namespace spiral
