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

}  // namespace independent
