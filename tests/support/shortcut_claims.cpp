#include "tests/support/shortcut_claims.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#include "tests/support/disc_paints.h"
#include "spiral/raster/ellipse_shape.h"
#include "spiral/numbers/errors.h"
#include "spiral/reference/evaluation_count.h"
#include "spiral/numbers/extended.h"
#include "spiral/fast/fast_renderer.h"
#include "spiral/fast/shortcuts/loop_end.h"
#include "spiral/draw/spiral_setup.h"
#include "spiral/fast/shortcuts/work_bound.h"

namespace spiral::testing_support {

using fast::Shortcut;

namespace {

// Every pass-over of one drawing, in order.
class NoteLog : public fast::ShortcutProbe {
public:
    NoteLog() { fast::shortcutProbe = this; }
    ~NoteLog() override { fast::shortcutProbe = nullptr; }
    void passed(Shortcut s, std::int64_t first, std::int64_t count, std::int64_t stride) override
    {
        notes.push_back({s, first, count, stride});
    }
    std::vector<PassOverNote> notes;
};

}  // namespace

ProbedDrawing drawProbed(const DrawingCase& c)
{
    ProbedDrawing out;
    const ExtendedRules rules;
    try {
        out.p = prepareDrawing(out.surface, c.texts(), c.spiralType, c.drawMode);
        out.prepared = true;
    } catch (const Exception&) {
        return out;
    }
    NoteLog log;
    EvaluationCount count;
    evaluationCount = &count;
    try {
        drawDots(out.surface, out.p, nullptr);
    } catch (const Exception&) {
    }
    evaluationCount = nullptr;
    out.notes = std::move(log.notes);
    out.evaluations = static_cast<double>(count.fast + count.exact);
    if (continues(out.p, 0.0))
        if (const std::optional<std::int64_t> end = loopEndWithin(out.p, 0))
            out.evaluationBound = fast::workBound(out.p, *end).total;
    return out;
}

namespace {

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
std::vector<std::pair<const PassOverNote*, std::int64_t>> chosenDots(const std::vector<PassOverNote>& notes, std::size_t budget,
                                                             testing_support::TestRandom& random)
{
    std::vector<std::pair<const PassOverNote*, std::int64_t>> chosen;
    std::vector<std::int64_t> before{0};  // dots in the notes before each
    for (const PassOverNote& note : notes)
        before.push_back(before.back() + note.count);
    if (before.back() <= static_cast<std::int64_t>(budget)) {
        for (const PassOverNote& note : notes)
            for (std::int64_t i = 0; i < note.count; ++i)
                chosen.push_back({&note, i});
        return chosen;
    }
    for (std::size_t k = 0; k < budget / 2; ++k) {
        const PassOverNote& note = notes[notes.size() <= budget / 2 ? k % notes.size() : random.index(notes.size())];
        chosen.push_back({&note, 0});
        chosen.push_back({&note, note.count - 1});
        if (notes.size() <= budget / 2 && k + 1 == notes.size())
            break;
    }
    for (std::size_t k = 0; k < budget / 2; ++k) {
        const std::int64_t at = random.between(0, before.back() - 1);
        const std::size_t i = static_cast<std::size_t>(std::upper_bound(before.begin(), before.end(), at) - before.begin() - 1);
        chosen.push_back({&notes[i], at - before[i]});
    }
    return chosen;
}

}  // namespace

std::string brokenClaim(const ProbedDrawing& d, std::size_t budget, testing_support::TestRandom& random)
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
            continue;  // a quiet window of the band: painting aside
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

std::int64_t notesOf(const ProbedDrawing& d, Shortcut s)
{
    std::int64_t notes = 0;
    for (const PassOverNote& note : d.notes)
        notes += note.shortcut == s;
    return notes;
}

}  // namespace spiral::testing_support
