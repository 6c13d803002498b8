// The software extended type against the x87 itself: operands drawn at
// random, weighted toward the cases where a rounding is easy to get wrong,
// and each operation done both ways. x86-64 only.
//
// A run is a seed and a count per operation; operand pair i of operation
// op is drawn from (seed, op, i) alone, so a run replays whatever the
// number of threads, and one pair replays by its index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "spiral/numbers/soft_extended.h"

namespace spiral::x87_differential {

// FromInt64 and FromDouble take the integer's or the double's bits as
// operand a's significand.
enum class Operation {
    Add, Subtract, Multiply, Divide, SquareRoot, ToDouble, NearbyInt, ToInt64, FromInt64, FromDouble, Compare
};

inline constexpr Operation kOperations[] = {
    Operation::Add,       Operation::Subtract,  Operation::Multiply,  Operation::Divide,
    Operation::SquareRoot, Operation::ToDouble, Operation::NearbyInt, Operation::ToInt64,
    Operation::FromInt64, Operation::FromDouble, Operation::Compare,
};

std::string_view nameOf(Operation op);
std::optional<Operation> operationNamed(std::string_view name);

// The bits of the x87's long double and the software type are the same.
long double hardwareOf(SoftExtended x);
SoftExtended softOf(long double x);

struct Pair {
    SoftExtended a, b;
};

// Operand pair `index` of `op` in the run of `seed`.
Pair pairAt(std::uint64_t seed, Operation op, std::uint64_t index);

// Where the two disagree on a pair: both results, readably.
struct Mismatch {
    Operation op;
    std::uint64_t index;
    Pair pair;
    std::string soft, hardware;
};

// Whether the software type gives the x87's result for the pair; NaNs
// agree as NaNs, whatever their bits. The caller holds ExtendedRules.
std::optional<Mismatch> compare(Operation op, std::uint64_t index, const Pair& pair);

std::string describe(const Mismatch& m);

}  // namespace spiral::x87_differential
