#include "spiral/numbers/soft_extended.h"

#include <cmath>
#include <utility>

#include "spiral/numbers/wide_int.h"

namespace spiral {

namespace {

using wide::U128;

constexpr std::uint16_t kSign = 0x8000;
constexpr std::uint64_t kHalf = SoftExtended::kTop;  // a low word's tie

// The invalid operation's result, the x87's "indefinite".
constexpr SoftExtended kDefaultNan = SoftExtended::fromBits(kSign | SoftExtended::kMaxBiased, 0xC000000000000000ull);

SoftExtended infinity(bool negative)
{
    return SoftExtended::fromBits((negative ? kSign : 0) | SoftExtended::kMaxBiased, SoftExtended::kTop);
}

SoftExtended zero(bool negative) { return SoftExtended::fromBits(negative ? kSign : 0, 0); }

// A finite nonzero value taken apart, its significand normalised (top bit
// set) even where the value is subnormal.
struct Unpacked {
    bool negative;
    std::int32_t exponent;  // value = significand / 2^63 * 2^exponent
    std::uint64_t significand;
};

Unpacked unpack(SoftExtended x)
{
    const std::int32_t biased = x.signExponent() & SoftExtended::kMaxBiased;
    const bool negative = x.signbit();
    if (biased != 0)
        return {negative, biased - SoftExtended::kBias, x.significand()};
    const int shift = std::countl_zero(x.significand());
    return {negative, 1 - SoftExtended::kBias - shift, x.significand() << shift};
}

// Rounds (hi + lo / 2^64) / 2^63 * 2^exponent to the format, hi's top bit
// set. lo holds the bits below hi; a bit shifted out of it beforehand
// must have been kept, ORed into its lowest bit (sticky), so that lo
// compares with one half as the exact tail does.
SoftExtended roundPack(bool negative, std::int32_t exponent, U128 v)
{
    std::int32_t biased = exponent + SoftExtended::kBias;
    if (biased >= SoftExtended::kMaxBiased)
        return infinity(negative);
    if (biased <= 0) {
        // Subnormal: the value keeps its weight, its significand loses bits.
        v = wide::shiftRightSticky(v, 1 - biased);
        biased = 0;
    }
    if (v.lo > kHalf || (v.lo == kHalf && (v.hi & 1))) {
        ++v.hi;
        if (v.hi == 0) {  // carried out: 2^64 is 2^63 one exponent up
            v.hi = SoftExtended::kTop;
            ++biased;
            if (biased >= SoftExtended::kMaxBiased)
                return infinity(negative);
        }
    }
    if (biased == 0 && (v.hi & SoftExtended::kTop))
        biased = 1;  // a subnormal rounded up to the least normal number
    return SoftExtended::fromBits(static_cast<std::uint16_t>((negative ? kSign : 0) | biased), v.hi);
}

SoftExtended quieted(SoftExtended x) { return SoftExtended::fromBits(x.signExponent(), x.significand() | SoftExtended::kQuiet); }

// The result of an operation with a NaN operand.
SoftExtended nanOf(SoftExtended a, SoftExtended b)
{
    if (!a.isnan())
        return quieted(b);
    if (!b.isnan())
        return quieted(a);
    return quieted((a.significand() << 1) >= (b.significand() << 1) ? a : b);
}

constexpr bool isZero(SoftExtended x) { return (x.signExponent() & SoftExtended::kMaxBiased) == 0 && x.significand() == 0; }

// Orders magnitudes of finite or infinite canonical values: the biased
// exponent first, then the significand.
constexpr bool magnitudeBelow(SoftExtended a, SoftExtended b)
{
    const std::uint16_t ea = a.signExponent() & SoftExtended::kMaxBiased;
    const std::uint16_t eb = b.signExponent() & SoftExtended::kMaxBiased;
    return ea != eb ? ea < eb : a.significand() < b.significand();
}

}  // namespace

SoftExtended SoftExtended::rounded(bool negative, std::int32_t exponent, std::uint64_t significand)
{
    if (significand == 0)
        return zero(negative);
    const int shift = std::countl_zero(significand);
    // Clamped so that the exponent's arithmetic cannot overflow; anything
    // this far out is infinite or zero either way.
    constexpr std::int32_t kFar = 1 << 20;
    const std::int32_t e = exponent < -kFar ? -kFar : exponent > kFar ? kFar : exponent;
    return roundPack(negative, e + 63 - shift, {significand << shift, 0});
}

SoftExtended operator+(SoftExtended a, SoftExtended b)
{
    if (a.isnan() || b.isnan())
        return nanOf(a, b);
    if (a.isinf() || b.isinf()) {
        if (a.isinf() && b.isinf() && a.signbit() != b.signbit())
            return kDefaultNan;
        return a.isinf() ? a : b;
    }
    if (isZero(b))
        return isZero(a) ? zero(a.signbit() && b.signbit()) : a;
    if (isZero(a))
        return b;
    if (magnitudeBelow(a, b))
        std::swap(a, b);
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    const U128 small = wide::shiftRightSticky({y.significand, 0}, x.exponent - y.exponent);
    if (x.negative == y.negative) {
        U128 sum = wide::add({x.significand, 0}, small);
        std::int32_t exponent = x.exponent;
        if (sum.hi < x.significand) {  // carried out of the top bit
            sum = wide::shiftRightSticky(sum, 1);
            sum.hi |= SoftExtended::kTop;
            ++exponent;
        }
        return roundPack(x.negative, exponent, sum);
    }
    U128 difference = wide::sub({x.significand, 0}, small);
    if (difference.hi == 0 && difference.lo == 0)
        return zero(false);  // exact cancellation is +0 under round to nearest
    // Only an exact difference (operands within a factor 2) loses more
    // than one leading bit, so the sticky bit stays far below the half.
    const int shift = wide::countlZero(difference);
    return roundPack(x.negative, x.exponent - shift, wide::shiftLeft(difference, shift));
}

SoftExtended operator*(SoftExtended a, SoftExtended b)
{
    if (a.isnan() || b.isnan())
        return nanOf(a, b);
    const bool negative = a.signbit() != b.signbit();
    if (a.isinf() || b.isinf())
        return isZero(a) || isZero(b) ? kDefaultNan : infinity(negative);
    if (isZero(a) || isZero(b))
        return zero(negative);
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    U128 product = wide::multiply(x.significand, y.significand);  // in [2^126, 2^128)
    std::int32_t exponent = x.exponent + y.exponent + 1;
    if (!(product.hi & SoftExtended::kTop)) {
        product = wide::shiftLeft(product, 1);
        --exponent;
    }
    return roundPack(negative, exponent, product);
}

SoftExtended operator/(SoftExtended a, SoftExtended b)
{
    if (a.isnan() || b.isnan())
        return nanOf(a, b);
    const bool negative = a.signbit() != b.signbit();
    if (a.isinf())
        return b.isinf() ? kDefaultNan : infinity(negative);
    if (b.isinf())
        return zero(negative);
    if (isZero(b))
        return isZero(a) ? kDefaultNan : infinity(negative);
    if (isZero(a))
        return zero(negative);
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    // x / y in [1/2, 2): a leading 1 where x >= y, then 64 fraction bits q
    // and the remainder's share of the next.
    const bool atLeastOne = x.significand >= y.significand;
    const wide::Quotient q = wide::divide({atLeastOne ? x.significand - y.significand : x.significand, 0}, y.significand);
    const std::int32_t exponent = x.exponent - y.exponent;
    if (atLeastOne) {
        const U128 v{SoftExtended::kTop | (q.quotient >> 1), (q.quotient << 63) | (q.remainder != 0 ? 1 : 0)};
        return roundPack(negative, exponent, v);
    }
    // q >= 2^63 here; the remainder r < y decides the rest: r / y against 1/2.
    const std::uint64_t r = q.remainder;
    const bool aboveHalf = r > y.significand - r;
    const bool half = r == y.significand - r;
    const std::uint64_t lo = half ? kHalf : aboveHalf ? kHalf | 1 : (r != 0 ? 1 : 0);
    return roundPack(negative, exponent - 1, {q.quotient, lo});
}

SoftExtended SoftExtended::sqrt(SoftExtended x)
{
    if (x.isnan())
        return quieted(x);
    if (isZero(x))
        return x;  // sqrt(-0) is -0
    if (x.signbit())
        return kDefaultNan;
    if (x.isinf())
        return x;
    const Unpacked u = unpack(x);
    // x = m * 2^(2s) with m in [2^126, 2^128); r = floor(sqrt(m)) has 64
    // bits, and m - r^2 against r decides the rounding: an exact half
    // would need m = r^2 + r + 1/4, never an integer, so nothing ties.
    const bool odd = (u.exponent & 1) != 0;
    const U128 m = odd ? U128{u.significand, 0} : U128{u.significand >> 1, u.significand << 63};
    const std::int32_t twiceS = odd ? u.exponent - 127 : u.exponent - 126;
    const wide::Root root = wide::squareRoot(m);
    const U128 rest = root.remainder;
    const bool aboveHalf = rest.hi != 0 || rest.lo > root.root;
    const std::uint64_t lo = aboveHalf ? kHalf | 1 : (rest.lo != 0 ? 1 : 0);
    return roundPack(false, twiceS / 2 + 63, {root.root, lo});
}

SoftExtended SoftExtended::nearbyint(SoftExtended x)
{
    if (x.isnan())
        return quieted(x);
    if (x.isinf() || isZero(x))
        return x;
    const Unpacked u = unpack(x);
    if (u.exponent >= 63)
        return x;  // already an integer
    if (u.exponent < -1)
        return zero(u.negative);  // below one half
    // The integer part in hi, the fraction in lo; hi <= 2^63 after rounding.
    U128 v = wide::shiftRightSticky({u.significand, 0}, 63 - u.exponent);
    if (v.lo > kHalf || (v.lo == kHalf && (v.hi & 1)))
        ++v.hi;
    return v.hi == 0 ? zero(u.negative) : fromInteger(u.negative, v.hi);
}

SoftExtended::operator double() const
{
    if (isnan())
        return std::bit_cast<double>((signbit() ? std::uint64_t{1} << 63 : 0) | 0x7ff0000000000000ull | 0x0008000000000000ull |
                                     ((significand_ & ~kTop) >> 11));
    const std::uint64_t sign = signbit() ? std::uint64_t{1} << 63 : 0;
    if (isinf())
        return std::bit_cast<double>(sign | 0x7ff0000000000000ull);
    if (isZero(*this))
        return std::bit_cast<double>(sign);
    const Unpacked u = unpack(*this);
    const std::int32_t biased = u.exponent + 1023;
    if (biased >= 0x7ff)
        return std::bit_cast<double>(sign | 0x7ff0000000000000ull);
    // 53 bits for a normal double, fewer for a subnormal one. A mantissa
    // that rounds up to the next power of two carries into the exponent
    // field by itself, infinity included.
    const int drop = biased >= 1 ? 11 : 11 + 1 - biased;
    const U128 v = wide::shiftRightSticky({u.significand, 0}, drop);
    std::uint64_t mantissa = v.hi;
    if (v.lo > kHalf || (v.lo == kHalf && (mantissa & 1)))
        ++mantissa;
    const std::uint64_t field = biased >= 1 ? static_cast<std::uint64_t>(biased - 1) << 52 : 0;
    return std::bit_cast<double>(sign | (field + mantissa));
}

SoftExtended::operator std::int64_t() const
{
    constexpr std::int64_t kIndefinite = INT64_MIN;
    if (isnan() || isinf())
        return kIndefinite;
    if (isZero(*this))
        return 0;
    const Unpacked u = unpack(*this);
    if (u.exponent < 0)
        return 0;
    if (u.exponent >= 63)
        return kIndefinite;  // -2^63 itself included: the same bits
    const std::uint64_t magnitude = u.significand >> (63 - u.exponent);
    return u.negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

bool operator==(SoftExtended a, SoftExtended b)
{
    if (a.isnan() || b.isnan())
        return false;
    if (isZero(a) && isZero(b))
        return true;
    return a.signExponent() == b.signExponent() && a.significand() == b.significand();
}

bool operator<(SoftExtended a, SoftExtended b)
{
    if (a.isnan() || b.isnan())
        return false;
    if (isZero(a) && isZero(b))
        return false;
    if (a.signbit() != b.signbit())
        return a.signbit();
    return a.signbit() ? magnitudeBelow(b, a) : magnitudeBelow(a, b);
}

bool operator<=(SoftExtended a, SoftExtended b)
{
    return a < b || a == b;
}

}  // namespace spiral
