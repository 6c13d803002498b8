// The fast drawing loop against the reference loop: the same dots (every
// centre, in order), the same end, the same error at the same dot and the
// same picture, over built cases that sit on rounding ties and on the
// loop's bound, and over random parameter sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "entry_integer.h"
#include "errors.h"
#include "fast_renderer.h"
#include "renderer.h"
#include "spiral_setup.h"

using namespace spiral;

namespace {

struct DotRecord {
    std::int64_t n;
    Point centre;
    bool operator==(const DotRecord&) const = default;
};

// Every dot reported, one record per dot, runs expanded.
class DotLog : public DotListener {
public:
    void dots(std::int32_t firstN, std::int64_t count, Point centre) override
    {
        EXPECT_GT(count, 0);
        for (std::int64_t i = 0; i < count; ++i)
            records.push_back({firstN + i, centre});
        ++calls;
    }
    std::vector<DotRecord> records;
    std::int64_t calls = 0;
};

struct Case {
    SpiralTexts texts;
    int spiralType = kArchimedes;
    int drawMode = kCut;
};

std::string describe(const Case& c)
{
    std::ostringstream out;
    const SpiralTexts& t = c.texts;
    out << "type " << c.spiralType << " mode " << c.drawMode << " size '" << t.dotSize << "' density '"
        << t.density << "' theta '" << t.theta << "' width '" << t.width << "' height '" << t.height
        << "' phi '" << t.phi << "' a '" << t.scaleNum << "'/'" << t.scaleDen << "'";
    return out.str();
}

struct Outcome {
    Surface surface;
    DotLog log;
    std::string error;  // kind and message, empty when none
};

// The reference, and the fast loop with and without a listener: a drawing
// whose dots nobody lists may pass over dots that leave no trace.
enum class Path { kReference, kFast, kFastUnlisted };

void draw(Path path, const Case& c, Outcome& out)
{
    try {
        switch (path) {
        case Path::kReference:
            drawSpiralReference(out.surface, c.texts, c.spiralType, c.drawMode, &out.log);
            break;
        case Path::kFast:
            drawSpiral(out.surface, c.texts, c.spiralType, c.drawMode, &out.log);
            break;
        case Path::kFastUnlisted:
            drawSpiral(out.surface, c.texts, c.spiralType, c.drawMode);
            break;
        }
    } catch (const Exception& e) {
        out.error = std::string(typeid(e).name()) + ": " + e.what();
    }
}

// Draws cases both ways, from the same starting picture, and compares
// everything: the error, the picture and, when the fast loop has a
// listener, every dot. Keeps its pictures and lists from case to case.
class Comparison {
public:
    // Returns the reference's dot count.
    std::size_t expectSame(const Case& c, const Surface& start, Path fast = Path::kFast)
    {
        SCOPED_TRACE(describe(c) + (fast == Path::kFastUnlisted ? ", fast loop unlisted" : ""));
        run(Path::kReference, c, start, reference_);
        run(fast, c, start, fast_);
        EXPECT_EQ(reference_.error, fast_.error);
        EXPECT_TRUE(reference_.surface == fast_.surface);
        const std::vector<DotRecord>& r = reference_.log.records;
        const std::vector<DotRecord>& f = fast_.log.records;
        if (fast == Path::kFast) {
            EXPECT_EQ(r.size(), f.size());
            const auto [rd, fd] = std::mismatch(r.begin(), r.end(), f.begin(), f.end());
            if (rd != r.end() && fd != f.end())
                ADD_FAILURE() << "first difference at record " << (rd - r.begin()) << ": reference dot " << rd->n
                              << " at (" << rd->centre.x << ", " << rd->centre.y << "), fast dot " << fd->n << " at ("
                              << fd->centre.x << ", " << fd->centre.y << ")";
        }
        return r.size();
    }

private:
    static void run(Path path, const Case& c, const Surface& start, Outcome& out)
    {
        out.surface = start;
        out.log.records.clear();
        out.log.calls = 0;
        out.error.clear();
        draw(path, c, out);
    }

    Outcome fast_, reference_;
};

std::size_t expectSameDrawing(const Case& c, const Surface& start = Surface(), Path fast = Path::kFast)
{
    static Comparison comparison;
    return comparison.expectSame(c, start, fast);
}

// The quantities of a case as the draw command derives them.
SpiralParams paramsOf(const Case& c)
{
    Surface scratch;
    return prepareDrawing(scratch, c.texts, c.spiralType, c.drawMode);
}

// The position of dot n before rounding, as the reference computes it.
extended positionOf(const SpiralParams& p, std::int64_t n, char axis)
{
    const extended theta = angleOf(n, p.d);
    const double rho = radiusAt(p, theta, 0.0);
    const extended turn = addChecked(theta, p.theta0);
    return mulChecked(axis == 'x' ? cosChecked(turn) : sinChecked(turn), rho);
}

// A raster painted over in a colour no drawing uses, so that what a
// drawing clears and what it leaves both show.
Surface colouredRaster()
{
    Surface s;
    s.setBrushColor(0x123456);
    s.Rectangle(-10, -10, 600, 600);
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Built cases

TEST(FastRenderer, DefaultTextsDrawTheSame)
{
    for (const char* density : {"1", "2", "7", "-3", "12"})
        for (int type : {kBernoulli, kArchimedes})
            for (int mode : {kFull, kCut}) {
                Case c;
                c.texts.density = density;
                c.texts.scaleNum = density[0] == '-' ? "-8" : "8";
                c.texts.phi = density[0] == '-' ? "95" : "85";
                c.spiralType = type;
                c.drawMode = mode;
                expectSameDrawing(c);
            }
}

// Dot 0 of Bernoulli's spiral lies at exactly (a cos theta0, a sin theta0),
// and with a = 5/2 or 7/2 on an axis that is a tie: the reference rounds
// it to even.
TEST(FastRenderer, ExactTiesOfTheFirstDot)
{
    for (const char* theta : {"0", "90", "180", "270", "-90", "360", "720"})
        for (const char* num : {"5", "7"})
            for (int mode : {kFull, kCut}) {
                Case c;
                c.spiralType = kBernoulli;
                c.drawMode = mode;
                c.texts.theta = theta;
                c.texts.scaleNum = num;
                c.texts.scaleDen = "2";
                c.texts.width = "40";
                c.texts.height = "41";
                c.texts.density = "3";
                const SpiralParams p = paramsOf(c);
                const extended x = positionOf(p, 0, 'x'), y = positionOf(p, 0, 'y');
                EXPECT_TRUE(std::fabs(x) == std::stold(num) / 2 || std::fabs(y) == std::stold(num) / 2)
                    << describe(c);
                expectSameDrawing(c);
            }
}

// Cases whose dot `dot` has its position within 1e-12 of a half-integer
// before rounding; each row checks that it still does.
TEST(FastRenderer, PositionsOnARoundingTie)
{
    struct Row {
        int spiralType;
        SpiralTexts texts;
        std::int64_t dot;
        char axis;
        double tie;
    };
    const Row rows[] = {
        {kArchimedes, {"3", "2", "0", "318", "318", "85", "852676906", "14928425"}, 300, 'x', -129.5},
        {kArchimedes, {"3", "3", "37", "258", "258", "85", "532721145", "13418039"}, 517, 'y', -58.5},
        {kArchimedes, {"3", "-5", "-200", "202", "202", "85", "-406963252", "18735171"}, 1201, 'x', 15.5},
        {kArchimedes, {"3", "7", "1000", "320", "320", "85", "276602527", "9136872"}, 2000, 'y', -65.5},
        // start angles of -2^31 and 2^31 - 1 degrees
        {kArchimedes, {"3", "1", "-2147483648", "138", "138", "85", "757168872", "17076599"}, 77, 'x', 37.5},
        {kArchimedes, {"3", "11", "2147483647", "418", "418", "85", "638884936", "15244399"}, 3000, 'y', 127.5},
        {kBernoulli, {"3", "2", "0", "318", "318", "80", "526779140", "6519963"}, 400, 'x', -140.5},
        {kBernoulli, {"3", "3", "123", "318", "318", "70", "1854314521", "85230561"}, 911, 'y', 137.5},
        {kBernoulli, {"3", "-4", "45", "320", "320", "100", "545259795", "6223538"}, 700, 'x', -96.5},
        {kBernoulli, {"3", "1", "-90", "320", "320", "60", "274500648", "22638499"}, 250, 'y', 51.5},
        {kBernoulli, {"3", "5", "1234567", "260", "260", "75", "393537492", "17229601"}, 1777, 'x', -64.5},
    };
    for (const Row& row : rows)
        for (int mode : {kFull, kCut}) {
            const Case c{row.texts, row.spiralType, mode};
            SCOPED_TRACE(describe(c));
            const extended position = positionOf(paramsOf(c), row.dot, row.axis);
            EXPECT_LT(std::fabs(position - row.tie), 1e-12L);
            EXPECT_GT(expectSameDrawing(c), static_cast<std::size_t>(row.dot));
        }
}

// Cases whose dot `dot` has a radius exactly equal to the loop's bound (the
// loop ends after it) or one double below it (the loop goes on).
TEST(FastRenderer, RadiusOnTheBound)
{
    struct Row {
        int spiralType;
        int drawMode;
        SpiralTexts texts;
        std::int64_t dot;
        bool oneBelow;
    };
    const Row rows[] = {
        {kArchimedes, kCut, {"3", "3", "0", "500", "500", "85", "1551700229", "36109704"}, 1000, false},
        {kArchimedes, kCut, {"3", "3", "0", "500", "500", "85", "913935679", "21268249"}, 1000, true},
        // full: the half diagonal of 600 x 800 is 500
        {kArchimedes, kFull, {"3", "3", "0", "600", "800", "85", "857374503", "14964008"}, 1500, false},
        {kArchimedes, kFull, {"3", "3", "0", "600", "800", "85", "347162863", "6059135"}, 1500, true},
        {kArchimedes, kCut, {"3", "-7", "0", "333", "900", "85", "-600823790", "19992001"}, 2222, false},
        {kArchimedes, kCut, {"3", "-7", "0", "333", "900", "85", "-669684468", "22283293"}, 2222, true},
        {kBernoulli, kCut, {"3", "3", "0", "500", "500", "75", "365263060", "15141733"}, 1500, false},
        {kBernoulli, kCut, {"3", "3", "0", "500", "500", "75", "358880903", "14877165"}, 1500, true},
        {kBernoulli, kFull, {"3", "2", "0", "600", "800", "80", "591065835", "4721791"}, 900, false},
        {kBernoulli, kFull, {"3", "2", "0", "600", "800", "80", "1309763729", "10463184"}, 900, true},
        {kBernoulli, kCut, {"3", "-3", "0", "801", "801", "105", "1907803469", "15994299"}, 777, false},
        {kBernoulli, kCut, {"3", "-3", "0", "801", "801", "105", "1086834945", "9111611"}, 777, true},
        // dot 0 of Bernoulli's spiral has radius a
        {kBernoulli, kCut, {"3", "2", "0", "500", "500", "85", "250", "1"}, 0, false},
        {kBernoulli, kFull, {"3", "2", "0", "6", "8", "85", "5", "1"}, 0, false},
    };
    for (const Row& row : rows) {
        const Case c{row.texts, row.spiralType, row.drawMode};
        SCOPED_TRACE(describe(c));
        const SpiralParams p = paramsOf(c);
        const double halfW = p.W / 2.0, halfH = p.H / 2.0;
        const double bound = row.drawMode == kCut ? std::min(halfW, halfH) : std::hypot(halfW, halfH);
        const double rho = radiusOfDot(p, row.dot);
        EXPECT_EQ(row.oneBelow ? std::nextafter(bound, 0.0) : bound, rho);
        const std::size_t drawn = expectSameDrawing(c);
        if (row.oneBelow)
            EXPECT_GT(drawn, static_cast<std::size_t>(row.dot + 1));
        else
            EXPECT_EQ(static_cast<std::size_t>(row.dot + 1), drawn);
    }
}

// Errors end both loops at the same dot with the same picture.
TEST(FastRenderer, ErrorsAtTheSameDot)
{
    struct Row {
        const char* why;
        int spiralType;
        SpiralTexts texts;
    };
    const Row rows[] = {
        {"a bad text before the clearing", kArchimedes, {"3x", "2", "0", "500", "500", "85", "8", "1"}},
        {"a bad text after it", kBernoulli, {"3", "2", "0", "500", "500", "85 ", "8", "1"}},
        {"phi = 0", kBernoulli, {"3", "2", "0", "500", "500", "0", "8", "1"}},
        {"q = 0", kArchimedes, {"3", "2", "0", "500", "500", "85", "8", "0"}},
        {"p = q = 0", kArchimedes, {"3", "2", "0", "500", "500", "85", "0", "0"}},
        {"density 0", kArchimedes, {"3", "0", "0", "500", "500", "85", "8", "1"}},
        // k is huge: the radius overflows at dot 1
        {"phi = 180", kBernoulli, {"3", "2", "0", "500", "500", "180", "8", "1"}},
        {"phi = -540", kBernoulli, {"3", "-1", "0", "500", "500", "-540", "8", "1"}},
        // a = 0: every dot at the centre until exp overflows near dot 11,360
        {"a = 0", kBernoulli, {"3", "1", "0", "500", "500", "1", "0", "1"}},
        {"a = -0", kBernoulli, {"5", "3", "17", "300", "200", "1", "0", "-7"}},
        // a < 0: the radius runs away from the bound until a position no
        // longer fits 64 bits, near dot 2,500
        {"a < 0", kBernoulli, {"3", "1", "0", "500", "500", "45", "-5", "2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        for (int mode : {kFull, kCut}) {
            const Surface start = colouredRaster();
            expectSameDrawing({row.texts, row.spiralType, mode}, start);
        }
    }
}

// Huge canvases and scales put centres near the ends of the 32-bit range,
// where the corners of a dot's box wrap around, and the last dot of "full"
// beyond it.
TEST(FastRenderer, CentresNearTheIntegerLimits)
{
    const SpiralTexts rows[] = {
        {"3", "1", "7", "2147483647", "2147483647", "85", "2147483647", "1"},
        {"-9", "3", "-7", "2147483647", "2147483647", "85", "2147483647", "3"},
        {"2147483647", "2", "45", "-2147483648", "-2147483647", "85", "2147483647", "1"},
        {"5", "-2", "180", "-2147483648", "2147483647", "85", "-2147483647", "1"},
        {"3", "1", "7", "2147483647", "2147483647", "1", "1", "1"},
        {"2147483647", "3", "-30", "-2147483648", "-2147483648", "1", "3", "1"},
        {"4", "-2", "90", "2147483647", "-2147483648", "179", "1", "1"},
    };
    for (const SpiralTexts& texts : rows)
        for (int mode : {kFull, kCut})
            expectSameDrawing({texts, texts.phi == "85" ? kArchimedes : kBernoulli, mode});
}

// Dots larger than the raster: the fast loop leaves out those that miss
// it and everything after one that covers it. (The reference paints every
// one of these dots whole, so the drawings are kept short.)
TEST(FastRenderer, DotsLargerThanTheRaster)
{
    const Case rows[] = {
        {{"499", "1", "0", "40", "40", "85", "8", "1"}, kArchimedes, kCut},
        {{"1001", "1", "90", "40", "40", "60", "8", "1"}, kBernoulli, kFull},
        {{"2001", "1", "0", "40", "41", "85", "16", "1"}, kArchimedes, kFull},
        {{"21474831", "1", "-45", "61", "59", "60", "8", "1"}, kBernoulli, kCut},
        {{"-2147483648", "1", "0", "70", "50", "85", "8", "1"}, kArchimedes, kCut},
        // centres far outside the raster, the discs reaching into it or not
        {{"5000", "1", "10", "8000", "8000", "85", "1000", "1"}, kArchimedes, kFull},
        {{"6000", "-1", "200", "-9000", "8000", "85", "-1500", "1"}, kArchimedes, kFull},
        {{"5000", "1", "10", "8000", "8000", "60", "400", "1"}, kBernoulli, kFull},
    };
    for (const Case& c : rows)
        expectSameDrawing(c);
}

// Large dots at many centres are painted together when the drawing ends
// or raises: the picture must be the reference's, discs partly off the
// raster included, whether the centres are few (painted one by one) or
// many (painted as one union), with or without a listener.
TEST(FastRenderer, LargeDotsPaintTheSamePicture)
{
    struct Row {
        const char* why;
        int spiralType;
        SpiralTexts texts;
    };
    const Row rows[] = {
        {"radius 8, few centres", kArchimedes, {"16", "1", "0", "500", "500", "85", "8", "1"}},
        {"radius 8, many centres", kArchimedes, {"16", "6", "7", "500", "500", "85", "8", "1"}},
        {"radius 8, odd size", kBernoulli, {"17", "4", "-30", "500", "500", "70", "3", "1"}},
        {"radius 30", kArchimedes, {"60", "3", "10", "500", "500", "85", "4", "1"}},
        {"radius 50, negative size", kArchimedes, {"-100", "2", "45", "500", "500", "85", "9", "2"}},
        {"radius 100, off-centre canvas", kBernoulli, {"201", "1", "0", "900", "300", "60", "20", "1"}},
        {"radius 150, centres off the raster", kArchimedes, {"300", "1", "100", "-1400", "1300", "85", "25", "1"}},
        {"radius 300", kArchimedes, {"600", "1", "0", "500", "500", "85", "40", "1"}},
        {"radius 300, shifted canvas", kBernoulli, {"601", "2", "-90", "-700", "900", "50", "30", "1"}},
        // errors after some dots are painted: those stay on the raster
        {"phi = 180", kBernoulli, {"100", "2", "0", "500", "500", "180", "8", "1"}},
        {"a = 0", kBernoulli, {"80", "1", "0", "500", "500", "1", "0", "1"}},
        {"a < 0, few centres", kBernoulli, {"100", "1", "0", "500", "500", "45", "-5", "2"}},
        {"a < 0, many centres", kBernoulli, {"16", "1", "0", "500", "500", "88", "-1", "1"}},
        {"a < 0, many centres, radius 30", kBernoulli, {"60", "1", "20", "500", "500", "88", "-1", "1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        for (int mode : {kFull, kCut}) {
            const Surface start = colouredRaster();
            for (Path fast : {Path::kFast, Path::kFastUnlisted})
                expectSameDrawing({row.texts, row.spiralType, mode}, start, fast);
        }
    }
}

// Canvases much larger than the raster: without a listener the fast loop
// passes over the dots that lie wholly inside or outside the raster's
// distance from the centre, as they paint nothing.
TEST(FastRenderer, LargeCanvasesWithoutAListener)
{
    const SpiralTexts rows[] = {
        // the raster lies 1,414 to 2,122 from the centre
        {"3", "1", "0", "3000", "3000", "85", "8", "1"},
        {"9", "2", "33", "-3001", "2999", "60", "-7", "1"},
        {"3", "1", "0", "20000", "20000", "60", "50", "1"},
        {"41", "1", "-100", "4000", "-3000", "75", "16", "1"},
    };
    for (const SpiralTexts& texts : rows)
        for (int type : {kBernoulli, kArchimedes})
            for (int mode : {kFull, kCut})
                for (Path fast : {Path::kFast, Path::kFastUnlisted})
                    expectSameDrawing({texts, type, mode}, Surface(), fast);
}

// Archimedes's turns closer together than a pixel: without a listener the
// fast loop paints a filled annulus in place of most dots and takes the
// rest chain by chain, a turn apart; the picture must be the reference's.
// (Each row takes 10^5 dots or more, so that the shortcuts pay.)
TEST(FastRenderer, DenseTurnsWithoutAListener)
{
    struct Row {
        const char* why;
        SpiralTexts texts;
        int mode;
    };
    const Row rows[] = {
        {"annulus, then chains", {"3", "1", "0", "20", "20", "85", "1", "262"}, kCut},
        {"radius 5, full", {"11", "1", "30", "20", "20", "85", "1", "262"}, kFull},
        {"radius 10, turning backwards", {"21", "-1", "-45", "20", "23", "85", "-1", "250"}, kCut},
        {"too fast for the annulus past radius 50: chains", {"3", "1", "0", "160", "160", "85", "1", "65"}, kCut},
        {"off-centre canvas", {"3", "2", "10", "1000", "20", "85", "1", "500"}, kCut},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        expectSameDrawing({row.texts, kArchimedes, row.mode}, colouredRaster(), Path::kFastUnlisted);
    }
}

// Dots 2^31 pixels wide on a canvas as wide: their boxes wrap around the
// 32-bit range, and most of their ellipses miss the raster though their
// boxes cover it. Without a listener the fast loop passes over runs of
// them; the picture and the end must be the reference's. Then canvases
// whose centre lies far from the raster, where centres or box corners may
// wrap before the bound: the turns inside the circle that keeps clear of
// the raster and of every place a wrapped dot may paint from are passed
// over at once.
TEST(FastRenderer, WrappedDiscsWithoutAListener)
{
    const Case rows[] = {
        {{"2147483647", "1", "0", "2147483647", "2147483647", "85", "268435456", "1"}, kArchimedes, kFull},
        {{"2147483647", "10", "33", "2147483647", "2147483647", "85", "2147483647", "1"}, kArchimedes, kCut},
        {{"-2147483648", "3", "-90", "2147483647", "2000000000", "89", "100000000", "1"}, kBernoulli, kCut},
        {{"2000000001", "2", "0", "-2147483647", "2147483647", "60", "300000000", "1"}, kBernoulli, kFull},
        // far canvas centres
        {{"536870913", "1", "0", "2147483647", "500", "85", "4000000", "1"}, kArchimedes, kFull},
        {{"1073741825", "1", "45", "2147483647", "-2147483647", "85", "6000000", "1"}, kArchimedes, kFull},
        {{"3", "-1", "10", "-2147483647", "2147483647", "85", "8000000", "1"}, kArchimedes, kFull},
        {{"268435457", "2", "0", "-2147483647", "2147483647", "85", "1000", "1"}, kBernoulli, kFull},
    };
    for (const Case& c : rows)
        expectSameDrawing(c, colouredRaster(), Path::kFastUnlisted);
}

// Other spiral types and modes take the loop as it is written.
TEST(FastRenderer, OtherSelections)
{
    for (int type : {-1, 2})
        for (int mode : {int{kFull}, int{kCut}, 2})
            expectSameDrawing({SpiralTexts{}, type, mode});
    for (int mode : {-1, 2})
        expectSameDrawing({SpiralTexts{}, kArchimedes, mode});
}

// At density 1,000,000 (about 1.79e9 dots) the reference is out of reach;
// the first and last dot of every run the fast loop reports are checked
// against the reference formulas, and the end against the bound.
TEST(FastRenderer, DenseDrawingRunsMatchTheReferenceAtTheirEnds)
{
    Case c;
    c.texts.density = "1000000";
    const SpiralParams p = paramsOf(c);
    Surface surface;
    struct Runs : DotListener {
        void dots(std::int32_t firstN, std::int64_t count, Point centre) override
        {
            if (!runs.empty() && runs.back().first + runs.back().count != firstN)
                gap = true;
            runs.push_back({firstN, count, centre});
        }
        struct Run {
            std::int64_t first, count;
            Point centre;
        };
        std::vector<Run> runs;
        bool gap = false;
    } runs;
    drawSpiral(surface, c.texts, c.spiralType, c.drawMode, &runs);
    ASSERT_FALSE(runs.runs.empty());
    EXPECT_FALSE(runs.gap);
    EXPECT_EQ(0, runs.runs.front().first);
    auto centreOf = [&](std::int64_t n) {
        const extended theta = angleOf(n, p.d);
        return dotCentre(p, theta, radiusAt(p, theta, 0.0));
    };
    for (const auto& run : runs.runs) {
        const Point first = centreOf(run.first), last = centreOf(run.first + run.count - 1);
        ASSERT_EQ(run.centre, first) << "dot " << run.first;
        ASSERT_EQ(run.centre, last) << "dot " << run.first + run.count - 1;
    }
    const std::int64_t lastDot = runs.runs.back().first + runs.runs.back().count - 1;
    EXPECT_FALSE(continues(p, radiusOfDot(p, lastDot)));
    EXPECT_TRUE(continues(p, radiusOfDot(p, lastDot - 1)));
    EXPECT_EQ((Point{497, 291}), runs.runs.back().centre);
}

TEST(FastRenderer, RefusesMoreThanTheDotCounterHolds)
{
    // Bernoulli's default spiral at density 1,000,000 needs about 2.25e9 dots.
    Case c;
    c.spiralType = kBernoulli;
    c.texts.density = "1000000";
    Surface surface;
    surface.setBrushColor(0x123456);
    surface.Rectangle(0, 0, 500, 500);
    const Surface before = surface;
    EXPECT_THROW(drawSpiral(surface, c.texts, c.spiralType, c.drawMode), ESpiralLimit);
    EXPECT_TRUE(surface == before);
}

// ---------------------------------------------------------------------------
// Random parameter sets

namespace {

// Draws parameter sets whose reference run stays short (a few thousand
// dots at most), over both spirals and modes, any start angle, odd and
// negative sizes, densities of either sign and now and then a text that
// makes the drawing fail.
class CaseMaker {
public:
    explicit CaseMaker(std::uint64_t seed) : random_(seed) {}

    Case next()
    {
        for (;;) {
            Case c = candidate();
            if (affordable(c))
                return c;
        }
    }

private:
    std::int64_t between(std::int64_t lo, std::int64_t hi)
    {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(random_);
    }
    double uniform() { return std::uniform_real_distribution<double>(0, 1)(random_); }
    bool chance(double p) { return uniform() < p; }
    double logUniform(double lo, double hi) { return lo * std::pow(hi / lo, uniform()); }

    Case candidate()
    {
        Case c;
        SpiralTexts& t = c.texts;
        c.spiralType = chance(0.5) ? kBernoulli : kArchimedes;
        c.drawMode = chance(0.5) ? kFull : kCut;
        t.dotSize = std::to_string(chance(0.97) ? between(-8, 12) : between(-80, 80));
        const std::int64_t magnitude = std::llround(logUniform(1, 3000));
        const bool backwards = chance(0.2);
        t.density = std::to_string(backwards ? -magnitude : magnitude);
        t.theta = std::to_string(chance(0.8) ? between(-720, 720) : between(-2147483648LL, 2147483647LL));
        t.width = std::to_string(canvasSide());
        t.height = std::to_string(canvasSide());

        const double halfW = std::abs(std::stod(t.width)) / 2, halfH = std::abs(std::stod(t.height)) / 2;
        const double bound = std::max(1.0, c.drawMode == kCut ? std::min(halfW, halfH) : std::hypot(halfW, halfH));
        const double dots = logUniform(1, 3000);
        const double step = std::numbers::pi / (180 * static_cast<double>(magnitude));
        if (c.spiralType == kArchimedes) {
            // bound = a * dots * step
            setScale(t, bound / (dots * step), backwards);
            t.phi = std::to_string(between(-360, 360));
        } else {
            // bound = a exp(k dots step), a at most the bound
            const double a = logUniform(0.05, bound);
            setScale(t, a, false);
            const double k = std::max(std::log(bound / a), 0.1) / (dots * step);
            const double phi = std::atan(1 / k) * 180 / std::numbers::pi;  // (0, 90)
            const std::int64_t whole = std::max<std::int64_t>(1, std::llround(phi));
            t.phi = std::to_string(backwards ? 180 - whole : whole);
        }
        if (chance(0.05))
            spoil(t);
        return c;
    }

    // Mostly about the raster's size, sometimes much larger, now and then
    // anything.
    std::int64_t canvasSide()
    {
        const double p = uniform();
        if (p < 0.75)
            return between(-60, 520);
        if (p < 0.9)
            return between(-6000, 6000);
        return between(-2147483648LL, 2147483647LL);
    }

    void setScale(SpiralTexts& t, double a, bool negative)
    {
        const std::int64_t q = between(1, 1000);
        const double p = std::min(std::max(std::round(a * static_cast<double>(q)), 1.0), 2147483647.0);
        t.scaleNum = std::to_string(static_cast<std::int64_t>(negative ? -p : p));
        t.scaleDen = std::to_string(q);
        if (chance(0.1)) {  // the same value, negated twice
            t.scaleNum = std::to_string(-std::stoll(t.scaleNum));
            t.scaleDen = std::to_string(-q);
        }
    }

    // One text that makes the drawing fail, or end early.
    void spoil(SpiralTexts& t)
    {
        switch (between(0, 6)) {
        case 0: t.dotSize = "3 "; break;
        case 1: t.density = "0"; break;
        case 2: t.phi = "0"; break;
        case 3: t.scaleDen = "0"; break;
        case 4: t.scaleNum = "0"; t.scaleDen = "0"; break;
        case 5: t.phi = std::to_string(180 * between(-3, 3)); break;
        default: t.height = "x"; break;
        }
    }

    // Whether the reference run is short: the loop must end by dot 6000,
    // or fail before it. The quantities are derived as the draw command
    // derives them, without its surface.
    static bool affordable(const Case& c)
    {
        const SpiralTexts& t = c.texts;
        const auto d = tryEntryInteger(t.density), theta = tryEntryInteger(t.theta),
                   w = tryEntryInteger(t.width), h = tryEntryInteger(t.height), phi = tryEntryInteger(t.phi),
                   num = tryEntryInteger(t.scaleNum), den = tryEntryInteger(t.scaleDen);
        if (!d || !theta || !w || !h || !phi || !num || !den || *d == 0)
            return true;
        SpiralParams p;
        p.spiralType = c.spiralType;
        p.drawMode = c.drawMode;
        p.d = *d;
        p.W = *w;
        p.H = *h;
        try {
            p.theta0 = divChecked(mulChecked(*theta, kPi), 180);
            p.k = toDouble(divChecked(1, tanChecked(divChecked(mulChecked(*phi, kPi), 180))));
            p.a = toDouble(divChecked(*num, *den));
            return !continues(p, 0.0) || !continues(p, radiusOfDot(p, 6000)) || !loopLimitProblem(p).empty();
        } catch (const Exception&) {
            return true;  // fails before the first dot, or by dot 6000
        }
    }

    std::mt19937_64 random_;
};

std::uint64_t testSeed()
{
    if (const char* text = std::getenv("VOLUTRA_TEST_SEED"))
        return std::strtoull(text, nullptr, 0);
    return std::random_device()();
}

}  // namespace

TEST(FastRenderer, RandomParameterSetsDrawTheSame)
{
    const std::uint64_t seed = testSeed();
    std::cout << "[ seed     ] VOLUTRA_TEST_SEED=" << seed << std::endl;
    RecordProperty("seed", std::to_string(seed));
    CaseMaker maker(seed);
    const Surface white;
    Comparison comparison;
    std::size_t dots = 0;
    for (int i = 0; i < 2000; ++i) {
        const Case c = maker.next();
        dots += comparison.expectSame(c, white, i % 2 ? Path::kFast : Path::kFastUnlisted);
        if (HasFailure()) {
            std::cout << "failed at case " << i << " of seed " << seed << std::endl;
            break;
        }
    }
    std::cout << "[ dots     ] " << dots << std::endl;
}

namespace {

// Whether the drawing unlisted paints what the fast loop paints when it
// lists every dot, with the same error.
bool drawsAsListed(const Case& c)
{
    SCOPED_TRACE(describe(c));
    const Surface start = colouredRaster();
    Outcome listed{start, {}, {}}, unlisted{start, {}, {}};
    draw(Path::kFast, c, listed);
    draw(Path::kFastUnlisted, c, unlisted);
    EXPECT_EQ(listed.error, unlisted.error);
    return listed.surface == unlisted.surface;
}

}  // namespace

// Random dense Archimedes turns, 10^5 to 10^6 dots each: drawn without a
// listener (the filled annulus and the chains) they must paint what the
// fast loop paints when it lists every dot and so takes them in order
// (which the tests above hold to the reference).
TEST(FastRenderer, RandomDenseTurnsDrawAsWithAListener)
{
    const std::uint64_t seed = testSeed();
    std::cout << "[ seed     ] VOLUTRA_TEST_SEED=" << seed << std::endl;
    std::mt19937_64 random(seed);
    auto between = [&](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(random);
    };
    const std::int64_t densities[] = {1, 2, 3, 5, 10};
    for (int i = 0; i < 24; ++i) {
        const std::int64_t d = densities[between(0, 4)] * (between(0, 1) ? 1 : -1);
        const std::int64_t w = between(10, 160), h = between(10, 160);
        const int mode = between(0, 1) ? kFull : kCut;
        const double bound = mode == kFull ? std::hypot(w / 2.0, h / 2.0) : std::min(w, h) / 2.0;
        // |a| = B / (dots |D|), with a of the density's sign: the radius grows.
        const double dots = static_cast<double>(between(100000, 1000000));
        const double step = 3.141592653589793 / (180.0 * static_cast<double>(std::llabs(d)));
        const std::int64_t den = std::max<std::int64_t>(1, std::llround(dots * step / bound));
        const std::int64_t size = between(0, 8) == 0 ? between(-3000, 3000) : between(0, 41);
        const Case c{{std::to_string(size), std::to_string(d), std::to_string(between(-720, 720)),
                      std::to_string(w), std::to_string(h), "85", d > 0 ? "1" : "-1", std::to_string(den)},
                     kArchimedes,
                     mode};
        ASSERT_TRUE(drawsAsListed(c)) << "case " << i << " of seed " << seed;
    }
}

// Dense turns on canvases millions of pixels wide, with discs that reach
// from the last turns part way into the raster (18% to 94% of it black):
// most dots miss the raster, and the chains pass over whole stretches of
// turns without evaluating them. The listed loop evaluates every dot.
TEST(FastRenderer, FarDiscsFromDenseTurnsDrawAsWithAListener)
{
    const Case rows[] = {
        {{"1242438", "-1", "137", "3000000", "3000000", "85", "-87", "1"}, kArchimedes, kCut},
        {{"8284446", "-1", "-91", "20000000", "20000000", "85", "-1070", "1"}, kArchimedes, kCut},
        {{"1243410", "-2", "251", "3000000", "3000000", "85", "-261", "1"}, kArchimedes, kCut},
        {{"1244556", "-1", "-465", "3000000", "3000000", "85", "-454", "1"}, kArchimedes, kCut},
        {{"1242480", "1", "-412", "3000000", "3000000", "85", "129", "1"}, kArchimedes, kCut},
        {{"1247670", "-2", "-293", "3000000", "3000000", "85", "-634", "1"}, kArchimedes, kCut},
    };
    for (const Case& c : rows)
        EXPECT_TRUE(drawsAsListed(c));
}

// ---------------------------------------------------------------------------
// Radii that grow negative without end

namespace {

struct RunawayOutcome {
    Surface surface;
    std::string error;
    std::int64_t lastDot = -1;  // the dot that raised, or the last one drawn
};

// The reference with every dot listed: the dot that raises is the one
// after the last listed.
RunawayOutcome drawReference(const Case& c, const Surface& start)
{
    RunawayOutcome out{start, {}, -1};
    DotLog log;
    try {
        drawSpiralReference(out.surface, c.texts, c.spiralType, c.drawMode, &log);
        out.lastDot = log.records.empty() ? -1 : log.records.back().n;
    } catch (const Exception& e) {
        out.error = std::string(typeid(e).name()) + ": " + e.what();
        out.lastDot = static_cast<std::int64_t>(log.records.size());
    }
    for (std::size_t i = 0; i < log.records.size(); ++i)
        EXPECT_EQ(static_cast<std::int64_t>(i), log.records[i].n);
    return out;
}

// The fast loop as the draw command runs it without a listener, telling
// which dot it stopped at.
RunawayOutcome drawFastUnlisted(const Case& c, const Surface& start)
{
    RunawayOutcome out{start, {}, -1};
    try {
        const ExtendedRules rules;
        const SpiralParams p = prepareDrawing(out.surface, c.texts, c.spiralType, c.drawMode);
        drawDotsFast(out.surface, p, nullptr, &out.lastDot);
    } catch (const Exception& e) {
        out.error = std::string(typeid(e).name()) + ": " + e.what();
        // Raised before the loop (a refusal): no dot was listed, as for
        // the reference.
        if (out.lastDot < 0)
            out.lastDot = 0;
    }
    return out;
}

// Returns the reference's error.
std::string expectSameRunaway(const Case& c)
{
    SCOPED_TRACE(describe(c));
    const Surface start = colouredRaster();
    const RunawayOutcome reference = drawReference(c, start);
    const RunawayOutcome fast = drawFastUnlisted(c, start);
    EXPECT_EQ(reference.error, fast.error);
    EXPECT_EQ(reference.lastDot, fast.lastDot);
    EXPECT_TRUE(reference.surface == fast.surface);
    return reference.error;
}

}  // namespace

// a < 0 with the radius moving away from 0: the loop never reaches its
// bound and ends at the first dot whose x, or else y, rounds outside the
// 64-bit range (or whose radius overflows first). Without a listener the
// fast loop passes over the dots in between; it must raise at that dot.
// Densities are chosen so that the reference stays within a second.
TEST(FastRenderer, RunawayRadiusRaisesAtTheSameDotWithoutAListener)
{
    const Case rows[] = {
        // k = 5.67: near dot 420,000
        {{"3", "1000", "0", "500", "500", "10", "-8", "1"}, kBernoulli, kCut},
        {{"3", "300", "45", "500", "500", "20", "-1", "3"}, kBernoulli, kFull},
        // |a| = 2^31 - 1, k = 11.4: the radius starts far off the raster
        {{"7", "3000", "-30", "500", "500", "5", "-2147483647", "1"}, kBernoulli, kCut},
        // k < 0 with a negative density
        {{"5", "-800", "200", "-400", "300", "170", "-13", "4"}, kBernoulli, kFull},
        // wide dots: wrapped centres more often reach the raster
        {{"201", "300", "7", "500", "500", "8", "-3", "1"}, kBernoulli, kCut},
        {{"-401", "200", "91", "1000", "20", "12", "-5", "7"}, kBernoulli, kFull},
        // discs of 10^8 and more across: wrapped centres put some of them
        // on the raster, and those go to the reference
        {{"400000001", "20", "0", "500", "500", "10", "-8", "1"}, kBernoulli, kCut},
        {{"99999999", "30", "33", "500", "500", "15", "-8", "3"}, kBernoulli, kFull},
        // k is huge: at -180 degrees the radius shrinks and the drawing is
        // refused before any dot; at 360 it overflows at dot 1 (EOverflow,
        // not a position)
        {{"3", "1", "0", "500", "500", "-180", "-8", "1"}, kBernoulli, kCut},
        {{"3", "1", "0", "500", "500", "360", "-8", "1"}, kBernoulli, kFull},
        // the earlier small case, now unlisted
        {{"3", "1", "0", "500", "500", "45", "-5", "2"}, kBernoulli, kCut},
    };
    for (const Case& c : rows)
        EXPECT_NE("", expectSameRunaway(c)) << describe(c);
}

// Random runaway drawings, small enough for the reference; the seed is
// printed so that a failure can be replayed.
TEST(FastRenderer, RandomRunawayRadiiRaiseAtTheSameDot)
{
    const std::uint64_t seed = testSeed();
    std::cout << "[ seed     ] VOLUTRA_TEST_SEED=" << seed << std::endl;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937_64 random(seed);
    auto pick = [&](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(random);
    };
    for (int i = 0; i < 12; ++i) {
        // phi in 3..40 or 140..177 with the density's sign to match, so
        // that the radius grows; the density keeps the dots below ~150,000.
        const bool forward = pick(0, 1) == 1;
        const std::int64_t phi = forward ? pick(3, 40) : pick(140, 177);
        const double k = std::fabs(1 / std::tan(static_cast<double>(phi) * std::numbers::pi / 180));
        const std::int64_t num = -pick(1, 1000000), den = pick(1, 1000);
        const double turns = std::log(0x1p63 * static_cast<double>(den) / static_cast<double>(-num)) / k;
        const std::int64_t most = std::max<std::int64_t>(1, static_cast<std::int64_t>(150000 * std::numbers::pi / 180 / turns));
        const std::int64_t density = pick(1, most) * (forward ? 1 : -1);
        const Case c{{std::to_string(pick(-40, 40)), std::to_string(density), std::to_string(pick(-720, 720)),
                      std::to_string(pick(-1000, 1000)), std::to_string(pick(-1000, 1000)), std::to_string(phi),
                      std::to_string(num), std::to_string(den)},
                     kBernoulli,
                     static_cast<int>(pick(0, 1)) == 0 ? kFull : kCut};
        expectSameRunaway(c);
        if (HasFailure()) {
            std::cout << "failed at case " << i << " of seed " << seed << std::endl;
            break;
        }
    }
}
