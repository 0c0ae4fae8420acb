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
#include "probfn/GAML.h"

#include "runtime/checked_math.h"
#include "runtime/int32.h"

namespace {

constexpr double kRaiseAbove = 13.0;     // the series is used for y > 13
constexpr double kRaiseTarget = 14.0;    // 14 - y factors lift y into (13, 14]
constexpr double kC1 = 0.083333333333333;     // ~ 1/12
constexpr double kC3 = 0.002777777777778;     // ~ 1/360
constexpr double kC5 = 0.000793650793651;     // ~ 1/1260
constexpr double kLnSqrtTwoPi = 0.918938533204673;

}  // namespace

double GAML(const double& X) {
  double y = X;
  double log_product = 0.0;
  if (y <= kRaiseAbove) {
    const rt::int32 factors = rt::to_int32(kRaiseTarget - y);
    double product = 1.0;
    for (rt::int32 i = 0; i < factors; ++i) {
      product = y * product;
      y = y + 1.0;
    }
    log_product = rt::log(product);
  }
  const double z = y * y;
  const double series = (kC1 - (kC3 - kC5 / z) / z) / y;
  return series + (y - 0.5) * rt::log(y) - y - log_product + kLnSqrtTwoPi;
}
