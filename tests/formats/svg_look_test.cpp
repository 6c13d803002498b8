// The SVG looks like the raster: drawn with the picture as shapes
// listening, the document rasterised by librsvg and thresholded at 50 %
// has nearly the raster's black pixels (intersection over union at least
// 0.99), over both spirals and modes, dot sizes from 1 to 60 and beyond,
// canvases smaller and larger than the picture, dots far larger than it,
// a drawing that ends in an error, and several drawings in a row.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/drawing_case.h"
#include "spiral/numbers/errors.h"
#include "spiral/draw/renderer.h"
#include "tests/support/svg_look.h"
#include "spiral/formats/svg_picture.h"
#include "spiral/formats/svg_writer.h"
#include "tests/support/test_random.h"
#include "tests/support/test_seed.h"
#include "spiral/numbers/wrap32.h"

using namespace spiral;
using namespace spiral::testing_support;

namespace {

struct Look {
    double iou = 0;
    std::size_t black = 0;  // the raster's black pixels
};

// Draws the drawings in a row, as the window does, errors and all, and
// compares the two pictures.
Look lookOf(const std::vector<DrawingCase>& drawings)
{
    Surface surface;
    SvgPicture shapes;
    for (const DrawingCase& d : drawings) {
        try {
            drawSpiral(surface, d.texts(), d.spiralType, d.drawMode, nullptr, &shapes);
        } catch (const Exception&) {
            // the picture keeps what was drawn before the error
        }
    }
    const BlackPixels raster = blackPixelsOf(surface);
    Look look;
    look.iou = intersectionOverUnion(raster, blackPixelsOfSvg(encodeSvg(shapes)));
    for (const bool b : raster)
        look.black += b;
    return look;
}

struct Row {
    const char* why;
    std::vector<DrawingCase> drawings;
};

void expectSameLook(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        const Look look = lookOf(row.drawings);
        EXPECT_GE(look.iou, 0.99) << row.why << " (" << look.black << " black pixels)";
        std::cout << "[ look     ] " << row.why << ": " << look.iou << " of " << look.black << " black pixels\n";
    }
}

}  // namespace

TEST(SvgLook, BothSpiralsBothModesAndDotSizes)
{
    expectSameLook({
        {"Archimedes's cut", {{}}},
        {"Archimedes's full", {{.drawMode = kFull}}},
        {"Bernoulli's cut", {{.spiralType = kBernoulli}}},
        {"Bernoulli's full", {{.spiralType = kBernoulli, .drawMode = kFull}}},
        {"dot size 1: nothing", {{.dotSize = "1"}}},
        {"dot size 2", {{.drawMode = kFull, .dotSize = "2", .density = "1"}}},
        {"dot size 5", {{.spiralType = kBernoulli, .dotSize = "5", .density = "1", .scaleNum = "20"}}},
        {"dot size 10", {{.dotSize = "10", .scaleNum = "30"}}},
        {"dot size 20", {{.spiralType = kBernoulli, .dotSize = "20", .density = "1", .phi = "80"}}},
        {"dot size 40", {{.dotSize = "40", .density = "3", .scaleNum = "40"}}},
        {"dot size 60", {{.drawMode = kFull, .dotSize = "60", .density = "1", .scaleNum = "60"}}},
        {"dot size -7", {{.spiralType = kBernoulli, .dotSize = "-7", .theta = "30"}}},
        {"dense", {{.density = "1000"}}},
    });
}

TEST(SvgLook, CanvasesSmallerAndLargerThanThePicture)
{
    expectSameLook({
        {"300 x 200", {{.drawMode = kFull, .dotSize = "8", .width = "300", .height = "200"}}},
        {"3000 x 3000",
         {{.drawMode = kFull, .dotSize = "30", .density = "1", .width = "3000", .height = "3000",
           .scaleNum = "40"}}},
        {"off-centre",
         {{.spiralType = kBernoulli, .drawMode = kFull, .dotSize = "12", .width = "700", .height = "300"}}},
        {"width 0: no dot", {{.width = "0"}}},
    });
}

// Discs far larger than the picture are written cut to it.
TEST(SvgLook, DotsLargerThanThePicture)
{
    const DrawingCase far{.dotSize = "9000", .density = "1", .theta = "120", .width = "20500", .height = "20500",
                          .scaleNum = "300"};
    DrawingCase nearer = far;
    nearer.theta = "150";
    nearer.width = nearer.height = "20000";
    expectSameLook({
        {"radius 4500 around a far centre", {far}},
        {"radius 4500, nearer", {nearer}},
        {"discs over the whole picture",
         {{.drawMode = kFull, .dotSize = "6000", .density = "-1", .theta = "200", .width = "-9000",
           .height = "8000", .scaleNum = "-1500"}}},
        {"discs 2^31 wide, wrapped",
         {{.drawMode = kFull, .dotSize = "2147483647", .density = "1", .width = "2147483647",
           .height = "2147483647", .phi = "60", .scaleNum = "41"}}},
    });
}

namespace {

// Dots of radius r at these centres, painted on the raster by Ellipse and
// told to the picture as shapes: the two pictures compared.
double lookOfDots(std::int32_t r, const std::vector<Point>& centres)
{
    Surface surface;
    surface.setPenColor(kBlack);
    surface.setBrushColor(kBlack);
    SvgPicture shapes;
    shapes.cleared(0, 0, Surface::kWidth, Surface::kHeight);
    for (const Point& c : centres) {
        surface.Ellipse(wrapSub(c.x, r), wrapSub(c.y, r), wrapAdd(c.x, r), wrapAdd(c.y, r));
        shapes.dotPainted(c, r);
    }
    return intersectionOverUnion(blackPixelsOf(surface), blackPixelsOfSvg(encodeSvg(shapes)));
}

}  // namespace

// Boxes that wrap around the 32-bit range are ovals centred 2^31 away:
// bands across the picture, and huge ovals with a side of their own.
TEST(SvgLook, WrappedBoxesAsOvals)
{
    constexpr std::int32_t kMax = INT32_MAX, kMin = INT32_MIN;
    EXPECT_GE(lookOfDots(10, {{kMax - 4, 250}}), 0.99);              // a band 20 rows high
    EXPECT_GE(lookOfDots(30, {{100, kMin + 7}, {kMax - 3, 40}}), 0.99);  // a column and a row
    EXPECT_GE(lookOfDots(1 << 28, {{kMax - (1 << 28) + 300, -(1 << 28) + 100}}), 0.99);
    EXPECT_GE(lookOfDots(1 << 30, {{kMin + 200, kMin + 300}}), 0.99);
}

// Huge discs at random around the picture, each reaching 50 to 200 pixels
// past its edge, so that the middle stays white and the arcs show.
TEST(SvgLook, HugeDiscsAroundThePicture)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    testing_support::TestRandom random(seed);
    for (const std::int32_t r : {4097, 65537, 16777217, -536870913, 1073741000}) {
        const double R = std::abs(static_cast<double>(r));
        std::vector<Point> centres;
        for (int i = 0; i < 12; ++i) {
            const double a = random.real(0, 6.283185307179586), d = R + 250 - random.real(50, 200);
            centres.push_back({static_cast<std::int32_t>(250 + d * std::cos(a)),
                               static_cast<std::int32_t>(250 + d * std::sin(a))});
        }
        EXPECT_GE(lookOfDots(r, centres), 0.99) << "r " << r;
    }
}

TEST(SvgLook, AnErrorAndSeveralDrawingsInARow)
{
    const DrawingCase fine{.spiralType = kBernoulli, .dotSize = "6"};
    expectSameLook({
        {"runaway radius: an error after its dots",
         {{.spiralType = kBernoulli, .dotSize = "9", .density = "1", .scaleNum = "-8"}}},
        {"a drawing, then a smaller one over it",
         {fine, {.drawMode = kFull, .dotSize = "4", .width = "300", .height = "200"}}},
        {"three in a row, then a bad text",
         {fine,
          {.dotSize = "20", .width = "400", .height = "350", .scaleNum = "20"},
          {.drawMode = kFull, .dotSize = "3", .width = "200", .height = "600"},
          {.dotSize = "x"}}},
        {"a whole clearing hides what came before", {fine, {.dotSize = "2"}}},
    });
}
