/*
 * Tests drawSpiral and prepareDrawing on their own: where the default spirals put their first and
 * last dots, the quantities derived from the text entries, how far a drawing gets before each kind
 * of error, and which spirals the loop limit refuses. Each drawing reports its dots through
 * DotRecorder and paints a Surface. expectedSurface rebuilds what that surface should hold from
 * the recorded dots: the entry area cleared to white, then one black disc per dot. Each case
 * starts from default SpiralTexts and changes a few fields through with().
 */
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

#include "spiral/numbers/entry_integer.h"
#include "spiral/numbers/errors.h"
#include "expected_messages.h"
#include "spiral/draw/renderer.h"
#include "spiral/draw/spiral_setup.h"

using namespace spiral;

namespace {

// One recorded dot: the index the listener gave it and its centre.
struct Dot {
    std::int32_t n;
    Point c;
};

class DotRecorder : public DotListener {
public:
    // A call reports a run of `count` dots sharing centre c, numbered from firstN. It is expanded
    // into one Dot per index. For example, firstN 5 and count 3 give dots 5, 6 and 7, all at c.
    // This is why two consecutive entries can share a centre, as the first two default dots do.
    void dots(std::int32_t firstN, std::int64_t count, Point c) override
    {
        for (std::int64_t i = 0; i < count; ++i)
            list.push_back({static_cast<std::int32_t>(firstN + i), c});
    }
    std::vector<Dot> list;
};

// Tests that only look at dots pass no surface and draw on a scratch one. Tests that compare
// pixels pass their own.
std::vector<Dot> draw(const SpiralTexts& texts, int type, int mode, Surface* surface = nullptr)
{
    Surface scratch;
    DotRecorder rec;
    drawSpiral(surface ? *surface : scratch, texts, type, mode, &rec);
    return rec.list;
}

// prepareDrawing needs a surface, so a throwaway one takes whatever it paints. The caller gets
// only the derived parameters.
SpiralParams params(const SpiralTexts& texts, int type = kArchimedes, int mode = kCut)
{
    Surface s;
    return prepareDrawing(s, texts, type, mode);
}

// What a drawing must leave: the area cleared, then a dot at each centre.
Surface expectedSurface(Surface before, const SpiralTexts& texts, const std::vector<Dot>& dots,
                        int type = kArchimedes)
{
    // The area cleared is (0, 0) to (width, height), using the entries as integers.
    const std::int32_t w = entryInteger(texts.width), h = entryInteger(texts.height);
    before.setPenColor(kWhite);
    before.setBrushColor(kWhite);
    before.Rectangle(0, 0, w, h);
    before.setPenColor(kBlack);
    before.setBrushColor(kBlack);
    // The radius is derived only when there are dots. In the Cleared error cases params would
    // throw on the same bad entries, for example phi "j".
    const std::int32_t r = dots.empty() ? 0 : params(texts, type).r;
    for (const Dot& d : dots)
        before.Ellipse(d.c.x - r, d.c.y - r, d.c.x + r, d.c.y + r);
    return before;
}

SpiralTexts with(std::function<void(SpiralTexts&)> change)
{
    SpiralTexts t;
    change(t);
    return t;
}

}  // namespace

TEST(DefaultSpirals, FirstAndLastDots)
{
    const struct {
        int type, mode;
        Point first, second, last;
        // lastDigit is a tolerance: the last dot's radius must lie in [lastRadius, lastRadius +
        // lastDigit).
        double lastRadius, lastDigit;  // the radius's leading digits
    } cases[] = {
        {kArchimedes, kCut, {250, 250}, {250, 250}, {497, 291}, 250.00096, 1e-5},
        {kArchimedes, kFull, {250, 250}, {250, 250}, {595, 173}, 353.60, 0.01},
        {kBernoulli, kCut, {258, 250}, {258, 250}, {230, 1}, 250.13, 0.01},
        {kBernoulli, kFull, {258, 250}, {258, 250}, {527, 470}, 353.75, 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " mode " << c.mode);
        const auto dots = draw(SpiralTexts{}, c.type, c.mode);
        ASSERT_GE(dots.size(), 2u);
        EXPECT_EQ(c.first, dots[0].c);
        EXPECT_EQ(c.second, dots[1].c);
        EXPECT_EQ(c.last, dots.back().c);
        const SpiralParams p = params(SpiralTexts{}, c.type, c.mode);
        const double last = radiusOfDot(p, dots.back().n);
        EXPECT_GE(last, c.lastRadius);
        EXPECT_LT(last, c.lastRadius + c.lastDigit);
        EXPECT_FALSE(continues(p, last));                              // the last dot reaches the bound
        EXPECT_TRUE(continues(p, radiusOfDot(p, dots.back().n - 1)));  // the one before does not
    }
    // The default Archimedes drawing in cut mode paints 3582 dots.
    EXPECT_EQ(3582u, draw(SpiralTexts{}, kArchimedes, kCut).size());
}

TEST(DefaultSpirals, StartAngleTurnsTheCurve)
{
    // theta 90 turns the default Bernoulli first dot from (258, 250) to (250, 242), and theta 180
    // turns it to (242, 250). The offset of 8 moves around the centre (250, 250), and y decreases
    // for 90.
    EXPECT_EQ((Point{250, 242}), draw(with([](auto& t) { t.theta = "90"; }), kBernoulli, kCut)[0].c);
    EXPECT_EQ((Point{242, 250}), draw(with([](auto& t) { t.theta = "180"; }), kBernoulli, kCut)[0].c);
}

TEST(Drawing, PaintsOneDiscPerDotAndNothingElse)
{
    Surface before;
    before.setBrushColor(kBlack);
    // The black fill shows what the clearing covers.
    before.Rectangle(0, 0, 500, 500);  // a black surface shows what the clearing covers
    const SpiralTexts texts = with([](auto& t) { t.dotSize = "7"; t.width = "400"; t.height = "301"; });
    Surface after = before;
    const auto dots = draw(texts, kBernoulli, kFull, &after);
    EXPECT_EQ(expectedSurface(before, texts, dots, kBernoulli), after);
    EXPECT_EQ((Point{208, 150}), dots[0].c);  // centre (200, 150), a = 8
}

TEST(Drawing, SmallerAreaClearsOnlyItself)
{
    Surface s;
    const auto first = draw(SpiralTexts{}, kArchimedes, kCut, &s);
    const Surface afterFirst = s;
    const SpiralTexts small = with([](auto& t) { t.width = "300"; t.height = "200"; });
    const auto second = draw(small, kArchimedes, kCut, &s);
    EXPECT_EQ((Point{150, 100}), second[0].c);
    EXPECT_EQ(expectedSurface(afterFirst, small, second), s);
    EXPECT_EQ(kBlack, s.pixel(497, 291));  // the first drawing's last dot survives
    // On a 300 by 200 area the last dot's radius is about 100, half the smaller side. With the
    // defaults it is about 250, half of 500.
    EXPECT_NEAR(100.0, radiusOfDot(params(small), second.back().n), 0.1);
}

TEST(Drawing, EmptyBoundDrawsNoDot)
{
    // In cut mode a zero or negative side gives no room, so there is no dot. In full mode a zero
    // width with height 500 still leaves room, and only both sides zero give none.
    EXPECT_TRUE(draw(with([](auto& t) { t.width = "0"; }), kArchimedes, kCut).empty());
    EXPECT_TRUE(draw(with([](auto& t) { t.height = "-4"; }), kBernoulli, kCut).empty());
    EXPECT_TRUE(draw(with([](auto& t) { t.width = "0"; t.height = "0"; }), kArchimedes, kFull).empty());
    EXPECT_FALSE(draw(with([](auto& t) { t.width = "0"; }), kArchimedes, kFull).empty());
    EXPECT_TRUE(draw(SpiralTexts{}, kArchimedes, 2).empty());  // an unknown extent ends at once
}

TEST(DerivedQuantities, FromTheEntries)
{
    // The radius is dotSize / 2 rounded half to even: 1 gives 0.5, which rounds to 0. 3 gives 1.5,
    // which rounds to 2. 5 gives 2.5, which rounds to 2. 2147483647 gives 1073741823.5, which
    // rounds to 1073741824.
    const struct { const char* dotSize; std::int32_t r; } radii[] = {
        {"0", 0}, {"1", 0}, {"2", 1}, {"3", 2}, {"4", 2}, {"5", 2}, {"7", 4},  // ties to even
        {"-3", -2}, {"2147483647", 1073741824}, {"-2147483648", -1073741824},
    };
    for (const auto& c : radii)
        EXPECT_EQ(c.r, params(with([&](auto& t) { t.dotSize = c.dotSize; })).r) << c.dotSize;

    // The centre is half of each side: -5 / 2 gives -2 and 7 / 2 gives 3.
    const SpiralParams odd = params(with([](auto& t) { t.width = "-5"; t.height = "7"; t.density = "-1"; t.scaleNum = "-8"; }));
    EXPECT_EQ(-2, odd.cx);  // truncated toward zero
    EXPECT_EQ(3, odd.cy);

    EXPECT_NEAR(0.0874886635259, params(SpiralTexts{}).k, 1e-13);
    // phi 45 gives k exactly 1.
    EXPECT_EQ(1.0, params(with([](auto& t) { t.phi = "45"; })).k);
    // a is scaleNum / scaleDen, 8 / 3 with the default numerator. Both lines pin the same double
    // value.
    EXPECT_EQ(2.6666666666666665, params(with([](auto& t) { t.scaleDen = "3"; })).a);
    EXPECT_EQ(8.0 / 3.0, params(with([](auto& t) { t.scaleDen = "3"; })).a);
    // A multiple of 180 degrees gives a tiny tangent, so a huge k and no error.
    EXPECT_GT(std::abs(params(with([](auto& t) { t.phi = "180"; })).k), 1e18);
}

namespace {

// How far a drawing got before its error: the surface untouched, only its area cleared, or cleared
// with the first dot painted.
enum class After { Untouched, Cleared, FirstDot };

// One error case: the entry change, the spiral type, the expected exception type and message, and
// what the surface must show afterwards.
struct ErrorCase {
    const char* name;
    std::function<void(SpiralTexts&)> change;
    int type;
    const std::type_info& kind;
    std::string message;
    After after;
};

}  // namespace

TEST(Drawing, ErrorsLeaveTheSurfaceAsFarAsTheyGot)
{
    // Dot size, density, theta, width and height fail before anything is painted. Phi and the
    // scale fail after the clearing. A bad dot size is reported even when density 0 would also
    // fail, and a bad phi is reported before density 0's invalid operation.
    const ErrorCase cases[] = {
        {"dot size", [](auto& t) { t.dotSize = "abc"; }, kArchimedes, typeid(EConvertError),
         expected::notAnInteger("abc"), After::Untouched},
        {"density", [](auto& t) { t.density = ""; }, kArchimedes, typeid(EConvertError),
         expected::notAnInteger(""), After::Untouched},
        {"theta", [](auto& t) { t.theta = " 5 "; }, kArchimedes, typeid(EConvertError),
         expected::notAnInteger(" 5 "), After::Untouched},
        {"width", [](auto& t) { t.width = "1e3"; }, kArchimedes, typeid(EConvertError),
         expected::notAnInteger("1e3"), After::Untouched},
        {"height", [](auto& t) { t.height = "$-1"; }, kArchimedes, typeid(EConvertError),
         expected::notAnInteger("$-1"), After::Untouched},
        {"dot size before density 0", [](auto& t) { t.dotSize = "x"; t.density = "0"; }, kArchimedes,
         typeid(EConvertError), expected::notAnInteger("x"), After::Untouched},
        {"phi", [](auto& t) { t.phi = "j"; }, kArchimedes, typeid(EConvertError),
         expected::notAnInteger("j"), After::Cleared},
        {"numerator", [](auto& t) { t.scaleNum = "8/3"; }, kArchimedes, typeid(EConvertError),
         expected::notAnInteger("8/3"), After::Cleared},
        {"denominator", [](auto& t) { t.scaleDen = "-"; }, kArchimedes, typeid(EConvertError),
         expected::notAnInteger("-"), After::Cleared},
        {"phi before density 0", [](auto& t) { t.phi = "?"; t.density = "0"; }, kBernoulli,
         typeid(EConvertError), expected::notAnInteger("?"), After::Cleared},
        {"phi 0", [](auto& t) { t.phi = "0"; }, kArchimedes, typeid(EZeroDivide),
         expected::kZeroDivide, After::Cleared},
        {"q 0", [](auto& t) { t.scaleDen = "0"; }, kArchimedes, typeid(EZeroDivide),
         expected::kZeroDivide, After::Cleared},
        {"p and q 0", [](auto& t) { t.scaleNum = "0"; t.scaleDen = "0"; }, kArchimedes, typeid(EInvalidOp),
         expected::kInvalidOp, After::Cleared},
        {"density 0", [](auto& t) { t.density = "0"; }, kBernoulli, typeid(EInvalidOp),
         expected::kInvalidOp, After::Cleared},
        // k is about 2e19, so the second dot's exponential leaves the extended range.
        {"radius overflow", [](auto& t) { t.phi = "180"; }, kBernoulli, typeid(EOverflow),
         expected::kOverflow, After::FirstDot},
        // The second dot's radius (about 1e24) fits a double, not a 64-bit integer.
        {"position beyond 64 bits", [](auto& t) { t.phi = "1799999820"; t.density = "59102500"; }, kBernoulli,
         typeid(EInvalidOp), expected::kInvalidOp, After::FirstDot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SpiralTexts texts = with(c.change);
        Surface before;
        before.setBrushColor(kBlack);
        // The pre-painted black square makes both an untouched surface and the white clearing
        // visible in the comparison.
        before.Rectangle(100, 100, 600, 600);
        Surface s = before;
        DotRecorder rec;
        try {
            drawSpiral(s, texts, c.type, kCut, &rec);
            // Every case must throw, so reaching this line is a failure.
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            // typeid(e) gives the dynamic type, so a base or sibling exception class does not
            // match.
            EXPECT_EQ(c.kind, typeid(e));
            EXPECT_EQ(c.message, e.what());
        }
        switch (c.after) {
        case After::Untouched:
            EXPECT_EQ(before, s);
            EXPECT_TRUE(rec.list.empty());
            break;
        case After::Cleared:
            // With no dots the expected surface is only the cleared area, and no radius is
            // derived.
            EXPECT_EQ(expectedSurface(before, texts, {}), s);
            EXPECT_TRUE(rec.list.empty());
            break;
        case After::FirstDot:
            ASSERT_EQ(1u, rec.list.size());
            // (258, 250) is the Bernoulli first dot. The error comes while the second dot is being
            // computed.
            EXPECT_EQ((Point{258, 250}), rec.list[0].c);
            EXPECT_EQ(expectedSurface(before, texts, rec.list, c.type), s);
            break;
        }
    }
}

// ESpiralLimit is thrown before any painting, so the surface must equal the black one: not even
// cleared.
TEST(LoopLimit, RefusesSpiralsThatNeverEndBeforePainting)
{
    const std::string& never = expected::kNeverReachesTheEdge;
    const std::string& tooMany = expected::kTooManyDots;
    const struct {
        const char* name;
        std::function<void(SpiralTexts&)> change;
        int type;
        std::string message;
    } cases[] = {
        {"Bernoulli, phi 90", [](auto& t) { t.phi = "90"; }, kBernoulli, never},
        {"Bernoulli, phi 120", [](auto& t) { t.phi = "120"; }, kBernoulli, never},
        {"Bernoulli, density < 0", [](auto& t) { t.density = "-2"; }, kBernoulli, never},
        {"Archimedes, density < 0", [](auto& t) { t.density = "-2"; }, kArchimedes, never},
        {"Archimedes, a < 0", [](auto& t) { t.scaleNum = "$FFFFFFF8"; }, kArchimedes, never},
        {"Archimedes, a = 0", [](auto& t) { t.scaleNum = "0"; }, kArchimedes, never},
        {"unknown spiral type", [](auto&) {}, 2, never},
        {"Archimedes, tiny a, dense", [](auto& t) { t.scaleDen = "2147483647"; t.density = "2147483647"; },
         kArchimedes, tooMany},
        {"Archimedes, density 10^7", [](auto& t) { t.density = "10000000"; }, kArchimedes, tooMany},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface before;
        before.setBrushColor(kBlack);
        before.Rectangle(0, 0, 500, 500);
        Surface s = before;
        try {
            // No listener is passed, since no dot should come.
            drawSpiral(s, with(c.change), c.type, kCut);
            ADD_FAILURE() << "no error";
        } catch (const ESpiralLimit& e) {
            EXPECT_EQ(c.message, e.what());
        }
        EXPECT_EQ(before, s);
    }
}

TEST(LoopLimit, LetsEndingSpiralsAndEarlierErrorsThrough)
{
    // With a <= 0 Bernoulli's radius never reaches the bound, yet the loop
    // ends: the exponential overflows (a = 0) or the position leaves the
    // 64-bit range (a < 0) within the counter's range.
    for (const char* num : {"0", "-8"}) {
        Surface s;
        // With an empty loopLimitProblem these spirals pass the check. They end through their own
        // overflow or invalid-operation errors.
        const SpiralParams p = prepareDrawing(s, with([&](auto& t) { t.scaleNum = num; }), kBernoulli, kCut);
        EXPECT_EQ("", loopLimitProblem(p)) << num;
    }
    // Negative density with negative a grows: Archimedes's spiral ends.
    EXPECT_FALSE(draw(with([](auto& t) { t.density = "-2"; t.scaleNum = "-8"; }), kArchimedes, kCut).empty());
    // Negative density with phi in (90, 180): Bernoulli's spiral grows too.
    EXPECT_FALSE(draw(with([](auto& t) { t.density = "-2"; t.phi = "95"; }), kBernoulli, kCut).empty());
    // A shrinking Bernoulli spiral that starts past the bound ends after one dot.
    EXPECT_EQ(1u, draw(with([](auto& t) { t.phi = "120"; t.scaleNum = "300"; }), kBernoulli, kCut).size());
    // The limit is not judged while a later entry fails: its own error comes, after the clearing.
    Surface s;
    // The bad phi is reported as a conversion error, not as the loop limit the negative density
    // would otherwise cause.
    EXPECT_THROW(drawSpiral(s, with([](auto& t) { t.density = "-2"; t.phi = "bad"; }), kBernoulli, kCut),
                 EConvertError);
    EXPECT_THROW(drawSpiral(s, with([](auto& t) { t.density = "-2"; t.scaleDen = "0"; }), kBernoulli, kCut),
                 EZeroDivide);
}
