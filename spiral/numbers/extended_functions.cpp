#include "spiral/numbers/extended_functions.h"

#include <bit>
#include <cmath>

#include "spiral/numbers/angle_reduction.h"
#include "spiral/numbers/double_double.h"
#include "spiral/numbers/extended_parts.h"
#include "spiral/numbers/extended_rounding.h"

namespace spiral {

namespace {

using constants::kInverseFactorial;

// Finite: x - x is 0; for an infinity or a NaN it is NaN.
bool isFinite(extended x) { return x - x == 0; }

// The top bit's place: 2^(top - 1) <= |x| < 2^top, x = m 2^e, m != 0.
std::int32_t topOf(const ExtendedParts& p) { return p.exponent + 64 - std::countl_zero(p.significand); }

// x as hi + lo, exactly, for 2^-900 < |x| < 2^900 (x = m 2^e with
// -1022 <= e <= 1023).
DoubleDouble splitParts(const ExtendedParts& p)
{
    const double scale = p.negative ? -dd::twoTo(p.exponent) : dd::twoTo(p.exponent);
    const double hi = static_cast<double>(p.significand & ~0x7ffull) * scale;
    const double lo = static_cast<double>(p.significand & 0x7ffull) * scale;
    return dd::fastTwoSum(hi, lo);
}

std::optional<extended> rounded(DoubleDouble y, std::int64_t scale, bool negative)
{
    const auto parts = roundDoubleDouble(y, scale, negative, kFastErrorExponent);
    if (!parts)
        return std::nullopt;
    return fromParts(*parts);
}

// ---------------------------------------------------------------------------
// sin and cos of |r| <= 0.786 (past pi/4 by the reduction's error at most),
// w = r^2 <= 0.618, by their Taylor series:
//   sin r = r sum_{i<=12} (-1)^i w^i / (2i+1)!,  cos r = sum_{i<=12} (-1)^i w^i / (2i)!.
// The first term left out is below w^13 / 26! < 2^-97 (relative: both sums
// are above 0.7). Terms from i = 8 on (below 2^-49.9) are summed in double,
// which adds less than 2^-49 of them, 2^-99; the eight terms before in
// double-double, in pairs g_k = c_2k - c_2k+1 w and then by Horner's rule
// in w^2: each step two operations of 7u^2 on values that stay within 1.1
// times their first term, weighted by w^2k <= 0.38^k, about 32u^2 =
// 2^-101 in all against the sum (each addition adds a product below 0.34
// times its term: addSmaller holds); w itself is off by 7u^2 < 2^-103 and
// the final product by as much. So each is within 2^-97.5 of the exact
// value at the double-double r; r's
// own relative error d moves sin by at most d (r cos r / sin r <= 1) and
// cos by at most (pi/4) d.

DoubleDouble seriesInW(DoubleDouble w, int first)
{
    // sum_i (-1)^i c_i w^i, c_i = 1 / (2i + first)!, i = 0..12, as
    //   g0 + w^2 (g1 + w^2 (g2 + w^2 (g3 + w^2 D))),  g_k = c_2k - c_2k+1 w,
    // so that the four g_k do not wait on one another.
    const auto c = [first](int i) { return kInverseFactorial[2 * i + first]; };
    double d = 0;
    for (int i = 12; i >= 8; --i)
        d = (i % 2 ? -c(i).hi : c(i).hi) + w.hi * d;
    const auto g = [&](int k) { return dd::addSmaller(c(2 * k), dd::negate(dd::mul(w, c(2 * k + 1)))); };
    const DoubleDouble w2 = dd::mul(w, w);
    DoubleDouble acc = dd::addSmaller(g(3), dd::mulDouble(w2, d));
    for (int k = 2; k >= 0; --k)
        acc = dd::addSmaller(g(k), dd::mul(w2, acc));
    return acc;
}

DoubleDouble sinSmall(DoubleDouble r, DoubleDouble w) { return dd::mul(r, seriesInW(w, 1)); }
DoubleDouble cosSmall(DoubleDouble w) { return seriesInW(w, 0); }

enum class Trig { kSin, kCos, kTan };

// x = (4j + quadrant) pi/2 + r: the function of x from sin |r| and cos |r|.
// tan's quotient adds 15u^2 + 56u^3 < 2^-101 to the two errors.
std::optional<extended> trigFast(Trig fn, extended x)
{
    const ExtendedParts p = partsOf(x);
    if (p.significand == 0)
        return fn == Trig::kCos ? extended(1) : x;
    // Below 2^-33, sin x and tan x are x and cos x is 1: they differ from
    // them by less than x^2/3 relative, below 2^-67, and half an ulp is at
    // least 2^-65 relative (for any 64-bit significand and subnormals).
    const std::int32_t top = topOf(p);
    if (top <= -33)
        return fn == Trig::kCos ? extended(1) : x;
    int quadrant = 0;
    DoubleDouble r;
    if (top <= 0 && std::fabs(splitParts(p).hi) < 0.78) {
        r = splitParts({false, p.exponent, p.significand});
    } else if (!reduceFast(p.significand, p.exponent, quadrant, r)) {
        return std::nullopt;
    }
    const bool rNegative = r.hi < 0;
    if (rNegative)
        r = dd::negate(r);
    const DoubleDouble w = dd::mul(r, r);
    // sin |x| or cos |x| is +- sin |r| or +- cos |r|; the sign of the
    // result before x's own sign.
    bool negative = false;
    DoubleDouble y;
    switch (fn) {
    case Trig::kSin: {
        const bool useCos = quadrant & 1;
        y = useCos ? cosSmall(w) : sinSmall(r, w);
        negative = (quadrant >= 2) != (!useCos && rNegative);
        negative = negative != p.negative;
        break;
    }
    case Trig::kCos: {
        const bool useSin = quadrant & 1;
        y = useSin ? sinSmall(r, w) : cosSmall(w);
        // cos(r + pi/2) = -sin r, cos(r + pi) = -cos r, cos(r + 3pi/2) = sin r
        negative = (quadrant == 1 || quadrant == 2) != (useSin && rNegative);
        break;
    }
    case Trig::kTan: {
        const DoubleDouble s = sinSmall(r, w);
        const DoubleDouble c = cosSmall(w);
        // tan(r + pi/2) = -1 / tan r
        y = quadrant & 1 ? dd::div(c, s) : dd::div(s, c);
        negative = ((quadrant & 1) != 0) != rNegative;
        negative = negative != p.negative;
        break;
    }
    }
    return rounded(y, 0, negative);
}

// ---------------------------------------------------------------------------
// exp x = 2^q 2^(j/64) exp(r), n = 64q + j nearest x 64 / ln 2, |n| < 2^20,
// r = x - n ln2/64, |r| <= ln2/128 + 2^-40 < 2^-7.49.
//   r: ln2/64 in three parts L1 + L2 + L3 (n L1 exact, n L2 by twoProd),
//   left out below n 2^-146; four additions of 2^-100 on values below
//   2^-7, n L3's rounding 2^-126: r within 2^-106 absolute, so exp(r)
//   within 2^-106 relative.
//   exp r = sum_{i<=10} r^i / i!: the first term left out is below 2^-107.
//   It is summed as A + r^2 B + r^4 C, so that the products do not wait
//   on one another: A = 1 + r (2u^2), B = 1/2 + r/6, C = 1/24 + r/120 +
//   r^2 D with D = sum_{i>=6} r^(i-6)/i! in double. r^2 B is below 2^-16
//   and r^4 C below 2^-34, so their own errors (a few tens of u^2 of
//   them, and D's 6u of r^2 D < 2^-19.9 C) stay below 2^-104; the two
//   additions to A add 7u^2 each (addSmaller).
//   2^(j/64) as a double-double is off by 2^-106, the product by 7u^2.
//   In all within 2^-99.
inline constexpr double kFastExpLimit = 11350;  // exp stays normal: 2^-16374 .. 2^16375

std::optional<extended> expFast(extended x)
{
    const ExtendedParts p = partsOf(x);
    if (p.significand == 0)
        return extended(1);
    // Below 2^-66, exp x is within 2^-65.9 of 1, less than half an ulp on
    // either side (2^-64 above, 2^-65 below).
    const std::int32_t top = topOf(p);
    if (top <= -66)
        return extended(1);
    if (top > 14)
        return std::nullopt;
    const DoubleDouble xs = splitParts(p);
    if (!(std::fabs(xs.hi) <= kFastExpLimit))
        return std::nullopt;
    constexpr double kSixtyFourOverLn2 = 0x1.71547652b82fep+6;
    const double n = dd::nearestInteger(xs.hi * kSixtyFourOverLn2);
    const double* L = constants::kLn2Over64;
    DoubleDouble r = dd::twoSum(xs.hi, -(n * L[0]));
    r = dd::add(r, dd::negate(dd::twoProd(n, L[1])));
    r = dd::addDouble(r, -(n * L[2]));
    r = dd::addDouble(r, xs.lo);
    double d = 0;
    for (int i = 10; i >= 6; --i)
        d = kInverseFactorial[i].hi + r.hi * d;
    const DoubleDouble r2 = dd::mul(r, r);
    const DoubleDouble r4 = dd::mul(r2, r2);
    const DoubleDouble a = dd::addDouble(r, 1);
    const DoubleDouble b = dd::addSmaller(kInverseFactorial[2], dd::mul(r, kInverseFactorial[3]));
    const DoubleDouble c =
        dd::addSmaller(kInverseFactorial[4], dd::addDouble(dd::mul(r, kInverseFactorial[5]), r2.hi * d));
    const DoubleDouble acc = dd::addSmaller(a, dd::addSmaller(dd::mul(r2, b), dd::mul(r4, c)));
    const std::int64_t ni = static_cast<std::int64_t>(n);
    const std::int64_t q = ni >= 0 ? ni / 64 : -((-ni + 63) / 64);
    const std::int64_t j = ni - 64 * q;
    return rounded(dd::mul(constants::kExp2Table[j], acc), q, false);
}

}  // namespace

std::optional<extended> sinRoundedFast(extended x) { return trigFast(Trig::kSin, x); }
std::optional<extended> cosRoundedFast(extended x) { return trigFast(Trig::kCos, x); }
std::optional<extended> tanRoundedFast(extended x) { return trigFast(Trig::kTan, x); }
std::optional<extended> expRoundedFast(extended x) { return expFast(x); }

extended sinRounded(extended x)
{
    if (!isFinite(x))
        return x - x;
    if (const auto y = sinRoundedFast(x))
        return *y;
    return sinRoundedExact(x);
}

extended cosRounded(extended x)
{
    if (!isFinite(x))
        return x - x;
    if (const auto y = cosRoundedFast(x))
        return *y;
    return cosRoundedExact(x);
}

extended tanRounded(extended x)
{
    if (!isFinite(x))
        return x - x;
    if (const auto y = tanRoundedFast(x))
        return *y;
    return tanRoundedExact(x);
}

extended expRounded(extended x)
{
    if (!isFinite(x))
        return x > 0 ? x : (x < 0 ? extended(0) : x);
    if (const auto y = expRoundedFast(x))
        return *y;
    return expRoundedExact(x);
}

}  // namespace spiral
