// What the draw command takes in and what it tells: the eight entry texts,
// the listener told of every dot painted, and the one told of what the
// painting leaves, as shapes.
#pragma once

#include <cstdint>
#include <string>

#include "entries.h"
#include "spiral_math.h"

namespace spiral {

// The eight entry texts, with the window's defaults (entries.h).
struct SpiralTexts {
    std::string dotSize = factsOf(Entry::DotSize).defaultText;
    std::string density = factsOf(Entry::Density).defaultText;
    std::string theta = factsOf(Entry::Theta).defaultText;
    std::string width = factsOf(Entry::Width).defaultText;
    std::string height = factsOf(Entry::Height).defaultText;
    std::string phi = factsOf(Entry::Phi).defaultText;
    std::string scaleNum = factsOf(Entry::ScaleNum).defaultText;
    std::string scaleDen = factsOf(Entry::ScaleDen).defaultText;
    bool operator==(const SpiralTexts&) const = default;
};

// Told of every dot painted, in drawing order. A run of consecutive dots
// with one centre may come as one call.
class DotListener {
public:
    virtual ~DotListener() = default;
    virtual void dots(std::int32_t firstN, std::int64_t count, Point centre) = 0;
};

// Told of what a drawing paints, as shapes, in painting order: the box it
// clears, then the centres of the dots that may still change a pixel. Each
// centre told is a dot's centre; painting the box white and then the disc
// at every centre told, black, paints exactly the pixels the drawing
// paints. Consecutive dots with one centre are told once; a centre may be
// told again later, and dots that can change no pixel (radius 0, or a
// raster already all black) may not be told at all.
class PaintListener {
public:
    virtual ~PaintListener() = default;
    // Rectangle(x1, y1, x2, y2) with pen and brush white.
    virtual void cleared(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) = 0;
    // Ellipse(x - r, y - r, x + r, y + r), the corners wrapping around the
    // 32-bit range, with pen and brush black.
    virtual void dotPainted(Point centre, std::int32_t r) = 0;
};

}  // namespace spiral
