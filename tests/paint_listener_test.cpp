// The paint listener's contract (spiral_texts.h): what a drawing tells it
// is the box it clears and then centres of its dots, and painting that box
// white and a dot at each centre told, black, on the raster the drawing
// started from gives exactly the drawn picture. Here for the dot sink
// alone, over centres of every kind, however it paints them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dot_sink.h"
#include "surface.h"
#include "wrap32.h"

using namespace spiral;
using spiral::fast::DotSink;

namespace {

// Every call, in order.
class PaintLog final : public PaintListener {
public:
    struct Box {
        std::int32_t x1, y1, x2, y2;
    };
    void cleared(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override
    {
        boxes.push_back({x1, y1, x2, y2});
        if (!centres.empty())
            clearedAfterADot = true;
    }
    void dotPainted(Point centre, std::int32_t r) override
    {
        centres.push_back(centre);
        radii.push_back(r);
    }

    std::vector<Box> boxes;
    std::vector<Point> centres;
    std::vector<std::int32_t> radii;
    bool clearedAfterADot = false;
};

Surface blackBrush()
{
    Surface s;
    s.setPenColor(kBlack);
    s.setBrushColor(kBlack);
    return s;
}

void paintDot(Surface& s, Point c, std::int32_t r)
{
    s.Ellipse(wrapSub(c.x, r), wrapSub(c.y, r), wrapAdd(c.x, r), wrapAdd(c.y, r));
}

struct SinkCase {
    const char* name;
    std::int32_t r;
    int dots;
    std::int32_t spread;  // centres within this of the raster, each way
    std::int32_t offset;  // added to every centre (wrapping)
};

}  // namespace

// The sink paints small discs from a list, records larger ones and paints
// their union at the end, and stops at a disc that covers the raster;
// whichever it does, the centres it tells paint its picture, and each is
// one it was given.
TEST(PaintListener, TheSinkTellsCentresThatPaintItsPicture)
{
    const std::vector<SinkCase> cases = {
        {"small discs", 1, 3000, 10, 0},
        {"radius 0: nothing to tell", 0, 500, 5, 0},
        {"negative radius", -3, 2000, 10, 0},
        {"recorded discs, united", 8, 10000, 20, 0},
        {"large discs", 300, 300, 400, 0},
        {"discs wider than the raster", 5000, 40, 6000, 0},
        {"huge discs by rows of centres", 1048577, 60, 1048577, 0},
        {"boxes that wrap around", 40, 500, 100, INT_MAX - 20},
        {"huge wrapped boxes", 1 << 30, 40, 1 << 30, INT_MIN},
    };
    std::mt19937_64 engine(20240607);
    for (const SinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::uniform_int_distribution<std::int64_t> coordinate(-c.spread, Surface::kWidth + c.spread);
        std::vector<Point> given;
        for (int i = 0; i < c.dots; ++i) {
            const Point p{wrapAdd(low32(coordinate(engine)), c.offset), wrapAdd(low32(coordinate(engine)), c.offset)};
            given.push_back(p);
            if (i % 7 == 0)
                given.push_back(p);  // a run of one centre
        }
        Surface painted = blackBrush();
        PaintLog log;
        DotSink sink(painted, c.r, nullptr, &log);
        for (std::size_t i = 0; i < given.size(); ++i)
            sink.add(static_cast<std::int64_t>(i), 1, given[i]);
        sink.finish();
        Surface replayed = blackBrush();
        for (std::size_t i = 0; i < log.centres.size(); ++i) {
            ASSERT_EQ(c.r, log.radii[i]);
            ASSERT_NE(given.end(), std::find(given.begin(), given.end(), log.centres[i]));
            paintDot(replayed, log.centres[i], c.r);
        }
        EXPECT_TRUE(replayed == painted);
        if (c.r == 0) {
            EXPECT_TRUE(log.centres.empty());
        }
    }
}

// Once one disc covers the raster, nothing later is told.
TEST(PaintListener, NothingIsToldOnceTheRasterIsBlack)
{
    Surface s = blackBrush();
    PaintLog log;
    DotSink sink(s, 2000, nullptr, &log);
    sink.add(0, 1, {250, 250});
    sink.add(1, 1, {300, 250});
    sink.finish();
    const std::vector<Point> told = log.centres;
    EXPECT_EQ(std::vector<Point>({{250, 250}}), told);
}
