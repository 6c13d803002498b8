/*
 * Reduces x = m 2^e by multiples of pi/2 with a window of the 2/pi bit table. twoOverPiWord reads
 * any 32 table bits at a bit offset, and the window is multiplied by m into an integer P. The bits
 * of P at and above the binary point give the quadrant, and the bits below it give the fraction.
 * reduceFast uses a fixed 256-bit window and a double-double result, and gives up on tiny
 * remainders. reduceExact widens its window until the fraction has enough leading bits for the
 * requested precision.
 */
#include "spiral/numbers/angle_reduction.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "spiral/numbers/extended_constants.h"

namespace spiral {

namespace {

// The table's length in bits, 32 per word; it caps the last bit reduceExact asks for.
constexpr std::int64_t kTableBits = 32 * static_cast<std::int64_t>(std::size(constants::kTwoOverPi));

// m times the big-endian window words, into little-endian limbs.
fixed::Limbs timesWindow(std::uint64_t m, const fixed::Limbs& windowLittle)
{
    // Each 32-bit half of m is multiplied in separately, the high half one limb up, so every
    // partial sum fits in 64 bits: (2^32 - 1)^2 plus a limb and a carry, each at most 2^32 - 1, is
    // exactly 2^64 - 1. The two extra limbs take the product's top 64 bits.
    fixed::Limbs p(windowLittle.size() + 2, 0);
    const std::uint64_t half[2] = {m & 0xffffffffu, m >> 32};
    for (std::size_t h = 0; h < 2; ++h) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < windowLittle.size(); ++i) {
            const std::uint64_t t = half[h] * windowLittle[i] + p[i + h] + carry;
            p[i + h] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        for (std::size_t i = windowLittle.size() + h; carry != 0 && i < p.size(); ++i) {
            const std::uint64_t t = p[i] + carry;
            p[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    return p;
}

// The window of `words` words of 2/pi from bit j0, little-endian.
fixed::Limbs window(std::int64_t j0, std::size_t words)
{
    fixed::Limbs w(words);
    for (std::size_t i = 0; i < words; ++i)
        w[words - 1 - i] = twoOverPiWord(j0 + 32 * static_cast<std::int64_t>(i));
    return w;
}

bool bitAt(const fixed::Limbs& v, std::int64_t i)
{
    return i >= 0 && static_cast<std::size_t>(i / 32) < v.size() &&
           ((v[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1);
}

}  // namespace

std::uint32_t twoOverPiWord(std::int64_t j)
{
    const std::int64_t first = j - 1;  // bit index from the table's top
    const auto word = [](std::int64_t i) -> std::uint64_t {
        return i >= 0 && i < static_cast<std::int64_t>(std::size(constants::kTwoOverPi)) ? constants::kTwoOverPi[i] : 0;
    };
    // For j = 1, first = 0 and s = 0, so the word is kTwoOverPi[0] itself. For j = 2, s = 1, and
    // shifting the pair right by 31 pulls in the top bit of the next word. Words outside the table
    // read as 0. Callers keep j >= 1 so that first is non-negative.
    const std::int64_t w = first / 32;
    const int s = static_cast<int>(first % 32);
    const std::uint64_t pair = (word(w) << 32) | word(w + 1);
    return static_cast<std::uint32_t>(pair >> (32 - s));
}

bool reduceFast(std::uint64_t m, std::int32_t e, int& quadrant, DoubleDouble& r)
{
    // P = m times the 256-bit window, ten little-endian words.
    const std::int64_t j0 = std::max<std::int64_t>(1, e - 1);
    std::uint32_t w[8];
    for (int i = 0; i < 8; ++i)
        w[7 - i] = twoOverPiWord(j0 + 32 * i);
    // Ten limbs hold the 320-bit product; p[10] is never written and reads as 0.
    std::uint32_t p[11] = {};
    const std::uint64_t half[2] = {m & 0xffffffffu, m >> 32};
    for (int h = 0; h < 2; ++h) {
        std::uint64_t carry = 0;
        for (int i = 0; i < 8; ++i) {
            const std::uint64_t t = half[h] * w[i] + p[i + h] + carry;
            p[i + h] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        p[8 + h] = static_cast<std::uint32_t>(p[8 + h] + carry);
    }
    const auto bits64 = [&p](std::int64_t low) {  // bits [low, low + 64), low >= 0
        const std::int64_t i = low / 32;
        const int s = static_cast<int>(low % 32);
        const auto limb = [&p](std::int64_t k) -> std::uint64_t { return k < 11 ? p[k] : 0; };
        const std::uint64_t v = limb(i) | (limb(i + 1) << 32);
        return s == 0 ? v : (v >> s) | (limb(i + 2) << (64 - s));
    };
    // The window's last bit has weight 2^-(j0 + 255), so P 2^-point is x times the window and bit
    // `point` of P has weight 1. With e = 1, j0 = 1 gives point 255; e = -64 gives 320; any e >= 2
    // gives 254.
    const std::int64_t point = j0 + 255 - e;  // 254 .. 320
    quadrant = static_cast<int>(bits64(point) & 3);
    // 192 bits of the fraction, big-endian.
    std::uint64_t f[3] = {bits64(point - 64), bits64(point - 128), bits64(point - 192)};
    const bool negative = (f[0] >> 63) != 0;
    if (negative) {  // past one half: the next quadrant, r negative
        quadrant = (quadrant + 1) & 3;
        // Two's complement of the 192-bit fraction gives 1 minus it; the carry goes on into the
        // next word only while the word just produced is 0.
        std::uint64_t borrow = 1;
        for (int i = 2; i >= 0; --i) {
            f[i] = ~f[i] + borrow;
            borrow = borrow && f[i] == 0;
        }
    }
    // If the top two words are both zero, or there are more than 89 leading zeros (a fraction
    // below 2^-90), the result returns false. The header's error bound needs the fraction to stay
    // above that.
    int lz = 0;
    if (f[0] != 0)
        lz = std::countl_zero(f[0]);
    else if (f[1] != 0)
        lz = 64 + std::countl_zero(f[1]);
    else
        return false;
    if (lz > 89)
        return false;
    // Shift left by lz; the top 106 bits make the double-double.
    std::uint64_t top = f[0], mid = f[1], low = f[2];
    // Shifting a 64-bit word by 64 is undefined, so lz (at most 89) is applied in steps of at most
    // 63, e.g. 63 then 26.
    for (int step = lz; step > 0;) {
        const int s = std::min(step, 63);
        top = (top << s) | (mid >> (64 - s));
        mid = (mid << s) | (low >> (64 - s));
        low <<= s;
        step -= s;
    }
    // After the shift, top's highest bit is set, so top >> 11 has exactly 53 bits of weight 2^-(53
    // + lz). fl takes the next 53 bits (11 from top, 42 from mid) at weight 2^-(106 + lz), so fh
    // >= fl as fastTwoSum needs. lz <= 89 keeps twoTo in range.
    const double fh = static_cast<double>(top >> 11) * dd::twoTo(-53 - lz);
    const double fl = static_cast<double>(((top & 0x7ff) << 42) | (mid >> 22)) * dd::twoTo(-106 - lz);
    r = dd::mul(dd::fastTwoSum(fh, fl), constants::kPiOverTwoDD);
    if (negative)
        r = dd::negate(r);
    return true;
}

// x (2/pi) = P 2^-point within [0, 2^64) units of P, P = m times the window.
ReducedAngle reduceExact(std::uint64_t m, std::int32_t e, int words)
{
    const std::int64_t precision = 32 * static_cast<std::int64_t>(words);
    const std::int64_t j0 = std::max<std::int64_t>(1, e - 1);
    std::int64_t extra = 0;
    for (;;) {
        // This sets point = last - e to about 128 + precision + extra fraction bits below the
        // units bit.
        const std::int64_t wanted = e + 64 + precision + 64 + extra;  // the last bit J
        std::int64_t last = std::min(wanted, kTableBits);
        const std::size_t windowWords = static_cast<std::size_t>((last - j0 + 1 + 31) / 32);
        last = j0 + 32 * static_cast<std::int64_t>(windowWords) - 1;
        const fixed::Limbs p = timesWindow(m, window(j0, windowWords));
        const std::int64_t point = last - e;
        ReducedAngle out;
        out.quadrant = static_cast<int>((bitAt(p, point) ? 1 : 0) + (bitAt(p, point + 1) ? 2 : 0));
        // The fraction below the point, negated past one half.
        fixed::Limbs a(static_cast<std::size_t>((point + 31) / 32), 0);
        for (std::int64_t i = 0; i < point; ++i)
            if (bitAt(p, i))
                a[static_cast<std::size_t>(i / 32)] |= 1u << (i % 32);
        // A fraction of one half or more becomes 2^point - a, that is 1 minus it, and the quadrant
        // advances. The mask clears borrow bits above the point in the top limb.
        if (bitAt(p, point - 1)) {
            out.quadrant = (out.quadrant + 1) & 3;
            out.negative = true;
            std::uint64_t borrow = 0;  // a = 2^point - a
            for (std::size_t i = 0; i < a.size(); ++i) {
                const std::uint64_t d = 0 - static_cast<std::uint64_t>(a[i]) - borrow;
                a[i] = static_cast<std::uint32_t>(d);
                borrow = (d >> 32) & 1;
            }
            if (point % 32)
                a.back() &= (1u << (point % 32)) - 1;
        }
        const std::int64_t bits = fixed::bitLength(a);
        const bool tableShort = last < wanted;
        // The product's error reaches 2^64 units of a, so fewer than precision + 72 significant
        // bits would leave under 8 guard bits. The window then grows by the shortfall plus a word
        // and the product is redone. For example, precision 128 and bits 150 add 82 to extra.
        if (bits < precision + 72 && !tableShort) {
            extra += precision + 72 - bits + 32;
            continue;
        }
        // R' = a 2^(precision - bits), in [1/2, 1): the window's error of
        // 2^64 units of a becomes 2^(64 + precision - bits) ulps.
        fixed::Fixed f = fixed::zero(words);
        for (std::int64_t i = 0; i < precision && bits - 1 - i >= 0; ++i)
            if (bitAt(a, bits - 1 - i))
                f.limbs[static_cast<std::size_t>((precision - 1 - i) / 32)] |= 1u << ((precision - 1 - i) % 32);
        const std::int64_t spare = bits - precision - 64;
        // With spare >= 0 the window error is below one ulp, plus one for truncation. With spare =
        // -3 the bound is 2^3 + 1 = 9 ulps. From -40 down, or when the table ran out, the bound is
        // 2^40.
        f.error = spare >= 0 ? 2 : (spare > -40 ? (1ull << -spare) + 1 : 1ull << 40);
        if (tableShort)
            f.error = 1ull << 40;
        out.R = fixed::mul(f, fixed::fromTable(words, constants::kPiOverTwo, true));
        // Since f = a 2^(precision - bits) holds the top bits, r = a 2^-point = f 2^(bits -
        // point).
        out.shift = point - bits;
        return out;
    }
}

}  // namespace spiral
