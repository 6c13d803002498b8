// The SVG document's bytes for small pictures, made by telling the picture
// as shapes what a drawing paints: the background, the cleared box clipped
// to the picture, a dot as a circle of its box, what is left out (dots off
// the picture, of radius 0, told twice), and shapes far larger than the
// picture cut to it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "spiral/numbers/errors.h"
#include "expected_messages.h"
#include "spiral/formats/svg_picture.h"
#include "spiral/formats/svg_writer.h"

using namespace spiral;

namespace {

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"500\" height=\"500\" "
    "viewBox=\"0 0 500 500\">\n";
const std::string kWhiteBackground = "<rect width=\"500\" height=\"500\" fill=\"#fff\"/>\n";
const std::string kBlackBackground = "<rect width=\"500\" height=\"500\"/>\n";
const std::string kTail = "</svg>\n";
// A drawing on the whole picture: its cleared box, over the background.
const std::string kWholeCleared = "<rect x=\"0\" y=\"0\" width=\"500\" height=\"500\" fill=\"#fff\"/>\n";
const std::string kCleared = kHead + kWhiteBackground + kWholeCleared;

std::string svgOf(const SvgPicture& picture)
{
    const std::vector<std::uint8_t> bytes = encodeSvg(picture);
    return {bytes.begin(), bytes.end()};
}

// A drawing on the whole picture with dots of radius r at these centres.
SvgPicture drawnWith(std::int32_t r, const std::vector<Point>& centres)
{
    SvgPicture picture;
    picture.cleared(0, 0, 500, 500);
    for (const Point& c : centres)
        picture.dotPainted(c, r);
    return picture;
}

}  // namespace

TEST(SvgWriter, APictureWithoutDrawingsIsItsWhiteBackground)
{
    EXPECT_EQ(kHead + kWhiteBackground + kTail, svgOf(SvgPicture()));
}

TEST(SvgWriter, ADrawingWithoutDotsIsItsClearedBoxClippedToThePicture)
{
    struct Row {
        std::int32_t x2, y2;
        std::string shapes;
    };
    const std::vector<Row> rows = {
        {500, 500, kWholeCleared},
        {600, 2147483647, kWholeCleared},  // clipped to the whole picture
        {300, 200, "<rect x=\"0\" y=\"0\" width=\"300\" height=\"200\" fill=\"#fff\"/>\n"},
        {700, 200, "<rect x=\"0\" y=\"0\" width=\"500\" height=\"200\" fill=\"#fff\"/>\n"},
        {2147483647, 1, "<rect x=\"0\" y=\"0\" width=\"500\" height=\"1\" fill=\"#fff\"/>\n"},
        {0, 500, ""},     // canvas width 0: nothing cleared
        {-300, 200, ""},  // corners put in order, then clipped: nothing left
        {-2147483647 - 1, -2147483647 - 1, ""},
    };
    for (const Row& row : rows) {
        SvgPicture picture;
        picture.cleared(0, 0, row.x2, row.y2);
        EXPECT_EQ(kHead + kWhiteBackground + row.shapes + kTail, svgOf(picture)) << row.x2 << ", " << row.y2;
    }
}

TEST(SvgWriter, ADotIsTheCircleOfItsBox)
{
    const std::string circle = "<circle cx=\"250\" cy=\"250\" r=\"2\"/>\n";
    EXPECT_EQ(kCleared + circle + kTail, svgOf(drawnWith(2, {{250, 250}})));
    EXPECT_EQ(kCleared + circle + kTail, svgOf(drawnWith(-2, {{250, 250}})));  // corners swapped
    // A disc partly off the picture keeps its whole circle.
    EXPECT_EQ(kCleared + "<circle cx=\"-1\" cy=\"499\" r=\"2\"/>\n" + kTail,
              svgOf(drawnWith(2, {{-1, 499}})));
}

TEST(SvgWriter, DotsThatPaintNoPixelAreLeftOut)
{
    EXPECT_EQ(kCleared + kTail, svgOf(drawnWith(2, {{-2, 250}})));   // box from -4 to 0
    EXPECT_EQ(kCleared + kTail, svgOf(drawnWith(2, {{250, 502}})));  // box from 500 to 504
    EXPECT_EQ(kCleared + kTail, svgOf(drawnWith(0, {{250, 250}})));  // radius 0
    // The box reaches the corner pixel, the disc does not.
    EXPECT_EQ(kCleared + kTail, svgOf(drawnWith(10, {{-8, -8}})));
}

TEST(SvgWriter, ACentreToldTwiceIsOneCircleInTheOrderFirstPainted)
{
    EXPECT_EQ(kCleared + "<circle cx=\"10\" cy=\"20\" r=\"3\"/>\n" +
                  "<circle cx=\"30\" cy=\"20\" r=\"3\"/>\n" + kTail,
              svgOf(drawnWith(3, {{10, 20}, {30, 20}, {10, 20}, {30, 20}})));
}

TEST(SvgWriter, EachDrawingComesOverTheOnesBefore)
{
    SvgPicture picture = drawnWith(3, {{10, 20}, {400, 400}});
    picture.cleared(0, 0, 300, 200);  // covers the first dot
    picture.dotPainted({150, 100}, 1);
    EXPECT_EQ(kCleared + "<circle cx=\"400\" cy=\"400\" r=\"3\"/>\n" +
                  "<rect x=\"0\" y=\"0\" width=\"300\" height=\"200\" fill=\"#fff\"/>\n" +
                  "<circle cx=\"150\" cy=\"100\" r=\"1\"/>\n" + kTail,
              svgOf(picture));
}

// Painted over by the later drawing, the earlier circle goes, whether or
// not another drawing has begun since.
TEST(SvgWriter, ACircleDrawnAgainLaterShowsOnceOnTop)
{
    SvgPicture picture = drawnWith(3, {{10, 20}, {400, 400}});
    picture.cleared(0, 0, -5, -5);  // nothing cleared
    picture.dotPainted({400, 400}, -3);
    const std::string expected =
        kCleared + "<circle cx=\"10\" cy=\"20\" r=\"3\"/>\n" + "<circle cx=\"400\" cy=\"400\" r=\"3\"/>\n" + kTail;
    EXPECT_EQ(expected, svgOf(picture));
    picture.cleared(0, 0, -5, -5);
    EXPECT_EQ(expected, svgOf(picture));
}

TEST(SvgWriter, ADrawingOverTheWholePictureDropsTheOnesBefore)
{
    SvgPicture picture = drawnWith(3, {{10, 20}, {400, 400}});
    picture.cleared(0, 0, 300, 200);
    picture.dotPainted({150, 100}, 1);
    picture.cleared(600, -10, -10, 600);  // corners put in order, then clipped
    picture.dotPainted({5, 5}, 2);
    EXPECT_EQ(kCleared + "<circle cx=\"5\" cy=\"5\" r=\"2\"/>\n" + kTail, svgOf(picture));
}

TEST(SvgWriter, ADiscOverTheWholePictureTurnsItBlack)
{
    SvgPicture picture = drawnWith(400, {{100, 100}, {250, 250}, {480, 10}});
    EXPECT_EQ(kHead + kBlackBackground + kTail, svgOf(picture));
}

// A disc far larger than the picture is written as its part of it.
TEST(SvgWriter, AHugeDiscIsCutToThePicture)
{
    // Centre left of the picture on its middle row, reaching 100 pixels in.
    const std::int64_t R = 1 << 30;
    const std::string arc = "A1073741824 1073741824 0 0 1 ";
    EXPECT_EQ("<path d=\"M0 0L100 0" + arc + "100 500L0 500L0 0Z\"/>\n",
              svgOfOval({.cx = 100 - R, .cy = 250, .rx = R, .ry = R}));
    // Reaching 10 pixels down from above: nearly straight across.
    EXPECT_EQ("<path d=\"M0 0L500 0L500 10" + arc + "0 10L0 0Z\"/>\n",
              svgOfOval({.cx = 250, .cy = 10 - R, .rx = R, .ry = R}));
    // Reaching 5 pixels down, curved: crossing the top edge
    // sqrt(5000^2 - 4995^2) = 223.551 pixels either side of the middle.
    EXPECT_EQ("<path d=\"M26.449 0L473.551 0A5000 5000 0 0 1 26.449 0Z\"/>\n",
              svgOfOval({.cx = 250, .cy = -4995, .rx = 5000, .ry = 5000}));
    // A band across the picture: a wrapped box's thin oval.
    EXPECT_EQ("<path d=\"M500 240L500 260A2147483637 10 0 0 1 0 260L0 240A2147483637 10 0 0 1 500 240Z\"/>\n",
              svgOfOval({.cx = -3, .cy = 250, .rx = 2147483637, .ry = 10}));
    EXPECT_EQ("<rect width=\"500\" height=\"500\"/>\n", svgOfOval({.cx = 250, .cy = 250, .rx = R, .ry = R}));
    EXPECT_EQ("", svgOfOval({.cx = -R, .cy = 250, .rx = R, .ry = R}));  // touches the edge only
}

// Discs whose centres lie beyond a corner of the picture, where no centre
// shares a row or a column with another, all reaching the corner and none
// the whole picture: each may show, and past kMaxShapes the picture is too
// large.
TEST(SvgWriter, TooLargeAPictureRaises)
{
    SvgPicture picture;
    picture.cleared(0, 0, 500, 500);
    // Centres 3 pixels apart on an arc of radius D around the corner (0, 0),
    // between 22.5 and 67.5 degrees, where x and y each change by more
    // than a pixel from one to the next: 1.1 million of them. Each disc
    // reaches within D + 2 of the corner and stays D + 497 from the
    // opposite one.
    const double D = 1 << 22;
    const std::int32_t r = (1 << 22) + 100;
    const double step = 3 / D, pi = 3.141592653589793;
    for (double a = pi / 8; a < 3 * pi / 8; a += step)
        picture.dotPainted({static_cast<std::int32_t>(-std::lround(D * std::cos(a))),
                            static_cast<std::int32_t>(-std::lround(D * std::sin(a)))},
                           r);
    ASSERT_TRUE(picture.tooLarge());
    try {
        encodeSvg(picture);
        FAIL() << "no error";
    } catch (const ESvgLimit& e) {
        EXPECT_EQ(expected::kSvgLimit, e.what());
    }
    picture.cleared(0, 0, 500, 500);  // nothing before it shows
    EXPECT_EQ(kCleared + kTail, svgOf(picture));
}
