// Random drawings whose reference run stays short, from one seed: for the
// tests that check the fast loop, or what it tells, against the
// straightforward loop dot by dot.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "tests/support/drawing_case.h"
#include "spiral/numbers/errors.h"
#include "spiral/reference/spiral_math.h"
#include "tests/support/test_random.h"

namespace spiral::testing_support {

// Draws parameter sets whose reference run stays short (a few thousand
// dots at most), over both spirals and modes, any start angle, odd and
// negative sizes, densities of either sign and now and then a text that
// makes the drawing fail.
class RandomDrawings {
public:
    explicit RandomDrawings(std::uint64_t seed) : random_(seed) {}

    DrawingCase next()
    {
        for (;;) {
            DrawingCase c = candidate();
            if (affordable(c))
                return c;
        }
    }

private:
    std::int64_t between(std::int64_t lo, std::int64_t hi) { return random_.between(lo, hi); }
    double uniform() { return random_.uniform(); }
    bool chance(double p) { return random_.chance(p); }
    double logUniform(double lo, double hi) { return random_.logUniform(lo, hi); }

    DrawingCase candidate()
    {
        DrawingCase c;
        c.spiralType = chance(0.5) ? kBernoulli : kArchimedes;
        c.drawMode = chance(0.5) ? kFull : kCut;
        c.dotSize = std::to_string(chance(0.97) ? between(-8, 12) : between(-80, 80));
        const std::int64_t magnitude = std::llround(logUniform(1, 3000));
        const bool backwards = chance(0.2);
        c.density = std::to_string(backwards ? -magnitude : magnitude);
        c.theta = std::to_string(chance(0.8) ? between(-720, 720) : between(-2147483648LL, 2147483647LL));
        c.width = std::to_string(canvasSide());
        c.height = std::to_string(canvasSide());

        const double halfW = std::abs(std::stod(c.width)) / 2, halfH = std::abs(std::stod(c.height)) / 2;
        const double bound = std::max(1.0, c.drawMode == kCut ? std::min(halfW, halfH) : std::hypot(halfW, halfH));
        const double dots = logUniform(1, 3000);
        const double step = std::numbers::pi / (180 * static_cast<double>(magnitude));
        if (c.spiralType == kArchimedes) {
            // bound = a * dots * step
            setScale(c, bound / (dots * step), backwards);
            c.phi = std::to_string(between(-360, 360));
        } else {
            // bound = a exp(k dots step), a at most the bound
            const double a = logUniform(0.05, bound);
            setScale(c, a, false);
            const double k = std::max(std::log(bound / a), 0.1) / (dots * step);
            const double phi = std::atan(1 / k) * 180 / std::numbers::pi;  // (0, 90)
            const std::int64_t whole = std::max<std::int64_t>(1, std::llround(phi));
            c.phi = std::to_string(backwards ? 180 - whole : whole);
        }
        if (chance(0.05))
            spoil(c);
        return c;
    }

    // Mostly about the raster's size, sometimes much larger, now and then
    // anything.
    std::int64_t canvasSide()
    {
        const double p = uniform();
        if (p < 0.75)
            return between(-60, 520);
        if (p < 0.9)
            return between(-6000, 6000);
        return between(-2147483648LL, 2147483647LL);
    }

    void setScale(DrawingCase& c, double a, bool negative)
    {
        const std::int64_t q = between(1, 1000);
        const double p = std::min(std::max(std::round(a * static_cast<double>(q)), 1.0), 2147483647.0);
        c.scaleNum = std::to_string(static_cast<std::int64_t>(negative ? -p : p));
        c.scaleDen = std::to_string(q);
        if (chance(0.1)) {  // the same value, negated twice
            c.scaleNum = std::to_string(-std::stoll(c.scaleNum));
            c.scaleDen = std::to_string(-q);
        }
    }

    // One text that makes the drawing fail, or end early.
    void spoil(DrawingCase& c)
    {
        switch (between(0, 6)) {
        case 0: c.dotSize = "3 "; break;
        case 1: c.density = "0"; break;
        case 2: c.phi = "0"; break;
        case 3: c.scaleDen = "0"; break;
        case 4: c.scaleNum = "0"; c.scaleDen = "0"; break;
        case 5: c.phi = std::to_string(180 * between(-3, 3)); break;
        default: c.height = "x"; break;
        }
    }

    // Whether the reference run is short: the loop must end by dot 6000,
    // or fail before it (paramsOf raises as the draw command does, the
    // refusal of a loop that would not end included).
    static bool affordable(const DrawingCase& c)
    {
        try {
            const SpiralParams p = paramsOf(c);
            return !continues(p, 0.0) || !continues(p, radiusOfDot(p, 6000));
        } catch (const Exception&) {
            return true;  // fails before the first dot, or by dot 6000
        }
    }

    TestRandom random_;
};

}  // namespace spiral::testing_support
