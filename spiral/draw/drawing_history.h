// The drawings a picture holds, so that a saved picture can tell how it
// was made and be drawn again.
//
// A drawing is the draw command's input: the eight entry texts, exactly as
// typed, and the two selections. The history keeps every drawing whose
// effect may still be in the picture: those since the last one that
// cleared the whole picture (that one included), oldest first. A drawing
// counts once it has cleared its area; one that stopped at a bad entry
// before that changed nothing and is not kept. One that stopped later (a
// bad φ, an overflow) is kept: drawn again, it stops at the same place and
// leaves the same pixels.
#pragma once

#include <vector>

#include "spiral/draw/renderer.h"

namespace spiral {

struct Drawing {
    SpiralTexts texts;
    int spiralType = kArchimedes;
    int drawMode = kCut;
    bool operator==(const Drawing&) const = default;
};

class DrawingHistory final : public PaintListener {
public:
    // `shapes`, when given, is told what every drawing paints as well.
    explicit DrawingHistory(PaintListener* shapes = nullptr) : shapes_(shapes) {}

    // Runs the draw command for `d` on `surface` and keeps `d` once it has
    // cleared. Raises what the draw command raises.
    void draw(Surface& surface, const Drawing& d, DotListener* dots = nullptr);

    // Oldest first.
    const std::vector<Drawing>& drawings() const { return drawings_; }

    // Forgets every drawing (for a picture started afresh).
    void clear() { drawings_.clear(); }

    void cleared(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void dotPainted(Point centre, std::int32_t r) override;

private:
    PaintListener* shapes_;
    std::vector<Drawing> drawings_;
    const Drawing* running_ = nullptr;  // the drawing draw() runs, until it clears
};

}  // namespace spiral
