// MPFR as the tests' independent reference for the extended functions: a
// 64-bit significand, the extended exponent range with subnormals, round
// to nearest even. Conversions go through the parts, so they read the same
// whatever type holds an extended number.
#pragma once

// MPFR declares its intmax_t functions only after <stdint.h>.
#include <cstdint>
#include <mpfr.h>

#include "spiral/numbers/extended.h"
#include "spiral/numbers/extended_parts.h"

namespace spiral::testing_support {

class Mpfr {
public:
    explicit Mpfr(mpfr_prec_t precision = 64) { mpfr_init2(v_, precision); }
    ~Mpfr() { mpfr_clear(v_); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    mpfr_ptr get() { return v_; }

private:
    mpfr_t v_;
};

// Sets v to x exactly (v has at least 64 bits).
inline void setExtended(mpfr_ptr v, extended x)
{
    const ExtendedParts p = partsOf(x);
    mpfr_set_uj_2exp(v, p.significand, p.exponent, MPFR_RNDN);
    if (p.negative)
        mpfr_neg(v, v, MPFR_RNDN);
}

// v, a number of the extended format (or an infinity or NaN), as one.
inline extended toExtended(mpfr_srcptr v)
{
    if (mpfr_nan_p(v))
        return fromParts({false, 0, 0}) / fromParts({false, 0, 0});
    if (mpfr_inf_p(v))
        return fromParts({mpfr_signbit(v) != 0, kExtendedMaxExponent + 1, 1ull << 63});
    if (mpfr_zero_p(v))
        return fromParts({mpfr_signbit(v) != 0, 0, 0});
    mpz_t z;
    mpz_init(z);
    mpfr_exp_t e = mpfr_get_z_2exp(z, v);
    const bool negative = mpz_sgn(z) < 0;
    mpz_abs(z, z);
    // z has at most 64 significant bits; drop the trailing zeros past them.
    const std::size_t bits = mpz_sizeinbase(z, 2);
    if (bits > 64) {
        mpz_tdiv_q_2exp(z, z, bits - 64);
        e += static_cast<mpfr_exp_t>(bits - 64);
    }
    std::uint64_t s = 0;
    mpz_export(&s, nullptr, -1, sizeof s, 0, 0, z);
    mpz_clear(z);
    return fromParts({negative, static_cast<std::int32_t>(e), s});
}

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// f(x) correctly rounded to the extended format.
inline extended mpfrRounded(MpfrFunction f, extended x)
{
    const mpfr_exp_t savedMin = mpfr_get_emin();
    const mpfr_exp_t savedMax = mpfr_get_emax();
    // MPFR's exponents count a significand in [1/2, 1): the least
    // subnormal 2^-16445 is 0.1 2^-16444, the overflow 2^16384.
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    thread_local Mpfr in(64), out(64);
    setExtended(in.get(), x);
    const int inexact = f(out.get(), in.get(), MPFR_RNDN);
    mpfr_subnormalize(out.get(), inexact, MPFR_RNDN);
    const extended result = toExtended(out.get());
    mpfr_set_emin(savedMin);
    mpfr_set_emax(savedMax);
    return result;
}

}  // namespace spiral::testing_support
