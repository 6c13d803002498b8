// The dot sink on its own: whatever the order and number of dots, once
// finished the raster is what painting each dot's ellipse gives, the
// listener hears every dot once, in order, runs of one centre joined, and
// the paint listener hears centres of the dots taken whose ellipses paint
// that same raster.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <vector>

#include "spiral/reference/dot_sink.h"
#include "spiral/raster/surface.h"
#include "tests/support/test_random.h"
#include "tests/support/test_seed.h"
#include "spiral/numbers/wrap32.h"

using namespace spiral;
using spiral::fast::DotSink;
using spiral::testing_support::seedTrace;
using spiral::testing_support::testSeed;

namespace {

struct Call {
    std::int32_t firstN;
    std::int64_t count;
    Point centre;
    bool operator==(const Call&) const = default;
};

class CallLog : public DotListener {
public:
    void dots(std::int32_t firstN, std::int64_t count, Point centre) override
    {
        calls.push_back({firstN, count, centre});
    }
    std::vector<Call> calls;
};

class CentreLog : public PaintListener {
public:
    void cleared(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void dotPainted(Point centre, std::int32_t r) override
    {
        centres.push_back(centre);
        radii.push_back(r);
    }
    std::vector<Point> centres;
    std::vector<std::int32_t> radii;
};

Surface blackBrush()
{
    Surface s;
    s.setPenColor(kBlack);
    s.setBrushColor(kBlack);
    return s;
}

// What the draw command paints for these centres, one ellipse each.
Surface paintedOneByOne(const std::vector<Point>& centres, std::int32_t r)
{
    Surface s = blackBrush();
    for (const Point& c : centres)
        s.Ellipse(wrapSub(c.x, r), wrapSub(c.y, r), wrapAdd(c.x, r), wrapAdd(c.y, r));
    return s;
}

Surface paintedBySink(const std::vector<Point>& centres, std::int32_t r, PaintListener* paintListener = nullptr)
{
    Surface s = blackBrush();
    DotSink sink(s, r, nullptr, paintListener);
    for (std::size_t i = 0; i < centres.size(); ++i)
        sink.add(static_cast<std::int64_t>(i), 1, centres[i]);
    sink.finish();
    sink.flush();
    return s;
}

// The centres told are some of those taken, with the sink's radius, and
// paint what the sink painted.
void expectToldPaint(const CentreLog& told, const std::vector<Point>& taken, std::int32_t r, const Surface& painted)
{
    const std::set<std::pair<std::int32_t, std::int32_t>> centres = [&] {
        std::set<std::pair<std::int32_t, std::int32_t>> all;
        for (const Point& c : taken)
            all.insert({c.x, c.y});
        return all;
    }();
    for (std::size_t i = 0; i < told.centres.size(); ++i) {
        EXPECT_EQ(r, told.radii[i]);
        EXPECT_TRUE(centres.contains({told.centres[i].x, told.centres[i].y}));
    }
    EXPECT_TRUE(paintedOneByOne(told.centres, r) == painted) << "painted at the centres told";
    if (r == 0) {
        EXPECT_TRUE(told.centres.empty());
    }
}

struct PaintCase {
    const char* name;
    std::int32_t r;
    int dots;
    std::int32_t spread;  // centres within this of the raster, each way
    std::int32_t offset;  // added to every centre (wrapping)
};

TEST(DotSink, PaintsWhatEllipsePaintsForEachDot)
{
    const std::vector<PaintCase> cases = {
        {"small discs", 1, 3000, 10, 0},
        {"a point", 0, 500, 5, 0},
        {"negative radius", -3, 2000, 10, 0},
        {"smallest recorded discs, listed", 8, 200, 20, 0},
        {"smallest recorded discs, united", 8, 10000, 20, 0},  // past the list's limit
        {"medium discs, united", 40, 3000, 60, 0},
        {"large discs", 300, 300, 400, 0},
        {"largest recorded discs", 1024, 100, 1100, 0},
        {"unrecorded large discs", 1025, 100, 1100, 0},
        {"discs wider than the raster", 5000, 40, 6000, 0},
        {"negative large radius", -50, 2000, 80, 0},
        {"boxes that wrap around", 40, 500, 100, INT_MAX - 20},
        {"centres near the 32-bit ends", 8, 2000, 30, INT_MIN + 10},
        {"huge wrapped boxes", 1 << 30, 40, 1 << 30, INT_MIN},
    };
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    testing_support::TestRandom random(seed);
    for (const PaintCase& c : cases) {
        const auto coordinate = [&] {
            return static_cast<std::int32_t>(random.between(-c.spread, Surface::kWidth + c.spread));
        };
        std::vector<Point> centres;
        for (int i = 0; i < c.dots; ++i) {
            const Point p{wrapAdd(coordinate(), c.offset), wrapAdd(coordinate(), c.offset)};
            centres.push_back(p);
            if (i % 7 == 0)
                centres.push_back(p);  // a run of one centre
        }
        CentreLog told;
        const Surface painted = paintedBySink(centres, c.r, &told);
        EXPECT_TRUE(paintedOneByOne(centres, c.r) == painted) << c.name;
        expectToldPaint(told, centres, c.r, painted);
    }
}

// Large discs that cover the raster only in part: centres around it a
// little more than their radius from its middle, on every side, several on
// one row of centres, and over its columns (above and below it). Beyond
// 2^20 the record keeps only the rows of centres used.
TEST(DotSink, LargeDiscsCoveringTheRasterInPartPaintTheirUnion)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    testing_support::TestRandom random(seed);
    for (const std::int32_t r : {1025, 1500, -2000, 3001, 65537, 1048576, 1048577, 16777217, -536870913, 1073741000}) {
        const double R = std::abs(static_cast<double>(r));
        // Each disc reaches 50 to 200 pixels from the raster's middle, so
        // that the middle stays white and the edges of the discs show.
        std::vector<Point> centres;
        for (int i = 0; i < 60; ++i) {
            const double a = random.real(0, 6.283185307179586), d = R - random.real(-200, -50);
            const Point p{static_cast<std::int32_t>(250 + d * std::cos(a)),
                          static_cast<std::int32_t>(250 + d * std::sin(a))};
            centres.push_back(p);
            if (i % 3 == 0)  // more centres on the same row, near it or farther out
                centres.push_back({p.x + (i % 2 ? i % 13 - 6 : (p.x < 250 ? -100 - i : 100 + i)), p.y});
            if (p.x >= 0 && p.x < Surface::kWidth)  // above or below: the mirror column too
                centres.push_back({Surface::kWidth - 1 - p.x, p.y});
        }
        // Centres whose box just misses or just reaches the raster's edge.
        const auto edge = static_cast<std::int32_t>(R);
        for (const std::int32_t off : {-edge, 1 - edge, Surface::kWidth - 1 + edge, Surface::kWidth + edge})
            for (const std::int32_t along : {0, 250, 499}) {
                centres.push_back({off, along});
                centres.push_back({along, off});
            }
        const Surface expected = paintedOneByOne(centres, r);
        CentreLog told;
        const Surface painted = paintedBySink(centres, r, &told);
        EXPECT_TRUE(expected == painted) << "r " << r;
        expectToldPaint(told, centres, r, painted);
        EXPECT_EQ(kWhite, expected.pixel(250, 250));
    }
}

TEST(DotSink, ADiscOverTheWholeRasterLeavesItBlack)
{
    Surface s = blackBrush();
    CentreLog told;
    DotSink sink(s, 2000, nullptr, &told);
    sink.add(0, 1, {250, 250});
    sink.add(1, 1, {-100000, 7});  // painted after the raster is all black: nothing changes, nothing told
    sink.finish();
    EXPECT_TRUE(s == paintedOneByOne({{250, 250}}, 2000));
    EXPECT_EQ(std::vector<Point>({{250, 250}}), told.centres);
}

TEST(DotSink, TellsEveryDotInOrderWithRunsJoined)
{
    Surface s = blackBrush();
    CallLog log;
    DotSink sink(s, 3, &log);
    sink.add(0, 1, {1, 1});
    sink.add(1, 4, {1, 1});   // joins: next dot, same centre
    sink.add(5, 1, {2, 1});   // another centre
    sink.add(9, 1, {2, 1});   // same centre after a gap: a new call
    sink.add(10, 1, {1, 1});
    sink.finish();
    sink.flush();
    const std::vector<Call> expected = {{0, 5, {1, 1}}, {5, 1, {2, 1}}, {9, 1, {2, 1}}, {10, 1, {1, 1}}};
    EXPECT_EQ(expected, log.calls);
}

TEST(DotSink, AListenerThatThrowsIsNotToldTwice)
{
    class Throwing : public DotListener {
    public:
        void dots(std::int32_t, std::int64_t, Point) override
        {
            ++calls;
            throw std::runtime_error("full");
        }
        int calls = 0;
    };
    Surface s = blackBrush();
    Throwing listener;
    DotSink sink(s, 3, &listener);
    sink.add(0, 1, {1, 1});
    EXPECT_THROW(sink.add(1, 1, {5, 5}), std::runtime_error);
    sink.finish();
    sink.flush();  // on the way out, as after an error
    EXPECT_EQ(1, listener.calls);
}

}  // namespace
