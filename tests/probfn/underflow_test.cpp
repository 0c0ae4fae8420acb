// The bounds below which the series routines take exp(e) and 10^L as +0
// without calling them, checked against the C library over the whole range
// below them: densely next to the bounds, and in every binade down to the
// largest finite magnitude and minus infinity.
#include "probfn/underflow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>

#include "runtime/checked_math.h"

namespace {

// Calls `check` on doubles below `bound`: the 2^20 next to it, 2^20 spread
// over the next 1000 units, 4096 in every binade from the bound's on, and
// minus infinity.
void below(double bound, const std::function<void(double)>& check) {
  double x = bound;
  for (int i = 0; i < (1 << 20); ++i) {
    x = std::nextafter(x, -std::numeric_limits<double>::infinity());
    check(x);
  }
  std::mt19937_64 random(13);
  std::uniform_real_distribution<double> spread(bound - 1000.0, bound);
  for (int i = 0; i < (1 << 20); ++i) check(spread(random));
  for (int exponent = std::ilogb(bound); exponent <= 1023; ++exponent) {
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (int i = 0; i < 4096; ++i) {
      const double value = -std::ldexp(mantissa(random), exponent);
      if (value < bound) check(value);
    }
  }
  check(-std::numeric_limits<double>::max());
  check(-std::numeric_limits<double>::infinity());
}

bool positive_zero(double value) { return value == 0.0 && !std::signbit(value); }

TEST(UnderflowBounds, ExpIsPositiveZeroBelowItsBound) {
  long wrong = 0;
  below(underflow::kExpIsZeroBelow, [&](double e) {
    if (!positive_zero(std::exp(e)) || !positive_zero(rt::exp(e))) ++wrong;
  });
  EXPECT_EQ(wrong, 0);
  // The margin: exp is still above 0 some units above the bound.
  EXPECT_GT(std::exp(underflow::kExpIsZeroBelow + 5.5), 0.0);
}

TEST(UnderflowBounds, PowerOfTenIsPositiveZeroBelowItsBound) {
  long wrong = 0;
  below(underflow::kPow10IsZeroBelow, [&](double l) {
    if (!positive_zero(std::pow(10.0, l)) || !positive_zero(rt::pow(10.0, l))) ++wrong;
  });
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(std::pow(10.0, underflow::kPow10IsZeroBelow + 7.0), 0.0);
}

// The levers also take log10(1) as +0 without calling it.
TEST(UnderflowBounds, LogOfOneIsPositiveZero) {
  EXPECT_TRUE(positive_zero(std::log10(1.0)));
  EXPECT_TRUE(positive_zero(rt::log10(1.0)));
}

}  // namespace
