// The error bounds of one dot's values, fast and exact, each named and
// derived once, here: the filter that settles a dot, and the ground every
// shortcut stands on. A bound is a formula of the unit roundoffs; the rest
// of the fast loop uses the names only.
//
// The ledger: each shortcut states its claim and derives the bounds and
// margins it adds, named, in one place of its own; shortcut_probe.h's
// kShortcuts names, for each, its tag, its claim and that file. Beside
// them:
//   the loop's known end    loop_end.h (radiusEndFrom), filtered_dot.cpp:
//                           runs and blocks before it need no radius proof
//   nothing shows           dot_sink.h (showsNoMore)
// and what several of them share:
//   where a dot may paint   disc_reach.h    dotReach, the 32-bit wrap, slacks
//   direct windows          direct_dot.h    for the band and the tail
//   painting together       dot_sink.cpp, disc_union.cpp (records, unions)
// tests/shortcut_test.cpp holds every one of them to its claim.
//
// Monotonic searches. The loop's end, the band's ends, the runaway tail's
// start and the known end are found by bisection over the dot number,
// which is exact because the reference radius is a monotonic function of
// n: every step of it (n pi, / 180 d, * k, exp, * a, to double) is a
// correctly rounded, so monotonic, rounding of a monotonic function. That
// needs expl itself monotonic, which glibc does not promise; our own
// correctly rounded exp is monotonic by construction, and with it every
// search is exact.
//
// The work. A drawing without a dot list whose loop ends at dot N - 1
// costs at most this many evaluations, fast and exact (evaluation_count.h;
// the runaway tail's vector scan counts its dots apart, at most N, about
// 0.15 ns each), with P = 360 |d| dots a turn, T = N / P + 2 turns, S =
// 502 + 2 |r| the side of the square Q of centres whose disc may reach the
// raster, D_Q the dots whose radius lies between the distances from the
// canvas centre to Q's nearest and farthest points (every radius past
// 2^31 less the centre's offset, where centres wrap), T_Q = D_Q / P + 2:
//   W = 4096 + 256 log2(N + 2) + [4 N / 1024, a runaway radius]
//       + min(L, C, 4 N),
//   L = min(4 D_Q, 16 S T_Q) + 256 log2(P + 2) T       (the loop)
//   C = 16 P (1.3 G + 2 + 2 log2 T)                     (the chains)
// where G is the radius's growth in pixels (B, or B - a for Bernoulli's)
// and C counts only where chains hold (a radius growing outward, B below
// kFastRadiusLimit). work_bound.h computes W; the tests, fuzz_draw and
// volutra_worst_cases hold every drawing they draw to it. Stretch by
// stretch, which shortcut takes the dots and what it costs there:
//  - the searches above: at most eight bisections of 2 log2 N reference
//    radii each, and a few thousand evaluations for the first and last
//    dots, the band's and the tail's edges;
//  - a dot the loop takes alone costs at most 4: its stretch's fast
//    values, again in settleDot, the reference's centre where they cannot
//    settle it, and its radius where they cannot place it against the
//    bound (once a drawing: from the second such dot on the known end
//    answers);
//  - runs take the dots of a turn's arc inside Q, one run a pixel at
//    most (a run ends only where the centre may change or its window,
//    m V <= 1, ends); an arc inside a square is at most its perimeter
//    4 S long, so 16 S a turn, and never more than its dots (4 D_Q);
//  - blocks take the rest of each turn: sectors of half a radian at
//    most, about 4 pi a turn, each found by a doubling and a bisection of
//    about 2 log2 P tries, two evaluations each: 256 log2(P + 2) a turn;
//  - chains take dense turns instead, each of the P chains one run per
//    cell its ray crosses (1.3 a pixel the radius grows, and the two
//    ends), and log2 T tries for each series of turns that miss; where
//    they cost four times their estimate, the loop takes over (16 P);
//  - the band, where a runaway radius's positions may leave the 64-bit
//    range: a dot not in a quiet window costs a direct evaluation and the
//    reference's, and lies past the wrap radius, so within 4 D_Q;
//  - the runaway tail takes its dots in steps of one direct evaluation
//    each: a skip of 48 dots or more, a sweep of 16 to 4096, or a dot
//    that may paint, which costs the reference too. That derives N / 17
//    plus the dots that may paint; every drawing searched cost one
//    evaluation in 1,400 dots at most (its sweeps are mostly whole), and
//    the bound allows 1 in 256: that share is measured, not derived.
// The loop picks chains where their estimate is below the loop's, and
// the two estimates count as L and C do, so the drawing costs about the
// smaller: that choice, and the tail's share, are where the argument
// leans on the searches (README, Speed) rather than on a proof.
//
// NaN. Every comparison with a NaN is false, so a proof's condition is
// written as what must hold for it to go on, `if (!(room >= step))
// return 0;`, never as the negation `if (room < step) return 0;`: a bound
// that came out NaN then proves nothing.
//
// Notation. u = 2^-64 and v = 2^-53 are the unit roundoffs of extended and
// double: a rounded operation returns (exact result) * (1 + e) with |e| <= u
// or v. L bounds the error of the C library's double sin, cos and exp, in
// units in the last place: glibc promises a few ulps; against quad
// precision over millions of arguments of the ranges met here they stayed
// within 0.52. We allow 8. E bounds the error of the extended sin, cos and
// exp the reference calls, in the same units: they are our own and
// correctly rounded (extended_functions.h, held to MPFR bit for bit by
// tests/extended_functions_test.cpp), so E = 1/2.
//
// Every value is compared with the smooth curve at a real dot number t:
//   theta(t) = t D,  D = P / S  (P = kPi, S = 180 d, both exact),
//   T(t) = theta(t) + theta0,  rho(t) = a theta  or  a exp(k theta),
//   x(t) = rho cos T,  y(t) = rho sin T,
// with the drawing's own a, k and theta0. The reference computes, at a
// whole dot n, rounded versions of these; the fast path other rounded
// versions. A bound on the fast value's distance from the curve plus one
// on the reference's bounds their distance from each other.
//
// Reference (spiral_math.cpp, extended precision):
//  theta_r = fl(fl(n P) / S)           |theta_r - theta| <= 3u |theta|
//  T_r = fl(theta_r + theta0)          |T_r - T| <= u (5 |theta| + 2 |theta0|)
//      angleErrorExact(thetaBar, |theta0|) = u (5 thetaBar + 2 |theta0|).
//  cos, sin of T_r: within 2E u (E ulps of at most 2^-63) of cos T_r,
//    sin T_r, and |cos T_r - cos T| <= |T_r - T|.
//  rho_r, Archimedes's fl_d(fl(theta_r a)): relative error <= v + 4u.
//    Bernoulli's fl_d(fl(exp(fl(theta_r k)) a)): the exponent is off by
//    at most 4u |k theta|, so exp is off by a factor within 5u |k theta|
//    of 1 (the exponent stays below 11357); exp adds 2E u, the product u,
//    the rounding to double v. Both spirals, kappa >= |k theta| (0 for
//    Archimedes's):
//      radiusErrorExact(kappa) = v + u (5 kappa + 2E + 2).
//  x_r = fl(cos(T_r) rho_r): within rhoBar u (2E + 1) of rho_r cos T_r,
//    one more u for rho_r's own size against rhoBar:
//      cosErrorExact = u (2E + 2) per unit of radius;
//    so |x_r - x| <= rhoBar (angle error + radius error + cosErrorExact),
//    rhoBar >= |rho|:
//      positionErrorExact = rhoBar (v + u (5 thetaBar + 2 |theta0| + 5 kappa + 4E + 4)).
//
// Fast (double precision):
//  D_d = fl_d(fl(P / S))               |D_d - D| <= (v + 2u) |D|
//  theta_f = fl_d(n D_d)               |theta_f - theta| <= (2v + 4u) |theta_f|
//  rho_f, Archimedes's fl_d(a theta_f): relative error <= 4v. Bernoulli's
//    fl_d(a exp(fl_d(k theta_f))): exponent off by 4v |k theta|, factor
//    5v |k theta|; exp 2L v; product v:
//      radiusErrorFast(kappa) = v (5 kappa + 2L + 2).
//  The turn z = (c, s) approximates e^(iT) within turnError (complex
//  modulus, so each of c and s is within it too). Either directly:
//    theta0 is reduced by 2 pi in extended with a two-part constant (error
//    below 10u) and rounded to a double r0, |r0| <= 3.2: error <= 4v;
//    T_f = fl_d(theta_f + r0) is within v (4 |theta_f| + 8) of T - 2 pi j:
//      angleErrorDirect(theta_f) = v (4 |theta_f| + 8);
//    sincos adds 2L v to each part; the modulus is at most 1.5 times the
//    larger part's error:
//      turnErrorDirect(theta_f) = v (6 |theta_f| + 12 + 3L).
//  Or, for the dot after one with a known turn, by rotation:
//    z' = fl(z w), w = (cos D_d, sin D_d) rounded, |w - e^(iD)| <= 1.5 (L + 1) v;
//    |z w - e^(iT) e^(iD)| <= |z - e^(iT)| |w| + |w - e^(iD)|, and the
//    rounding of the product adds at most 3v:
//      turnError grows by kRotationError = v (2L + 5) per rotation
//    (the product of the two errors is below v while turnError < 2^-10,
//    which kRotationsPerTurn keeps).
//  Bernoulli's radius may come by recurrence too, for the dot after one
//    with a known fast radius: rho_f' = fl(rho_f g), g = fl_d(exp(fl_d(k D_d))).
//    The true factor is G = exp(k D); k D_d is within (2v + 3u) |k D| of
//    k D, so g is within a factor 3v |kD| of G before exp's 2L v, and the
//    product adds v. With kD >= |k D|:
//      each step adds radiusStepError(kD) = v (3 kD + 2L + 2)
//    to the relative error (second-order terms are allowed for while the sum
//    stays below 2^-41, which the stretch checks: kRadiusErrorLimit).
//  x_f = fl_d(c rho_f): |x_f - x| <= rhoHat (turnError + radius error + 2v),
//    rhoHat >= |rho|, |rho_f|:
//      positionErrorFast = rhoHat (turnError + radiusErrorFast(kappa) + 2v).
//
// Every coefficient above is rounded up by at least one unit, which allows for
// the second-order terms.
#pragma once

namespace spiral::fast {

inline constexpr double kUnitDouble = 0x1p-53;  // v
inline constexpr double kUnitExt = 0x1p-64;     // u
inline constexpr double kLibmUlps = 8;          // L
inline constexpr double kExtendedUlps = 0.5;    // E

// 2 pi rounded to a double: below 2 pi by less than 2^-50, relative.
inline constexpr double kTwoPiDouble = 6.283185307179586;

// ---------------------------------------------------------------------------
// Values of one dot

inline double radiusErrorFast(double kappa)
{
    return kUnitDouble * (5 * kappa + 2 * kLibmUlps + 2);
}
inline double radiusErrorExact(double kappa)
{
    return kUnitDouble + kUnitExt * (5 * kappa + 2 * kExtendedUlps + 2);
}
// T_f = fl_d(theta_f + r0) less T - 2 pi j, and T_r less T (the turn's
// angle itself, before its sine and cosine).
inline double angleErrorDirect(double absThetaFast)
{
    return kUnitDouble * (4 * absThetaFast + 8);
}
inline double angleErrorExact(double thetaBar, double absTheta0)
{
    return kUnitExt * (5 * thetaBar + 2 * absTheta0);
}
// cos(T_r) rho_r rounded, less rho_r cos T_r, per unit of radius.
inline constexpr double cosErrorExact()
{
    return kUnitExt * (2 * kExtendedUlps + 2);
}
inline double turnErrorDirect(double absThetaFast)
{
    return 1.5 * (angleErrorDirect(absThetaFast) + 2 * kLibmUlps * kUnitDouble);
}
inline constexpr double kRotationError = kUnitDouble * (2 * kLibmUlps + 5);
inline double radiusStepError(double kD)
{
    return kUnitDouble * (3 * kD + 2 * kLibmUlps + 2);
}
// radiusError: the fast radius's relative error, radiusErrorFast(kappa)
// (and radiusDrift where the radius comes by recurrence).
inline double positionErrorFast(double rhoHat, double turnError, double radiusError)
{
    return rhoHat * (turnError + radiusError + 2 * kUnitDouble);
}
inline double positionErrorExact(double rhoBar, double thetaBar, double absTheta0, double kappa)
{
    return rhoBar * (angleErrorExact(thetaBar, absTheta0) + radiusErrorExact(kappa) + cosErrorExact());
}

// exp of anything up to this is finite: ln of the largest extended number
// is 11356.523..., and exp(11356.5) is below 0.98 times that number.
inline constexpr double kExpArgumentSafe = 11356.5;

// The position filter compares x_f with the half-integers around it using
// positionErrorFast + positionErrorExact + kDecisionSlack, the last for
// forming the distances (at most v) and for the roundings in evaluating
// these formulas in double (a few v, relative, of a quantity below 1 when
// it matters).
inline constexpr double kDecisionSlack = 16 * kUnitDouble;

// The radius filter compares rho_f with the loop's bound B using
//   rhoHat (radiusErrorFast + radiusErrorExact + kRadiusDecisionSlack),
// the slack for the rounding of B to a double and of the sum.
inline constexpr double kRadiusDecisionSlack = 4 * kUnitDouble;

// B rounded to a double is within v B of B; times 1 -+ kBoundMargin (and
// rounded once more) it is a certain lower and upper bound.
inline constexpr double kBoundMargin = 4 * kUnitDouble;

// |D_d| (1 + kStepMargin) >= |D|: D_d is within (v + 2u) |D| of D, and the
// product rounds once more.
inline constexpr double kStepMargin = 4 * kUnitDouble;

// Turns computed by rotation before the next direct one. As |theta| stays
// below 2^31 pi / 180 < 2^26, every turn's error stays far below the 2^-10
// the rotation bound needs.
inline constexpr int kRotationsPerTurn = 64;

// Radii and exponents beyond these are left to the reference: with them no
// reference step can fault, and every relative radius bound above stays
// below 2^-41 (so |rho_f| (1 + kRelativeMargin) bounds |rho| too).
inline constexpr double kFastRadiusLimit = 0x1p40;
inline constexpr double kFastExponentLimit = 700;
// Bernoulli's radius comes by recurrence only where its whole relative
// error bound stays below this, as the bounds above do.
inline constexpr double kRadiusErrorLimit = 0x1p-41;

// Every relative error met in this loop's own bookkeeping is below 2^-41:
// the radius bounds (kFastRadiusLimit), a few roundings of a double (v
// each) and the library's cos^2 + sin^2, which is 1 within 2^-55. A factor
// 1 +- kRelativeMargin applied to a value so computed is a certain upper or
// lower bound of the exact one.
inline constexpr double kRelativeMargin = 0x1p-40;

// A relative margin far above every rounding error met here (below
// 2^-40), for places where giving up a little room costs nothing: run
// lengths are shortened by it, the 64-bit range narrowed by it.
inline constexpr double kWideMargin = 0x1p-30;

}  // namespace spiral::fast
