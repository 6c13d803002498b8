// The fast drawing loop against the reference loop where the two are
// easiest to tell apart: positions on a rounding tie and radii on the
// loop's bound. Each case must give the same dots (every centre, in
// order), the same end, the same error at the same dot and the same
// picture (drawing_expect.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "tests/support/drawing_expect.h"
#include "spiral/numbers/extended.h"
#include "spiral/reference/spiral_math.h"

using namespace spiral;
using namespace spiral::testing_support;

namespace {

// The position of dot n before rounding, as the reference computes it.
extended positionOf(const SpiralParams& p, std::int64_t n, char axis)
{
    const ExtendedRules rules;
    const extended theta = angleOf(n, p.d);
    const double rho = radiusAt(p, theta, 0.0);
    const extended turn = addChecked(theta, p.theta0);
    return mulChecked(axis == 'x' ? cosChecked(turn) : sinChecked(turn), rho);
}

}  // namespace

TEST(FastRenderer, DefaultTextsDrawTheSame)
{
    for (const char* density : {"1", "2", "7", "-3", "12"})
        for (int type : {kBernoulli, kArchimedes})
            for (int mode : {kFull, kCut}) {
                const bool backwards = density[0] == '-';
                EXPECT_TRUE(drawsAsTheReference({.spiralType = type,
                                                 .drawMode = mode,
                                                 .density = density,
                                                 .phi = backwards ? "95" : "85",
                                                 .scaleNum = backwards ? "-8" : "8"}));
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
                const DrawingCase c{.spiralType = kBernoulli,
                                    .drawMode = mode,
                                    .density = "3",
                                    .theta = theta,
                                    .width = "40",
                                    .height = "41",
                                    .scaleNum = num,
                                    .scaleDen = "2"};
                const SpiralParams p = paramsOf(c);
                const extended x = positionOf(p, 0, 'x'), y = positionOf(p, 0, 'y');
                const extended half = extended(std::stoll(num)) / 2;
                EXPECT_TRUE(ext::fabs(x) == half || ext::fabs(y) == half) << c;
                EXPECT_TRUE(drawsAsTheReference(c));
            }
}

// Cases whose dot `dot` has its position within 1e-12 of a half-integer
// before rounding; each row checks that it still does.
TEST(FastRenderer, PositionsOnARoundingTie)
{
    struct Row {
        DrawingCase drawing;
        std::int64_t dot;
        char axis;
        double tie;
    };
    const Row rows[] = {
        {{.spiralType = kArchimedes, .density = "2", .width = "318", .height = "318", .scaleNum = "852676906",
          .scaleDen = "14928425"},
         300, 'x', -129.5},
        {{.spiralType = kArchimedes, .density = "3", .theta = "37", .width = "258", .height = "258",
          .scaleNum = "532721145", .scaleDen = "13418039"},
         517, 'y', -58.5},
        {{.spiralType = kArchimedes, .density = "-5", .theta = "-200", .width = "202", .height = "202",
          .scaleNum = "-406963252", .scaleDen = "18735171"},
         1201, 'x', 15.5},
        {{.spiralType = kArchimedes, .density = "7", .theta = "1000", .width = "320", .height = "320",
          .scaleNum = "276602527", .scaleDen = "9136872"},
         2000, 'y', -65.5},
        // start angles of -2^31 and 2^31 - 1 degrees
        {{.spiralType = kArchimedes, .density = "1", .theta = "-2147483648", .width = "138", .height = "138",
          .scaleNum = "757168872", .scaleDen = "17076599"},
         77, 'x', 37.5},
        {{.spiralType = kArchimedes, .density = "11", .theta = "2147483647", .width = "418", .height = "418",
          .scaleNum = "638884936", .scaleDen = "15244399"},
         3000, 'y', 127.5},
        {{.spiralType = kBernoulli, .width = "318", .height = "318", .phi = "80", .scaleNum = "526779140",
          .scaleDen = "6519963"},
         400, 'x', -140.5},
        {{.spiralType = kBernoulli, .density = "3", .theta = "123", .width = "318", .height = "318", .phi = "70",
          .scaleNum = "1854314521", .scaleDen = "85230561"},
         911, 'y', 137.5},
        {{.spiralType = kBernoulli, .density = "-4", .theta = "45", .width = "320", .height = "320", .phi = "100",
          .scaleNum = "545259795", .scaleDen = "6223538"},
         700, 'x', -96.5},
        {{.spiralType = kBernoulli, .density = "1", .theta = "-90", .width = "320", .height = "320", .phi = "60",
          .scaleNum = "274500648", .scaleDen = "22638499"},
         250, 'y', 51.5},
        {{.spiralType = kBernoulli, .density = "5", .theta = "1234567", .width = "260", .height = "260",
          .phi = "75", .scaleNum = "393537492", .scaleDen = "17229601"},
         1777, 'x', -64.5},
    };
    for (const Row& row : rows)
        for (int mode : {kFull, kCut}) {
            DrawingCase c = row.drawing;
            c.drawMode = mode;
            SCOPED_TRACE(c);
            const extended position = positionOf(paramsOf(c), row.dot, row.axis);
            EXPECT_LT(ext::fabs(position - row.tie), 1e-12);
            const Comparison comparison = compareWithReference(c);
            EXPECT_TRUE(agree(comparison));
            EXPECT_GE(comparison.reference.lastDot, row.dot);
        }
}

// Cases whose dot `dot` has a radius exactly equal to the loop's bound (the
// loop ends after it) or one double below it (the loop goes on).
TEST(FastRenderer, RadiusOnTheBound)
{
    struct Row {
        DrawingCase drawing;
        std::int64_t dot;
        bool oneBelow;
    };
    const Row rows[] = {
        {{.spiralType = kArchimedes, .density = "3", .scaleNum = "1551700229", .scaleDen = "36109704"}, 1000, false},
        {{.spiralType = kArchimedes, .density = "3", .scaleNum = "913935679", .scaleDen = "21268249"}, 1000, true},
        // full: the half diagonal of 600 x 800 is 500
        {{.spiralType = kArchimedes, .drawMode = kFull, .density = "3", .width = "600", .height = "800",
          .scaleNum = "857374503", .scaleDen = "14964008"},
         1500, false},
        {{.spiralType = kArchimedes, .drawMode = kFull, .density = "3", .width = "600", .height = "800",
          .scaleNum = "347162863", .scaleDen = "6059135"},
         1500, true},
        {{.spiralType = kArchimedes, .density = "-7", .width = "333", .height = "900", .scaleNum = "-600823790",
          .scaleDen = "19992001"},
         2222, false},
        {{.spiralType = kArchimedes, .density = "-7", .width = "333", .height = "900", .scaleNum = "-669684468",
          .scaleDen = "22283293"},
         2222, true},
        {{.spiralType = kBernoulli, .density = "3", .phi = "75", .scaleNum = "365263060", .scaleDen = "15141733"},
         1500, false},
        {{.spiralType = kBernoulli, .density = "3", .phi = "75", .scaleNum = "358880903", .scaleDen = "14877165"},
         1500, true},
        {{.spiralType = kBernoulli, .drawMode = kFull, .width = "600", .height = "800", .phi = "80",
          .scaleNum = "591065835", .scaleDen = "4721791"},
         900, false},
        {{.spiralType = kBernoulli, .drawMode = kFull, .width = "600", .height = "800", .phi = "80",
          .scaleNum = "1309763729", .scaleDen = "10463184"},
         900, true},
        {{.spiralType = kBernoulli, .density = "-3", .width = "801", .height = "801", .phi = "105",
          .scaleNum = "1907803469", .scaleDen = "15994299"},
         777, false},
        {{.spiralType = kBernoulli, .density = "-3", .width = "801", .height = "801", .phi = "105",
          .scaleNum = "1086834945", .scaleDen = "9111611"},
         777, true},
        // dot 0 of Bernoulli's spiral has radius a
        {{.spiralType = kBernoulli, .scaleNum = "250"}, 0, false},
        {{.spiralType = kBernoulli, .drawMode = kFull, .width = "6", .height = "8", .scaleNum = "5"}, 0, false},
    };
    for (const Row& row : rows) {
        const DrawingCase& c = row.drawing;
        SCOPED_TRACE(c);
        const SpiralParams p = paramsOf(c);
        const double halfW = p.W / 2.0, halfH = p.H / 2.0;
        const double bound = c.drawMode == kCut ? std::min(halfW, halfH) : std::hypot(halfW, halfH);
        const double rho = [&] {
            const ExtendedRules rules;
            return radiusOfDot(p, row.dot);
        }();
        EXPECT_EQ(row.oneBelow ? std::nextafter(bound, 0.0) : bound, rho);
        const Comparison comparison = compareWithReference(c);
        EXPECT_TRUE(agree(comparison));
        if (row.oneBelow)
            EXPECT_GT(comparison.reference.lastDot, row.dot);
        else
            EXPECT_EQ(row.dot, comparison.reference.lastDot);
    }
}
