// Every shortcut of the fast dot loop held to its claim, one by one: it
// fires on a drawing built for it (so that a proof that silently stops
// firing fails here), and every dot it passes over, evaluated by the
// reference, raises nothing, has the loop go on after it, and would have
// changed nothing: the claim of its Shortcut (shortcut_probe.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "disc_paints.h"
#include "drawing_case.h"
#include "errors.h"
#include "loop_end.h"
#include "extended.h"
#include "fast_renderer.h"
#include "shortcut_probe.h"
#include "spiral_math.h"
#include "spiral_setup.h"
#include "spiral_texts.h"
#include "surface.h"
#include "test_seed.h"

using namespace spiral;
using fast::Shortcut;
using testing_support::DrawingCase;

namespace {

const char* nameOf(Shortcut s)
{
    switch (s) {
    case Shortcut::kRun: return "run";
    case Shortcut::kBlock: return "block";
    case Shortcut::kChainRun: return "chain run";
    case Shortcut::kChainMiss: return "chain miss";
    case Shortcut::kFilledAnnulus: return "filled annulus";
    case Shortcut::kTailSkip: return "tail skip";
    case Shortcut::kTailScan: return "tail scan";
    case Shortcut::kQuiet: return "quiet";
    case Shortcut::kNothingShows: return "nothing shows";
    }
    return "?";
}

struct Note {
    Shortcut shortcut;
    std::int64_t first, count, stride;
};

// Every pass-over of one drawing, in order.
class NoteLog : public fast::ShortcutProbe {
public:
    NoteLog() { fast::shortcutProbe = this; }
    ~NoteLog() override { fast::shortcutProbe = nullptr; }
    void passed(Shortcut s, std::int64_t first, std::int64_t count, std::int64_t stride) override
    {
        notes.push_back({s, first, count, stride});
    }
    std::vector<Note> notes;
};

// A drawing drawn without a dot list, with every pass-over noted.
struct Probed {
    SpiralParams p;
    Surface surface;  // as the drawing left it
    std::vector<Note> notes;
    bool prepared = false;
};

Probed drawProbed(const DrawingCase& c)
{
    Probed out;
    const ExtendedRules rules;
    try {
        out.p = prepareDrawing(out.surface, c.texts(), c.spiralType, c.drawMode);
        out.prepared = true;
    } catch (const Exception&) {
        return out;
    }
    NoteLog log;
    try {
        drawDotsFast(out.surface, out.p, nullptr);
    } catch (const Exception&) {
    }
    out.notes = std::move(log.notes);
    return out;
}

// The reference's dot n, or nothing when it raises.
struct ReferenceDot {
    bool raises = false;
    Point centre;
    bool continues = false;
};

ReferenceDot referenceDot(const SpiralParams& p, std::int64_t n)
{
    const ExtendedRules rules;
    ReferenceDot dot;
    try {
        const extended theta = angleOf(n, p.d);
        const double rho = radiusAt(p, theta, 0.0);
        dot.centre = dotCentre(p, theta, rho);
        dot.continues = continues(p, rho);
    } catch (const Exception&) {
        dot.raises = true;
    }
    return dot;
}

// Whether a dot paints a pixel of the raster, or one not yet black, from
// the rows Surface::Ellipse paints (as testing_support::paints), with the
// shapes kept from dot to dot. A disc's visible row nearest its middle
// holds every visible column (EllipseShape's rows widen towards the
// middle, which its own test pins down).
class Yardstick {
public:
    Yardstick(std::int32_t r, const Surface& picture) : r_(r), whites_(Surface::kHeight)
    {
        for (int y = 0; y < Surface::kHeight; ++y)
            for (int x = 0; x < Surface::kWidth; ++x)
                if (picture.pixel(x, y) != kBlack)
                    whites_[static_cast<std::size_t>(y)].push_back(x);
    }

    // Whether the dot paints any pixel of the raster.
    bool paints(Point c)
    {
        const Disc d = discOf(c);
        if (d.first >= d.last)
            return false;
        const Span s = d.shape.row(std::clamp((d.shape.height() - 1) / 2, d.first, d.last - 1));
        return !s.empty() && d.h.from + s.to > 0 && d.h.from + s.from < Surface::kWidth;
    }

    // Whether the dot paints a pixel that is not black in the picture.
    bool paintsNew(Point c)
    {
        const Disc d = discOf(c);
        for (std::int64_t j = d.first; j < d.last; ++j) {
            const Span s = d.shape.row(j);
            const std::vector<std::int64_t>& whites = whites_[static_cast<std::size_t>(d.v.from + j)];
            const auto w = std::lower_bound(whites.begin(), whites.end(), d.h.from + s.from);
            if (w != whites.end() && *w < d.h.from + s.to)
                return true;
        }
        return false;
    }

private:
    struct Disc {
        testing_support::Side h, v;
        const EllipseShape& shape;
        std::int64_t first, last;  // the rows on the raster
    };
    Disc discOf(Point c)
    {
        const testing_support::Side h = testing_support::sideOf(c.x, r_), v = testing_support::sideOf(c.y, r_);
        auto found = shapes_.find({h.length, v.length});
        if (found == shapes_.end())
            found = shapes_.emplace(std::pair{h.length, v.length}, EllipseShape(h.length, v.length)).first;
        return {h, v, found->second, std::max<std::int64_t>(0, -v.from),
                std::min<std::int64_t>(v.length, Surface::kHeight - v.from)};
    }

    std::int32_t r_;
    std::vector<std::vector<std::int64_t>> whites_;  // the columns not black, row by row
    std::map<std::pair<std::int64_t, std::int64_t>, EllipseShape> shapes_;
};

// The dots of the notes to check: every one when they are at most
// `budget`; else both ends of `budget` / 2 notes and `budget` / 2 dots,
// at random.
std::vector<std::pair<const Note*, std::int64_t>> chosenDots(const std::vector<Note>& notes, std::size_t budget,
                                                             std::mt19937_64& random)
{
    std::vector<std::pair<const Note*, std::int64_t>> chosen;
    std::vector<std::int64_t> before{0};  // dots in the notes before each
    for (const Note& note : notes)
        before.push_back(before.back() + note.count);
    if (before.back() <= static_cast<std::int64_t>(budget)) {
        for (const Note& note : notes)
            for (std::int64_t i = 0; i < note.count; ++i)
                chosen.push_back({&note, i});
        return chosen;
    }
    std::uniform_int_distribution<std::size_t> anyNote(0, notes.size() - 1);
    for (std::size_t k = 0; k < budget / 2; ++k) {
        const Note& note = notes[notes.size() <= budget / 2 ? k % notes.size() : anyNote(random)];
        chosen.push_back({&note, 0});
        chosen.push_back({&note, note.count - 1});
        if (notes.size() <= budget / 2 && k + 1 == notes.size())
            break;
    }
    std::uniform_int_distribution<std::int64_t> anyDot(0, before.back() - 1);
    for (std::size_t k = 0; k < budget / 2; ++k) {
        const std::int64_t at = anyDot(random);
        const std::size_t i = static_cast<std::size_t>(std::upper_bound(before.begin(), before.end(), at) - before.begin() - 1);
        chosen.push_back({&notes[i], at - before[i]});
    }
    return chosen;
}

// The first dot of the notes that breaks its shortcut's claim, as a text;
// empty when none does (of the dots chosenDots picks).
std::string brokenClaim(const Probed& d, std::size_t budget, std::mt19937_64& random)
{
    Yardstick yardstick(d.p.r, d.surface);
    for (const auto& [note, i] : chosenDots(d.notes, budget, random)) {
        const std::int64_t n = note->first + i * note->stride;
        const ReferenceDot dot = referenceDot(d.p, n);
        std::ostringstream why;
        why << nameOf(note->shortcut) << " from dot " << note->first << " (" << note->count << " dots, stride "
            << note->stride << "): dot " << n;
        if (dot.raises)
            return why.str() + " raises";
        if (note->shortcut == Shortcut::kQuiet)
            continue;  // a stretch of the band: painting aside
        if (!dot.continues)
            return why.str() + " ends the loop";
        bool holds = true;
        switch (note->shortcut) {
        case Shortcut::kRun:
        case Shortcut::kChainRun:
            holds = dot.centre == referenceDot(d.p, note->first - note->stride).centre;
            break;
        case Shortcut::kFilledAnnulus:
        case Shortcut::kNothingShows:
            holds = !yardstick.paintsNew(dot.centre);
            break;
        default:
            holds = !yardstick.paints(dot.centre);
            break;
        }
        if (!holds)
            return why.str() + " at (" + std::to_string(dot.centre.x) + ", " + std::to_string(dot.centre.y) +
                   ") would change the picture";
    }
    return {};
}

std::int64_t countOf(const Probed& d, Shortcut s)
{
    std::int64_t notes = 0;
    for (const Note& note : d.notes)
        notes += note.shortcut == s;
    return notes;
}

}  // namespace

// ---------------------------------------------------------------------------
// Each shortcut fires where it was built to

namespace {

struct Built {
    Shortcut shortcut;
    const char* what;
    DrawingCase drawing;
};

const Built kBuilt[] = {
    {Shortcut::kRun, "slow dots: density 1000", {.density = "1000"}},
    {Shortcut::kBlock,
     "huge discs before the tail, radius 2^30 to 2^31",
     {.spiralType = kBernoulli,
      .drawMode = kFull,
      .dotSize = "-2147483647",
      .density = "23223616",
      .theta = "-2147483648",
      .width = "4213",
      .height = "3105",
      .phi = "4",
      .scaleNum = "-1073741824"}},
    {Shortcut::kBlock,
     "turns of a far canvas, all clear of the raster",
     {.spiralType = kBernoulli,
      .dotSize = "5",
      .density = "1000",
      .width = "2147483647",
      .height = "2147483647",
      .scaleNum = "1"}},
    {Shortcut::kChainRun,
     "dense turns beyond the filled annulus",
     {.dotSize = "10", .density = "3", .scaleNum = "1", .scaleDen = "40000"}},
    {Shortcut::kChainMiss,
     "dense turns far from the raster",
     {.dotSize = "1242438",
      .density = "-1",
      .theta = "137",
      .width = "3000000",
      .height = "3000000",
      .scaleNum = "-87"}},
    {Shortcut::kFilledAnnulus,
     "turns closer than a pixel",
     {.dotSize = "10", .density = "3", .scaleNum = "1", .scaleDen = "40000"}},
    {Shortcut::kTailSkip, "a runaway radius past 2^31", {.spiralType = kBernoulli, .density = "1000", .scaleNum = "-8"}},
    {Shortcut::kTailScan, "a runaway radius past 2^31", {.spiralType = kBernoulli, .density = "1000", .scaleNum = "-8"}},
    {Shortcut::kQuiet, "a runaway radius's band", {.spiralType = kBernoulli, .density = "1000", .scaleNum = "-8"}},
    {Shortcut::kNothingShows,
     "discs that cover the raster",
     {.dotSize = "2147483647", .density = "1000", .width = "200000", .height = "200000", .scaleNum = "3"}},
};

}  // namespace

TEST(Shortcuts, EachFiresOnADrawingBuiltForIt)
{
    std::mt19937_64 random(1);
    for (const Built& b : kBuilt) {
        SCOPED_TRACE(std::string(nameOf(b.shortcut)) + ", " + b.what + ": " + commandLine(b.drawing));
        const Probed d = drawProbed(b.drawing);
        EXPECT_GT(countOf(d, b.shortcut), 0);
        EXPECT_EQ("", brokenClaim(d, 3000, random));
    }
}

// ---------------------------------------------------------------------------
// Random drawings: every dot passed over

namespace {

// Drawings whose shortcuts pass over at most some hundred thousand dots:
// canvases and dots of every size, radii that grow negative without end,
// dense turns.
class DrawingMaker {
public:
    explicit DrawingMaker(std::uint64_t seed) : random_(seed) {}

    DrawingCase next()
    {
        DrawingCase c;
        c.spiralType = chance(0.5) ? kBernoulli : kArchimedes;
        c.drawMode = chance(0.5) ? kFull : kCut;
        c.dotSize = std::to_string(sign() * static_cast<std::int64_t>(logUniform(1, 0x1p31 - 1)));
        c.theta = std::to_string(chance(0.7) ? between(-720, 720) : between(INT32_MIN, INT32_MAX));
        c.width = std::to_string(side());
        c.height = std::to_string(side());
        const std::int64_t density = static_cast<std::int64_t>(logUniform(1, 2000));
        if (c.spiralType == kBernoulli) {
            // Growing negative (a < 0) as often as towards the bound.
            const std::int64_t phi = between(1, 89);
            const bool forward = chance(0.5);
            c.phi = std::to_string(forward ? phi : 180 - phi);
            c.density = std::to_string(forward ? density : -density);
            c.scaleNum = std::to_string(sign() * static_cast<std::int64_t>(logUniform(1, 0x1p31 - 1)));
        } else {
            c.density = std::to_string(sign() * density);
            c.scaleNum = std::to_string(sign() * static_cast<std::int64_t>(logUniform(1, 0x1p31 - 1)));
            c.scaleDen = std::to_string(static_cast<std::int64_t>(logUniform(1, 0x1p31 - 1)));
        }
        return c;
    }

private:
    std::int64_t between(std::int64_t lo, std::int64_t hi)
    {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(random_);
    }
    double logUniform(double lo, double hi)
    {
        return lo * std::pow(hi / lo, std::uniform_real_distribution<double>(0, 1)(random_));
    }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    std::int64_t sign() { return chance(0.5) ? 1 : -1; }
    std::int64_t side() { return sign() * static_cast<std::int64_t>(logUniform(1, 0x1p31 - 1)); }

    std::mt19937_64 random_;
};

}  // namespace

TEST(Shortcuts, EveryDotPassedOverWouldChangeNothing)
{
    const std::uint64_t seed = testing_support::testSeed();
    SCOPED_TRACE(testing_support::seedTrace(seed));
    DrawingMaker maker(seed);
    std::mt19937_64 random(seed);
    std::map<Shortcut, std::int64_t> fired;
    int drawn = 0;
    for (int i = 0; drawn < 100 && i < 5000; ++i) {
        const DrawingCase c = maker.next();
        // Only drawings that end soon: the reference checks their dots.
        Surface scratch;
        const ExtendedRules rules;
        SpiralParams p;
        try {
            p = prepareDrawing(scratch, c.texts(), c.spiralType, c.drawMode);
            if (!continues(p, 0.0) || !loopEndWithin(p, 0, 3000000))
                continue;
        } catch (const Exception&) {
            continue;
        }
        ++drawn;
        const Probed d = drawProbed(c);
        for (const Note& note : d.notes)
            ++fired[note.shortcut];
        ASSERT_EQ("", brokenClaim(d, 10000, random)) << commandLine(c) << "\ncase " << i;
    }
    for (const auto& [shortcut, notes] : fired)
        std::cout << "[ fired    ] " << nameOf(shortcut) << ": " << notes << std::endl;
}
