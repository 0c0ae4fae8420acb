// 2F1(1, 1; c; z) by its series or, near z = 1 with small c, in closed
// form (see hypergeometric.h).
#include "exact/hypergeometric.h"

#include <cmath>

#include "exact/spend.h"

namespace rhosq::exact {

namespace {

constexpr wide kTolerance = 0x1p-56L;
constexpr double kSmallestSeriesC = 10;
constexpr double kLargestClosedFormY = 0.05;

// Neumaier summation: carry collects the low digits each addition drops and joins the total only
// at the end. When ok comes back false, the returned sum is partial.
wide series(wide c, wide z, wide y, Budget& budget, bool& ok) {
  wide term = 1, total = 0, carry = 0;
  ok = true;
  for (wide i = 0;; ++i) {
    const wide next = total + term;
    carry += total >= term ? (total - next) + term : (term - next) + total;
    total = next;
    // From here term is the first one not yet added, so the test below bounds the entire rest; c =
    // 4, z = 0.5 gives 1, 0.125, 0.025.
    term *= (i + 1) * z / (c + i);
    const wide geometric = y > 0 ? 1 / y : INFINITY;
    const wide gauss = c > 2 ? (c + i) / (c - 2) : INFINITY;
    if (term * std::fmin(geometric, gauss) <= kTolerance * total) break;
    if (!spend(budget)) {
      ok = false;
      break;
    }
  }
  return total + carry;
}

// c = N + 2, N a whole number.
wide closed_form_whole(int N, wide y) {
  const wide z = 1 - y;
  wide sum = N == 0 ? -std::log(y) : std::pow(-y, N) * -std::log(y);
  wide binomial = 1;
  for (int l = 1; l <= N; ++l) {
    binomial = binomial * (N - l + 1) / l;
    // expm1 keeps the digits of 1 - y^l when y^l is near 1. For N = 1 the result is 2 (y log y + 1
    // - y) / z^2, tending to 2 as y falls to 0.
    sum += binomial * std::pow(-y, N - l) * -std::expm1(l * std::log(y)) / l;
  }
  return (N + 1) * sum / std::pow(z, N + 1);
}

// c = M + 3/2, M a whole number.
wide closed_form_half(int M, wide y) {
  const wide z = 1 - y;
  const wide ratio = -y / z;
  wide sum = 0, power = 1;
  for (int l = 0; l < M; ++l) {
    sum += power / (z * (2 * (M - l) - 1));
    power *= ratio;
  }
  sum += power * std::atan(std::sqrt(z / y)) / std::sqrt(z * y);
  return 2 * (M + 0.5L) * sum;
}

}  // namespace

bool hypergeometric_1_1(double c, double one_minus_z, Budget& budget, wide& value) {
  const wide y = one_minus_z, z = 1 - y;
  // y = 0 must stay out, since both closed forms take log(y) or divide by y.
  if (c < kSmallestSeriesC && y > 0 && y < kLargestClosedFormY) {
    const double twice = 2 * c;
    if (c == std::floor(c)) {
      value = closed_form_whole(static_cast<int>(c) - 2, y);
      return true;
    }
    if (twice == std::floor(twice)) {
      // c = 4.5 gives M = 3; the subtraction is exact for halves.
      value = closed_form_half(static_cast<int>(c - 1.5), y);
      return true;
    }
  }
  // Both bounds in series would be infinite here, so its loop could end only by exhausting the
  // budget.
  if (y == 0 && c <= 2) {
    value = INFINITY;
    return true;
  }
  bool ok = true;
  value = series(c, z, y, budget, ok);
  return ok;
}

}  // namespace rhosq::exact
