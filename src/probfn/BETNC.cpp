// Noncentral beta distribution function
//
//   P(x; a, b, lambda) = sum_{j >= 0} e^{-c} c^j / j! I_x(a + j, b),
//   c = lambda / 2,
//
// summed from j = 0 upward with one incomplete beta ratio per term.  The
// Poisson factor e^{-c} is applied once at the end; until then the partial
// sum S and the weight t = c^j / j! are carried scaled by 10^-k, the
// exponent k moving in steps of 100, so that a large noncentrality cannot
// overflow the sum nor a small sum underflow.  The series ends when a term
// is exactly zero, when the base-10 logarithm of the error bound
//
//   t I_x(a + j, b) min(1, c / (j + 2) + e^{-c})
//
// (taken without the factor e^{-c}) falls to -9, or when a term no longer
// changes the sum.  IFAULT = 1 for x outside [0, 1], after 10000 terms
// beyond the first, and when the weight overflows to +infinity while the
// bound is still rising (large lambda with x far below the bulk), and when
// the sum is not a number (a noncentrality or shape that is NaN), which no
// later term could change.  PROB is left unassigned on a fault.
#include "probfn/BETNC.h"

#include <algorithm>
#include <cmath>

#include "probfn/BETAI2.h"
#include "runtime/checked_math.h"
#include "runtime/int32.h"

namespace {

constexpr rt::int32 kMaxPasses = 10000;
constexpr double kScale = 1.0e100;
constexpr double kSmallSum = 1.0e-100;    // a nonzero sum below it is scaled up
constexpr rt::int32 kScaleDigits = 100;   // log10 of kScale
constexpr double kBound = 1.0e-9;         // wanted error bound
constexpr double kHugeLogBound = 1.0e300;

}  // namespace

void BETNC(const double& X, const double& A, const double& B,
           const double& ALAMBDA, double& PROB, std::int32_t& IFAULT) {
  const double c = ALAMBDA / 2.0;
  rt::int32 k = 0;
  rt::int32 passes = 0;

  double sum = BETAI2(X, A, B, IFAULT);
  if (IFAULT != 0) return;
  if (c == 0.0) {
    PROB = sum;
    return;
  }

  const double poisson0 = rt::exp(-c);
  const double log_bound_wanted = rt::log10(kBound);
  double log_bound_prev = kHugeLogBound;
  double weight = c;
  double j = 0.0;
  double sum_next = sum;

  for (;;) {
    j = j + 1.0;
    passes = rt::add(passes, 1);
    if (passes > kMaxPasses) {
      IFAULT = 1;
      return;
    }

    const double beta = BETAI2(X, A + j, B, IFAULT);
    sum_next = sum + weight * beta;
    if (std::isnan(sum_next)) {
      IFAULT = 1;
      return;
    }
    if (sum_next > kScale) {
      sum_next = sum_next / kScale;
      sum = sum / kScale;
      weight = weight / kScale;
      k = rt::add(k, kScaleDigits);
    }
    if (sum_next < kSmallSum && sum_next != 0.0) {
      sum_next = sum_next * kScale;
      sum = sum * kScale;
      weight = weight * kScale;
      k = rt::sub(k, kScaleDigits);
    }
    weight = weight * c / (j + 1.0);

    if (beta == 0.0) break;
    const double log_weight = rt::log10(weight);
    const double log_beta = rt::log10(beta);
    const double log_rest = rt::log10(std::min(1.0, c / (j + 2.0) + poisson0));
    const double log_bound = log_weight + log_beta + log_rest + static_cast<double>(k);
    if (log_bound <= log_bound_wanted) break;
    if (log_bound > kHugeLogBound && log_bound > log_bound_prev) {
      IFAULT = 1;
      return;
    }
    if (sum_next == sum) break;

    sum = sum_next;
    log_bound_prev = log_bound;
  }

  if (sum_next == 0.0) {
    PROB = 0.0;
  } else {
    PROB = rt::exp(rt::log(sum_next) + static_cast<double>(k) * rt::log(10.0) - c);
  }
}
