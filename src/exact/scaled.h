// Positive numbers as mantissa * 2^exponent, for sums whose terms lie far
// outside the range of a double: the exponent is moved in and out of the
// mantissa by exact powers of two only, so that scaling adds no rounding.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "exact/wide.h"

namespace rhosq::exact {

// The range a mantissa is kept in: a product of it with any one step ratio
// of the mixtures (at most 2^440 either way) stays a normal double.
constexpr double kLargeMantissa = 0x1p500;
constexpr double kSmallMantissa = 0x1p-500;

// ln 2 in two parts, the first with 21 trailing zero bits (of a double),
// so that e times it is exact for every exponent e below 2^21.
constexpr wide kLn2High = 6.93147180369123816490e-01;
constexpr wide kLn2Low = static_cast<wide>(std::numbers::ln2_v<long double>) - kLn2High;

struct Scaled {
  double mantissa = 0.0;
  std::int64_t exponent = 0;

  // e^v; v = -inf gives 0, a NaN a NaN mantissa.
  static Scaled from_log(wide v) {
    if (std::isnan(v) || std::isinf(v)) {
      return {static_cast<double>(v > 0 ? v : v == v ? 0 : v), 0};
    }
    const wide e = std::floor(v / std::numbers::ln2_v<wide>);
    return {static_cast<double>(std::exp((v - e * kLn2High) - e * kLn2Low)),
            static_cast<std::int64_t>(e)};
  }
  wide log() const {
    return std::log(mantissa) + static_cast<wide>(exponent) * std::numbers::ln2_v<wide>;
  }
  double value() const { return std::ldexp(mantissa, clamped(exponent)); }
  bool needs_rescale() const {
    return mantissa > kLargeMantissa || (mantissa < kSmallMantissa && mantissa != 0.0);
  }
  void rescale() {
    if (mantissa == 0.0) return;
    int e = 0;
    mantissa = std::frexp(mantissa, &e);
    exponent += e;
  }
  // An exponent for ldexp: beyond +-2000 every result is 0 or inf anyway.
  static int clamped(std::int64_t e) {
    return static_cast<int>(std::clamp<std::int64_t>(e, -2000, 2000));
  }
};

// 2^e: 0 far below, inf far above; made from its bits, since the walks
// ask for it at every test.
inline double power_of_two(std::int64_t e) {
  if (e >= -1022 && e <= 1023) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
  }
  return e < 0 ? 0.0 : std::numeric_limits<double>::infinity();
}

// A sum of positive terms in units of 2^exponent, compensated (Neumaier) so
// that its rounding does not grow with the number of terms.
struct ScaledSum {
  double sum = 0.0;
  double carry = 0.0;
  std::int64_t exponent = 0;

  void add(double term) {
    const double next = sum + term;
    carry += sum >= term ? (sum - next) + term : (term - next) + sum;
    sum = next;
  }
  double total() const { return sum + carry; }
  // Moves the scale of the sum into the exponent once the sum is large.
  bool rescale_if_large() {
    if (sum <= kLargeMantissa) return false;
    int e = 0;
    std::frexp(sum, &e);
    sum = std::ldexp(sum, -e);
    carry = std::ldexp(carry, -e);
    exponent += e;
    return true;
  }
  Scaled scaled() const { return {total(), exponent}; }
};

}  // namespace rhosq::exact
