// Rough values that start the searches: they need only be near enough for
// Newton's or the secant's steps to take over.
#pragma once

namespace rhosq::exact {

// The z with Phi(z) = p, 0 < p < 1, to about 5e-4 (Abramowitz and Stegun
// 26.2.23).
double rough_normal_quantile(double p);

// psi(x) = d log Gamma(x) / dx, psi'(x) and psi''(x), x > 0, to about
// 1e-6: the asymptotic series after the recurrence has moved x above 6.
struct RoughPolygammas {
  double digamma, trigamma, tetragamma;
};
RoughPolygammas rough_polygammas(double x);

}  // namespace rhosq::exact
