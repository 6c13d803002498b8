// Extended-precision arithmetic with the program's floating-point rules:
// round to nearest (ties to even) with a 64-bit significand; an invalid
// operation, a division by zero and an overflow raise EInvalidOp,
// EZeroDivide and EOverflow; underflow and inexact results go on quietly.
//
// The checks are explicit tests on operands and results, so they do not
// depend on the processor's exception masks or on compiler flags.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#if !VOLUTRA_PORTABLE
#if !defined(__x86_64__)
#error "the hardware extended type needs an x86-64 processor: configure with VOLUTRA_PORTABLE=ON"
#endif
#else
#include "spiral/numbers/soft_extended.h"
#endif

namespace spiral {

#if !VOLUTRA_PORTABLE
// The x87 does every operation in the format itself, correctly rounded.
using extended = long double;
static_assert(std::numeric_limits<extended>::digits == 64 &&
                  std::numeric_limits<extended>::max_exponent == 16384,
              "extended must be the x87 80-bit format");
#else
// Bit for bit what the x87 gives, in integer arithmetic.
using extended = SoftExtended;
#endif

// The operations of <cmath> that the drawing uses, for either type.
namespace ext {
#if !VOLUTRA_PORTABLE
inline extended sqrt(extended x) { return std::sqrt(x); }
inline extended nearbyint(extended x) { return std::nearbyint(x); }
inline extended fabs(extended x) { return std::fabs(x); }
inline bool isnan(extended x) { return std::isnan(x); }
inline bool isinf(extended x) { return std::isinf(x); }
#else
inline extended sqrt(extended x) { return SoftExtended::sqrt(x); }
inline extended nearbyint(extended x) { return SoftExtended::nearbyint(x); }
inline extended fabs(extended x) { return SoftExtended::fabs(x); }
inline bool isnan(extended x) { return x.isnan(); }
inline bool isinf(extended x) { return x.isinf(); }
#endif
}  // namespace ext

// (-1)^negative * significand * 2^exponent, for constants: the value must
// be zero or a normal extended number, so that it is exact.
constexpr extended extendedConstant(bool negative, std::int32_t exponent, std::uint64_t significand)
{
#if !VOLUTRA_PORTABLE
    extended v = static_cast<extended>(significand);  // exact: 64 bits
    for (; exponent > 0; --exponent)
        v *= 2;
    for (; exponent < 0; ++exponent)
        v /= 2;
    return negative ? -v : v;
#else
    const SoftExtended v{significand};
    const std::uint16_t e = v.signExponent();
    return significand == 0 ? SoftExtended::fromBits(negative ? 0x8000 : 0, 0)
                            : SoftExtended::fromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (e + exponent)),
                                                     v.significand());
#endif
}

// Holds the floating-point unit at the program's rules for its lifetime:
// round to nearest, every exception masked (the checks above are
// explicit), and on the x87 a 64-bit significand. Whatever the caller or a
// library had set comes back afterwards.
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
inline constexpr extended kPi = extendedConstant(false, -62, 0xC90FDAA22168C235ull);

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
