// The dots of one drawing, as the picture as shapes keeps them
// (svg_picture.h): each centre once, and of the dots on or beyond a side of
// the picture only those that may show.
//
// A drawing's dots are all black, so only their union counts, and its
// ovals come in at most four sizes (each side of the box wraps around the
// 32-bit range or not; oval.h). Of two ovals of one size centred on one
// row, both on or left of the picture (cx' < cx <= 0), the nearer holds
// all of the other's part of the picture: a point (X, Y) of the picture has
// X >= 0 >= cx > cx', so (X - cx)^2 < (X - cx')^2, and the ellipse's
// inequality (X - c)^2 / rx^2 + (Y - cy)^2 / ry^2 <= 1 at the farther
// centre implies it at the nearer. The same holds right of the picture
// (500 <= cx < cx') per row, and above and below per column. So per row
// (or column) of centres on or beyond a side only the nearest is kept,
// and a centre in a corner goes when either rule drops it.
//
// What stays: at most 499 x 499 centres strictly inside the picture per
// size, and per side and size one centre per row (column) of centres whose
// oval paints a pixel: 500 + 2 ry + 1 rows at most, so the bound grows with
// the dot's radius (the picture as shapes caps the whole).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "spiral/raster/ellipse_shape.h"
#include "spiral/shapes/oval.h"
#include "spiral/reference/spiral_math.h"

namespace spiral {

class DrawingDots {
public:
    explicit DrawingDots(std::int32_t r);

    std::int32_t r() const { return r_; }

    // What became of a dot taken.
    enum class Outcome {
        kKept,           // it may show
        kLeftOut,        // it paints no pixel, or the dots kept hold its part of the picture
        kCoversPicture,  // its disc holds the whole picture (coversPicture)
    };
    Outcome add(Point c);

    // Whether the dots kept hold every pixel and every point of the picture
    // that a dot of the same radius centred at c (one of an earlier drawing)
    // holds, by the rules above.
    bool hides(Point c) const;

    // The number of centres kept (one in a corner may count twice).
    std::int64_t size() const { return static_cast<std::int64_t>(inside_.size() + beyond_.size()); }

    // The centres kept, in the order they were first taken.
    std::vector<Point> centres() const;

private:
    struct Kept {
        std::uint64_t order;
        Point centre;
    };
    struct Nearest {
        std::int64_t nearness;  // larger is nearer the picture
        Kept kept;
    };
    // One of the four sizes: its shape, and which centres inside the
    // picture are taken.
    struct Size {
        std::optional<EllipseShape> shape;
        std::vector<std::uint8_t> taken;
    };
    // A row or column of centres beyond one side, for one size.
    struct Line {
        std::uint64_t key;
        std::int64_t nearness;
    };

    int sizeOf(const Oval& oval) const;
    void replace(Nearest& slot, const Nearest& nearer);
    static std::size_t linesOf(const Oval& oval, int size, std::array<Line, 2>& lines);
    static std::optional<std::size_t> insideCell(const Oval& oval);

    std::int32_t r_;
    std::int64_t radius_;  // |r|
    std::array<Size, 4> sizes_;
    std::vector<Kept> inside_;
    std::unordered_map<std::uint64_t, Nearest> beyond_;
    std::uint64_t next_ = 0;
};

}  // namespace spiral
