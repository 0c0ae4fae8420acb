// Rough values that start the searches
//
// The normal point is the rational approximation 26.2.23 of Abramowitz and
// Stegun in u = sqrt(-2 log p) on the smaller tail; psi, psi' and psi''
// move x above 6 by psi(x) = psi(x + 1) - 1 / x, psi'(x) = psi'(x + 1) +
// 1 / x^2, psi''(x) = psi''(x + 1) - 2 / x^3 and sum the first terms of
// their asymptotic series there.
#include "exact/start.h"

#include <cmath>

namespace rhosq::exact {

namespace {
constexpr double kAsymptoticFrom = 6;
}

double rough_normal_quantile(double p) {
  const double tail = p < 0.5 ? p : 1 - p;
  const double u = std::sqrt(-2 * std::log(tail));
  const double z =
      u - (2.515517 + u * (0.802853 + u * 0.010328)) /
              (1 + u * (1.432788 + u * (0.189269 + u * 0.001308)));
  return p < 0.5 ? -z : z;
}

double rough_digamma(double x) {
  double shift = 0;
  for (; x < kAsymptoticFrom; x += 1) shift -= 1 / x;
  const double w = 1 / (x * x);
  return shift + std::log(x) - 0.5 / x - w * (1.0 / 12 - w * (1.0 / 120 - w / 252));
}

double rough_trigamma(double x) {
  double shift = 0;
  for (; x < kAsymptoticFrom; x += 1) shift += 1 / (x * x);
  const double w = 1 / (x * x);
  return shift + 1 / x + 0.5 * w + w / x * (1.0 / 6 - w * (1.0 / 30 - w / 42));
}

double rough_tetragamma(double x) {
  double shift = 0;
  for (; x < kAsymptoticFrom; x += 1) shift -= 2 / (x * x * x);
  const double w = 1 / (x * x);
  return shift - w * (1 + 1 / x + w * (0.5 - w * (1.0 / 6 - w / 6)));
}

}  // namespace rhosq::exact
