#include "probfn/BETAI2_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "probfn/BETAI2.h"

namespace {

// The recurrence of the continued fraction as its header comment states it,
// counting the passes it takes (the same bits as BETCF, checked below).
int passes_run = 0;
double counted_fraction(double a, double b, double x) {
  double p_prev = 1, q_prev = 1, p_cur = 1, q_cur = 1 - x * (a + b) / (a + 1);
  for (int m = 1; m <= 10000; ++m) {
    passes_run = m;
    const double even = (b - m) * x * m / ((a + 2 * m) * (a - 1 + 2 * m));
    const double p_even = even * p_prev + p_cur, q_even = even * q_prev + q_cur;
    const double odd = -((a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 1 + 2 * m)));
    const double p_odd = odd * p_cur + p_even, q_odd = odd * q_cur + q_even;
    const double p_old = p_cur;
    p_prev = p_even / q_odd;
    q_prev = q_even / q_odd;
    p_cur = p_odd / q_odd;
    q_cur = 1;
    if (std::fabs(p_cur - p_old) <= 1e-10 * std::fabs(p_cur)) break;
  }
  return p_cur;
}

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
    // Second shapes about each tier's least: 50, 160 and 10000 passes.
    const double least[3] = {50.0, 160.0, 10000.0};
    const double b = least[i % 3] * (i % 7 == 0 ? 1.0 : 1.0 + unit(random) * 3);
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
    ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(counted_fraction(a, b, x)));
    ASSERT_LE(passes_run, q1 >= 0.1 ? 50 : q1 >= 0.01 ? 160 : 10000) << a << " " << b << " " << x;
    ASSERT_TRUE(value > 0.0 && value <= 1.0102 / q1) << a << " " << b << " " << x;
    ASSERT_LE(value * t / s, 0x1p-55);
    ASSERT_FALSE(BETCF_negligible(a, b, x, 1.1 * t, s));
  }
  EXPECT_GT(taken, 50000);
  EXPECT_FALSE(BETCF_negligible(5.0, 9999.0, 6.0 * (1 - 1e-5) / 10004.0, 0.0, 1.0));  // q1 = 1e-5
  EXPECT_TRUE(BETCF_negligible(5.0, 50.0, 1e-2, 0.0, 1.0));                // q1 = 0.45: 50 passes
  EXPECT_FALSE(BETCF_negligible(5.0, 49.0, 1e-2, 0.0, 1.0));
  EXPECT_FALSE(BETCF_negligible(5.0, 159.0, 6.0 * 0.95 / 165.0, 0.0, 1.0));  // q1 = 0.05: 160 passes
  EXPECT_FALSE(BETCF_negligible(5.0, 20000.0, 6.0 / 20005.0, 0.0, 1.0));   // first denominator 0
  EXPECT_FALSE(BETCF_negligible(0.0, 20000.0, 1e-6, 0.0, 1.0));
  EXPECT_FALSE(BETCF_negligible(5.0, 20000.0, 1e-6, std::nan(""), 1.0));
}

// Two fractions side by side give each one's bits, whichever converges
// first, also where one runs to the pass limit.
// Two and four fractions side by side give BETCF's bits in every lane,
// lanes that converge at very different passes among them.  The four run
// only where the processor has AVX.
template <int Lanes, typename SideBySide>
long lanes_differing(SideBySide side_by_side) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  long differ = 0;
  for (int i = 0; i < 20000; ++i) {
    double a[Lanes], b[Lanes], x[Lanes], value[Lanes];
    for (int k = 0; k < Lanes; ++k) {
      a[k] = std::exp(unit(random) * 16 - 4);
      b[k] = std::exp(unit(random) * 16 - 4);
      x[k] = unit(random) * (a[k] + 1.0) / (a[k] + b[k] + 2.0) * (k % 2 == 0 ? 1.0 : 2.0);
    }
    if (i == 0) {
      a[1] = 1e-3;   // slow: runs to the pass limit
      b[1] = 1e6;
      x[1] = 0.999;
    }
    if (!side_by_side(a, b, x, value)) return -1;
    for (int k = 0; k < Lanes; ++k) {
      if (std::bit_cast<std::uint64_t>(value[k]) != std::bit_cast<std::uint64_t>(BETCF(a[k], b[k], x[k]))) {
        ++differ;
      }
    }
  }
  return differ;
}

TEST(BetaSeries, FractionsSideBySideHaveTheSameBits) {
  EXPECT_EQ(lanes_differing<2>([](const double (&a)[2], const double (&b)[2], const double (&x)[2],
                                  double (&value)[2]) {
              BETCF_pair(a, b, x, value);
              return true;
            }),
            0);
  const long quads = lanes_differing<4>(BETCF_quad);
  if (quads < 0) GTEST_SKIP() << "no AVX: four side by side not taken";
  EXPECT_EQ(quads, 0);
}

}  // namespace

// Runs of ratios shown to be 1 at once: every ratio of a run shown is 1 as
// BETAI2 computes it (fraction and all), for random points and shapes about
// where the runs of long series lie (the point above the bulk of
// Beta(A, b)) and up to the edge where the ratios start to fall below 1.
// In the large-sample case the runs cover nearly all of the way up.
TEST(BetaSeries, RunsShownToBeOneAreOne) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  long shown = 0;
  long checked = 0;
  for (int i = 0; i < 300; ++i) {
    const double b = 0.5 * std::floor(std::exp(unit(random) * 11) + 1);
    const double x = 0.02 + 0.97 * unit(random);
    const BetaSeries series(x, b);
    // The shape where the point is the mean of Beta(A, b), and a run below
    // it reaching up to it or short of it.
    const double centre = std::max(15.0, std::floor(x * b / (1 - x)));
    const double first = 0.5 + std::floor(centre * unit(random) * unit(random)) + 14;
    const double length = std::floor(std::exp(unit(random) * 9));
    const double last = first + length;
    if (!series.ones_between(first, last)) continue;
    ++shown;
    const double step = std::max(1.0, std::floor(length / 400));
    for (double a = first;; a = std::min(a + step, last)) {
      std::int32_t fault = -1;
      ASSERT_EQ(BETAI2(x, a, b, fault), 1.0) << x << " " << a << " " << b;
      ++checked;
      if (a == last) break;
    }
  }
  EXPECT_GT(shown, 60);
  EXPECT_GT(checked, 10000);

  const BetaSeries heavy(0.900002, 49997.5);
  EXPECT_TRUE(heavy.ones_between(200.5, 400000.5));
  EXPECT_TRUE(heavy.ones_between(50.5, 300000.5));
  EXPECT_FALSE(heavy.ones_between(16.5, 300000.5));      // fewer than the passes a fraction may take
  EXPECT_FALSE(heavy.ones_between(13.0, 100.0));         // below the shapes argued for
  EXPECT_FALSE(heavy.ones_between(16.0, 460000.0));      // into the bulk
  EXPECT_FALSE(heavy.ones_between(500000.0, 500100.0));  // the point below the bulk
  EXPECT_FALSE(heavy.ones_between(200.0, 100.0));
  // At the point 1 every ratio is 1.
  const BetaSeries top(1.0, 5.0);
  EXPECT_TRUE(top.ones_between(0.5, 1e6));
  for (const double a : {0.5, 1.0, 7.5, 1e6}) {
    std::int32_t fault = -1;
    EXPECT_EQ(BETAI2(1.0, a, 5.0, fault), 1.0) << a;
  }
  EXPECT_FALSE(BetaSeries(0.0, 5.0).ones_between(20.0, 30.0));
}
