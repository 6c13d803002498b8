#include "tests/support/mpfr_reference.h"

#include <mpfr.h>

namespace mpfr_reference {

namespace {

// The extended format: MPFR's exponents are one above IEEE's (its
// significands lie in [1/2, 1)), and the least exponent is that of the
// smallest subnormal, 2^-16445.
constexpr mpfr_prec_t kExtendedBits = 64;
constexpr mpfr_exp_t kExtendedMin = -16444, kExtendedMax = 16384;
// The double format the same way: subnormals down to 2^-1074.
constexpr mpfr_prec_t kDoubleBits = 53;
constexpr mpfr_exp_t kDoubleMin = -1073, kDoubleMax = 1024;

void extendedRange()
{
    mpfr_set_emin(kExtendedMin);
    mpfr_set_emax(kExtendedMax);
}

// One number in the extended format (or, made so, in double).
class Real {
public:
    explicit Real(mpfr_prec_t bits = kExtendedBits) { mpfr_init2(v_, bits); }
    ~Real() { mpfr_clear(v_); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
    mpfr_ptr get() { return v_; }
    mpfr_srcptr get() const { return v_; }

private:
    mpfr_t v_;
};

// Each operation's result in the extended format, with the kinds of error
// the drawing raises: division by zero, invalid (a NaN), overflow.
// Underflow and inexact results go on quietly.
void settle(mpfr_ptr r, int ternary)
{
    mpfr_subnormalize(r, ternary, MPFR_RNDN);
    if (mpfr_divby0_p())
        throw Outcome::kZeroDivide;
    if (mpfr_nan_p(r))
        throw Outcome::kInvalidOp;
    if (mpfr_overflow_p())
        throw Outcome::kOverflow;
}

template <typename Op, typename... Args>
void apply(Op op, mpfr_ptr r, Args... args)
{
    mpfr_clear_flags();
    settle(r, op(r, args..., MPFR_RNDN));
}

void fromInteger(mpfr_ptr r, std::int64_t i)
{
    mpfr_set_sj(r, i, MPFR_RNDN);  // exact: every such integer fits in 64 bits
}

// x stored as a double: rounded once from its extended value, an overflow
// past the double range raising.
void toDouble(mpfr_ptr d, mpfr_srcptr x)
{
    mpfr_clear_flags();
    int ternary = mpfr_set(d, x, MPFR_RNDN);
    mpfr_set_emin(kDoubleMin);
    mpfr_set_emax(kDoubleMax);
    ternary = mpfr_check_range(d, ternary, MPFR_RNDN);
    mpfr_subnormalize(d, ternary, MPFR_RNDN);
    extendedRange();
    if (mpfr_overflow_p())
        throw Outcome::kOverflow;
}

// round(x): the nearest 64-bit integer, ties to even, of which the low 32
// bits are kept; one beyond the 64-bit range is invalid.
std::int32_t roundLow32(mpfr_srcptr x)
{
    Real whole;
    mpfr_rint(whole.get(), x, MPFR_RNDN);
    if (mpfr_cmp_d(whole.get(), 0x1p63) >= 0 || mpfr_cmp_d(whole.get(), -0x1p63) < 0)
        throw Outcome::kInvalidOp;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(mpfr_get_sj(whole.get(), MPFR_RNDN)));
}

std::int32_t wrapAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t wrapSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// (degrees × π) ÷ 180 in extended.
void radians(mpfr_ptr r, std::int32_t degrees, mpfr_srcptr pi)
{
    Real product;
    fromInteger(product.get(), degrees);
    apply(mpfr_mul, product.get(), product.get(), pi);
    apply(mpfr_div_si, r, product.get(), 180L);
}

// The loop's state: the drawing's quantities and one dot's scratch.
class Loop {
public:
    explicit Loop(const Drawing& d) : d_(d), k_(kDoubleBits), a_(kDoubleBits), rho_(kDoubleBits)
    {
        // π to a 64-bit significand: 3.14159265358979323851...
        mpfr_const_pi(pi_.get(), MPFR_RNDN);
        radians(theta0_.get(), d.theta, pi_.get());
        cx_ = d.width / 2;
        cy_ = d.height / 2;
        radians(scratch_.get(), d.phi, pi_.get());
        apply(mpfr_tan, scratch_.get(), scratch_.get());
        apply(mpfr_si_div, scratch_.get(), 1L, scratch_.get());
        toDouble(k_.get(), scratch_.get());
        Real p, q;
        fromInteger(p.get(), d.scaleNum);
        fromInteger(q.get(), d.scaleDen);
        apply(mpfr_div, scratch_.get(), p.get(), q.get());
        toDouble(a_.get(), scratch_.get());
        mpfr_set_zero(rho_.get(), 1);
        // The bound: the half diagonal or the two half sides, all in
        // extended (halves and squares exact).
        fromInteger(halfW_.get(), d.width);
        apply(mpfr_div_si, halfW_.get(), halfW_.get(), 2L);
        fromInteger(halfH_.get(), d.height);
        apply(mpfr_div_si, halfH_.get(), halfH_.get(), 2L);
        Real h2;
        apply(mpfr_sqr, diagonal_.get(), halfW_.get());
        apply(mpfr_sqr, h2.get(), halfH_.get());
        apply(mpfr_add, diagonal_.get(), diagonal_.get(), h2.get());
        apply(mpfr_sqrt, diagonal_.get(), diagonal_.get());
    }

    bool goesOn() const
    {
        if (d_.full)
            return mpfr_greater_p(diagonal_.get(), rho_.get());
        return mpfr_greater_p(halfW_.get(), rho_.get()) && mpfr_greater_p(halfH_.get(), rho_.get());
    }

    Dot next(std::int64_t n)
    {
        // θ = (n × π) ÷ (d × 180), the divisor an exact integer product.
        fromInteger(theta_.get(), n);
        apply(mpfr_mul, theta_.get(), theta_.get(), pi_.get());
        fromInteger(scratch_.get(), static_cast<std::int64_t>(d_.density) * 180);
        apply(mpfr_div, theta_.get(), theta_.get(), scratch_.get());
        if (d_.bernoulli) {
            apply(mpfr_mul, scratch_.get(), theta_.get(), k_.get());
            apply(mpfr_exp, scratch_.get(), scratch_.get());
            apply(mpfr_mul, scratch_.get(), scratch_.get(), a_.get());
        } else {
            apply(mpfr_mul, scratch_.get(), theta_.get(), a_.get());
        }
        toDouble(rho_.get(), scratch_.get());
        apply(mpfr_add, turn_.get(), theta_.get(), theta0_.get());
        apply(mpfr_cos, scratch_.get(), turn_.get());
        apply(mpfr_mul, scratch_.get(), scratch_.get(), rho_.get());
        const std::int32_t dx = roundLow32(scratch_.get());
        apply(mpfr_sin, scratch_.get(), turn_.get());
        apply(mpfr_mul, scratch_.get(), scratch_.get(), rho_.get());
        const std::int32_t dy = roundLow32(scratch_.get());
        return {static_cast<std::int32_t>(n), wrapAdd(cx_, dx), wrapSub(cy_, dy)};
    }

private:
    const Drawing& d_;
    Real pi_, theta0_, halfW_, halfH_, diagonal_, theta_, turn_, scratch_;
    Real k_, a_, rho_;  // doubles
    std::int32_t cx_ = 0, cy_ = 0;
};

}  // namespace

Outcome draw(const Drawing& drawing, std::int64_t most, const std::function<void(const Dot&)>& dot)
{
    extendedRange();
    try {
        Loop loop(drawing);
        for (std::int64_t n = 0; loop.goesOn(); ++n) {
            if (n == most)
                return Outcome::kTooManyDots;
            dot(loop.next(n));
        }
    } catch (Outcome error) {
        return error;
    }
    return Outcome::kEnded;
}

}  // namespace mpfr_reference
