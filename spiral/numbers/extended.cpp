#include "spiral/numbers/extended.h"

#include <cmath>

#include "spiral/numbers/errors.h"
#include "spiral/numbers/extended_functions.h"

namespace spiral {

namespace {

// A result is checked against its operands: NaN out of non-NaN operands is
// an invalid operation, infinity out of finite operands an overflow.
extended checked(extended result)
{
    if (ext::isnan(result))
        throw EInvalidOp();
    if (ext::isinf(result))
        throw EOverflow();
    return result;
}

// The smallest magnitude that rounds to infinity as a double:
// DBL_MAX plus half an ulp, (2 - 2^-53) * 2^1023 = (2^54 - 1) * 2^970.
constexpr extended kDoubleOverflow = extendedConstant(false, 970, (std::uint64_t{1} << 54) - 1);

}  // namespace

ExtendedRules::ExtendedRules()
{
    std::feholdexcept(&saved_);  // saves, clears the flags, masks everything
    std::fesetround(FE_TONEAREST);
#if !VOLUTRA_PORTABLE
    std::uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control |= 0x0300;  // precision control 11: 64-bit significand
    __asm__ volatile("fldcw %0" : : "m"(control));
#endif
}

ExtendedRules::~ExtendedRules()
{
    std::fesetenv(&saved_);
}

extended mulChecked(extended a, extended b) { return checked(a * b); }
extended addChecked(extended a, extended b) { return checked(a + b); }

extended divChecked(extended a, extended b)
{
    if (b == 0) {
        if (a == 0 || ext::isnan(a))
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return checked(a / b);
}

double toDouble(extended x)
{
    if (ext::isnan(x))
        throw EInvalidOp();
    if (ext::fabs(x) >= kDoubleOverflow)
        throw EOverflow();
    return static_cast<double>(x);
}

extended expChecked(extended x) { return checked(expRounded(x)); }
extended sinChecked(extended x) { return checked(sinRounded(x)); }
extended cosChecked(extended x) { return checked(cosRounded(x)); }
extended tanChecked(extended x) { return checked(tanRounded(x)); }

std::int64_t roundChecked(extended x)
{
    // 2^63 and -2^63 are exact in extended; nearbyint keeps the default
    // rounding, ties to even.
    constexpr extended kLimit = extendedConstant(false, 63, 1);
    const extended r = ext::nearbyint(x);
    if (!(r >= -kLimit && r < kLimit))
        throw EInvalidOp();
    return static_cast<std::int64_t>(r);
}

}  // namespace spiral
