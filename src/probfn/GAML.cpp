// Logarithm of the gamma function
//
//   GAML(x) = ln Gamma(x),  x > 0
//
// Stirling's asymptotic series
//
//   ln Gamma(y) ~ (y - 1/2) ln y - y + ln sqrt(2 pi)
//                 + 1/(12 y) - 1/(360 y^3) + 1/(1260 y^5),
//
// after the argument has been raised into (13, 14] by the recurrence
// Gamma(y + 1) = y Gamma(y); the factors of the recurrence are collected in
// one product and leave through its logarithm.  The series coefficients are
// the 15-digit decimals below, not the exact fractions.
//
// Outside the domain (x <= 0) the recurrence multiplies up to 2^31 - 1
// factors.  Once the product has left the finite nonzero numbers its fate is
// fixed: NaN stays NaN, 0 stays 0, and an infinity becomes NaN at a zero
// factor and otherwise changes sign at each negative factor.  The remaining
// factors y, y + 1, ... are then counted instead of multiplied, with the
// same product and the same final y as the loop would give.
#include "probfn/GAML.h"

#include <algorithm>
#include <cmath>

#include "runtime/checked_math.h"
#include "runtime/int32.h"

namespace {

constexpr double kRaiseAbove = 13.0;     // the series is used for y > 13
constexpr double kRaiseTarget = 14.0;    // 14 - y factors lift y into (13, 14]
constexpr double kC1 = 0.083333333333333;     // ~ 1/12
constexpr double kC3 = 0.002777777777778;     // ~ 1/360
constexpr double kC5 = 0.000793650793651;     // ~ 1/1260
constexpr double kLnSqrtTwoPi = 0.918938533204673;

// Inside the domain (0 < x <= 13) the loop has at most 13 factors and runs
// as written; beyond this many it is outside and may take the counted path.
constexpr std::int32_t kCountedFactors = 64;
// From here on a double holds only integers, and y + 1 may round.
constexpr double kIntegerRange = 9007199254740992.0;   // 2^53

bool finite_nonzero(double product) { return std::isfinite(product) && product != 0.0; }

// The raising loop (product = y * product, then y = y + 1, `remaining`
// times) for an argument outside the domain.  The factors are multiplied
// while the product stays finite and nonzero; after that they are counted.
// While |y| < 2^53 and more than kCountedFactors steps remain, y is below
// -50 and every step y + 1 is exact, so the factors are y + k,
// k = 0 .. remaining - 1.
void raise_outside_domain(double& product, double& y, rt::int32 remaining) {
  while (remaining > 0 && finite_nonzero(product)) {
    product = y * product;
    y = y + 1.0;
    --remaining;
  }
  while (remaining > 0 && (remaining <= kCountedFactors || std::fabs(y) >= kIntegerRange)) {
    if (std::fabs(y) >= kIntegerRange && y + 1.0 == y) {
      // y no longer moves: the remaining factors are all y (not 0).
      if (y < 0.0 && remaining % 2 == 1) product = -product;
      return;
    }
    product = y * product;
    y = y + 1.0;
    --remaining;
  }
  if (remaining == 0) return;

  const double count = static_cast<double>(remaining);
  if (std::isinf(product)) {
    const bool zero_factor = y == std::trunc(y) && y <= 0.0 && y + (count - 1.0) >= 0.0;
    if (zero_factor) {
      product = std::nan("");
    } else if (y < 0.0) {
      const double negative_factors = std::min(count, std::ceil(-y));
      if (std::fmod(negative_factors, 2.0) == 1.0) product = -product;
    }
  }
  y = y + count;
}

}  // namespace

double GAML(const double& X) {
  double y = X;
  double log_product = 0.0;
  if (y <= kRaiseAbove) {
    const rt::int32 factors = rt::to_int32(kRaiseTarget - y);
    double product = 1.0;
    if (factors <= kCountedFactors) {
      for (rt::int32 i = 0; i < factors; ++i) {
        product = y * product;
        y = y + 1.0;
      }
    } else {
      raise_outside_domain(product, y, factors);
    }
    log_product = rt::log(product);
  }
  const double z = y * y;
  const double series = (kC1 - (kC3 - kC5 / z) / z) / y;
  return series + (y - 0.5) * rt::log(y) - y - log_product + kLnSqrtTwoPi;
}
