#include "tests/support/x87_differential.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace spiral::x87_differential {

namespace {

constexpr std::uint64_t kTop = SoftExtended::kTop;
constexpr std::int32_t kMaxBiased = SoftExtended::kMaxBiased;

// A 64-bit mixing function (the finaliser of splitmix64): every input bit
// reaches every output bit, so consecutive indices give unrelated streams.
constexpr std::uint64_t mixed(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

class Random {
public:
    explicit Random(std::uint64_t state) : state_(state) {}
    std::uint64_t next() { return mixed(state_ += 0x9e3779b97f4a7c15ull); }
    // In [0, n), n > 0 (the slight bias of a modulus does not matter here).
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    std::int32_t between(std::int32_t lo, std::int32_t hi) { return lo + static_cast<std::int32_t>(below(hi - lo + 1)); }
    bool chance(unsigned percent) { return below(100) < percent; }

private:
    std::uint64_t state_;
};

SoftExtended make(bool negative, std::int32_t biased, std::uint64_t significand)
{
    return SoftExtended::fromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), significand);
}

std::int32_t biasedOf(SoftExtended x) { return x.signExponent() & kMaxBiased; }

// A normal number with its biased exponent clamped into range.
SoftExtended normal(bool negative, std::int32_t biased, std::uint64_t significand)
{
    if (biased < 1)
        biased = 1;
    if (biased > kMaxBiased - 1)
        biased = kMaxBiased - 1;
    return make(negative, biased, significand | kTop);
}

// A significand of `bits` random leading bits (at most 64), the last of
// them set.
std::uint64_t sparse(Random& r, int bits)
{
    bits = bits < 1 ? 1 : bits > 64 ? 64 : bits;
    const std::uint64_t top = kTop | (r.next() >> 1);
    const std::uint64_t kept = bits >= 64 ? top : top & ~(~0ull >> bits);
    return kept | (std::uint64_t{1} << (64 - bits));
}

// The significands where roundings go wrong: runs of ones, a lone low bit,
// few bits, or anything.
std::uint64_t significand(Random& r)
{
    switch (r.below(6)) {
    case 0:
        return ~0ull - r.below(4);
    case 1:
        return kTop + r.below(4);
    case 2:
        return sparse(r, r.between(1, 64));
    default:
        return kTop | r.next();
    }
}

SoftExtended operand(Random& r)
{
    const bool negative = r.chance(50);
    switch (r.below(20)) {
    case 0:
        return make(negative, 0, 0);  // zero
    case 1:
        return r.chance(80) ? make(negative, kMaxBiased, kTop)  // infinity
                            : make(negative, kMaxBiased, kTop | (r.next() >> 2) | (r.chance(50) ? SoftExtended::kQuiet : 1));
    case 2:
    case 3:  // subnormal
        return make(negative, 0, ((r.next() >> 1) >> r.below(63)) | 1);
    case 4:
    case 5:  // near the least normal number
        return normal(negative, r.between(1, 80), significand(r));
    case 6:
    case 7:  // near the largest
        return normal(negative, r.between(kMaxBiased - 80, kMaxBiased - 1), significand(r));
    case 8:
    case 9:
    case 10:  // anywhere
        return normal(negative, r.between(1, kMaxBiased - 1), significand(r));
    case 11:  // an integer
        return SoftExtended(static_cast<std::int64_t>(r.next() >> r.below(64)));
    default:  // the sizes a drawing meets
        return normal(negative, SoftExtended::kBias + r.between(-70, 70), significand(r));
    }
}

// b relative to a: near a's size up to well past the last place.
SoftExtended near(Random& r, SoftExtended a)
{
    const bool negative = r.chance(50);
    const std::int32_t biased = biasedOf(a);
    if (biased == 0 || biased == kMaxBiased)
        return operand(r);
    const std::int32_t shift = r.chance(50) ? r.between(62, 66) : r.between(0, 130);
    std::uint64_t s = significand(r);
    if (r.chance(30))
        s = kTop | (r.chance(50) ? 0 : 1);  // half a last place, or just past it
    if (r.chance(20))
        s = (a.significand() ^ (std::uint64_t{1} << r.below(64))) | kTop;  // a cancellation
    const std::int32_t b = biased - shift;
    if (b < 1)
        return make(negative, 0, s >> (1 - b < 64 ? 1 - b : 63));
    return make(negative, b, s);
}

long double hardware(SoftExtended x) { return hardwareOf(x); }

// x moved by -1, 0 or 1 in its last place, where that keeps it a normal
// number of the same exponent.
SoftExtended nudged(Random& r, SoftExtended x)
{
    const std::int32_t biased = biasedOf(x);
    if (biased == 0 || biased == kMaxBiased || x.significand() == kTop || x.significand() == ~0ull)
        return x;
    return SoftExtended::fromBits(x.signExponent(), x.significand() + 1 - r.below(3));
}

Pair pairFor(Random& r, Operation op)
{
    const bool negative = r.chance(50);
    switch (op) {
    case Operation::Add:
    case Operation::Subtract:
    case Operation::Compare: {
        const SoftExtended a = operand(r);
        if (op == Operation::Compare && r.chance(30))
            return {a, r.chance(50) ? a : -a};
        return {a, r.chance(60) ? near(r, a) : operand(r)};
    }
    case Operation::Multiply: {
        if (r.chance(40)) {
            // Products of 65 or 66 bits: a tie, or one bit past it.
            const int k = r.between(1, 64);
            const int other = r.between(65 - k, 66 - k);
            // Most near 1, some with a product near the subnormals.
            const bool low = r.chance(30);
            const std::int32_t ea = low ? r.between(1, 100) : SoftExtended::kBias + r.between(-40, 40);
            const std::int32_t eb = low ? r.between(-70, 3) - ea + SoftExtended::kBias : SoftExtended::kBias + r.between(-40, 40);
            return {normal(negative, ea, sparse(r, k)), normal(r.chance(50), eb, sparse(r, other))};
        }
        if (r.chance(40)) {
            // Exponents that sum near overflow or into the subnormals.
            const std::int32_t ea = r.between(1, kMaxBiased - 1);
            const std::int32_t target = r.chance(50) ? r.between(kMaxBiased - 3, kMaxBiased + 1) : r.between(-70, 3);
            return {normal(negative, ea, significand(r)),
                    normal(r.chance(50), target - ea + SoftExtended::kBias, significand(r))};
        }
        return {operand(r), operand(r)};
    }
    case Operation::Divide: {
        const SoftExtended b = operand(r);
        if (r.chance(30)) {
            // A quotient near a short number: a = b c rounded.
            const SoftExtended c = normal(negative, SoftExtended::kBias + r.between(-64, 64), sparse(r, r.between(1, 64)));
            const SoftExtended a = softOf(hardware(b) * hardware(c));
            return {r.chance(50) ? nudged(r, a) : a, b};
        }
        if (r.chance(40)) {
            // Huge and tiny quotients: past the largest, into the subnormals.
            const std::int32_t eb = r.between(1, kMaxBiased - 1);
            const std::int32_t target = r.chance(50) ? r.between(kMaxBiased - 3, kMaxBiased + 1) : r.between(-70, 3);
            return {normal(negative, target + eb - SoftExtended::kBias, significand(r)), b};
        }
        return {operand(r), b};
    }
    case Operation::SquareRoot: {
        if (r.chance(40)) {
            // Near a square, where the root is nearly a short number.
            const SoftExtended c = make(false, r.between(1, kMaxBiased - 1), sparse(r, r.between(1, 40)));
            const SoftExtended a = softOf(hardware(c) * hardware(c));
            return {nudged(r, a), 0};
        }
        const SoftExtended a = operand(r);
        return {r.chance(90) ? SoftExtended::fabs(a) : a, 0};
    }
    case Operation::ToDouble: {
        // Around a double's last place and its range's ends.
        std::uint64_t s = significand(r);
        if (r.chance(50))
            s = (s & ~0x7ffull) | (0x3ff + r.below(3));  // a double's tie, or next to it
        std::int32_t e;
        switch (r.below(4)) {
        case 0:
            e = r.between(1020, 1026);
            break;
        case 1:
            e = r.between(-1140, -1016);
            break;
        case 2:
            e = r.between(-1022, 1023);
            break;
        default:
            return {operand(r), 0};
        }
        const int drop = e < -1022 ? -1022 - e : 0;  // a subnormal double's last place is higher
        if (drop > 0 && drop < 52 && r.chance(50)) {
            const int dropped = 11 + drop;
            s = (s & ~((std::uint64_t{1} << dropped) - 1)) | (std::uint64_t{1} << (dropped - 1));
        }
        return {normal(negative, SoftExtended::kBias + e, s), 0};
    }
    case Operation::NearbyInt:
    case Operation::ToInt64: {
        if (r.chance(80)) {
            const std::int32_t e = r.between(-3, 66);
            std::uint64_t s = significand(r);
            if (e >= 0 && e < 63 && r.chance(50))
                s = (s & ~(~0ull >> (e + 1))) | (std::uint64_t{1} << (62 - e));  // an integer and a half
            return {normal(negative, SoftExtended::kBias + e, s), 0};
        }
        return {operand(r), 0};
    }
    case Operation::FromInt64:
        return {SoftExtended::fromBits(0, r.next() >> r.below(64)), 0};  // the integer's bits
    case Operation::FromDouble: {
        // Subnormal doubles, specials and anything.
        std::uint64_t d = r.next();
        if (r.chance(30))
            d &= (0x000fffffffffffffull >> r.below(53)) | 0x8000000000000000ull;
        else if (r.chance(10))
            d |= 0x7ff0000000000000ull;
        return {SoftExtended::fromBits(0, d), 0};
    }
    }
    return {};
}

std::uint16_t signExponentOf(long double x)
{
    std::uint16_t top;
    std::memcpy(&top, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
    return top;
}

std::string hex(SoftExtended x)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", x.signExponent(), static_cast<unsigned long long>(x.significand()));
    return text;
}

std::string hex(std::uint64_t x)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(x));
    return text;
}

bool sameExtended(SoftExtended soft, SoftExtended hard)
{
    if (soft.isnan() || hard.isnan())
        return soft.isnan() && hard.isnan();
    return soft.signExponent() == hard.signExponent() && soft.significand() == hard.significand();
}

// The five comparisons as bits.
unsigned comparisons(bool less, bool lessEqual, bool equal, bool greater, bool greaterEqual)
{
    return (less ? 1 : 0) | (lessEqual ? 2 : 0) | (equal ? 4 : 0) | (greater ? 8 : 0) | (greaterEqual ? 16 : 0);
}

}  // namespace

std::string_view nameOf(Operation op)
{
    switch (op) {
    case Operation::Add:
        return "add";
    case Operation::Subtract:
        return "subtract";
    case Operation::Multiply:
        return "multiply";
    case Operation::Divide:
        return "divide";
    case Operation::SquareRoot:
        return "sqrt";
    case Operation::ToDouble:
        return "to-double";
    case Operation::NearbyInt:
        return "nearbyint";
    case Operation::ToInt64:
        return "to-int64";
    case Operation::FromInt64:
        return "from-int64";
    case Operation::FromDouble:
        return "from-double";
    case Operation::Compare:
        return "compare";
    }
    return "?";
}

std::optional<Operation> operationNamed(std::string_view name)
{
    for (Operation op : kOperations)
        if (nameOf(op) == name)
            return op;
    return std::nullopt;
}

long double hardwareOf(SoftExtended x)
{
    long double h = 0;
    const std::uint64_t s = x.significand();
    const std::uint16_t e = x.signExponent();
    std::memcpy(&h, &s, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&h) + 8, &e, 2);
    return h;
}

SoftExtended softOf(long double x)
{
    std::uint64_t s;
    std::memcpy(&s, &x, 8);
    return SoftExtended::fromBits(signExponentOf(x), s);
}

Pair pairAt(std::uint64_t seed, Operation op, std::uint64_t index)
{
    Random r(mixed(seed ^ mixed((static_cast<std::uint64_t>(op) << 56) ^ index)));
    return pairFor(r, op);
}

std::optional<Mismatch> compare(Operation op, std::uint64_t index, const Pair& pair)
{
    const SoftExtended a = pair.a, b = pair.b;
    const long double ha = hardwareOf(a), hb = hardwareOf(b);
    auto extendedResult = [&](SoftExtended soft, long double hard) -> std::optional<Mismatch> {
        if (sameExtended(soft, softOf(hard)))
            return std::nullopt;
        return Mismatch{op, index, pair, hex(soft), hex(softOf(hard))};
    };
    auto wordResult = [&](std::uint64_t soft, std::uint64_t hard) -> std::optional<Mismatch> {
        if (soft == hard)
            return std::nullopt;
        return Mismatch{op, index, pair, hex(soft), hex(hard)};
    };
    switch (op) {
    case Operation::Add:
        return extendedResult(a + b, ha + hb);
    case Operation::Subtract:
        return extendedResult(a - b, ha - hb);
    case Operation::Multiply:
        return extendedResult(a * b, ha * hb);
    case Operation::Divide:
        return extendedResult(a / b, ha / hb);
    case Operation::SquareRoot:
        return extendedResult(SoftExtended::sqrt(a), std::sqrt(ha));
    case Operation::NearbyInt:
        return extendedResult(SoftExtended::nearbyint(a), std::nearbyint(ha));
    case Operation::FromInt64: {
        const auto n = static_cast<std::int64_t>(a.significand());
        return extendedResult(SoftExtended(n), static_cast<long double>(n));
    }
    case Operation::FromDouble: {
        const double d = std::bit_cast<double>(a.significand());
        return extendedResult(SoftExtended(d), static_cast<long double>(d));
    }
    case Operation::ToDouble: {
        const double soft = static_cast<double>(a), hard = static_cast<double>(ha);
        if (std::isnan(soft) && std::isnan(hard))
            return std::nullopt;
        std::uint64_t s, h;
        std::memcpy(&s, &soft, 8);
        std::memcpy(&h, &hard, 8);
        return wordResult(s, h);
    }
    case Operation::ToInt64: {
        if (a.isnan())
            return std::nullopt;  // the conversion's value is undefined in C++ either way
        // Out of range the language leaves it undefined too; the x87's
        // conversion gives the indefinite integer, which the software type
        // copies.
        const auto hard = static_cast<std::int64_t>(ha);
        return wordResult(static_cast<std::uint64_t>(static_cast<std::int64_t>(a)), static_cast<std::uint64_t>(hard));
    }
    case Operation::Compare:
        return wordResult(comparisons(a < b, a <= b, a == b, a > b, a >= b),
                          comparisons(ha < hb, ha <= hb, ha == hb, ha > hb, ha >= hb));
    }
    return std::nullopt;
}

std::string describe(const Mismatch& m)
{
    return std::string(nameOf(m.op)) + " pair " + std::to_string(m.index) + ": a " + hex(m.pair.a) + ", b " +
           hex(m.pair.b) + " gives " + m.soft + " in software, " + m.hardware + " on the x87";
}

}  // namespace spiral::x87_differential
