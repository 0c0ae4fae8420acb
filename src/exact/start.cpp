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

RoughPolygammas rough_polygammas(double x) {
  RoughPolygammas shift{0, 0, 0};
  for (; x < kAsymptoticFrom; x += 1) {
    const double inverse = 1 / x;
    shift.digamma -= inverse;
    shift.trigamma += inverse * inverse;
    shift.tetragamma -= 2 * inverse * inverse * inverse;
  }
  const double inverse = 1 / x;
  const double w = inverse * inverse;
  return {shift.digamma + std::log(x) - 0.5 * inverse - w * (1.0 / 12 - w * (1.0 / 120 - w / 252)),
          shift.trigamma + inverse + 0.5 * w + w * inverse * (1.0 / 6 - w * (1.0 / 30 - w / 42)),
          shift.tetragamma - w * (1 + inverse + w * (0.5 - w * (1.0 / 6 - w / 6)))};
}

}  // namespace rhosq::exact
