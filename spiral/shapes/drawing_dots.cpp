/*
 * Keeps only the dot centres of one drawing that may still show. add() files each centre under its
 * oval's size, then either marks its cell in that size's bitmap of centres strictly inside the
 * picture or keeps it as the nearest on each row or column beyond a side, in a map keyed by line.
 * Every kept centre carries an order number from next_, shared by both lines of a corner centre,
 * so replace() and centres() can treat the pair as one. hides() asks add()'s questions without
 * recording anything.
 */
#include "spiral/shapes/drawing_dots.h"

#include <algorithm>
#include <cstdlib>

#include "spiral/raster/surface.h"

namespace spiral {

namespace {

constexpr std::int64_t kWidth = Surface::kWidth, kHeight = Surface::kHeight;

// Centres strictly inside the picture: 0 < cx < 500, 0 < cy < 500.
constexpr std::int64_t kInsideSide = kWidth - 1;

enum Side : std::uint64_t { kLeft, kRight, kAbove, kBelow };

}  // namespace

// Widened before abs, so r = INT32_MIN gives 2^31 instead of overflowing 32 bits.
DrawingDots::DrawingDots(std::int32_t r) : r_(r), radius_(std::abs(static_cast<std::int64_t>(r))) {}

// 0 for the round oval, plus 1 where the box wraps across, 2 where it
// wraps up and down.
int DrawingDots::sizeOf(const Oval& oval) const
{
    // Example: rx equal to |r| and ry not gives 0 + 2 = 2, the box wrapped only up and down.
    return (oval.rx != radius_ ? 1 : 0) + (oval.ry != radius_ ? 2 : 0);
}

std::optional<std::size_t> DrawingDots::insideCell(const Oval& oval)
{
    if (oval.cx <= 0 || oval.cx >= kWidth || oval.cy <= 0 || oval.cy >= kHeight)
        return std::nullopt;
    // Cells run row by row over 499 x 499: centre (1, 1) is cell 0 and (499, 499) is cell 248998 +
    // 0 = 498 * 499 + 498, the last.
    return static_cast<std::size_t>((oval.cy - 1) * kInsideSide + (oval.cx - 1));
}

// The rows or columns of centres the oval's centre lies on, one per side
// it is on or beyond. The centre lies in the 32-bit range (oval.h), so its
// low 32 bits name the line.
std::size_t DrawingDots::linesOf(const Oval& oval, int size, std::array<Line, 2>& lines)
{
    std::size_t count = 0;
    auto line = [&](Side side, std::int64_t along, std::int64_t nearness) {
        // Bits 0 to 31 hold the row or column, 32 to 33 the side and 34 to 35 the size, so lines
        // of different sides or sizes never share a key.
        const std::uint64_t key = static_cast<std::uint32_t>(along) | side << 32 | static_cast<std::uint64_t>(size) << 34;
        lines[count++] = {key, nearness};
    };
    // Nearness is negated right of and below the picture, so larger is always nearer: cx = -3
    // beats -7, and cx = 502 (-502) beats 510 (-510). A centre in a corner gets a line on each
    // side.
    if (oval.cx <= 0)
        line(kLeft, oval.cy, oval.cx);
    else if (oval.cx >= kWidth)
        line(kRight, oval.cy, -oval.cx);
    if (oval.cy <= 0)
        line(kAbove, oval.cx, oval.cy);
    else if (oval.cy >= kHeight)
        line(kBelow, oval.cx, -oval.cy);
    return count;
}

DrawingDots::Outcome DrawingDots::add(Point c)
{
    const Oval oval = dotOval(c, r_);
    const int size = sizeOf(oval);
    Size& s = sizes_[static_cast<std::size_t>(size)];
    if (!s.shape)
        s.shape.emplace(2 * oval.rx, 2 * oval.ry);
    if (!paintsOnRaster(oval, *s.shape))
        return Outcome::kLeftOut;
    // A disc that covers the picture is reported and not recorded.
    if (coversPicture(oval))
        return Outcome::kCoversPicture;
    if (const std::optional<std::size_t> cell = insideCell(oval)) {
        // The bitmap is made at the first interior centre of this size.
        if (s.taken.empty())
            s.taken.assign(static_cast<std::size_t>(kInsideSide * kInsideSide), 0);
        if (s.taken[*cell])
            return Outcome::kLeftOut;
        s.taken[*cell] = 1;
        inside_.push_back({next_++, c});
        return Outcome::kKept;
    }
    std::array<Line, 2> lines;
    const std::size_t count = linesOf(oval, size, lines);
    for (std::size_t i = 0; i < count; ++i) {
        const auto found = beyond_.find(lines[i].key);
        // Equal nearness on one key means the same oval, so a repeated centre is left out; a
        // corner centre goes when either of its lines already holds one at least as near.
        if (found != beyond_.end() && found->second.nearness >= lines[i].nearness)
            return Outcome::kLeftOut;
    }
    // Both lines of a corner centre get this one order number.
    const Kept kept{next_++, c};
    for (std::size_t i = 0; i < count; ++i) {
        const auto [at, inserted] = beyond_.try_emplace(lines[i].key, Nearest{lines[i].nearness, kept});
        if (!inserted)
            replace(at->second, Nearest{lines[i].nearness, kept});
    }
    return Outcome::kKept;
}

// The centre a nearer one displaces goes from its other line too, if it
// lies in a corner.
void DrawingDots::replace(Nearest& slot, const Nearest& nearer)
{
    // Copied first, since the slot is overwritten next; the overwritten line now holds the nearer
    // order, so only the displaced centre's other line can match below.
    const Kept displaced = slot.kept;
    slot = nearer;
    const Oval oval = dotOval(displaced.centre, r_);
    std::array<Line, 2> lines;
    const std::size_t count = linesOf(oval, sizeOf(oval), lines);
    for (std::size_t i = 0; i < count; ++i) {
        const auto other = beyond_.find(lines[i].key);
        if (other != beyond_.end() && other->second.kept.order == displaced.order)
            beyond_.erase(other);
    }
}

bool DrawingDots::hides(Point c) const
{
    const Oval oval = dotOval(c, r_);
    const int size = sizeOf(oval);
    const Size& s = sizes_[static_cast<std::size_t>(size)];
    if (const std::optional<std::size_t> cell = insideCell(oval))
        return !s.taken.empty() && s.taken[*cell];
    std::array<Line, 2> lines;
    const std::size_t count = linesOf(oval, size, lines);
    for (std::size_t i = 0; i < count; ++i) {
        const auto found = beyond_.find(lines[i].key);
        if (found != beyond_.end() && found->second.nearness >= lines[i].nearness)
            return true;
    }
    return false;
}

std::vector<Point> DrawingDots::centres() const
{
    std::vector<Kept> all = inside_;
    all.reserve(inside_.size() + beyond_.size());
    for (const auto& [key, nearest] : beyond_)
        all.push_back(nearest.kept);
    // Sorting by order restores first-taken order and puts a corner centre's two copies side by
    // side, which std::unique needs to drop one.
    std::sort(all.begin(), all.end(), [](const Kept& a, const Kept& b) { return a.order < b.order; });
    // A centre in a corner is kept on two lines.
    all.erase(std::unique(all.begin(), all.end(), [](const Kept& a, const Kept& b) { return a.order == b.order; }),
              all.end());
    std::vector<Point> centres;
    centres.reserve(all.size());
    for (const Kept& k : all)
        centres.push_back(k.centre);
    return centres;
}

}  // namespace spiral
