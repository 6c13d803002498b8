#include "spiral/formats/svg_picture.h"

#include <algorithm>
#include <cstdlib>

namespace spiral {

namespace {

constexpr std::int32_t kWidth = Surface::kWidth, kHeight = Surface::kHeight;

// Rectangle's box: corners put in order, then clipped to the picture.
ClearedBox clippedBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const ClearedBox box{std::clamp(std::min(x1, x2), 0, kWidth), std::clamp(std::min(y1, y2), 0, kHeight),
                         std::clamp(std::max(x1, x2), 0, kWidth), std::clamp(std::max(y1, y2), 0, kHeight)};
    return box.empty() ? ClearedBox{} : box;
}

bool within(const ClearedBox& inner, const ClearedBox& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// Whether the oval's part of the picture lies in the box: its bounding
// box, clipped to the picture, does.
bool ovalWithin(const Oval& oval, const ClearedBox& box)
{
    const auto clip = [](std::int64_t v, std::int32_t side) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, side));
    };
    const ClearedBox bounds{clip(oval.cx - oval.rx, kWidth), clip(oval.cy - oval.ry, kHeight),
                            clip(oval.cx + oval.rx, kWidth), clip(oval.cy + oval.ry, kHeight)};
    return within(bounds, box);
}

bool sameRadius(std::int32_t a, std::int32_t b)
{
    return std::abs(a) == std::abs(b);  // |r| <= 2^30
}

}  // namespace

void SvgPicture::cleared(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    finishDrawing();
    const ClearedBox box = clippedBox(x1, y1, x2, y2);
    if (box == ClearedBox{0, 0, kWidth, kHeight}) {
        startOver(kWhite);  // nothing before it shows
        tooLarge_ = false;
    } else if (!box.empty() && !tooLarge_) {
        dropUnder(box);
    }
    drawing_ = true;
    clearedNow_ = box;
}

void SvgPicture::dotPainted(Point centre, std::int32_t r)
{
    if (tooLarge_ || allBlack_)
        return;
    if (dotsNow_ && !sameRadius(dotsNow_->r(), r))
        finishDrawing();  // not the draw command's way: one radius a drawing
    drawing_ = true;
    if (!dotsNow_)
        dotsNow_.emplace(r);
    switch (dotsNow_->add(centre)) {
    case DrawingDots::Outcome::kCoversPicture:
        startOver(kBlack);
        drawing_ = true;
        allBlack_ = true;
        return;
    case DrawingDots::Outcome::kKept:
        if (shapeCount() > kMaxShapes) {
            startOver(kWhite);
            tooLarge_ = true;
        }
        return;
    case DrawingDots::Outcome::kLeftOut:
        return;
    }
}

void SvgPicture::visit(Visitor& visitor) const
{
    // The drawing being painted hides dots of the earlier ones as it will
    // once finished (finishDrawing), so that no dot shows twice.
    const auto hiddenNow = [&](const Drawing& d, const Point& c) {
        return dotsNow_ && sameRadius(d.r, dotsNow_->r()) && dotsNow_->hides(c);
    };
    for (const Drawing& d : earlier_) {
        if (!d.cleared.empty())
            visitor.clearedBox(d.cleared);
        for (const Point& c : d.centres)
            if (!hiddenNow(d, c))
                visitor.dot(dotOval(c, d.r));
    }
    if (!drawing_)
        return;
    if (!clearedNow_.empty())
        visitor.clearedBox(clearedNow_);
    if (dotsNow_)
        for (const Point& c : dotsNow_->centres())
            visitor.dot(dotOval(c, dotsNow_->r()));
}

std::int64_t SvgPicture::shapeCount() const
{
    return earlierShapes_ + (clearedNow_.empty() ? 0 : 1) + (dotsNow_ ? dotsNow_->size() : 0);
}

// The drawing being painted joins the earlier ones, and the dots it hides
// of the one before it go.
void SvgPicture::finishDrawing()
{
    if (!drawing_)
        return;
    Drawing d{clearedNow_, 0, {}};
    if (dotsNow_) {
        d.r = dotsNow_->r();
        d.centres = dotsNow_->centres();
        dropHiddenBy(*dotsNow_);
    }
    drawing_ = false;
    clearedNow_ = {};
    dotsNow_.reset();
    allBlack_ = false;
    if (d.cleared.empty() && d.centres.empty())
        return;
    earlierShapes_ += (d.cleared.empty() ? 0 : 1) + static_cast<std::int64_t>(d.centres.size());
    earlier_.push_back(std::move(d));
}

// Shapes of earlier drawings that the box, cleared after them, covers.
void SvgPicture::dropUnder(const ClearedBox& box)
{
    for (Drawing& d : earlier_) {
        if (within(d.cleared, box))
            d.cleared = {};
        std::erase_if(d.centres, [&](const Point& c) { return ovalWithin(dotOval(c, d.r), box); });
    }
    dropEmptyDrawings();
}

// Dots of earlier drawings under the dots of the one just finished, which
// is painted over them.
void SvgPicture::dropHiddenBy(const DrawingDots& dots)
{
    for (Drawing& d : earlier_)
        if (sameRadius(d.r, dots.r()))
            std::erase_if(d.centres, [&](const Point& c) { return dots.hides(c); });
    dropEmptyDrawings();
}

// Drops drawings left with nothing to show, and counts the shapes.
void SvgPicture::dropEmptyDrawings()
{
    std::erase_if(earlier_, [](const Drawing& d) { return d.cleared.empty() && d.centres.empty(); });
    earlierShapes_ = 0;
    for (const Drawing& d : earlier_)
        earlierShapes_ += (d.cleared.empty() ? 0 : 1) + static_cast<std::int64_t>(d.centres.size());
}

void SvgPicture::startOver(Color background)
{
    background_ = background;
    earlier_.clear();
    earlierShapes_ = 0;
    drawing_ = false;
    clearedNow_ = {};
    dotsNow_.reset();
    allBlack_ = false;
}

}  // namespace spiral
