// Extended-precision arithmetic with the program's floating-point rules:
// round to nearest (ties to even) with a 64-bit significand; an invalid
// operation, a division by zero and an overflow raise EInvalidOp,
// EZeroDivide and EOverflow; underflow and inexact results go on quietly.
//
// The checks are explicit tests on operands and results, so they do not
// depend on the processor's exception masks or on compiler flags.
#pragma once

#include <cfenv>
#include <cstdint>
#include <limits>

namespace spiral {

using extended = long double;
static_assert(std::numeric_limits<extended>::digits == 64 &&
                  std::numeric_limits<extended>::max_exponent == 16384,
              "extended must be the x87 80-bit format");

// Holds the floating-point unit at the program's rules for its lifetime:
// x87 precision of a 64-bit significand, round to nearest (x87 and SSE),
// every exception masked (the checks above are explicit). Whatever the
// caller or a library had set comes back afterwards.
class ExtendedRules {
public:
    ExtendedRules();
    ~ExtendedRules();
    ExtendedRules(const ExtendedRules&) = delete;
    ExtendedRules& operator=(const ExtendedRules&) = delete;

private:
    std::fenv_t saved_;
};

// pi rounded to a 64-bit significand: 3.14159265358979323851...
inline constexpr extended kPi = 0xC.90FDAA22168C235p-2L;

// Each returns the correctly rounded extended result, or raises.
extended mulChecked(extended a, extended b);
extended divChecked(extended a, extended b);
extended addChecked(extended a, extended b);

// Rounds to a double, raising EOverflow when the result would be infinite.
double toDouble(extended x);

// The correctly rounded functions (extended_functions.h) with the same
// checks.
extended expChecked(extended x);
extended sinChecked(extended x);
extended cosChecked(extended x);
extended tanChecked(extended x);

// The integer nearest x, ties to even; EInvalidOp outside the 64-bit range.
std::int64_t roundChecked(extended x);

}  // namespace spiral
