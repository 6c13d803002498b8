// The part of the draw command before the dot loop: conversions in their
// order, the termination check, the clearing of the area and the derived
// quantities.
#pragma once

#include <string>

#include "spiral/reference/spiral_math.h"
#include "spiral/reference/spiral_texts.h"
#include "spiral/raster/surface.h"

namespace spiral {

// Runs everything up to the first dot and returns the parameters, or
// raises. The surface's pen and brush are black afterwards. The paint
// listener, if any, is told of the clearing when it happens.
SpiralParams prepareDrawing(Surface& surface, const SpiralTexts& texts, int spiralType, int drawMode,
                            PaintListener* paintListener = nullptr);

// The message of ESpiralLimit for parameters whose loop would not end
// within 2^31 dots, or empty when it ends.
std::string loopLimitProblem(const SpiralParams& p);

}  // namespace spiral
