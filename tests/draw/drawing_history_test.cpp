// The history keeps what the picture still shows: the drawings since the
// last that cleared all of it, oldest first, and one that stopped with an
// error only once it had cleared. Drawn again on a fresh surface, they
// give the same pixels.
#include <gtest/gtest.h>

#include "spiral/draw/drawing_history.h"
#include "spiral/numbers/errors.h"

using namespace spiral;

namespace {

Drawing area(const char* width, const char* height, const char* dotSize = "3")
{
    Drawing d;
    d.texts.width = width;
    d.texts.height = height;
    d.texts.dotSize = dotSize;
    return d;
}

// Draws each, as the window does, letting errors stop only the drawing.
std::vector<Drawing> kept(const std::vector<Drawing>& drawings, Surface& surface)
{
    DrawingHistory history;
    for (const Drawing& d : drawings)
        try {
            history.draw(surface, d);
        } catch (const Exception&) {
        }
    return history.drawings();
}

}  // namespace

TEST(DrawingHistory, KeepsTheDrawingsSinceTheLastThatClearedEverything)
{
    Drawing badPhi = area("200", "100");
    badPhi.texts.phi = "x";  // converted after the clearing
    badPhi.spiralType = kBernoulli;
    Drawing badDotSize = area("100", "100", "x");  // stops before
    struct Row {
        const char* what;
        std::vector<Drawing> drawn, kept;
    };
    const Row rows[] = {
        {"one", {Drawing{}}, {Drawing{}}},
        {"the whole picture twice", {area("300", "300"), Drawing{}}, {Drawing{}}},
        {"partial areas over the whole", {Drawing{}, area("300", "200"), area("100", "400", "9")},
         {Drawing{}, area("300", "200"), area("100", "400", "9")}},
        {"a larger canvas covers everything", {area("300", "200"), area("900", "600")}, {area("900", "600")}},
        {"nothing cleared yet", {area("0", "0")}, {area("0", "0")}},
        {"an error after the clearing", {Drawing{}, badPhi}, {Drawing{}, badPhi}},
        {"an error before", {Drawing{}, badDotSize}, {Drawing{}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Surface surface;
        EXPECT_EQ(row.kept, kept(row.drawn, surface));
    }
}

TEST(DrawingHistory, DrawnAgainTheKeptDrawingsGiveThePicture)
{
    Drawing invalid = area("260", "300", "5");
    invalid.texts.scaleNum = "0";  // a = 0 / 0, after the clearing
    invalid.texts.scaleDen = "0";
    Drawing shifted = area("400", "120", "7");
    shifted.texts.theta = "45";
    shifted.drawMode = kFull;
    Surface picture;
    const std::vector<Drawing> drawings =
        kept({Drawing{}, area("300", "200", "9"), invalid, shifted, area("150", "450")}, picture);
    Surface again;
    ASSERT_EQ(5u, drawings.size());
    EXPECT_EQ(drawings, kept(drawings, again));
    EXPECT_TRUE(again == picture);
}

TEST(DrawingHistory, TellsTheShapesWhatEveryDrawingPaints)
{
    struct Count final : PaintListener {
        int clearings = 0, dots = 0;
        void cleared(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { ++clearings; }
        void dotPainted(Point, std::int32_t) override { ++dots; }
    } count;
    DrawingHistory history(&count);
    Surface surface;
    history.draw(surface, Drawing{});
    history.draw(surface, area("100", "100"));
    EXPECT_EQ(2, count.clearings);
    EXPECT_GT(count.dots, 100);
}
