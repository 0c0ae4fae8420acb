// An independent value for the tests of the probability functions and of the
// distribution of RSQUARE: the incomplete beta ratio in long double, computed
// by a different method than the one under test.
#pragma once

#include <cmath>

namespace independent {

// I_x(a, b) by the power series
//
//   I_x(a, b) = x^a (1 - x)^b / (a B(a, b)) sum_{n >= 0} (a + b)_n / (a + 1)_n x^n,
//
// whose terms are all positive, taken on the side x <= a / (a + b) and
// mirrored by I_x(a, b) = 1 - I_{1-x}(b, a) on the other.
inline long double beta_ratio(long double x, long double a, long double b) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  if (x > a / (a + b)) return 1 - beta_ratio(1 - x, b, a);
  long double term = 1;
  long double sum = 1;
  for (long double n = 0; term > 1e-24L * sum; n += 1) {
    term *= (a + b + n) / (a + 1 + n) * x;
    sum += term;
  }
  const long double log_front = a * std::log(x) + b * std::log1p(-x) + std::lgamma(a + b) -
                                std::lgamma(a) - std::lgamma(b) - std::log(a);
  return std::exp(log_front) * sum;
}

// P(RSQUARE <= x) as the negative binomial mixture of beta ratios,
// sum_j (m)_j / j! rho2^j (1 - rho2)^m I_x(a + j, b), summed directly in
// long double until the weights past their peak are negligible.
inline long double mixture_sum(long double x, long double rho2, int n, int nvar) {
  const long double a = (nvar - 1) / 2.0L;
  const long double b = (n - nvar) / 2.0L;
  const long double m = (n - 1) / 2.0L;
  const long double peak = m * rho2 / (1 - rho2);
  long double weight = std::exp(m * std::log1p(-rho2));
  long double sum = 0;
  for (long double j = 0;; j += 1) {
    sum += weight * beta_ratio(x, a + j, b);
    weight *= (m + j) / (j + 1) * rho2;
    if (j > peak && weight < 1e-24L) break;
  }
  return sum;
}

}  // namespace independent
