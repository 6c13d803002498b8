// The picture as shapes, for SVG: what the drawings made so far have left
// visible on the 500 x 500 picture, kept as they paint it (a
// PaintListener), so that it can be written as vectors at any size.
//
// The picture is a background under the drawings, oldest first; each
// drawing is the box it cleared white, clipped to the picture, and its
// black dots, each an oval (oval.h) kept once, in the order first painted.
// A drawing that fails before it clears adds nothing; one that fails later
// keeps what it painted. What cannot show is left out, so that memory and
// the file follow what is visible:
// - a dot that paints no pixel of the picture;
// - within a drawing, a dot whose part of the picture other dots of it
//   hold (drawing_dots.h: centres beyond a side, one per row or column);
// - everything before a drawing whose cleared box is the whole picture,
//   and everything under a dot whose disc holds the whole picture (the
//   background turns black, and later dots of that drawing add nothing);
// - a shape of an earlier drawing inside a later cleared box, and a dot
//   of an earlier drawing that the next drawing's dots of the same radius
//   hide by the rules of drawing_dots.h.
// The shapes kept are at most kMaxShapes; past that the picture is too
// large, and only a drawing that clears the whole picture starts it again.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "spiral/shapes/drawing_dots.h"
#include "spiral/shapes/oval.h"
#include "spiral/reference/spiral_texts.h"
#include "spiral/raster/surface.h"

namespace spiral {

// A box cleared white, clipped to the picture: left <= x < right,
// top <= y < bottom.
struct ClearedBox {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return left >= right || top >= bottom; }
    bool operator==(const ClearedBox&) const = default;
};

class SvgPicture final : public PaintListener {
public:
    // About 36 MB of SVG as circles; the dense drawings that fill the
    // picture keep at most 249,001 centres.
    static constexpr std::int64_t kMaxShapes = 1'000'000;

    void cleared(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void dotPainted(Point centre, std::int32_t r) override;

    // White, or black once a dot held the whole picture.
    Color background() const { return background_; }
    // More than kMaxShapes shapes would be needed.
    bool tooLarge() const { return tooLarge_; }

    // Told of the shapes over the background, bottom to top: each
    // drawing's cleared box (unless empty), then its dots.
    class Visitor {
    public:
        virtual void clearedBox(const ClearedBox& box) = 0;
        virtual void dot(const Oval& oval) = 0;

    protected:
        ~Visitor() = default;
    };
    void visit(Visitor& visitor) const;

    // The shapes kept over the background.
    std::int64_t shapeCount() const;

private:
    struct Drawing {
        ClearedBox cleared;
        std::int32_t r = 0;
        std::vector<Point> centres;
    };

    void finishDrawing();
    void dropUnder(const ClearedBox& box);
    void dropHiddenBy(const DrawingDots& dots);
    void dropEmptyDrawings();
    void startOver(Color background);

    Color background_ = kWhite;
    bool tooLarge_ = false;
    std::vector<Drawing> earlier_;
    std::int64_t earlierShapes_ = 0;
    // The drawing being painted, from its clearing on.
    bool drawing_ = false;
    ClearedBox clearedNow_;
    std::optional<DrawingDots> dotsNow_;
    bool allBlack_ = false;  // a dot of it held the whole picture
};

}  // namespace spiral
