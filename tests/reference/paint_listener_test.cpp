// The paint listener's contract (spiral_texts.h) over whole drawings: what
// a drawing tells it is the box it clears and then centres of its dots,
// each a centre of a dot of the reference loop, and painting that box
// white and a dot at each centre told, black, on the raster the drawing
// started from gives exactly the drawn picture. With a dot listener and
// without (where the fast loop passes over dots, folds rays of dots and
// fills annuli), over a table and over random drawings from the tests'
// seed. (dot_sink_test.cpp holds the sink to it alone.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "tests/support/drawing_outcome.h"
#include "tests/support/random_drawings.h"
#include "spiral/draw/renderer.h"
#include "spiral/raster/surface.h"
#include "tests/support/test_seed.h"
#include "spiral/numbers/wrap32.h"

using namespace spiral;
using namespace spiral::testing_support;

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

// Takes the dots, so that the fast loop evaluates every one in order.
class DotsTaken final : public DotListener {
public:
    void dots(std::int32_t, std::int64_t, Point) override {}
};

std::uint64_t key(Point c)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.x)) << 32 | static_cast<std::uint32_t>(c.y);
}

std::string at(Point c)
{
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

// Whose dots the centres told must be among: the reference loop's, or,
// where it would take too long, the fast loop's listing every dot, which
// the differential tests hold to the reference dot for dot.
enum class Yardstick { kReference, kListed };

// The centres of the drawing's dots.
using Centres = std::unordered_set<std::uint64_t>;

Centres centresOf(const DrawingCase& c, Yardstick yardstick)
{
    const DrawingOutcome dots = draw(yardstick == Yardstick::kReference ? Path::kReference : Path::kFastListed, c);
    Centres centres;
    for (const DotRun& run : dots.dots)
        centres.insert(key(run.centre));
    return centres;
}

// The contract for one drawing from a coloured raster, along `path` (the
// fast loop listing its dots or not).
::testing::AssertionResult keepsThePaintContract(const DrawingCase& c, Path path, const Centres& centres)
{
    const Surface start = colouredRaster();
    Surface drawn = start;
    PaintLog log;
    DotsTaken taken;
    try {
        drawSpiral(drawn, c.texts(), c.spiralType, c.drawMode, path == Path::kFastListed ? &taken : nullptr, &log);
    } catch (const Exception&) {
        // the contract holds for what was painted before the error
    }
    const auto failure = [&] { return ::testing::AssertionFailure() << describe(c) << "\n"; };
    if (log.boxes.size() > 1 || log.clearedAfterADot)
        return failure() << log.boxes.size() << " clearings told, " << (log.clearedAfterADot ? "one after a dot" : "");
    Surface replayed = start;
    if (!log.boxes.empty()) {
        const PaintLog::Box& b = log.boxes[0];
        replayed.setPenColor(kWhite);
        replayed.setBrushColor(kWhite);
        replayed.Rectangle(b.x1, b.y1, b.x2, b.y2);
    }
    replayed.setPenColor(kBlack);
    replayed.setBrushColor(kBlack);
    for (std::size_t i = 0; i < log.centres.size(); ++i) {
        const Point p = log.centres[i];
        if (!centres.contains(key(p)))
            return failure() << "centre " << at(p) << " told, of no dot";
        if (log.radii[i] != log.radii[0])
            return failure() << "radius " << log.radii[i] << " told after " << log.radii[0];
        replayed.Ellipse(wrapSub(p.x, log.radii[i]), wrapSub(p.y, log.radii[i]), wrapAdd(p.x, log.radii[i]),
                         wrapAdd(p.y, log.radii[i]));
    }
    if (!(replayed == drawn)) {
        int differing = 0;
        for (int y = 0; y < Surface::kHeight; ++y)
            for (int x = 0; x < Surface::kWidth; ++x)
                differing += replayed.pixel(x, y) != drawn.pixel(x, y);
        return failure() << differing << " pixels differ between the drawing and the " << log.centres.size()
                         << " centres told, painted";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// Drawings of every kind the fast loop has a shortcut for, with and
// without a dot listener.
TEST(PaintListener, DrawingsTellWhatPaintsTheirPicture)
{
    struct Row {
        const char* why;
        DrawingCase drawing;
        Yardstick yardstick = Yardstick::kReference;
        // Also with a dot listener (every dot evaluated and, where it may
        // paint, told: too many discs to paint one by one for the last row).
        bool listedToo = true;
    };
    const Row rows[] = {
        {"Archimedes's cut", {}},
        {"Archimedes's full", {.drawMode = kFull}},
        {"Bernoulli's cut", {.spiralType = kBernoulli}},
        {"Bernoulli's full", {.spiralType = kBernoulli, .drawMode = kFull}},
        {"dot size 1: nothing told", {.dotSize = "1"}},
        {"a bad text before the clearing: nothing told", {.dotSize = "x"}},
        {"phi 0: the clearing alone", {.spiralType = kBernoulli, .phi = "0"}},
        {"dense", {.density = "100"}},
        {"density 1,000,000", {.density = "1000000"}, Yardstick::kListed},
        {"small canvas", {.dotSize = "8", .width = "300", .height = "200", .scaleNum = "3"}},
        {"large discs, recorded", {.dotSize = "40", .density = "4", .theta = "7", .scaleNum = "20"}},
        {"radius 300, shifted canvas",
         {.spiralType = kBernoulli, .dotSize = "601", .theta = "-90", .width = "-700", .height = "900",
          .phi = "50", .scaleNum = "30"}},
        {"discs covering the raster",
         {.spiralType = kBernoulli, .drawMode = kFull, .dotSize = "1001", .density = "1", .theta = "90",
          .width = "40", .height = "40", .phi = "60"}},
        {"discs 2^31 wide, wrapped",
         {.dotSize = "-2147483648", .density = "1", .width = "70", .height = "50"}},
        {"far discs around a far centre",
         {.drawMode = kFull, .dotSize = "6000", .density = "-1", .theta = "200", .width = "-9000",
          .height = "8000", .scaleNum = "-1500"}},
        {"a < 0: an error after the dots",
         {.spiralType = kBernoulli, .dotSize = "16", .density = "1", .phi = "88", .scaleNum = "-1"}},
        {"annulus, then chains",
         {.density = "1", .width = "20", .height = "20", .scaleNum = "1", .scaleDen = "262"}},
        {"dense turns, radius 10, backwards",
         {.dotSize = "21", .density = "-1", .theta = "-45", .width = "20", .height = "23", .scaleNum = "-1",
          .scaleDen = "250"}},
        {"far discs from dense turns",
         {.dotSize = "1242438", .density = "-1", .theta = "137", .width = "3000000", .height = "3000000",
          .scaleNum = "-87"},
         Yardstick::kListed, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const Centres centres = centresOf(row.drawing, row.yardstick);
        EXPECT_TRUE(keepsThePaintContract(row.drawing, Path::kFastUnlisted, centres));
        if (row.listedToo) {
            EXPECT_TRUE(keepsThePaintContract(row.drawing, Path::kFastListed, centres));
        }
    }
}

TEST(PaintListener, RandomDrawingsTellWhatPaintsTheirPicture)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    RandomDrawings drawings(seed);
    for (int i = 0; i < 600; ++i) {
        const DrawingCase c = drawings.next();
        const Path path = i % 2 ? Path::kFastListed : Path::kFastUnlisted;
        ASSERT_TRUE(keepsThePaintContract(c, path, centresOf(c, Yardstick::kReference))) << "case " << i;
    }
}
