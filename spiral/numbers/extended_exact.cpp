// The exact paths of extended_functions.h: the multiprecision evaluations
// and the loop that widens their precision until the rounding is decided.
#include <bit>
#include <cmath>
#include <optional>

#include "spiral/numbers/angle_reduction.h"
#include "spiral/numbers/extended_constants.h"
#include "spiral/numbers/extended_functions.h"
#include "spiral/numbers/extended_parts.h"
#include "spiral/numbers/extended_rounding.h"
#include "spiral/numbers/fixed_point.h"

namespace spiral {

namespace {

using fixed::Fixed;

struct Attempt {
    std::optional<ExtendedParts> decided;
    ExtendedParts nearest;
};

struct Scaled {
    Fixed value;
    std::int64_t scale = 0;  // the quantity is value 2^scale
    bool negative = false;
};

Attempt attemptOf(const Scaled& s)
{
    return {roundFixed(s.value, s.scale, s.negative), roundFixedNearest(s.value, s.scale, s.negative)};
}

// sum_i (-1)^i w^i / ((first + 2i)! / first!) for w < 0.62: each term is
// below half the one before, so once a term's value has come to 0 all
// that follows is within its error bound.
Fixed alternatingSeries(const Fixed& w, std::uint32_t first)
{
    const int words = fixed::wordsOf(w);
    Fixed positive = fixed::whole(words, 1);
    Fixed negative = fixed::zero(words);
    Fixed term = positive;
    for (std::uint32_t i = 1;; ++i) {
        const std::uint32_t n = first + 2 * i;  // the term's divisor (n - 1) n
        term = fixed::divSmall(fixed::mul(term, w), (n - 1) * n);
        if (i % 2)
            negative = fixed::add(negative, term);
        else
            positive = fixed::add(positive, term);
        if (fixed::isZero(term)) {
            positive.error += term.error;
            break;
        }
    }
    return fixed::sub(positive, negative);
}

enum class Trig { kSin, kCos, kTan };

Attempt trigAttempt(Trig fn, const ExtendedParts& p, int words)
{
    const std::int32_t top = p.exponent + 64 - std::countl_zero(p.significand);
    ReducedAngle a;
    if (top <= -1) {  // |x| < 1/2: r = x, exactly
        a.R = fixed::fromScaled(words, p.significand, -(top - p.exponent));
        a.shift = -top;
    } else {
        a = reduceExact(p.significand, p.exponent, words);
    }
    // r = +- R 2^-shift; w = r^2, sin r = r S(w), cos r = C(w).
    const Fixed w = fixed::shiftRight(fixed::mul(a.R, a.R), static_cast<std::uint64_t>(2 * a.shift));
    const Fixed sinOverR = alternatingSeries(w, 1);
    const Fixed cosR = alternatingSeries(w, 0);
    const Fixed sinAbs = fixed::mul(a.R, sinOverR);  // times 2^-shift
    const bool odd = a.quadrant & 1;
    Scaled out;
    switch (fn) {
    case Trig::kSin:
        out = odd ? Scaled{cosR, 0} : Scaled{sinAbs, -a.shift};
        out.negative = ((a.quadrant >= 2) != (!odd && a.negative)) != p.negative;
        break;
    case Trig::kCos:
        out = odd ? Scaled{sinAbs, -a.shift} : Scaled{cosR, 0};
        out.negative = (a.quadrant == 1 || a.quadrant == 2) != (odd && a.negative);
        break;
    case Trig::kTan:
        // Both divisors are above 0.7: cos |r| with |r| <= pi/4, and
        // R sin(r)/r with R >= pi/4 where the quadrant is odd.
        out = odd ? Scaled{fixed::div(cosR, sinAbs), a.shift} : Scaled{fixed::div(sinAbs, cosR), -a.shift};
        out.negative = (odd != a.negative) != p.negative;
        break;
    }
    return attemptOf(out);
}

// exp x = 2^k exp(r), k nearest x / ln 2, r = x - k ln 2, |r| < 0.35.
Attempt expAttempt(const ExtendedParts& p, int words)
{
    const double approx = std::ldexp(static_cast<double>(p.significand), p.exponent);
    const double k = std::nearbyint((p.negative ? -approx : approx) * 0x1.71547652b82fep+0);
    const std::uint32_t kAbs = static_cast<std::uint32_t>(std::fabs(k));
    const Fixed x = fixed::fromScaled(words, p.significand, p.exponent);
    const Fixed kLn2 = fixed::mulSmall(fixed::fromTable(words, constants::kLn2, false), kAbs);
    // k has x's sign or is 0, so r = +-(|x| - |k| ln 2).
    bool flipped = false;
    const Fixed r = fixed::absDiff(x, kLn2, flipped);
    const bool rNegative = p.negative != flipped;
    Fixed positive = fixed::whole(words, 1);
    Fixed negative = fixed::zero(words);
    Fixed term = positive;
    for (std::uint32_t i = 1;; ++i) {
        term = fixed::divSmall(fixed::mul(term, r), i);
        if (rNegative && i % 2)
            negative = fixed::add(negative, term);
        else
            positive = fixed::add(positive, term);
        if (fixed::isZero(term)) {  // the rest: below the last term's bound
            positive.error += term.error;
            break;
        }
    }
    return attemptOf({fixed::sub(positive, negative), static_cast<std::int64_t>(k), false});
}

template <typename Evaluate>
extended decide(Evaluate evaluate)
{
    ExtendedParts nearest;
    for (const int words : kExactWords) {
        const Attempt a = evaluate(words);
        if (a.decided)
            return fromParts(*a.decided);
        nearest = a.nearest;
    }
    return fromParts(nearest);
}

extended trigExact(Trig fn, extended x)
{
    const ExtendedParts p = partsOf(x);
    if (p.significand == 0)  // sin, tan of +-0 keep it; cos 0 = 1
        return fn == Trig::kCos ? extended(1) : x;
    return decide([&](int words) { return trigAttempt(fn, p, words); });
}

}  // namespace

extended sinRoundedExact(extended x) { return trigExact(Trig::kSin, x); }
extended cosRoundedExact(extended x) { return trigExact(Trig::kCos, x); }
extended tanRoundedExact(extended x) { return trigExact(Trig::kTan, x); }

extended expRoundedExact(extended x)
{
    const ExtendedParts p = partsOf(x);
    if (p.significand == 0)
        return 1;
    const std::int32_t top = p.exponent + 64 - std::countl_zero(p.significand);
    if (top <= -66)  // within 2^-65.9 of 1: rounds to 1 either side
        return 1;
    // ln of the largest finite number is 11356.52...; below -11400, exp x
    // is under 2^-16446, half the least subnormal.
    if (top > 14) {
        const double approx = std::ldexp(static_cast<double>(p.significand), p.exponent);
        if (!p.negative && approx > 11357)
            return fromParts({false, kExtendedMaxExponent + 1, 1ull << 63});
        if (p.negative && approx > 11400)
            return 0;
    }
    return decide([&](int words) { return expAttempt(p, words); });
}

}  // namespace spiral
