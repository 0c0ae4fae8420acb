// Yardstick for the series of FRLEE: the distribution function of RSQUARE
//
//   P(RSQUARE <= x) = sum_j w_j I_x(a + j, b),
//   w_j = (m)_j / j! rho2^j (1 - rho2)^m,
//
// summed over a window around the largest weight instead of from j = 0.
// The negative binomial weights have their mode at
// j0 = floor((m - 1) rho2 / (1 - rho2)) (w_(j+1) / w_j = (m + j) rho2 / (j + 1)
// falls through 1 there); w_j0 is formed once from log-gamma,
//
//   ln w_j0 = ln Gamma(m + j0) - ln Gamma(m) - ln Gamma(j0 + 1)
//             + j0 ln rho2 + m ln(1 - rho2),
//
// and the others by the ratio of neighbours, upward w_(j+1) = w_j (m + j)
// rho2 / (j + 1) and downward w_(j-1) = w_j j / ((m + j - 1) rho2).  Each
// direction ends once a term falls below kNegligible times the sum so far
// (upward the terms fall with both the weights and the ratios; downward the
// weights fall faster than the ratios rise) or at j = 0.  The beta ratios
// come from BETAI2, as in FRLEE, so that the comparison is one of how many
// terms are summed and what each costs around its ratio.
#pragma once

#include <cmath>
#include <cstdint>

#include "probfn/BETAI2.h"

struct WindowSum {
  double value;
  long terms;
};

inline WindowSum window_sum(double x, double rho2, std::int32_t n, std::int32_t nvar) {
  constexpr double kNegligible = 1e-16;
  const double a = 0.5 * (nvar - 1);
  const double b = 0.5 * (n - nvar);
  const double m = 0.5 * (n - 1);
  const double j0 = std::floor((m - 1.0) * rho2 / (1.0 - rho2));
  const double w0 = std::exp(std::lgamma(m + j0) - std::lgamma(m) - std::lgamma(j0 + 1.0) +
                             j0 * std::log(rho2) + m * std::log1p(-rho2));
  std::int32_t fault = 0;
  auto ratio = [&](double j) { return BETAI2(x, a + j, b, fault); };

  double sum = w0 * ratio(j0);
  long terms = 1;
  double w = w0;
  for (double j = j0;; j += 1.0) {   // upward from j0 + 1
    w = w * (m + j) * rho2 / (j + 1.0);
    const double term = w * ratio(j + 1.0);
    sum += term;
    ++terms;
    if (term < kNegligible * sum) break;
  }
  w = w0;
  for (double j = j0; j > 0.0; j -= 1.0) {   // downward to j0 - 1, ..., 0
    w = w * j / ((m + j - 1.0) * rho2);
    const double term = w * ratio(j - 1.0);
    sum += term;
    ++terms;
    if (term < kNegligible * sum) break;
  }
  return {sum, terms};
}
