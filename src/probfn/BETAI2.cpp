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
#include "probfn/BETAI2.h"

#include <cmath>
#include <limits>

#include "probfn/GAML.h"
#include "runtime/checked_math.h"

namespace {

constexpr std::int32_t kMaxPasses = 10000;
constexpr double kRelativeChange = 1.0e-10;   // convergence of BETCF

}  // namespace

double BETAI2(const double& X, const double& A, const double& B,
              std::int32_t& IFAULT) {
  IFAULT = 0;
  if (!(X >= 0.0 && X <= 1.0)) {   // outside [0, 1], or not a number
    IFAULT = 1;
    return std::numeric_limits<double>::quiet_NaN();
  }

  double front = 0.0;
  if (X != 0.0 && X != 1.0) {
    // Each logarithm in its own statement: the first one outside its domain
    // is the one reported.
    const double log_x = rt::log(X);
    const double log_1mx = rt::log(1.0 - X);
    const double lgamma_ab = GAML(A + B);
    const double lgamma_a = GAML(A);
    const double lgamma_b = GAML(B);
    front = rt::exp(A * log_x + B * log_1mx + lgamma_ab - lgamma_a - lgamma_b);
  }

  if (X < (A + 1.0) / (A + B + 2.0)) return BETCF(A, B, X) * front / A;
  return 1.0 - BETCF(B, A, 1.0 - X) * front / B;
}

double BETCF(const double& A, const double& B, const double& X) {
  double p_prev = 1.0;
  double q_prev = 1.0;
  double p_cur = 1.0;
  double q_cur = 1.0 - X * (A + B) / (A + 1.0);

  for (std::int32_t m = 1; m <= kMaxPasses; ++m) {
    const double md = static_cast<double>(m);
    const double two_m = static_cast<double>(2 * m);

    const double even = (B - md) * X * md / ((A + two_m) * (A - 1.0 + two_m));
    const double p_even = even * p_prev + p_cur;
    const double q_even = even * q_prev + q_cur;

    const double odd =
        -((A + md) * (A + B + md) * X / ((A + two_m) * (A + 1.0 + two_m)));
    const double p_odd = odd * p_cur + p_even;
    const double q_odd = odd * q_cur + q_even;

    const double p_old = p_cur;
    p_prev = p_even / q_odd;
    q_prev = q_even / q_odd;
    p_cur = p_odd / q_odd;
    q_cur = 1.0;

    if (std::fabs(p_cur - p_old) <= kRelativeChange * std::fabs(p_cur)) break;
  }
  return p_cur;
}
