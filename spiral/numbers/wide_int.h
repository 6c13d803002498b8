// Unsigned 128-bit arithmetic from 64-bit words, for processors and
// compilers without a 128-bit integer type (32-bit Arm, WebAssembly).
// Products and quotients are built from 32-bit halves, which every
// processor multiplies and divides natively or nearly so.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace spiral::wide {

struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

constexpr std::uint64_t kLow32 = 0xffffffffull;

inline U128 add(U128 a, U128 b)
{
    const std::uint64_t lo = a.lo + b.lo;
    return {a.hi + b.hi + (lo < a.lo ? 1 : 0), lo};
}

inline U128 sub(U128 a, U128 b)
{
    return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo};
}

inline int countlZero(U128 a)
{
    return a.hi != 0 ? std::countl_zero(a.hi) : 64 + std::countl_zero(a.lo);
}

// s in [0, 127].
inline U128 shiftLeft(U128 a, int s)
{
    if (s == 0)
        return a;
    if (s >= 64)
        return {a.lo << (s - 64), 0};
    return {(a.hi << s) | (a.lo >> (64 - s)), a.lo << s};
}

// a / 2^s for any s >= 0, with every bit shifted out ORed into the lowest
// bit of the result (sticky), so the result's low word still tells an
// exact tail from one just above or below it.
inline U128 shiftRightSticky(U128 a, std::int32_t s)
{
    if (s == 0)
        return a;
    if (s >= 128)
        return {0, (a.hi | a.lo) != 0 ? 1u : 0u};
    if (s >= 64) {
        const int t = s - 64;
        const std::uint64_t lost = (t == 0 ? 0 : a.hi << (64 - t)) | a.lo;
        return {0, (a.hi >> t) | (lost != 0 ? 1 : 0)};
    }
    const std::uint64_t lost = a.lo << (64 - s);
    return {a.hi >> s, (a.hi << (64 - s)) | (a.lo >> s) | (lost != 0 ? 1 : 0)};
}

inline U128 multiply(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a0 = a & kLow32, a1 = a >> 32;
    const std::uint64_t b0 = b & kLow32, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // The middle column: three 32-bit terms, at most 2^34 in all.
    const std::uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & kLow32)};
}

struct Quotient {
    std::uint64_t quotient;
    std::uint64_t remainder;
};

// One 32-bit digit of (n * 2^32 + next) / v, where that quotient is below
// 2^32 and v has its top bit set: the estimate from v's upper half is at
// most two too large, and the test against v's lower half finds out.
inline Quotient divideDigit(std::uint64_t n, std::uint64_t next, std::uint64_t v)
{
    const std::uint64_t vHigh = v >> 32, vLow = v & kLow32;
    std::uint64_t q = n / vHigh;
    std::uint64_t r = n - q * vHigh;
    while (q > kLow32 || q * vLow > ((r << 32) | next)) {
        --q;
        r += vHigh;
        if (r > kLow32)
            break;
    }
    // The true remainder is below v, so arithmetic modulo 2^64 gives it.
    return {q, ((n << 32) | next) - q * v};
}

// (a.hi * 2^64 + a.lo) / v for v with its top bit set and a.hi < v (so
// that the quotient has 64 bits).
inline Quotient divide(U128 a, std::uint64_t v)
{
    const Quotient high = divideDigit(a.hi, a.lo >> 32, v);
    const Quotient low = divideDigit(high.remainder, a.lo & kLow32, v);
    return {(high.quotient << 32) | low.quotient, low.remainder};
}

inline bool less(U128 a, U128 b)
{
    return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
}

struct Root {
    std::uint64_t root;  // floor(sqrt(m))
    U128 remainder;      // m - root^2, at most 2 root
};

// For m >= 2^126. A double's square root is within 2^12 of sqrt(m); the
// start is pushed above sqrt(m) by more than that, and one Newton step
// from above lands on floor(sqrt(m)) or one past it.
inline Root squareRoot(U128 m)
{
    const double estimate = std::sqrt(static_cast<double>(m.hi) * 0x1p64 + static_cast<double>(m.lo)) + 0x1p13;
    const std::uint64_t start = estimate >= 0x1p64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(estimate);
    std::uint64_t r;
    if (m.hi >= start) {
        r = ~std::uint64_t{0};  // only m >= (2^64 - 1) 2^64, whose root is 2^64 - 1
    } else {
        const std::uint64_t q = divide(m, start).quotient;
        r = (start >> 1) + (q >> 1) + (start & q & 1);
    }
    U128 square = multiply(r, r);
    while (less(m, square)) {
        --r;
        square = multiply(r, r);
    }
    return {r, sub(m, square)};
}

}  // namespace spiral::wide
