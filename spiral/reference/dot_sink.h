// Where the dot loop puts its dots: the raster and the listeners.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "spiral/raster/disc_union.h"
#include "spiral/raster/ellipse_shape.h"
#include "spiral/reference/spiral_math.h"
#include "spiral/reference/spiral_texts.h"
#include "spiral/raster/surface.h"

namespace spiral::fast {

// Takes the dots of one drawing in drawing order, each dot or run of
// consecutive dots with one centre at a time. Once finish() has been
// called, the raster holds what Surface::Ellipse(x - r, y - r, x + r,
// y + r) with pen and brush black paints for every dot taken, and the
// listener, if any, has been told of every dot in order (once flush() has
// been called too); runs of one centre may come as one call. Before
// finish(), some painting may still be put off. The surface's brush colour
// is the colour painted. The paint listener, if any, is told of each
// centre as paint() takes it, before anything is put off: every centre
// that may still change a pixel.
class DotSink {
public:
    DotSink(Surface& surface, std::int32_t r, DotListener* listener, PaintListener* paintListener = nullptr);

    // Dots n .. n + count - 1, all with this centre.
    [[gnu::always_inline]] void add(std::int64_t n, std::int64_t count, Point centre)
    {
        if (!anyPainted_ || centre != lastPainted_) {
            paint(centre);
            lastPainted_ = centre;
            anyPainted_ = true;
        }
        if (!listener_)
            return;
        if (runCount_ > 0 && centre == runCentre_ && n == runFirst_ + runCount_) {
            runCount_ += count;
            return;
        }
        flush();
        runFirst_ = n;
        runCount_ = count;
        runCentre_ = centre;
    }

    // Whether the raster shows no more: no dot taken later can change a
    // pixel, as every pixel is black or the dots are of radius 0 and paint
    // nothing.
    bool showsNoMore() const { return showsNoMore_; }

    // Tells the listener of the dots taken and not yet told. A listener
    // that throws is not told of the same dots again.
    void flush();

    // Paints whatever painting was put off. Called when the loop ends and
    // when it raises, so that the raster then holds every dot so far.
    void finish();

private:
    // Ellipse's box: (x - |r|, y - |r|) of side 2|r|, the one shape of the
    // drawing, unless a corner wraps around the 32-bit range; then the box
    // is put in order as Ellipse does.
    void paint(Point c)
    {
        if (showsNoMore_)
            return;
        if (paintListener_) [[unlikely]]
            tell(c);
        constexpr std::int64_t lo = INT32_MIN;
        constexpr std::int64_t hi = INT32_MAX;
        const std::int64_t x = c.x, y = c.y;
        if (x - radius_ >= lo && x + radius_ <= hi && y - radius_ >= lo && y + radius_ <= hi) {
            if (!stamp_.empty() && x >= radius_ && y >= radius_ && x + radius_ <= Surface::kWidth &&
                y + radius_ <= Surface::kHeight) {
                surface_.fillOffsets(x - radius_, y - radius_, stamp_.data(), stamp_.size(), surface_.brushColor());
                return;
            }
            if (deferred_ && record(x, y))
                return;
            if (large_ && recordLarge(x, y))
                return;
            paintShape(x - radius_, y - radius_, shape_);
            return;
        }
        paintWrapped(c);
    }

    // Discs up to this height are painted without the checks below, which
    // would cost more than they save.
    static constexpr std::int64_t kSmallDisc = 64;

    // Paints `shape` at (left, top) unless it misses the raster. The visible
    // row nearest the middle holds the columns of all visible rows (see
    // EllipseShape), and once the raster's top and bottom rows are painted
    // from edge to edge, so is every row between: the raster is then all
    // black, and nothing painted later can change it.
    void paintShape(std::int64_t left, std::int64_t top, const EllipseShape& shape)
    {
        constexpr std::int64_t w = Surface::kWidth, h = Surface::kHeight;
        const std::int64_t firstRow = std::max<std::int64_t>(0, -top);
        const std::int64_t lastRow = std::min<std::int64_t>(shape.height(), h - top) - 1;
        if (firstRow > lastRow || left >= w || left + shape.width() <= 0)
            return;
        if (shape.height() <= kSmallDisc) {
            surface_.fillShape(left, top, shape, surface_.brushColor());
            return;
        }
        paintLarge(left, top, shape, firstRow, lastRow);
    }

    // Out of line, so that the loops that paint keep their registers.
    [[gnu::noinline]] void tell(Point c);
    void paintWrapped(Point c);
    void paintLarge(std::int64_t left, std::int64_t top, const EllipseShape& shape, std::int64_t firstRow,
                    std::int64_t lastRow);
    bool record(std::int64_t x, std::int64_t y);
    bool recordLarge(std::int64_t x, std::int64_t y);
    std::int64_t fieldSide() const { return Surface::kWidth + 2 * radius_; }
    bool coversRaster(std::int64_t left, std::int64_t top, const EllipseShape& shape) const;
    void paintUnion();

    Surface& surface_;
    std::int32_t r_;
    std::int64_t radius_;  // |r|
    EllipseShape shape_;
    DotListener* listener_;
    PaintListener* paintListener_;
    bool deferred_;
    // The pixels of the smallest discs as offsets from their box's corner.
    std::vector<std::int32_t> stamp_;
    std::vector<std::uint8_t> centres_;  // the field's cells, row by row (see record)
    std::int64_t recorded_ = 0;          // distinct centres recorded since the last finish
    std::vector<Point> list_;            // the first of them, while listLimit_ holds
    std::unique_ptr<DiscUnion> large_;   // larger discs, recorded by centre
    std::size_t listLimit_ = 0;
    bool anyPainted_ = false;
    Point lastPainted_;
    bool showsNoMore_;  // see showsNoMore()
    std::int64_t runFirst_ = 0, runCount_ = 0;
    Point runCentre_;
};

}  // namespace spiral::fast
