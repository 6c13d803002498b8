#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "spiral/raster/surface.h"

using namespace spiral;

namespace {

// The pixels of a w x h corner of the surface as rows of '#' (black) and '.'.
std::string picture(const Surface& s, int w, int h, int left = 0, int top = 0)
{
    std::string out;
    for (int y = top; y < top + h; ++y) {
        for (int x = left; x < left + w; ++x)
            out += s.pixel(x, y) == kBlack ? '#' : s.pixel(x, y) == kWhite ? '.' : '?';
        out += '\n';
    }
    return out;
}

int countColour(const Surface& s, Color c)
{
    int n = 0;
    for (int y = 0; y < Surface::kHeight; ++y)
        for (int x = 0; x < Surface::kWidth; ++x)
            n += s.pixel(x, y) == c;
    return n;
}

Surface blackPen()
{
    Surface s;
    s.setPenColor(kBlack);
    s.setBrushColor(kBlack);
    return s;
}

}  // namespace

TEST(Surface, StartsWhite)
{
    EXPECT_EQ(Surface::kWidth * Surface::kHeight, countColour(Surface(), kWhite));
}

TEST(Ellipse, SmallDiscsLeaveOutTheCorners)
{
    const struct { int size; const char* expected; } cases[] = {
        {1, "#.\n..\n"},
        {2, "##.\n##.\n...\n"},
        {3, "###.\n###.\n###.\n....\n"},  // the corner centres lie inside
        {4, ".##..\n####.\n####.\n.##..\n.....\n"},
        {6, ".####..\n######.\n######.\n######.\n######.\n.####..\n.......\n"},
    };
    for (const auto& c : cases) {
        Surface s = blackPen();
        s.Ellipse(0, 0, c.size, c.size);
        EXPECT_EQ(c.expected, picture(s, c.size + 1, c.size + 1)) << "size " << c.size;
    }
}

TEST(Ellipse, OutlineInPenInteriorInBrush)
{
    Surface s;
    s.setPenColor(kBlack);
    s.setBrushColor(0x00FF00);
    s.Ellipse(10, 10, 20, 20);
    EXPECT_EQ(kBlack, s.pixel(10, 14));     // left edge
    EXPECT_EQ(kBlack, s.pixel(19, 15));     // right edge, x2 - 1
    EXPECT_EQ(kWhite, s.pixel(20, 15));     // x2 is outside the box
    EXPECT_EQ(kWhite, s.pixel(10, 10));     // corner
    EXPECT_EQ(0x00FF00u, s.pixel(15, 15));  // centre
    EXPECT_EQ(kBlack, s.pixel(15, 10));     // top edge
    EXPECT_EQ(kBlack, s.pixel(15, 19));     // bottom edge, y2 - 1
}

TEST(Ellipse, SwappedCornersPaintTheSameBox)
{
    Surface a = blackPen(), b = blackPen(), c = blackPen();
    a.Ellipse(100, 200, 140, 230);
    b.Ellipse(140, 230, 100, 200);
    c.Ellipse(140, 200, 100, 230);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
}

TEST(Ellipse, EmptyBoxesPaintNothing)
{
    Surface s = blackPen();
    s.Ellipse(5, 5, 5, 50);
    s.Ellipse(5, 5, 50, 5);
    s.Ellipse(7, 7, 7, 7);
    EXPECT_EQ(0, countColour(s, kBlack));
}

TEST(Ellipse, ClipsAtEveryEdge)
{
    Surface s = blackPen();
    s.Ellipse(-2, -2, 2, 2);     // only the lower right quarter is on the surface
    EXPECT_EQ("##\n#.\n", picture(s, 2, 2));
    s.Ellipse(498, 498, 502, 502);
    EXPECT_EQ(".#\n##\n", picture(s, 2, 2, 498, 498));  // only the upper left quarter
}

TEST(Ellipse, ExtremeCoordinatesAreSafeAndExact)
{
    // The whole 32-bit range: the surface lies at the ellipse's centre.
    Surface s = blackPen();
    s.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(Surface::kWidth * Surface::kHeight, countColour(s, kBlack));
    Surface t = blackPen();
    t.Ellipse(INT_MIN, INT_MIN, INT_MIN + 4, INT_MIN + 4);
    t.Ellipse(INT_MAX, INT_MAX, INT_MAX - 4, INT_MAX - 4);
    EXPECT_EQ(0, countColour(t, kBlack));
    // A circle of radius 2^29 whose bottom row is row 249: wide there, and
    // nothing below it.
    Surface u = blackPen();
    u.Ellipse(250 - (1 << 29), 250 - (1 << 30), 250 + (1 << 29), 250);
    EXPECT_EQ(kBlack, u.pixel(0, 249));
    EXPECT_EQ(kBlack, u.pixel(499, 249));
    EXPECT_EQ(kWhite, u.pixel(249, 250));
}

TEST(Ellipse, MatchesAFloatingPointReferenceOverManyBoxes)
{
    // The integer test against the centre-in-ellipse rule evaluated in
    // long double, for every box up to 24 x 24.
    for (int w = 1; w <= 24; ++w)
        for (int h = 1; h <= 24; ++h) {
            Surface s = blackPen();
            s.Ellipse(0, 0, w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const long double dx = (x + 0.5L - w / 2.0L) / (w / 2.0L);
                    const long double dy = (y + 0.5L - h / 2.0L) / (h / 2.0L);
                    const bool inside = dx * dx + dy * dy <= 1.0L;
                    ASSERT_EQ(inside, s.pixel(x, y) == kBlack) << w << "x" << h << " at " << x << "," << y;
                }
        }
}

TEST(Rectangle, BorderInPenInsideInBrush)
{
    Surface s;
    s.setPenColor(kBlack);
    s.setBrushColor(0x0000FF);
    s.Rectangle(1, 1, 5, 4);
    EXPECT_EQ("......\n.####.\n.#??#.\n.####.\n......\n", picture(s, 6, 5));
    EXPECT_EQ(0x0000FFu, s.pixel(2, 2));
}

TEST(Rectangle, WhiteOverTheWholeSurfaceClearsIt)
{
    Surface s = blackPen();
    s.Ellipse(0, 0, 500, 500);
    s.setPenColor(kWhite);
    s.setBrushColor(kWhite);
    s.Rectangle(0, 0, 500, 500);
    EXPECT_EQ(Surface::kWidth * Surface::kHeight, countColour(s, kWhite));
}

// Inner rows are copied from the first one painted; every pixel of the
// raster is compared with the box rule, for boxes clipped on each side.
TEST(Rectangle, EveryPixelFollowsTheBoxRule)
{
    struct Box {
        std::int64_t x1, y1, x2, y2;
    };
    const Box boxes[] = {
        {0, 0, 500, 500},        // the clearing
        {-7, -3, 120, 90},       // top left clipped: no left or top border
        {410, 480, 530, 515},    // right and bottom clipped
        {250, -40, 251, 600},    // one column, its inner rows all pen
        {-100, 10, 900, 13},     // one inner row
        {30, 20, 40, 22},        // no inner row
        {499, 499, 10, 10},      // swapped
    };
    constexpr Color kPen = 0x0000FF, kBrush = 0x00FF00;
    for (const Box& b : boxes) {
        SCOPED_TRACE(::testing::Message() << b.x1 << ", " << b.y1 << ", " << b.x2 << ", " << b.y2);
        Surface s;
        s.setPenColor(kPen);
        s.setBrushColor(kBrush);
        s.Rectangle(static_cast<std::int32_t>(b.x1), static_cast<std::int32_t>(b.y1),
                    static_cast<std::int32_t>(b.x2), static_cast<std::int32_t>(b.y2));
        const std::int64_t l = std::min(b.x1, b.x2), r = std::max(b.x1, b.x2);
        const std::int64_t t = std::min(b.y1, b.y2), d = std::max(b.y1, b.y2);
        int wrong = 0;
        for (int y = 0; y < Surface::kHeight; ++y)
            for (int x = 0; x < Surface::kWidth; ++x) {
                const bool in = x >= l && x < r && y >= t && y < d;
                const bool border = x == l || x == r - 1 || y == t || y == d - 1;
                const Color expected = !in ? kWhite : border ? kPen : kBrush;
                wrong += s.pixel(x, y) != expected;
            }
        EXPECT_EQ(0, wrong);
    }
}

TEST(Rectangle, ClipsLargeAndSwappedBoxes)
{
    Surface s = blackPen();
    s.Rectangle(INT_MAX, INT_MAX, INT_MIN, INT_MIN);  // swapped, covers everything
    EXPECT_EQ(Surface::kWidth * Surface::kHeight, countColour(s, kBlack));
    Surface t = blackPen();
    t.Rectangle(300, 0, 300, 200);  // no width
    t.Rectangle(-10, 600, 600, 700);  // below the surface
    EXPECT_EQ(0, countColour(t, kBlack));
}
