// The x87's 80-bit extended format done in integer arithmetic, for
// processors whose long double is something else. Every operation gives
// the bits the x87 gives with a 64-bit significand and round to nearest,
// ties to even: subnormals, signed zeros and infinities included.
//
// NaNs: an invalid operation gives the x87's default NaN, and a NaN
// operand comes out quieted; which of two NaN operands comes out is not
// the x87's rule. The program only ever asks whether a value is a NaN.
//
// Glossary. The "biased exponent" is the format's 15-bit field; a value's
// "exponent" E places its leading bit: value = significand / 2^63 * 2^E.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <limits>

namespace spiral {

class SoftExtended {
public:
    constexpr SoftExtended() = default;  // +0

    // Every integer of up to 64 bits is exact.
    template <std::integral I>
        requires(!std::same_as<I, bool> && sizeof(I) <= 8)
    constexpr SoftExtended(I value)
    {
        const bool negative = value < 0;
        std::uint64_t magnitude = static_cast<std::uint64_t>(value);
        if (negative)
            magnitude = 0 - magnitude;
        *this = fromInteger(negative, magnitude);
    }

    // Exact: every double (and float) is an extended number. Wider types
    // do not convert, so that nothing rounds on the way in unseen.
    template <std::floating_point F>
        requires(std::numeric_limits<F>::digits <= 53 && std::numeric_limits<F>::max_exponent <= 1024)
    constexpr SoftExtended(F narrow)
    {
        const double value = narrow;
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 48) & 0x8000);
        const std::int32_t biased = static_cast<std::int32_t>((bits >> 52) & 0x7ff);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (biased == 0x7ff) {
            // An infinity, or a NaN loaded the way the x87 loads it: quieted.
            *this = fromBits(sign | kMaxBiased, fraction == 0 ? kTop : kTop | kQuiet | (fraction << 11));
        } else if (biased == 0) {
            *this = fromInteger(sign != 0, fraction);
            if (fraction != 0)
                signExponent_ = static_cast<std::uint16_t>(signExponent_ - 1074);
        } else {
            *this = fromBits(static_cast<std::uint16_t>(sign | (biased - 1023 + kBias)), kTop | (fraction << 11));
        }
    }

    // The format's fields: sign and biased exponent, then the significand
    // with its explicit top bit.
    static constexpr SoftExtended fromBits(std::uint16_t signExponent, std::uint64_t significand)
    {
        SoftExtended x;
        x.signExponent_ = signExponent;
        x.significand_ = significand;
        return x;
    }
    constexpr std::uint16_t signExponent() const { return signExponent_; }
    constexpr std::uint64_t significand() const { return significand_; }

    // (-1)^negative * significand * 2^exponent rounded once to nearest
    // (ties to even): to infinity past the largest finite value, to a
    // subnormal or zero below the least normal one.
    static SoftExtended rounded(bool negative, std::int32_t exponent, std::uint64_t significand);

    // Round to nearest, ties to even; infinite past DBL_MAX.
    explicit operator double() const;
    // Toward zero; a NaN or a value out of range gives INT64_MIN, as the
    // x87's conversion does.
    explicit operator std::int64_t() const;

    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b) { return a + -b; }
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    friend constexpr SoftExtended operator-(SoftExtended a)
    {
        a.signExponent_ ^= 0x8000;
        return a;
    }
    SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

    // IEEE comparisons: a NaN is unordered, -0 equals +0.
    friend bool operator==(SoftExtended a, SoftExtended b);
    friend bool operator<(SoftExtended a, SoftExtended b);
    friend bool operator<=(SoftExtended a, SoftExtended b);
    friend bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
    friend bool operator>=(SoftExtended a, SoftExtended b) { return b <= a; }

    static SoftExtended sqrt(SoftExtended x);
    // The nearest integer, ties to even, keeping the sign of a zero.
    static SoftExtended nearbyint(SoftExtended x);
    static constexpr SoftExtended fabs(SoftExtended x) { return fromBits(x.signExponent_ & kMaxBiased, x.significand_); }
    constexpr bool isnan() const { return biased() == kMaxBiased && (significand_ << 1) != 0; }
    constexpr bool isinf() const { return biased() == kMaxBiased && (significand_ << 1) == 0; }
    constexpr bool signbit() const { return (signExponent_ & 0x8000) != 0; }

    static constexpr std::int32_t kBias = 16383;
    static constexpr std::uint16_t kMaxBiased = 0x7fff;
    static constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kQuiet = std::uint64_t{1} << 62;

private:
    constexpr std::int32_t biased() const { return signExponent_ & kMaxBiased; }

    static constexpr SoftExtended fromInteger(bool negative, std::uint64_t magnitude)
    {
        const std::uint16_t sign = negative ? 0x8000 : 0;
        if (magnitude == 0)
            return fromBits(sign, 0);
        const int shift = std::countl_zero(magnitude);
        return fromBits(static_cast<std::uint16_t>(sign | (kBias + 63 - shift)), magnitude << shift);
    }

    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

}  // namespace spiral
