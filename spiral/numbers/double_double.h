// Double-double arithmetic: a value held as hi + lo, |lo| <= ulp(hi) / 2,
// good to about 2^-104 relative. Products are split with Veltkamp and
// Dekker, so nothing leans on a fused multiply-add (the build contracts
// none). The bounds, from Joldes, Muller and Popescu, "Tight and rigorous
// error bounds for basic building blocks of double-word arithmetic" (2017),
// with u = 2^-53 and the result's magnitude: mul 7u^2, mulDouble 2u^2,
// add 3u^2 + 13u^3, addDouble 2u^2, div 15u^2 + 56u^3; addSmaller's 7u^2
// is derived beside it. kDoubleDoubleStep below (2^-100) covers each of
// them with room.
#pragma once

#include <bit>
#include <cstdint>

#include "spiral/numbers/extended_constants.h"

namespace spiral::dd {

// Relative error of any one operation below, rounded up.
inline constexpr double kDoubleDoubleStep = 0x1p-100;

// 2^n for -1022 <= n <= 1023, built from its bits: scaling by it is
// exact where the result stays normal, and costs no library call.
inline double twoTo(int n)
{
    return std::bit_cast<double>(static_cast<std::uint64_t>(n + 1023) << 52);
}

// x rounded to the nearest integer (ties to even), for |x| < 2^51: adding
// 1.5 2^52 leaves no fraction bits.
inline double nearestInteger(double x)
{
    constexpr double kShifter = 0x1.8p52;
    return (x + kShifter) - kShifter;
}

// a + b exactly, as s + e.
inline DoubleDouble twoSum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    const double e = (a - (s - bb)) + (b - bb);
    return {s, e};
}

// a + b exactly, for |a| >= |b| (or a == 0).
inline DoubleDouble fastTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// a * b exactly (no overflow or underflow on the values met here).
inline DoubleDouble twoProd(double a, double b)
{
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double p = a * b;
    const double ca = kSplitter * a;
    const double ah = ca - (ca - a);
    const double al = a - ah;
    const double cb = kSplitter * b;
    const double bh = cb - (cb - b);
    const double bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline DoubleDouble mul(DoubleDouble a, DoubleDouble b)
{
    DoubleDouble p = twoProd(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return fastTwoSum(p.hi, p.lo);
}

inline DoubleDouble mulDouble(DoubleDouble a, double b)
{
    DoubleDouble p = twoProd(a.hi, b);
    p.lo += a.lo * b;
    return fastTwoSum(p.hi, p.lo);
}

inline DoubleDouble add(DoubleDouble a, DoubleDouble b)
{
    DoubleDouble s = twoSum(a.hi, b.hi);
    const DoubleDouble t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = fastTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return fastTwoSum(s.hi, s.lo);
}

// a + b for |b| <= |a| / 2, as a polynomial's Horner steps add a term
// to a smaller product: twoSum of the highs is exact, then the lows' sum
// and its addition round once each, in all below u^2 (2 (|a| + |b|) +
// |a + b|) (1 + 2u), so below 7u^2 of |a + b|.
inline DoubleDouble addSmaller(DoubleDouble a, DoubleDouble b)
{
    DoubleDouble s = twoSum(a.hi, b.hi);
    s.lo += a.lo + b.lo;
    return fastTwoSum(s.hi, s.lo);
}

inline DoubleDouble addDouble(DoubleDouble a, double b)
{
    DoubleDouble s = twoSum(a.hi, b);
    s.lo += a.lo;
    return fastTwoSum(s.hi, s.lo);
}

inline DoubleDouble negate(DoubleDouble a) { return {-a.hi, -a.lo}; }

inline DoubleDouble div(DoubleDouble a, DoubleDouble b)
{
    const double th = a.hi / b.hi;
    const DoubleDouble r = mulDouble(b, th);
    const double pih = a.hi - r.hi;  // exact
    const double dl = a.lo - r.lo;
    const double tl = (pih + dl) / b.hi;
    return fastTwoSum(th, tl);
}

}  // namespace spiral::dd
