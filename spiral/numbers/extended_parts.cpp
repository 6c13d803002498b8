#include "spiral/numbers/extended_parts.h"

#include <cmath>
#include <cstring>

namespace spiral {

namespace {

ExtendedParts partsOfFields(std::uint16_t signExponent, std::uint64_t significand)
{
    ExtendedParts parts;
    parts.significand = significand;
    parts.negative = (signExponent & 0x8000) != 0;
    const std::int32_t biased = static_cast<std::int32_t>(signExponent & 0x7fff);
    // A subnormal's biased exponent is 0 but scales as 1.
    parts.exponent = (biased == 0 ? 1 : biased) - 16383 - 63;
    return parts;
}

}  // namespace

#if !VOLUTRA_PORTABLE

// The x87 format: 64-bit significand with an explicit top bit, then 15
// bits of exponent (bias 16383) and the sign, little-endian.
ExtendedParts partsOf(extended x)
{
    unsigned char bytes[sizeof(extended)] = {};
    std::memcpy(bytes, &x, sizeof x);
    std::uint64_t significand;
    std::memcpy(&significand, bytes, 8);
    return partsOfFields(static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8)), significand);
}

extended fromParts(ExtendedParts parts)
{
    // The significand converts exactly; scaling rounds once, to nearest,
    // where the result is subnormal or out of range. A scale that would
    // overflow an int is clamped: the result is 0 or infinite either way.
    std::int32_t e = parts.exponent;
    if (e > 40000)
        e = 40000;
    if (e < -40000)
        e = -40000;
    const extended v = std::ldexp(static_cast<extended>(parts.significand), e);
    return parts.negative ? -v : v;
}

#else

ExtendedParts partsOf(extended x)
{
    return partsOfFields(x.signExponent(), x.significand());
}

extended fromParts(ExtendedParts parts)
{
    return SoftExtended::rounded(parts.negative, parts.exponent, parts.significand);
}

#endif

}  // namespace spiral
