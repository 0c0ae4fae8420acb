// Regularized incomplete beta ratio
//
//   I_x(a, b) = B_x(a, b) / B(a, b),  0 <= x <= 1,  a, b > 0
//
// The continued fraction
//
//   I_x(a, b) = (T / a) / (1 + d1 / (1 + d2 / (1 + ...))),
//   T = x^a (1 - x)^b / B(a, b),
//   d(2m+1) = -(a + m)(a + b + m) x / ((a + 2m)(a + 2m + 1)),   m >= 0,
//   d(2m)   =  m (b - m) x / ((a + 2m - 1)(a + 2m)),            m >= 1,
//
// converges fast below the point (a + 1) / (a + b + 2); at and above it the
// symmetry I_x(a, b) = 1 - I_{1-x}(b, a) moves the evaluation to the other
// tail.  The front factor T is formed in logarithms (log-gamma for the beta
// function) and exponentiated once, so a tail value keeps its relative
// accuracy down to the underflow of T.  At x = 0 and x = 1 the front factor
// is 0 and the ratio comes out exactly 0 and 1.
//
// BETCF runs the forward recurrence of the convergents, two partial
// numerators per pass, and rescales by the newest denominator after every
// pass so that the current convergent is its own numerator.
//
// A bound on the fraction without running it (BETCF_negligible).  Write
// e_m = d(2m) and o_m = d(2m+1) < 0 as computed in pass m, q0 = 1 and
// q1 = 1 - x (a + b) / (a + 1) the first denominators, D = (a + 1) - x (a + b)
// as computed (its error is below 6 eps (a + 1)), and suppose
//   (i)  D >= 2e-9 (a + 1), so the exact q1 >= 1e-9;
//   (ii) b >= M, so that e_m >= 0 (b - m >= 0) in every pass m <= M, where
//        M bounds the passes that run (below).
// The exact |o_m| = x f(m), f(m) = (a + m)(a + b + m) / ((a + 2m)(a + 2m + 1)),
// falls with m for a > 0 and a + 2b > 1 (both factors fall), so every
// |o_m| <= x f(0) = 1 - q1 (exactly); as computed (some ten roundings) it
// stays below c = 1 - q1 + 2e-15 < 1.  Denominators: q' = e q_prev + q_cur
// >= q_cur > 0 and q'' = o q_cur + q' >= q' - c q_cur >= (1 - c) q' > 0 (with
// roundings, which keep signs and order), so no division is by 0.
// Numerators: with u = p_prev / q_prev and v = p_cur / q_cur,
//   p' / q'   = (e q_prev u + q_cur v) / (e q_prev + q_cur),
//   p'' / q'' = (e q_prev u + (1 + o) q_cur v) / (e q_prev + (1 + o) q_cur),
// both means of u and v with weights >= 0 (1 + o > 0): the new pair of
// convergents (u', v') = (p' / q', p'' / q'') never leaves the range of the
// old one.  Each pass's roundings widen it by a relative amount below
// 2 eps (1 + c) / (1 - c) + 12 eps < 1e-6, so over 10000 passes by less than
// a factor e^0.01.  The range starts at (u, v) = (1, 1 / q1), q_prev stays
// below 1 / (1 - c), and so every number of every pass stays positive and
// far from overflow, and the value F returned (the last v) lies in
// (0, 1.0101 / q1] within (0, 1.0102 (a + 1) / D].  Hence, for T >= 0 and
// S > 0 with T 1.05 (a + 1) <= 2^-55 S D as computed (three roundings a
// side), F T / S <= 0.97 2^-55, and as computed (two more roundings) it
// stays below 2^-55.
// The passes that run: the two weights above differ by
// |o| r / ((r + 1)(r + 1 - |o|)), r = e q_prev / q_cur >= 0, so
// |u' - v'| <= k |u - v| with k = c / (1 + sqrt(1 - c))^2, plus rounding
// below 1e-12 (u, v <= 101 in the tiers below).  Pass m + 1 ends the
// fraction once |u - v| after pass m is at most 1e-10 times v (v >= 0.99),
// since v moves by at most |u - v|.  From |u - v| = 1 / q1 - 1 at the start:
//   q1 >= 0.1:   k <= 0.520, 9 k^m < 0.98e-10 from m = 39: M = 50;
//   q1 >= 0.01:  k <= 0.819, 99 k^m < 0.98e-10 from m = 139: M = 160;
//   otherwise    M = 10000, the pass limit.
#include "probfn/BETAI2.h"

#include <cmath>
#include <limits>

#include "probfn/GAML.h"
#include "runtime/checked_math.h"

namespace {

constexpr std::int32_t kMaxPasses = 10000;
constexpr double kRelativeChange = 1.0e-10;   // convergence of BETCF

}  // namespace

double BETAFRONT(const double& X, const double& A, const double& B) {
  if (X == 0.0 || X == 1.0) return 0.0;
  // Each logarithm in its own statement: the first one outside its domain
  // is the one reported.
  const double log_x = rt::log(X);
  const double log_1mx = rt::log(1.0 - X);
  const double lgamma_ab = GAML(A + B);
  const double lgamma_a = GAML(A);
  const double lgamma_b = GAML(B);
  return rt::exp(A * log_x + B * log_1mx + lgamma_ab - lgamma_a - lgamma_b);
}

double BETAI2(const double& X, const double& A, const double& B,
              std::int32_t& IFAULT) {
  IFAULT = 0;
  if (!(X >= 0.0 && X <= 1.0)) {   // outside [0, 1], or not a number
    IFAULT = 1;
    return std::numeric_limits<double>::quiet_NaN();
  }

  const double front = BETAFRONT(X, A, B);
  if (X < (A + 1.0) / (A + B + 2.0)) return BETCF(A, B, X) * front / A;
  return 1.0 - BETCF(B, A, 1.0 - X) * front / B;
}

namespace {

// The passes of BETCF for one fraction (Real = double) or for two or four
// side by side (Real = Pair, Quad): every lane does the same operations in
// the same order.  `converged(p_cur, p_old)` says when to stop; the last
// convergent is left in `result`.  Always inlined, so that it is compiled
// for the instruction set of the function it serves.
template <typename Real, typename Converged>
[[gnu::always_inline]] inline void fraction(const Real& A, const Real& B, const Real& X, Converged converged,
                                            Real& result) {
  Real p_prev = Real{} + 1.0;
  Real q_prev = Real{} + 1.0;
  Real p_cur = Real{} + 1.0;
  Real q_cur = 1.0 - X * (A + B) / (A + 1.0);

  for (std::int32_t m = 1; m <= kMaxPasses; ++m) {
    const double md = static_cast<double>(m);
    const double two_m = static_cast<double>(2 * m);

    const Real even = (B - md) * X * md / ((A + two_m) * (A - 1.0 + two_m));
    const Real p_even = even * p_prev + p_cur;
    const Real q_even = even * q_prev + q_cur;

    const Real odd =
        -((A + md) * (A + B + md) * X / ((A + two_m) * (A + 1.0 + two_m)));
    const Real p_odd = odd * p_cur + p_even;
    const Real q_odd = odd * q_cur + q_even;

    const Real p_old = p_cur;
    p_prev = p_even / q_odd;
    q_prev = q_even / q_odd;
    p_cur = p_odd / q_odd;
    q_cur = Real{} + 1.0;

    if (converged(p_cur, p_old)) break;
  }
  result = p_cur;
}

bool relative_change_small(double p_cur, double p_old) {
  return std::fabs(p_cur - p_old) <= kRelativeChange * std::fabs(p_cur);
}

}  // namespace

double BETCF(const double& A, const double& B, const double& X) {
  double value = 0.0;
  fraction(A, B, X, [](double p_cur, double p_old) { return relative_change_small(p_cur, p_old); }, value);
  return value;
}

#if defined(__GNUC__)

namespace {

// Two doubles in one vector register (a GCC and Clang extension): its
// arithmetic rounds each lane as the scalar arithmetic does.
using Pair = double __attribute__((vector_size(16)));

// Fractions in vectors of Lanes lanes: a lane that has converged goes on
// with the others; its value is the one of the pass where it converged.
template <typename Vector, int Lanes>
[[gnu::always_inline]] inline void fractions_side_by_side(const double (&A)[Lanes], const double (&B)[Lanes],
                                                          const double (&X)[Lanes], double (&value)[Lanes]) {
  Vector a{}, b{}, x{};
  for (int k = 0; k < Lanes; ++k) {
    a[k] = A[k];
    b[k] = B[k];
    x[k] = X[k];
  }
  bool done[Lanes] = {};
  int left = Lanes;
  Vector last{};
  fraction(
      a, b, x,
      [&](const Vector& p_cur, const Vector& p_old) __attribute__((always_inline)) {
        for (int k = 0; k < Lanes; ++k) {
          if (!done[k] && relative_change_small(p_cur[k], p_old[k])) {
            done[k] = true;
            value[k] = p_cur[k];
            --left;
          }
        }
        return left == 0;
      },
      last);
  for (int k = 0; k < Lanes; ++k) {
    if (!done[k]) value[k] = last[k];
  }
}

}  // namespace

void BETCF_pair(const double (&A)[2], const double (&B)[2], const double (&X)[2],
                double (&value)[2]) {
  fractions_side_by_side<Pair, 2>(A, B, X, value);
}

#else

void BETCF_pair(const double (&A)[2], const double (&B)[2], const double (&X)[2],
                double (&value)[2]) {
  for (int k = 0; k < 2; ++k) value[k] = BETCF(A[k], B[k], X[k]);
}

#endif

#if defined(__GNUC__) && defined(__x86_64__)

namespace {

// Four doubles in one 256-bit register, for processors with AVX (the
// function using it is compiled for them and called only where the
// processor has them): each lane rounds as the scalar arithmetic does, and
// no operation is fused.
using Quad = double __attribute__((vector_size(32)));

__attribute__((target("avx"))) void fractions_in_quads(const double (&A)[4], const double (&B)[4],
                                                       const double (&X)[4], double (&value)[4]) {
  fractions_side_by_side<Quad, 4>(A, B, X, value);
}

}  // namespace

bool BETCF_quad(const double (&A)[4], const double (&B)[4], const double (&X)[4], double (&value)[4]) {
  static const bool has_avx = __builtin_cpu_supports("avx");
  if (!has_avx) return false;
  fractions_in_quads(A, B, X, value);
  return true;
}

#else

bool BETCF_quad(const double (&)[4], const double (&)[4], const double (&)[4], double (&)[4]) {
  return false;
}

#endif
