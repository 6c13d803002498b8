#include "spiral/reference/dot_sink.h"

#include <cstdlib>
#include <utility>

#include "spiral/numbers/wrap32.h"

namespace spiral::fast {

namespace {

// Large discs at many centres cost their whole area each when painted one
// by one (some drawings paint millions of them); recording their centres
// and painting the union at the end costs at most a fixed amount per
// drawing. Below kDeferredMin painting a disc costs less than recording
// it; above kDeferredMax the record would grow large, and a disc that wide
// covers the raster (paints all of it) from most centres that reach it
// anyway.
constexpr std::int64_t kDeferredMin = 8;
constexpr std::int64_t kDeferredMax = 1024;

// Discs up to this radius are painted pixel by pixel from a list: their
// rows are too short for a loop over each to pay.
constexpr std::int64_t kStampedMax = 3;

}  // namespace

DotSink::DotSink(Surface& surface, std::int32_t r, DotListener* listener, PaintListener* paintListener)
    : surface_(surface),
      r_(r),
      radius_(std::abs(static_cast<std::int64_t>(r))),
      shape_(2 * radius_, 2 * radius_),
      listener_(listener),
      paintListener_(paintListener),
      deferred_(radius_ >= kDeferredMin && radius_ <= kDeferredMax),
      showsNoMore_(radius_ == 0)
{
    if (radius_ > kDeferredMax)
        large_ = std::make_unique<DiscUnion>(radius_);
    if (radius_ > kStampedMax)
        return;
    for (std::int64_t j = 0; j < shape_.height(); ++j) {
        const Span s = shape_.row(j);
        for (std::int64_t i = s.from; i < s.to; ++i)
            stamp_.push_back(static_cast<std::int32_t>(j * Surface::kWidth + i));
    }
}

void DotSink::flush()
{
    // Emptied before the call: a listener that throws must not be told of
    // the same dots again by the flush on the way out.
    const std::int64_t count = std::exchange(runCount_, 0);
    if (listener_ && count > 0)
        listener_->dots(static_cast<std::int32_t>(runFirst_), count, runCentre_);
}

// Every disc is black and of one shape, so the picture is their union
// whatever the order; who listens to the dots is told of them apart from
// the painting.
void DotSink::finish()
{
    if (large_ && !large_->empty()) {
        if (showsNoMore_)
            large_->clear();
        else
            large_->paint(surface_, surface_.brushColor());
    }
    if (recorded_ == 0)
        return;
    const std::int64_t recorded = std::exchange(recorded_, 0);
    if (showsNoMore_)
        return;
    if (static_cast<std::uint64_t>(recorded) <= listLimit_) {
        for (const Point& c : list_)
            paintShape(c.x - radius_, c.y - radius_, shape_);
        return;
    }
    paintUnion();
}

void DotSink::tell(Point c)
{
    paintListener_->dotPainted(c, r_);
}

void DotSink::paintWrapped(Point c)
{
    const std::int64_t x1 = wrapSub(c.x, r_), x2 = wrapAdd(c.x, r_);
    const std::int64_t y1 = wrapSub(c.y, r_), y2 = wrapAdd(c.y, r_);
    paintShape(std::min(x1, x2), std::min(y1, y2), EllipseShape(std::abs(x2 - x1), std::abs(y2 - y1)));
}

void DotSink::paintLarge(std::int64_t left, std::int64_t top, const EllipseShape& shape, std::int64_t firstRow,
                         std::int64_t lastRow)
{
    constexpr std::int64_t w = Surface::kWidth;
    const Span widest = shape.row(std::clamp((shape.height() - 1) / 2, firstRow, lastRow));
    if (widest.empty() || left + widest.to <= 0 || left + widest.from >= w)
        return;
    surface_.fillShape(left, top, shape, surface_.brushColor());
    if (coversRaster(left, top, shape))
        showsNoMore_ = true;
}

// Whether the disc with its box at (left, top) paints every pixel of the
// raster (see paintShape).
bool DotSink::coversRaster(std::int64_t left, std::int64_t top, const EllipseShape& shape) const
{
    constexpr std::int64_t w = Surface::kWidth, h = Surface::kHeight;
    if (!(top <= 0 && top + shape.height() >= h))
        return false;
    const Span first = shape.row(-top), last = shape.row(h - 1 - top);
    return left + first.from <= 0 && left + first.to >= w && left + last.from <= 0 && left + last.to >= w;
}

// A disc whose box is (x - R, y - R) of side 2R (R = radius_) reaches the
// raster only for x and y in [-R, 500 + R), the field of centres: its rows
// lie within [0, 2R) of the box, down and across. Centres outside the
// field paint nothing and are left to paint(), which passes over them.
// Returns whether the disc is taken care of here (recorded, or under a
// raster already all black); false leaves it to paint(): centres outside
// the field, and a disc that covers the whole raster, which paintShape
// paints at once and after which nothing can change it.
bool DotSink::record(std::int64_t x, std::int64_t y)
{
    const std::int64_t side = fieldSide();
    const std::int64_t i = x + radius_, k = y + radius_;
    if (i < 0 || i >= side || k < 0 || k >= side)
        return false;
    if (showsNoMore_)
        return true;
    if (coversRaster(x - radius_, y - radius_, shape_))
        return false;
    if (centres_.empty()) {
        centres_.assign(static_cast<std::size_t>(side * side), 0);
        // Painted one by one, the recorded discs cost up to their area
        // each; the union costs up to about one raster per field row
        // (with a small factor for its simpler inner loop). Up to the
        // count where the two meet the centres are also listed, and
        // painted one by one if no more come.
        const std::int64_t area = 4 * radius_ * radius_;
        const std::int64_t unionCost =
            side * std::min<std::int64_t>(2 * radius_, Surface::kHeight) * Surface::kWidth / 4;
        listLimit_ = static_cast<std::size_t>(std::max<std::int64_t>(1, unionCost / area));
    }
    std::uint8_t& cell = centres_[static_cast<std::size_t>(k * side + i)];
    if (cell)
        return true;
    cell = 1;
    ++recorded_;
    if (static_cast<std::uint64_t>(recorded_) <= listLimit_)
        list_.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    else if (!list_.empty())
        std::vector<Point>().swap(list_);  // the union will be painted instead
    return true;
}

// Discs too wide for a field of cells: recorded by centre (disc_union.h),
// unless one covers the whole raster, which paintShape paints at once, or
// misses it.
bool DotSink::recordLarge(std::int64_t x, std::int64_t y)
{
    if (showsNoMore_ || !large_->reaches(x, y))
        return true;
    if (large_->coversRaster(x, y))
        return false;
    large_->add(x, y);
    return true;
}

// Paints the union of the recorded discs. Row j of the disc at field cell
// (i, k) (centre i - R, k - R) lies on raster row k - 2R + j and spans x
// with from_j <= x - (i - 2R) < to_j, that is i in [x + 2R - to_j + 1,
// x + 2R - from_j]: with the running count of the centres in field row k,
// whether such an i exists is one difference per pixel. The work is at
// most one raster per field row, whatever the number of dots.
void DotSink::paintUnion()
{
    constexpr std::int64_t w = Surface::kWidth, h = Surface::kHeight;
    const std::int64_t side = fieldSide(), twoR = 2 * radius_;
    std::vector<std::uint8_t> black(static_cast<std::size_t>(w * h), 0);
    std::vector<std::int32_t> before(static_cast<std::size_t>(side + 1));
    for (std::int64_t k = 0; k < side; ++k) {
        const std::uint8_t* cells = &centres_[static_cast<std::size_t>(k * side)];
        std::int32_t count = 0;
        before[0] = 0;
        for (std::int64_t i = 0; i < side; ++i) {
            count += cells[i];
            before[static_cast<std::size_t>(i + 1)] = count;
        }
        if (count == 0)
            continue;
        const std::int64_t firstJ = std::max<std::int64_t>(0, twoR - k);
        const std::int64_t lastJ = std::min<std::int64_t>(twoR, h + twoR - k);
        for (std::int64_t j = firstJ; j < lastJ; ++j) {
            const Span s = shape_.row(j);
            if (s.empty())
                continue;
            std::uint8_t* line = &black[static_cast<std::size_t>((k - twoR + j) * w)];
            const std::int64_t lowShift = twoR - s.to + 1, highShift = twoR - s.from + 1;
            for (std::int64_t x = 0; x < w; ++x) {
                const std::int64_t low = std::clamp<std::int64_t>(x + lowShift, 0, side);
                const std::int64_t high = std::clamp<std::int64_t>(x + highShift, 0, side);
                line[x] |= static_cast<std::uint8_t>(before[static_cast<std::size_t>(high)] >
                                                     before[static_cast<std::size_t>(low)]);
            }
        }
    }
    const Color c = surface_.brushColor();
    for (std::int64_t y = 0; y < h; ++y) {
        const std::uint8_t* line = &black[static_cast<std::size_t>(y * w)];
        for (std::int64_t x = 0; x < w;) {
            if (!line[x]) {
                ++x;
                continue;
            }
            const std::int64_t from = x;
            while (x < w && line[x])
                ++x;
            surface_.fillSpan(y, from, x, c);
        }
    }
}

}  // namespace spiral::fast
