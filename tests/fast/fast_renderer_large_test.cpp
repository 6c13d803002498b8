// The fast drawing loop against the reference loop for large dots and
// large canvases: dots wider than the raster, large discs painted
// together, canvases far larger than the raster, and discs 2^31 pixels
// wide whose boxes wrap around the 32-bit range.
#include <gtest/gtest.h>

#include "tests/support/drawing_expect.h"

using namespace spiral;
using namespace spiral::testing_support;

// Dots larger than the raster: the fast loop leaves out those that miss
// it and everything after one that covers it. (The reference paints every
// one of these dots whole, so the drawings are kept short.)
TEST(FastRenderer, DotsLargerThanTheRaster)
{
    const DrawingCase rows[] = {
        {.spiralType = kArchimedes, .drawMode = kCut, .dotSize = "499", .density = "1", .width = "40",
         .height = "40"},
        {.spiralType = kBernoulli, .drawMode = kFull, .dotSize = "1001", .density = "1", .theta = "90",
         .width = "40", .height = "40", .phi = "60"},
        {.spiralType = kArchimedes, .drawMode = kFull, .dotSize = "2001", .density = "1", .width = "40",
         .height = "41", .scaleNum = "16"},
        {.spiralType = kBernoulli, .drawMode = kCut, .dotSize = "21474831", .density = "1", .theta = "-45",
         .width = "61", .height = "59", .phi = "60"},
        {.spiralType = kArchimedes, .drawMode = kCut, .dotSize = "-2147483648", .density = "1", .width = "70",
         .height = "50"},
        // centres far outside the raster, the discs reaching into it or not
        {.spiralType = kArchimedes, .drawMode = kFull, .dotSize = "5000", .density = "1", .theta = "10",
         .width = "8000", .height = "8000", .scaleNum = "1000"},
        {.spiralType = kArchimedes, .drawMode = kFull, .dotSize = "6000", .density = "-1", .theta = "200",
         .width = "-9000", .height = "8000", .scaleNum = "-1500"},
        {.spiralType = kBernoulli, .drawMode = kFull, .dotSize = "5000", .density = "1", .theta = "10",
         .width = "8000", .height = "8000", .phi = "60", .scaleNum = "400"},
    };
    for (const DrawingCase& c : rows)
        EXPECT_TRUE(drawsAsTheReference(c));
}

// Large dots at many centres are painted together when the drawing ends
// or raises: the picture must be the reference's, discs partly off the
// raster included, whether the centres are few (painted one by one) or
// many (painted as one union), with or without a listener.
TEST(FastRenderer, LargeDotsPaintTheSamePicture)
{
    struct Row {
        const char* why;
        DrawingCase drawing;
    };
    const Row rows[] = {
        {"radius 8, few centres", {.spiralType = kArchimedes, .dotSize = "16", .density = "1"}},
        {"radius 8, many centres", {.spiralType = kArchimedes, .dotSize = "16", .density = "6", .theta = "7"}},
        {"radius 8, odd size",
         {.spiralType = kBernoulli, .dotSize = "17", .density = "4", .theta = "-30", .phi = "70", .scaleNum = "3"}},
        {"radius 30", {.spiralType = kArchimedes, .dotSize = "60", .density = "3", .theta = "10", .scaleNum = "4"}},
        {"radius 50, negative size",
         {.spiralType = kArchimedes, .dotSize = "-100", .theta = "45", .scaleNum = "9", .scaleDen = "2"}},
        {"radius 100, off-centre canvas",
         {.spiralType = kBernoulli, .dotSize = "201", .density = "1", .width = "900", .height = "300", .phi = "60",
          .scaleNum = "20"}},
        {"radius 150, centres off the raster",
         {.spiralType = kArchimedes, .dotSize = "300", .density = "1", .theta = "100", .width = "-1400",
          .height = "1300", .scaleNum = "25"}},
        {"radius 300", {.spiralType = kArchimedes, .dotSize = "600", .density = "1", .scaleNum = "40"}},
        {"radius 300, shifted canvas",
         {.spiralType = kBernoulli, .dotSize = "601", .theta = "-90", .width = "-700", .height = "900", .phi = "50",
          .scaleNum = "30"}},
        // errors after some dots are painted: those stay on the raster
        {"phi = 180", {.spiralType = kBernoulli, .dotSize = "100", .phi = "180"}},
        {"a = 0", {.spiralType = kBernoulli, .dotSize = "80", .density = "1", .phi = "1", .scaleNum = "0"}},
        {"a < 0, few centres",
         {.spiralType = kBernoulli, .dotSize = "100", .density = "1", .phi = "45", .scaleNum = "-5",
          .scaleDen = "2"}},
        {"a < 0, many centres",
         {.spiralType = kBernoulli, .dotSize = "16", .density = "1", .phi = "88", .scaleNum = "-1"}},
        {"a < 0, many centres, radius 30",
         {.spiralType = kBernoulli, .dotSize = "60", .density = "1", .theta = "20", .phi = "88", .scaleNum = "-1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        for (int mode : {kFull, kCut}) {
            DrawingCase c = row.drawing;
            c.drawMode = mode;
            for (Path fast : {Path::kFastListed, Path::kFastUnlisted})
                EXPECT_TRUE(drawsAsTheReference(c, fast, colouredRaster()));
        }
    }
}

// Canvases much larger than the raster: without a listener the fast loop
// passes over the dots that lie wholly inside or outside the raster's
// distance from the centre, as they paint nothing.
TEST(FastRenderer, LargeCanvasesWithoutAListener)
{
    const DrawingCase rows[] = {
        // the raster lies 1,414 to 2,122 from the centre
        {.density = "1", .width = "3000", .height = "3000"},
        {.dotSize = "9", .theta = "33", .width = "-3001", .height = "2999", .phi = "60", .scaleNum = "-7"},
        {.density = "1", .width = "20000", .height = "20000", .phi = "60", .scaleNum = "50"},
        {.dotSize = "41", .density = "1", .theta = "-100", .width = "4000", .height = "-3000", .phi = "75",
         .scaleNum = "16"},
    };
    for (const DrawingCase& row : rows)
        for (int type : {kBernoulli, kArchimedes})
            for (int mode : {kFull, kCut})
                for (Path fast : {Path::kFastListed, Path::kFastUnlisted}) {
                    DrawingCase c = row;
                    c.spiralType = type;
                    c.drawMode = mode;
                    EXPECT_TRUE(drawsAsTheReference(c, fast));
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
    const DrawingCase rows[] = {
        {.spiralType = kArchimedes, .drawMode = kFull, .dotSize = "2147483647", .density = "1",
         .width = "2147483647", .height = "2147483647", .scaleNum = "268435456"},
        {.spiralType = kArchimedes, .drawMode = kCut, .dotSize = "2147483647", .density = "10", .theta = "33",
         .width = "2147483647", .height = "2147483647", .scaleNum = "2147483647"},
        {.spiralType = kBernoulli, .drawMode = kCut, .dotSize = "-2147483648", .density = "3", .theta = "-90",
         .width = "2147483647", .height = "2000000000", .phi = "89", .scaleNum = "100000000"},
        {.spiralType = kBernoulli, .drawMode = kFull, .dotSize = "2000000001", .width = "-2147483647",
         .height = "2147483647", .phi = "60", .scaleNum = "300000000"},
        // far canvas centres
        {.spiralType = kArchimedes, .drawMode = kFull, .dotSize = "536870913", .density = "1",
         .width = "2147483647", .scaleNum = "4000000"},
        {.spiralType = kArchimedes, .drawMode = kFull, .dotSize = "1073741825", .density = "1", .theta = "45",
         .width = "2147483647", .height = "-2147483647", .scaleNum = "6000000"},
        {.spiralType = kArchimedes, .drawMode = kFull, .density = "-1", .theta = "10", .width = "-2147483647",
         .height = "2147483647", .scaleNum = "8000000"},
        {.spiralType = kBernoulli, .drawMode = kFull, .dotSize = "268435457", .width = "-2147483647",
         .height = "2147483647", .scaleNum = "1000"},
    };
    for (const DrawingCase& c : rows)
        EXPECT_TRUE(drawsAsTheReference(c, Path::kFastUnlisted, colouredRaster()));
}
