// How many evaluations of the curve a drawing costs: the double-precision
// values of a dot (or of a block's end, a chain's dot, a swept dot) and
// the reference's extended-precision radius. The work of every drawing is
// bounded by its count (fast_bounds.h states the bound); tests and
// fuzz_draw read it to hold each drawing to that bound. Nobody counts
// outside them: an evaluation then pays one test of a pointer.
#pragma once

#include <cstdint>

namespace spiral {

// kSwept: a dot the runaway tail's vector scan tests in double, a product
// and a comparison at about 0.15 ns (wrapped_scan.h), counted apart.
enum class Evaluation { kFast, kExact, kSwept };

struct EvaluationCount {
    std::int64_t fast = 0;
    std::int64_t exact = 0;
    std::int64_t swept = 0;
};

// The count being kept, if any (tests set it, one at a time).
inline EvaluationCount* evaluationCount = nullptr;

inline void noteEvaluated(Evaluation kind, std::int64_t count = 1)
{
    if (evaluationCount) [[unlikely]]
        (kind == Evaluation::kFast    ? evaluationCount->fast
         : kind == Evaluation::kExact ? evaluationCount->exact
                                      : evaluationCount->swept) += count;
}

}  // namespace spiral
