// The draw command: converts the entry texts in a fixed order, clears the
// W x H area and paints one black dot per angle step until the radius
// passes the bound.
//
// Errors end the drawing where they arise, so the surface then shows how
// far it got: a bad text in the dot size, density, start angle, width or
// height leaves it untouched; any later error leaves the area white with
// the dots painted so far. Parameters with which the loop would go on past
// dot 2^31 - 1 without ending or raising raise ESpiralLimit before
// anything is painted; every other drawing ends as the loop does.
#pragma once

#include "spiral/reference/spiral_math.h"
#include "spiral/reference/spiral_texts.h"
#include "spiral/raster/surface.h"

namespace spiral {

// The draw command. spiralType: 0 Bernoulli's, 1 Archimedes's;
// drawMode: 0 full, 1 cut; other values as the loop defines them. The
// listener is told of every dot; the paint listener of what the drawing
// paints, as shapes (its clearing and the centres of its dots).
void drawSpiral(Surface& surface, const SpiralTexts& texts, int spiralType, int drawMode,
                DotListener* listener = nullptr, PaintListener* paintListener = nullptr);

// The same, evaluating every dot straightforwardly: the reference path.
void drawSpiralReference(Surface& surface, const SpiralTexts& texts, int spiralType, int drawMode,
                         DotListener* listener = nullptr);

}  // namespace spiral
