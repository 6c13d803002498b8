/*
 * Keeps the drawings that may still show in a picture. draw() marks the drawing it runs, and the
 * first cleared() during that run appends it; a clearing that covers the whole picture first drops
 * every earlier drawing. Every notification is also passed on to the optional shapes listener.
 */
#include "spiral/draw/drawing_history.h"

#include <algorithm>

namespace spiral {

namespace {

// Rectangle's box, corners in order (x1 <= x < x2), holds every pixel.
bool wholePicture(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    return std::min(x1, x2) <= 0 && std::max(x1, x2) >= Surface::kWidth && std::min(y1, y2) <= 0 &&
           std::max(y1, y2) >= Surface::kHeight;
}

}  // namespace

void DrawingHistory::draw(Surface& surface, const Drawing& d, DotListener* dots)
{
    running_ = &d;
    // Done resets running_ on every way out of draw(), a throw included, so a drawing that raised
    // before clearing is never kept by a later cleared().
    struct Done {
        const Drawing*& running;
        ~Done() { running = nullptr; }
    } done{running_};
    drawSpiral(surface, d.texts, d.spiralType, d.drawMode, dots, this);
}

void DrawingHistory::cleared(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    if (running_) {
        if (wholePicture(x1, y1, x2, y2))
            drawings_.clear();  // nothing before it shows
        drawings_.push_back(*running_);
        running_ = nullptr;
    }
    if (shapes_)
        shapes_->cleared(x1, y1, x2, y2);
}

void DrawingHistory::dotPainted(Point centre, std::int32_t r)
{
    if (shapes_)
        shapes_->dotPainted(centre, r);
}

}  // namespace spiral
