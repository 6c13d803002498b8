// Constants of the correctly rounded extended functions, written by
// scripts/extended-constants from integer arithmetic alone and checked
// against MPFR by the tests.
#pragma once

#include <cstdint>

namespace spiral {

// hi + lo, |lo| <= half an ulp of hi.
struct DoubleDouble {
    double hi;
    double lo;
};

}  // namespace spiral

namespace spiral::constants {

extern const std::uint32_t kTwoOverPi[576];
extern const std::uint32_t kPiOverTwo[43];
extern const std::uint32_t kLn2[42];
extern const DoubleDouble kExp2Table[64];
extern const DoubleDouble kInverseFactorial[28];
extern const double kLn2Over64[3];
extern const DoubleDouble kPiOverTwoDD;

}  // namespace spiral::constants
