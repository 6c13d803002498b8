// sin, cos, tan and exp of an extended number, correctly rounded: each
// returns the extended number nearest the exact function's value at x
// (ties to even; 64-bit significand; subnormals; infinity past the
// largest finite number), the same on every processor. NaN in gives NaN;
// sin, cos and tan of an infinity are NaN; exp(+inf) is +inf, exp(-inf) 0.
//
// Each is a filter in three names:
//   xFast   a double-double evaluation with a derived relative error bound
//           (kFastError), rounded only where the whole error interval
//           rounds alike; nothing where it straddles a rounding boundary
//           or lies outside the fast range;
//   xExact  the multiprecision evaluation (fixed_point.h) in a loop that
//           widens the precision until the rounding is decided;
//   x       the fast one, or else the exact one.
// The fast and exact functions take finite arguments only.
#pragma once

#include <optional>

#include "spiral/numbers/extended.h"

namespace spiral {

extended sinRounded(extended x);
extended cosRounded(extended x);
extended tanRounded(extended x);
extended expRounded(extended x);

std::optional<extended> sinRoundedFast(extended x);
std::optional<extended> cosRoundedFast(extended x);
std::optional<extended> tanRoundedFast(extended x);
std::optional<extended> expRoundedFast(extended x);

extended sinRoundedExact(extended x);
extended cosRoundedExact(extended x);
extended tanRoundedExact(extended x);
extended expRoundedExact(extended x);

// The fast paths' relative error bound, with room over the derivations in
// extended_functions.cpp (each below 2^-96): an approximation within it of
// the exact value that rounds alike at both ends is the right answer. A
// random argument falls back with a probability of about 2^-25.
inline constexpr int kFastErrorExponent = -90;

// The exact paths' working precisions, in 32-bit words: each attempt
// either decides or doubles. The last is the cap: an argument whose value
// lies within 2^-1200 (relative) of a rounding boundary would be rounded
// from that precision's nearest value. No such argument is known to exist:
// sin, cos, tan and exp of a non-zero rational are irrational (Lindemann),
// so no value is ever a boundary itself, and over all 2^80 extended
// arguments of one function the chance that any comes within 2^-1200 of
// a boundary is about 2^80 2^-(1200 - 66), below 2^-1000.
inline constexpr int kExactWords[] = {4, 8, 16, 40};

}  // namespace spiral
