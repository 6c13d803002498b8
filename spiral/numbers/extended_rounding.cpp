#include "spiral/numbers/extended_rounding.h"

#include <bit>
#include <cmath>

namespace spiral {

namespace {

ExtendedParts infinite(bool negative) { return {negative, kExtendedMaxExponent + 1, 1ull << 63}; }

bool bitOf(const fixed::Limbs& v, std::int64_t i)
{
    return i >= 0 && static_cast<std::size_t>(i / 32) < v.size() && ((v[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1);
}

// Whether any bit below position i is set.
bool anyBelow(const fixed::Limbs& v, std::int64_t i)
{
    for (std::int64_t w = 0; w < (i + 31) / 32 && static_cast<std::size_t>(w) < v.size(); ++w) {
        std::uint32_t word = v[static_cast<std::size_t>(w)];
        if (32 * (w + 1) > i)
            word &= (1u << (i % 32)) - 1;
        if (word != 0)
            return true;
    }
    return false;
}

std::uint64_t bitsFrom(const fixed::Limbs& v, std::int64_t low, int count)
{
    std::uint64_t out = 0;
    for (int i = count; i-- > 0;)
        out = (out << 1) | static_cast<std::uint64_t>(bitOf(v, low + i));
    return out;
}

}  // namespace

ExtendedParts roundInteger(const fixed::Limbs& v, std::int64_t scale, bool negative)
{
    const std::int64_t bits = fixed::bitLength(v);
    // The unit of the result's last place: 64 bits below the top, or the
    // subnormals' unit.
    std::int64_t unit = bits - 64 + scale;
    if (unit < kExtendedMinExponent)
        unit = kExtendedMinExponent;
    const std::int64_t drop = unit - scale;  // bits of v below that unit
    if (drop <= 0) {
        std::uint64_t s = 0;
        for (std::int64_t i = bits; i-- > 0;)
            s = (s << 1) | static_cast<std::uint64_t>(bitOf(v, i));
        return {negative, static_cast<std::int32_t>(scale), s};
    }
    std::uint64_t s = bitsFrom(v, drop, static_cast<int>(std::min<std::int64_t>(64, bits - drop)));
    const bool half = bitOf(v, drop - 1);
    if (half && ((s & 1) || anyBelow(v, drop - 1))) {
        ++s;
        if (s == 0) {  // carried out of 64 bits
            s = 1ull << 63;
            ++unit;
        }
    }
    if (unit > kExtendedMaxExponent)
        return infinite(negative);
    return {negative, static_cast<std::int32_t>(unit), s};
}

std::optional<ExtendedParts> roundFixed(const fixed::Fixed& f, std::int64_t scale, bool negative)
{
    const std::int64_t unitScale = scale - 32 * fixed::wordsOf(f);
    const fixed::Limbs low = fixed::minusSmall(f.limbs, f.error);
    if (low.empty() || fixed::bitLength(low) == 0)
        return std::nullopt;
    const ExtendedParts a = roundInteger(low, unitScale, negative);
    const ExtendedParts b = roundInteger(fixed::plusSmall(f.limbs, f.error), unitScale, negative);
    if (a.exponent != b.exponent || a.significand != b.significand)
        return std::nullopt;
    return a;
}

ExtendedParts roundFixedNearest(const fixed::Fixed& f, std::int64_t scale, bool negative)
{
    if (fixed::isZero(f))
        return {negative, 0, 0};
    return roundInteger(f.limbs, scale - 32 * fixed::wordsOf(f), negative);
}

// The value as a 128-bit integer H 2^64 + L in units of 2^(E - 128), E the
// exponent of hi (2^(E-1) <= hi < 2^E): hi is M 2^75 exactly; lo, at most
// 2^74 units either way, splits exactly into a whole number of 2^64 units
// and a rest below them, which keeps 63 bits (an error under 2 units).
// Then the top 64 bits are the significand and L says how far past it the
// value lies.
std::optional<ExtendedParts> roundDoubleDouble(DoubleDouble y, std::int64_t scale, bool negative,
                                               int errorExponent)
{
    // y.hi = M 2^(e - 53), M = 2^52 + its 52 fraction bits (y.hi is normal).
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(y.hi);
    const int e = static_cast<int>((bits >> 52) & 0x7ff) - 1022;
    std::uint64_t high = ((bits & ((1ull << 52) - 1)) | (1ull << 52)) << 11;
    const double t = y.lo * dd::twoTo(64 - e);  // lo in units of 2^(e - 64), |t| <= 2^10
    const double whole = static_cast<double>(static_cast<std::int64_t>(t));  // toward zero
    const std::int64_t rest = static_cast<std::int64_t>((t - whole) * 0x1p63);  // exact difference
    std::uint64_t low = static_cast<std::uint64_t>(rest) << 1;
    high += static_cast<std::uint64_t>(static_cast<std::int64_t>(whole) - (rest < 0 ? 1 : 0));
    std::int64_t unit = e - 64 + scale;  // of high's last bit
    // The error in units of L: below 2^(128 + errorExponent) for the
    // relative bound, 2 for the rest's truncation; doubled if we shift.
    std::uint64_t slack = (1ull << (128 + errorExponent)) + 2;
    if (!(high >> 63)) {
        high = (high << 1) | (low >> 63);
        low <<= 1;
        --unit;
        slack *= 2;
    }
    constexpr std::uint64_t kHalf = 1ull << 63;
    const bool up = low > kHalf && low - kHalf > slack;
    const bool down = low < kHalf && kHalf - low > slack;
    if (!up && !down)
        return std::nullopt;
    if (up && ++high == 0) {
        high = kHalf;
        ++unit;
    }
    if (unit < kExtendedMinExponent || unit > kExtendedMaxExponent)
        return std::nullopt;
    return ExtendedParts{negative, static_cast<std::int32_t>(unit), high};
}

}  // namespace spiral
