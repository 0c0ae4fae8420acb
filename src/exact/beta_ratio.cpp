// Incomplete beta ratio
//
//   I_x(A, B) = T(A, B, x) / (1 + d_1 / (1 + d_2 / (1 + ...))),
//   T(A, B, x) = x^A (1 - x)^B / (A B(A, B)),
//   d_2i+1 = -(A + i)(A + B + i) x / ((A + 2i)(A + 2i + 1)),
//   d_2i   = i (B - i) x / ((A + 2i - 1)(A + 2i)),
//
// the continued fraction evaluated by the modified Lentz method on the
// side x < (A + 1) / (A + B + 2), where it converges fast, and for the
// complement 1 - I_x(A, B) = I_{1-x}(B, A) on the other.  The tail that
// is computed directly keeps its relative accuracy however small it is;
// the other is 1 minus it, and at least about 0.08 there.  Where both
// shapes are large and x lies near the mean, the fraction needs about the
// square root of the shapes' steps, and Temme's uniform expansion
// (asymptotic_beta.h) gives the smaller tail instead.  The front
// factor T is the binomial density of log_binomial.h, so that it keeps its
// accuracy for shapes in the billions.
#include "exact/beta_ratio.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "exact/asymptotic_beta.h"
#include "exact/log_binomial.h"

namespace rhosq::exact {

namespace {

constexpr wide kNaN = std::numeric_limits<wide>::quiet_NaN();
constexpr wide kTiny = 1e-300;   // keeps Lentz's quotients away from 0
constexpr wide kConverged = std::numeric_limits<wide>::epsilon();   // relative change of the last step
constexpr double kLogSqrt2Pi = 0.918938533204672741780329736406;

// The continued fraction of I_x(A, B) / T(A, B, x) within most_steps
// steps, and the number it took.
wide continued_fraction(wide A, wide B, wide x, wide most_steps, int& steps) {
  // Far more than the fraction needs near the mean, where it is slowest:
  // about the square root of the smaller shape's share, times a few.
  const wide limit = std::min(most_steps, 100 + 20 * std::sqrt(A + B));
  const auto guard = [](wide v) { return std::fabs(v) < kTiny ? kTiny : v; };
  wide c = 1;
  wide d = 1 / guard(1 - (A + B) * x / (A + 1));
  wide h = d;
  steps = 0;
  for (wide i = 1; i <= limit; i += 1, ++steps) {
    const wide even = i * (B - i) * x / ((A + 2 * i - 1) * (A + 2 * i));
    d = 1 / guard(1 + even * d);
    c = guard(1 + even / c);
    h *= d * c;
    const wide odd = -(A + i) * (A + B + i) * x / ((A + 2 * i) * (A + 2 * i + 1));
    d = 1 / guard(1 + odd * d);
    c = guard(1 + odd / c);
    const wide change = d * c;
    h *= change;
    if (std::fabs(change - 1) < kConverged) return h;
  }
  return kNaN;
}

// log Phi(z) for the standard normal distribution function.
double log_normal_cdf(double z) {
  if (z > -30.0) return std::log(0.5 * std::erfc(-z / std::numbers::sqrt2));
  // Mills' ratio: Phi(z) ~ phi(z) / (-z) (1 - 1/z^2 + 3/z^4).
  const double zz = z * z;
  return -0.5 * zz - std::log(-z) - kLogSqrt2Pi + std::log1p(-1.0 / zz + 3.0 / (zz * zz));
}

}  // namespace

wide log_one_minus_exp(wide v) {
  return v > -std::numbers::ln2_v<wide> ? std::log(-std::expm1(v)) : std::log1p(-std::exp(v));
}

wide log_beta_step(wide A, wide B, wide x, wide y) {
  // T(A, B, x) = B / (A + B) C(A + B, A) x^A y^B.
  return log_binomial<wide>(A, A + B, x, y, B / (A + B));
}

double rough_log_beta_step(double A, double B, double x, double y) {
  return log_binomial(A, A + B, x, y, B / (A + B));
}

BetaTails beta_tails(wide A, wide B, wide x, wide y, wide most_steps) {
  // Near the mean of large shapes, where the fraction takes the most steps
  // (about the square root of the shapes), the uniform expansion.
  wide log_tail = 0, log_step = 0;
  if (x <= A / (A + B)) {
    if (asymptotic_lower_tail(A, B, x, y, log_tail, log_step)) {
      return {log_tail, log_one_minus_exp(log_tail), log_step, 1};
    }
  } else if (asymptotic_lower_tail(B, A, y, x, log_tail, log_step)) {
    // T(A, B, x) = T(B, A, 1 - x) B / A.
    return {log_one_minus_exp(log_tail), log_tail, log_step + std::log(B / A), 1};
  }
  if (x < (A + 1) / (A + B + 2)) {
    const wide step = log_beta_step(A, B, x, y);
    int steps = 0;
    const wide lower = step + std::log(continued_fraction(A, B, x, most_steps, steps));
    return {lower, log_one_minus_exp(lower), step, steps};
  }
  // T(A, B, x) = T(B, A, 1 - x) B / A.
  const wide step = log_beta_step(B, A, y, x);
  int steps = 0;
  const wide upper = step + std::log(continued_fraction(B, A, y, most_steps, steps));
  return {log_one_minus_exp(upper), upper, step + std::log(B / A), steps};
}

RoughTails rough_beta_tails(double A, double B, double x, double y) {
  const double N = A + B;
  const double spread = deviance(A, N * x) + deviance(B, N * y);
  const double z = std::copysign(std::sqrt(2.0 * spread), x * N - A);
  return {log_normal_cdf(z), log_normal_cdf(-z)};
}

}  // namespace rhosq::exact
