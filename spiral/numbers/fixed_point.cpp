/*
 * Fixed-point numbers: a vector of 32-bit limbs, least significant first, with words fraction
 * limbs under one whole-part limb, so the value is the limbs read as an integer divided by 2^(32
 * words). Each number carries error, a bound in last-place units on its distance from the true
 * value. Each arithmetic operation derives a new bound from its operands' bounds, adding one or
 * two units where it truncates, so a chain of calls ends with an interval that roundFixed can
 * test. Both operands of a call need the same word count, and a carry out of the whole limb is
 * lost.
 */
#include "spiral/numbers/fixed_point.h"

#include <algorithm>

namespace spiral::fixed {

namespace {

// Rounds up: ceilDiv(5, 4) is 2, so a bound scaled down by a divisor never falls below its true
// share.
std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0); }

Fixed withError(int words, std::uint64_t error)
{
    Fixed f;
    f.limbs.assign(static_cast<std::size_t>(words) + 1, 0);
    f.error = error;
    return f;
}

// a < b as big integers of the same length.
bool lessLimbs(const Limbs& a, const Limbs& b)
{
    // Compares from the most significant limb down; the first differing limb decides, and equal
    // limbs are not less.
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i];
    return false;
}

// a -= b, same length, a >= b.
void subtractInPlace(Limbs& a, const Limbs& b)
{
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A negative difference wraps in 64 bits to a value with bit 32 set, and that bit is the
        // next limb's borrow.
        const std::uint64_t d = static_cast<std::uint64_t>(a[i]) - b[i] - borrow;
        a[i] = static_cast<std::uint32_t>(d);
        borrow = (d >> 32) & 1;
    }
}

}  // namespace

Fixed zero(int words) { return withError(words, 0); }

Fixed whole(int words, std::uint32_t n)
{
    Fixed f = zero(words);
    // The top limb is the whole part, so n is placed exactly, with no error.
    f.limbs.back() = n;
    return f;
}

Fixed fromScaled(int words, std::uint64_t m, std::int64_t e)
{
    Fixed f = zero(words);
    const std::int64_t shift = e + 32 * static_cast<std::int64_t>(words);  // m 2^shift units
    if (shift >= 0) {
        // m 2^shift < 2^(32 (words + 1)): place it word by word.
        for (int bit = 0; bit < 64; ++bit)
            if ((m >> bit) & 1) {
                const std::int64_t at = bit + shift;
                f.limbs[static_cast<std::size_t>(at / 32)] |= 1u << (at % 32);
            }
        return f;
    }
    // All of m lies below the last place: the value stays 0, with one unit of error when m is
    // non-zero.
    if (shift <= -64) {
        f.error = m != 0;
        return f;
    }
    // Truncates, with one unit of error only if a dropped bit was set: words 1, m 5, e -34 give
    // shift -2, which keeps 1 and drops a set bit, so the error is 1.
    const std::uint64_t kept = m >> -shift;
    f.limbs[0] = static_cast<std::uint32_t>(kept);
    if (f.limbs.size() > 1)
        f.limbs[1] = static_cast<std::uint32_t>(kept >> 32);
    f.error = (kept << -shift) != m;
    return f;
}

Fixed fromTable(int words, const std::uint32_t* table, bool hasWhole)
{
    // Table words run most significant first: with hasWhole the first is the whole part, otherwise
    // it is the top fraction limb and the whole part stays 0. The table is taken as within one
    // unit.
    Fixed f = withError(words, 1);
    const std::size_t n = f.limbs.size();
    if (hasWhole)
        for (std::size_t i = 0; i < n; ++i)
            f.limbs[n - 1 - i] = table[i];
    else
        for (std::size_t i = 0; i + 1 < n; ++i)
            f.limbs[n - 2 - i] = table[i];
    return f;
}

int wordsOf(const Fixed& a) { return static_cast<int>(a.limbs.size()) - 1; }

bool isZero(const Fixed& a)
{
    // Only the limbs count, not the error, so a zero with a non-zero bound still reads as zero.
    return std::all_of(a.limbs.begin(), a.limbs.end(), [](std::uint32_t w) { return w == 0; });
}

std::uint32_t wholePart(const Fixed& a) { return a.limbs.back(); }

int compare(const Fixed& a, const Fixed& b)
{
    // Orders the limbs alone; the error bounds play no part.
    if (lessLimbs(a.limbs, b.limbs))
        return -1;
    return lessLimbs(b.limbs, a.limbs) ? 1 : 0;
}

Fixed add(const Fixed& a, const Fixed& b)
{
    // The bounds add, and nothing is truncated.
    Fixed r = withError(wordsOf(a), a.error + b.error);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < r.limbs.size(); ++i) {
        const std::uint64_t s = static_cast<std::uint64_t>(a.limbs[i]) + b.limbs[i] + carry;
        r.limbs[i] = static_cast<std::uint32_t>(s);
        carry = s >> 32;
    }
    return r;
}

Fixed sub(const Fixed& a, const Fixed& b)
{
    // Needs a >= b, as subtractInPlace does; absDiff orders the operands for callers that cannot
    // know.
    Fixed r = a;
    subtractInPlace(r.limbs, b.limbs);
    r.error = a.error + b.error;
    return r;
}

Fixed absDiff(const Fixed& a, const Fixed& b, bool& negative)
{
    negative = compare(a, b) < 0;
    return negative ? sub(b, a) : sub(a, b);
}

// |AB - ab| <= |A - a| b + a |B - b| + |A - a| |B - b|, with b below its
// whole part plus one; the last term is below an ulp while the errors stay
// small, and the truncation adds one more.
Fixed mul(const Fixed& a, const Fixed& b)
{
    const int words = wordsOf(a);
    const std::size_t n = a.limbs.size();
    Limbs product(2 * n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t carry = 0;
        const std::uint64_t ai = a.limbs[i];
        for (std::size_t j = 0; j < n; ++j) {
            const std::uint64_t t = ai * b.limbs[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        product[i + n] = static_cast<std::uint32_t>(carry);
    }
    // Example: whole parts 0 and 1 with errors 3 and 2 give 3 * 2 + 2 * 1 + 2 = 10 units.
    Fixed r = withError(words, a.error * (wholePart(b) + 1ull) + b.error * (wholePart(a) + 1ull) + 2);
    // The full product is in units of 2^(-64 words); taking limbs words through words + n - 1
    // divides by 2^(32 words), truncating, and drops whatever lies above the whole limb.
    std::copy(product.begin() + words, product.begin() + words + static_cast<std::ptrdiff_t>(n), r.limbs.begin());
    return r;
}

Fixed mulSmall(const Fixed& a, std::uint32_t n)
{
    Fixed r = withError(wordsOf(a), a.error * n);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < r.limbs.size(); ++i) {
        const std::uint64_t t = static_cast<std::uint64_t>(a.limbs[i]) * n + carry;
        r.limbs[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    return r;
}

Fixed divSmall(const Fixed& a, std::uint32_t n)
{
    // One unit for the truncation. Division runs from the top limb down; since rest < n, (rest <<
    // 32) | limb fits in 64 bits.
    Fixed r = withError(wordsOf(a), ceilDiv(a.error, n) + 1);
    std::uint64_t rest = 0;
    for (std::size_t i = r.limbs.size(); i-- > 0;) {
        const std::uint64_t t = (rest << 32) | a.limbs[i];
        r.limbs[i] = static_cast<std::uint32_t>(t / n);
        rest = t % n;
    }
    return r;
}

// A/B - a/b = ((A - a) b - a (B - b)) / (B b): with B, b >= 1/2 at most
// 2 |A - a| + 2 (a/b) |B - b|, and the truncation adds an ulp.
Fixed div(const Fixed& a, const Fixed& b)
{
    const int words = wordsOf(a);
    const std::size_t n = a.limbs.size();
    // Dividend a 2^(32 words), restoring division one bit at a time: slow
    // but plain, and only the rare undecided cases come here.
    Limbs dividend(n + static_cast<std::size_t>(words), 0);
    std::copy(a.limbs.begin(), a.limbs.end(), dividend.begin() + words);
    Limbs divisor(n + 1, 0);
    std::copy(b.limbs.begin(), b.limbs.end(), divisor.begin());
    // rest has one limb more than b, so shifting a bit in before the subtraction never loses the
    // top bit.
    Limbs rest(n + 1, 0);
    Limbs quotient(dividend.size(), 0);
    for (std::size_t bit = 32 * dividend.size(); bit-- > 0;) {
        std::uint32_t carry = (dividend[bit / 32] >> (bit % 32)) & 1;
        for (std::uint32_t& w : rest) {
            const std::uint32_t top = w >> 31;
            w = (w << 1) | carry;
            carry = top;
        }
        if (!lessLimbs(rest, divisor)) {
            subtractInPlace(rest, divisor);
            quotient[bit / 32] |= 1u << (bit % 32);
        }
    }
    Fixed r = withError(words, 0);
    // Only the low n quotient limbs are kept, so a quotient of 2^32 or more loses its top.
    std::copy(quotient.begin(), quotient.begin() + static_cast<std::ptrdiff_t>(n), r.limbs.begin());
    r.error = 2 * a.error + 2 * (wholePart(r) + 1ull) * b.error + 1;
    return r;
}

Fixed shiftRight(const Fixed& a, std::uint64_t s)
{
    if (s == 0)
        return a;
    // One unit covers the bits shifted out; the old bound is scaled down by 2^s, rounded up. For s
    // >= 64 it is counted as one more unit, since 1 << s would overflow.
    Fixed r = withError(wordsOf(a), 1);
    if (s >= 64)
        r.error += 1;  // the error bound itself below an ulp
    else
        r.error += ceilDiv(a.error, 1ull << s);
    const std::size_t n = a.limbs.size();
    // Every bit shifts out, so the value is 0 and only the error bound remains.
    if (s >= 32 * n)
        return r;
    const std::size_t wordShift = s / 32;
    const unsigned bitShift = s % 32;
    for (std::size_t i = 0; i + wordShift < n; ++i) {
        std::uint64_t w = a.limbs[i + wordShift] >> bitShift;
        // The next limb's low bits fill this result limb's top bitShift bits.
        if (bitShift && i + wordShift + 1 < n)
            w |= static_cast<std::uint64_t>(a.limbs[i + wordShift + 1]) << (32 - bitShift);
        r.limbs[i] = static_cast<std::uint32_t>(w);
    }
    return r;
}

std::int64_t bitLength(const Limbs& a)
{
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != 0) {
            // Example: limbs {0, 5} give 32 + 3 = 35 bits; all-zero limbs give 0.
            std::int64_t bits = 32 * static_cast<std::int64_t>(i);
            for (std::uint32_t w = a[i]; w != 0; w >>= 1)
                ++bits;
            return bits;
        }
    return 0;
}

Limbs plusSmall(const Limbs& a, std::uint64_t e)
{
    Limbs r = a;
    // The extra limb holds the final carry, so the result is one limb longer than a.
    r.push_back(0);
    std::uint64_t carry = e;
    for (std::size_t i = 0; i < r.size() && carry != 0; ++i) {
        const std::uint64_t s = r[i] + (carry & 0xffffffffu);
        r[i] = static_cast<std::uint32_t>(s);
        // carry is the part of e still to add, plus this limb's carry-out.
        carry = (carry >> 32) + (s >> 32);
    }
    return r;
}

Limbs minusSmall(const Limbs& a, std::uint64_t e)
{
    Limbs sub(a.size(), 0);
    for (std::size_t i = 0; i < sub.size() && i < 2; ++i)
        sub[i] = static_cast<std::uint32_t>(e >> (32 * i));
    // e fills the low two limbs of a number as long as a. When a has one limb and e's high half is
    // non-zero, or a < e, the empty result comes back, and roundFixed reads it as undecided.
    if (a.size() < 2 && (e >> 32) != 0)
        return {};
    if (lessLimbs(a, sub))
        return {};
    Limbs r = a;
    subtractInPlace(r, sub);
    return r;
}

}  // namespace spiral::fixed
