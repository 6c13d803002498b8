#include "extended.h"

#include <cmath>

#include "errors.h"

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

#if VOLUTRA_PORTABLE && defined(__x86_64__)
// Stop-gap until the correctly rounded functions arrive: glibc's extended
// functions through the hardware type, whose bits are the same.
template <long double (*f)(long double)>
extended throughHardware(extended x)
{
    long double hardware;
    static_assert(sizeof hardware >= 10);
    unsigned char bytes[sizeof hardware] = {};
    const std::uint64_t significand = x.significand();
    const std::uint16_t signExponent = x.signExponent();
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(significand >> (8 * i));
    bytes[8] = static_cast<unsigned char>(signExponent);
    bytes[9] = static_cast<unsigned char>(signExponent >> 8);
    __builtin_memcpy(&hardware, bytes, sizeof hardware);
    const long double y = f(hardware);
    __builtin_memcpy(bytes, &y, sizeof hardware);
    std::uint64_t ySignificand = 0;
    for (int i = 0; i < 8; ++i)
        ySignificand |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return SoftExtended::fromBits(static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8)), ySignificand);
}
extended expOf(extended x) { return throughHardware<::expl>(x); }
extended sinOf(extended x) { return throughHardware<::sinl>(x); }
extended cosOf(extended x) { return throughHardware<::cosl>(x); }
extended tanOf(extended x) { return throughHardware<::tanl>(x); }
#elif VOLUTRA_PORTABLE
// Stop-gap until the correctly rounded functions arrive: double precision
// only, so pictures here are not yet the x86-64 build's.
extended expOf(extended x) { return std::exp(static_cast<double>(x)); }
extended sinOf(extended x) { return std::sin(static_cast<double>(x)); }
extended cosOf(extended x) { return std::cos(static_cast<double>(x)); }
extended tanOf(extended x) { return std::tan(static_cast<double>(x)); }
#else
extended expOf(extended x) { return std::exp(x); }
extended sinOf(extended x) { return std::sin(x); }
extended cosOf(extended x) { return std::cos(x); }
extended tanOf(extended x) { return std::tan(x); }
#endif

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

extended expChecked(extended x) { return checked(expOf(x)); }
extended sinChecked(extended x) { return checked(sinOf(x)); }
extended cosChecked(extended x) { return checked(cosOf(x)); }
extended tanChecked(extended x) { return checked(tanOf(x)); }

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
