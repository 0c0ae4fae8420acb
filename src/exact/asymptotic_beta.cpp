// Incomplete beta ratio for large shapes: Temme's uniform expansion
//
//   I_x(a, b) = (2 / sqrt(pi)) e^-f e^-c sum_{n>=0} d_n w0^n J_n,   x <= a / (a + b),
//
// in the form of DiDonato and Morris (1992, their asymptotic expansion for
// large a and b), where, with N = a + b and lambda = a - N x >= 0,
//
//   f = D(a, N x) + D(b, N y),  D(u, M) = u log(u / M) + M - u,
//   c = s(a) + s(b) - s(N),  s the error of Stirling's formula,
//   J_0 = (sqrt(pi) / 4) e^f erfc(sqrt(f)),  J_1 = 2^(-3/2), and the later J
//   from these by their recurrence in sqrt(f),
//   w0 = 1 / sqrt(min(a, b) (1 + h)),  h = min(a, b) / max(a, b),
//   d_n from the expansion's coefficients in h, by the recurrences of the
//   power series of a power and of a reciprocal.
//
// The deviances D keep f's digits near the mean, where f is near 0.  The
// leading term is erfc(sqrt(f)) / 2, the normal law of the signed root of
// the deviance; the later terms fall as powers of w0, so for shapes of
// kSmallestShape and more and lambda at most kReach min(a, b) the sum
// reaches the extended format's precision in a few terms.  The factor e^-f
// is kept as its logarithm, so that the lower tail keeps its relative
// accuracy however small it is.  The sum stops at 2^-60 of itself: the
// sums of the mixture, to which these ratios are terms, stop at 2^-56.
#include "exact/asymptotic_beta.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "exact/log_binomial.h"

namespace rhosq::exact {

namespace {

constexpr int kMostTerms = 20;   // even: the terms come in pairs
constexpr wide kTolerance = 0x1p-60L;
constexpr wide kReach = 0.03;    // |lambda| <= kReach min(a, b), lambda = a - N x
constexpr wide kLargestExponent = 1000;   // f; e^f and erfc(sqrt(f)) both in range
constexpr wide kTwoOverSqrtPi = std::numbers::inv_sqrtpi_v<wide> * 2;
constexpr wide kInvSqrt8 = 0.353553390593273762200422181052424519642L;   // 2^(-3/2)
constexpr wide kLog2Pi = 1.837877066409345483560659472811235279722794947275566825634L;

}  // namespace

bool asymptotic_lower_tail(wide a, wide b, wide x, wide y, wide& log_lower, wide& log_step) {
  if (!(std::min(a, b) >= kSmallestShape)) return false;
  const wide N = a + b;
  const wide lambda = a - N * x;   // = N y - b
  if (lambda < 0 || lambda > kReach * std::min(a, b)) return false;
  const wide f = deviance(a, N * x) + deviance(b, N * y);
  if (!(f <= kLargestExponent)) return false;

  wide h, r0, r1, w0;
  if (a < b) {
    h = a / b;
    r0 = 1 / (1 + h);
    r1 = (b - a) / b;
    w0 = 1 / std::sqrt(a * (1 + h));
  } else {
    h = b / a;
    r0 = 1 / (1 + h);
    r1 = (b - a) / a;
    w0 = 1 / std::sqrt(b * (1 + h));
  }
  const wide z0 = std::sqrt(f);
  const wide z = 0.5L * (z0 / kInvSqrt8);
  const wide z2 = f + f;

  // Coefficients, 1-based as in the recurrences.
  wide a0[kMostTerms + 2], b0[kMostTerms + 2], c[kMostTerms + 2], d[kMostTerms + 2];
  a0[1] = (2.0L / 3.0L) * r1;
  c[1] = -0.5L * a0[1];
  d[1] = -c[1];
  wide j0 = (0.5L / kTwoOverSqrtPi) * std::erfc(z0) * std::exp(f);
  wide j1 = kInvSqrt8;
  wide sum = j0 + d[1] * w0 * j1;
  wide s = 1, hn = 1, w = w0, znm1 = z, zn = z2;
  const wide h2 = h * h;
  bool converged = false;
  for (int n = 2; n <= kMostTerms; n += 2) {
    hn *= h2;
    a0[n] = 2 * r0 * (1 + h * hn) / (n + 2);
    const int np1 = n + 1;
    s += hn;
    a0[np1] = 2 * r1 * s / (n + 3);
    for (int i = n; i <= np1; ++i) {
      const wide r = -0.5L * (i + 1);
      b0[1] = r * a0[1];
      for (int m = 2; m <= i; ++m) {
        wide bsum = 0;
        for (int j = 1; j < m; ++j) bsum += (j * r - (m - j)) * a0[j] * b0[m - j];
        b0[m] = r * a0[m] + bsum / m;
      }
      c[i] = b0[i] / (i + 1);
      wide dsum = 0;
      for (int j = 1; j < i; ++j) dsum += d[i - j] * c[j];
      d[i] = -(dsum + c[i]);
    }
    j0 = kInvSqrt8 * znm1 + (n - 1) * j0;
    j1 = kInvSqrt8 * zn + n * j1;
    znm1 *= z2;
    zn *= z2;
    w *= w0;
    const wide t0 = d[n] * w * j0;
    w *= w0;
    const wide t1 = d[np1] * w * j1;
    sum += t0 + t1;
    if (std::fabs(t0) + std::fabs(t1) <= kTolerance * sum) {
      converged = true;
      break;
    }
  }
  if (!converged || !(sum > 0)) return false;
  const wide correction = stirling_error(a) + stirling_error(b) - stirling_error(N);
  log_lower = std::log(kTwoOverSqrtPi * sum) - f - correction;
  // T = x^a y^b / (a B(a, b)) in Loader's form, as log_binomial.h has it.
  log_step = -(f + correction) - 0.5L * (kLog2Pi + std::log(a * N / b));
  return true;
}

}  // namespace rhosq::exact
