#include "probfn/BETAI2_series.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "probfn/BETAI2.h"

namespace {

// The series form gives BETAI2's value to the bit, for points on both sides
// of the switch to the complement, in the tails where the front factor
// underflows, and at the ends 0 and 1.
TEST(BetaSeries, SameBitsAsTheIncompleteBetaRatio) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  long differ = 0;
  long cases = 0;
  long complement_of_finite_fraction = 0;   // where the fraction may be skipped
  for (int i = 0; i < 4000; ++i) {
    const double b = i % 4 == 0 ? 0.5 + std::floor(unit(random) * 40) : std::exp(unit(random) * 12 - 2);
    const double x = i % 50 == 0 ? (i % 100 == 0 ? 0.0 : 1.0) : unit(random);
    BetaSeries series(x, b);
    const double a0 = std::exp(unit(random) * 14 - 3);
    // Steps of 1 (the next term's fraction is worked out ahead) and others.
    const double step = i % 3 == 0 ? 1.0 : std::floor(1 + unit(random) * 3000);
    for (int j = 0; j < 25; ++j) {
      const double a = a0 + j * step;
      std::int32_t fault = -1;
      const double expected = BETAI2(x, a, b, fault);
      ++cases;
      if (expected == 1.0 && BETCF_negligible(b, a, 1.0 - x, 0.0, b)) ++complement_of_finite_fraction;
      if (std::bit_cast<std::uint64_t>(series.ratio(a, a0 + (j + 1) * step)) != std::bit_cast<std::uint64_t>(expected)) {
        ++differ;
        ADD_FAILURE() << "x " << x << " a " << a << " b " << b;
      }
    }
  }
  EXPECT_EQ(differ, 0) << "of " << cases;
  EXPECT_GT(complement_of_finite_fraction, 1000);
}

// Fractions bounded without running them lie below their bound when they
// run, down to the least first denominator and the least second shape
// allowed; just outside those limits, or above the bound, they are not
// taken as negligible.
TEST(BetaSeries, FractionsTakenAsNegligibleAre) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  long taken = 0;
  for (int i = 0; i < 200000; ++i) {
    const double a = std::exp(unit(random) * 16 - 4);
    const double b = i % 10 == 0 ? 10000.0 : 10000.0 + std::exp(unit(random) * 15);
    // x near (a + 1) / (a + b), where the first denominator is near 0.
    const double edge = (a + 1.0) / (a + b);
    const double x = edge * (1.0 - std::pow(10.0, -unit(random) * 10));
    const double s = std::exp(unit(random) * 12 - 2);
    const double q1 = 1.0 - x * (a + b) / (a + 1.0);
    // T just below the largest the bound allows.
    const double t = 0x1p-55 * s * q1 / 1.05 * (1.0 - 1e-6);
    if (!BETCF_negligible(a, b, x, t, s)) continue;
    ++taken;
    const double value = BETCF(a, b, x);
    ASSERT_TRUE(value > 0.0 && value <= 1.0102 / q1) << a << " " << b << " " << x;
    ASSERT_LE(value * t / s, 0x1p-55);
    ASSERT_FALSE(BETCF_negligible(a, b, x, 1.1 * t, s));
  }
  EXPECT_GT(taken, 100000);
  EXPECT_FALSE(BETCF_negligible(5.0, 9999.0, 1e-6, 0.0, 1.0));             // second shape below the limit
  EXPECT_FALSE(BETCF_negligible(5.0, 20000.0, 6.0 / 20005.0, 0.0, 1.0));   // first denominator 0
  EXPECT_FALSE(BETCF_negligible(0.0, 20000.0, 1e-6, 0.0, 1.0));
  EXPECT_FALSE(BETCF_negligible(5.0, 20000.0, 1e-6, std::nan(""), 1.0));
}

// Two fractions side by side give each one's bits, whichever converges
// first, also where one runs to the pass limit.
TEST(BetaSeries, FractionsInPairsHaveTheSameBits) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  long differ = 0;
  for (int i = 0; i < 20000; ++i) {
    double a[2], b[2], x[2], value[2];
    for (int k = 0; k < 2; ++k) {
      a[k] = std::exp(unit(random) * 16 - 4);
      b[k] = std::exp(unit(random) * 16 - 4);
      x[k] = unit(random) * (a[k] + 1.0) / (a[k] + b[k] + 2.0) * (k == 0 ? 1.0 : 2.0);
    }
    if (i == 0) {
      a[1] = 1e-3;   // slow: runs to the pass limit
      b[1] = 1e6;
      x[1] = 0.999;
    }
    BETCF_pair(a, b, x, value);
    for (int k = 0; k < 2; ++k) {
      if (std::bit_cast<std::uint64_t>(value[k]) != std::bit_cast<std::uint64_t>(BETCF(a[k], b[k], x[k]))) {
        ++differ;
      }
    }
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
