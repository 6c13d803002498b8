// The differential harness itself (support/drawing_outcome.h): it must see
// a difference wherever there is one, since a harness that compared
// nothing would pass every test, and say where the difference starts; and
// a case must come through the fuzz input format unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/support/drawing_outcome.h"

using namespace spiral;
using namespace spiral::testing_support;

namespace {

std::string pointText(Point p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

}  // namespace

TEST(DrawingHarness, NamesWhereTwoDrawingsFirstDiffer)
{
    // Archimedes's first dots lie at the centre whatever the start angle.
    const DrawingCase turned{.density = "1", .theta = "90"};
    const DrawingOutcome straight = draw(Path::kReference, {.density = "1"});
    const std::string difference = differenceBetween(straight, draw(Path::kFastListed, turned));
    const SpiralParams a = paramsOf({.density = "1"}), b = paramsOf(turned);
    std::int64_t n = 0;
    while (referenceCentre(a, n) == referenceCentre(b, n))
        ++n;
    EXPECT_LT(0, n);
    EXPECT_EQ(0u, difference.find("dot " + std::to_string(n) + ": reference at " +
                                  pointText(referenceCentre(a, n)) + ", fast at " + pointText(referenceCentre(b, n))))
        << difference;
    EXPECT_NE(std::string::npos, difference.find(" pixels differ, the first at (")) << difference;
    EXPECT_EQ(std::string::npos, difference.find("error")) << difference;

    // A drawing on a 300 x 200 area, on a white and on a coloured start:
    // only the pixels outside the area differ.
    const DrawingCase small{.density = "1", .width = "300", .height = "200"};
    EXPECT_EQ("190000 pixels differ, the first at (300, 0): reference #FFFFFF, fast #123456\n",
              differenceBetween(draw(Path::kReference, small), draw(Path::kFastListed, small, colouredRaster())));
    EXPECT_EQ("", differenceBetween(straight, draw(Path::kFastUnlisted, {.density = "1"})));
}

TEST(DrawingHarness, NamesADifferentEnd)
{
    const DrawingOutcome fails = draw(Path::kReference, {.density = "0"});
    EXPECT_EQ("spiral::EInvalidOp", fails.error);
    EXPECT_EQ(0, fails.lastDot);  // the first angle raises
    const std::string difference = differenceBetween(fails, draw(Path::kReference, {}));
    EXPECT_EQ(0u, difference.find("error: reference spiral::EInvalidOp \"" + fails.message +
                                  "\", fast no error\nlast dot: reference 0, fast 3581\n"))
        << difference;

    // An error before the loop leaves no last dot.
    EXPECT_EQ(-1, draw(Path::kReference, {.phi = "x"}).lastDot);
    EXPECT_EQ(-1, draw(Path::kFastUnlisted, {.phi = "x"}).lastDot);
}

TEST(DrawingHarness, StopsAListedDrawingAfterTheMostDotsAskedFor)
{
    const DrawingOutcome whole = draw(Path::kReference, {});
    const DrawingOutcome first = draw(Path::kReference, {}, Surface(), 100);
    EXPECT_TRUE(first.stopped);
    EXPECT_EQ(99, first.lastDot);
    EXPECT_EQ(0u, differenceBetween(first, whole).find("reference went on past dot 99, fast stopped at dot 3581"));
    EXPECT_EQ("", differenceBetween(first, draw(Path::kFastListed, {}, Surface(), 1000)));
}

TEST(DrawingHarness, CasesComeThroughTheFuzzInputUnchanged)
{
    const DrawingCase cases[] = {
        {},
        {.spiralType = -1, .drawMode = 7, .dotSize = "", .density = " 2", .theta = "$ff", .width = "-0",
         .height = "x", .phi = "", .scaleNum = "", .scaleDen = "last\nlines\n"},
    };
    for (const DrawingCase& c : cases) {
        const std::optional<DrawingCase> read = fromFuzzInput(fuzzInput(c));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(fuzzInput(c), fuzzInput(*read));
        EXPECT_EQ(commandLine(c), commandLine(*read));
    }
    // Texts left out keep their defaults; the selections must be ints.
    const std::optional<DrawingCase> shortInput = fromFuzzInput("0\n1\n17");
    ASSERT_TRUE(shortInput.has_value());
    EXPECT_EQ(commandLine({.spiralType = kBernoulli, .drawMode = kCut, .dotSize = "17"}), commandLine(*shortInput));
    EXPECT_FALSE(fromFuzzInput("0\nfull\n17").has_value());
    EXPECT_THROW(fuzzInput({.density = "2\n3"}), std::invalid_argument);
}
