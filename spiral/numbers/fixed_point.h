// Non-negative fixed-point numbers of any precision, with an error bound:
// the multiprecision ground under the correctly rounded extended
// functions. Only 32-bit limbs and 64-bit products, so that every target
// (32-bit ARM and WebAssembly included) builds it the same way.
//
// Terms. A Fixed of `words` fraction words holds an approximation
//   value = sum limbs[i] 2^(32 (i - words)),  limbs little-endian,
// with one whole word on top (value < 2^32), and `error`, a bound in units
// of its last place (ulp = 2^(-32 words)) on its distance from the exact
// quantity it stands for. Every operation returns a value whose error
// bound covers both its operands' errors and its own truncation, so a
// chain of them ends with a bound that is proved step by step.
#pragma once

#include <cstdint>
#include <vector>

namespace spiral::fixed {

using Limbs = std::vector<std::uint32_t>;

struct Fixed {
    Limbs limbs;              // words + 1 of them
    std::uint64_t error = 0;  // in ulps
};

// Exact values.
Fixed zero(int words);
Fixed whole(int words, std::uint32_t n);
// m 2^e, truncated to the precision (error 1 where bits are dropped);
// m 2^e must be below 2^32.
Fixed fromScaled(int words, std::uint64_t m, std::int64_t e);
// The first `words` fraction words of a table that holds a constant's
// words from the most significant down, the whole word first when
// hasWhole (error 1: the rest is truncated).
Fixed fromTable(int words, const std::uint32_t* table, bool hasWhole);

int wordsOf(const Fixed& a);
bool isZero(const Fixed& a);
// The whole part, a lower bound of the value.
std::uint32_t wholePart(const Fixed& a);
// -1, 0 or 1 as a's value is below, equal to or above b's (values only).
int compare(const Fixed& a, const Fixed& b);

Fixed add(const Fixed& a, const Fixed& b);
// a - b; a's value must not be below b's.
Fixed sub(const Fixed& a, const Fixed& b);
// The difference's magnitude, and whether b was the larger.
Fixed absDiff(const Fixed& a, const Fixed& b, bool& negative);
Fixed mul(const Fixed& a, const Fixed& b);
Fixed mulSmall(const Fixed& a, std::uint32_t n);
Fixed divSmall(const Fixed& a, std::uint32_t n);
// a / b; b's value must be at least 1/2 and the quotient below 2^32.
Fixed div(const Fixed& a, const Fixed& b);
// a 2^-s.
Fixed shiftRight(const Fixed& a, std::uint64_t s);

// Big unsigned integers (little-endian limbs) for the rounding: bit
// length, and a +- e.
std::int64_t bitLength(const Limbs& a);
Limbs plusSmall(const Limbs& a, std::uint64_t e);
// a - e, or an empty vector when e exceeds a.
Limbs minusSmall(const Limbs& a, std::uint64_t e);

}  // namespace spiral::fixed
