#include "probfn/BETAI2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "independent.h"
#include "support/reference_table.h"

namespace {

struct Case {
  double x, a, b, expected;
};

constexpr Case kClosedForms[] = {
    {0.3, 1, 1, 0.3},                    // I_x(1, 1) = x
    {0.85, 1, 1, 0.85},
    {0.3, 2, 1, 0.09},                   // I_x(a, 1) = x^a
    {0.6, 7.5, 1, 0.021683749320078389},
    {0.3, 1, 3, 1 - 0.343},              // I_x(1, b) = 1 - (1 - x)^b
    {0.05, 1, 40.5, 0.87474184391520464},
};

TEST(IncompleteBeta, ClosedForms) {
  for (const Case& c : kClosedForms) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.a << " " << c.b);
    std::int32_t fault = -1;
    EXPECT_NEAR(BETAI2(c.x, c.a, c.b, fault), c.expected, 1e-11);
    EXPECT_EQ(fault, 0);
  }
}

// For whole a and b, I_x(a, b) = P(at least a successes in a + b - 1 trials).
long double binomial_tail(double x, int a, int b) {
  const int trials = a + b - 1;
  long double sum = 0;
  for (int k = a; k <= trials; ++k) {
    const long double log_choose =
        std::lgamma(trials + 1.0L) - std::lgamma(k + 1.0L) - std::lgamma(trials - k + 1.0L);
    sum += std::exp(log_choose + k * std::log(static_cast<long double>(x)) +
                    (trials - k) * std::log1p(-static_cast<long double>(x)));
  }
  return sum;
}

TEST(IncompleteBeta, BinomialTailForWholeParameters) {
  const int shapes[][2] = {{2, 3}, {5, 5}, {1, 30}, {30, 1}, {12, 40}, {60, 8}};
  for (const auto& shape : shapes) {
    for (const double x : {0.02, 0.2, 0.5, 0.77, 0.99}) {
      SCOPED_TRACE(testing::Message() << x << " " << shape[0] << " " << shape[1]);
      std::int32_t fault = -1;
      EXPECT_NEAR(BETAI2(x, shape[0], shape[1], fault),
                  static_cast<double>(binomial_tail(x, shape[0], shape[1])), 1e-11);
      EXPECT_EQ(fault, 0);
    }
  }
}

TEST(IncompleteBeta, EndpointsAreExact) {
  for (const double a : {0.5, 2.0, 35.5}) {
    for (const double b : {0.5, 3.0, 200.0}) {
      std::int32_t fault = -1;
      EXPECT_EQ(BETAI2(0.0, a, b, fault), 0.0);
      EXPECT_EQ(fault, 0);
      EXPECT_EQ(BETAI2(1.0, a, b, fault), 1.0);
      EXPECT_EQ(fault, 0);
    }
  }
}

TEST(IncompleteBeta, Symmetry) {
  for (const double a : {0.5, 1.5, 4.0, 22.5, 150.0}) {
    for (const double b : {0.5, 3.0, 13.0, 80.5}) {
      for (const double x : {0.001, 0.1, 0.35, 0.5, 0.8, 0.97}) {
        SCOPED_TRACE(testing::Message() << x << " " << a << " " << b);
        std::int32_t fault = -1;
        const double lower = BETAI2(x, a, b, fault);
        const double upper = BETAI2(1.0 - x, b, a, fault);
        EXPECT_NEAR(lower + upper, 1.0, 2e-11);
      }
    }
  }
}

// Relative accuracy in each tail: the value against the table, and the
// complement as I_{1-x}(b, a) against the complement column (the table's
// points lie on the grid of 2^-53, so 1 - x is exact).  The continued
// fraction stops at a relative change of 1e-10; the log-gamma values carry
// up to about 1e-11 each (the truncated Stirling series); and the exponent of
// the front factor is a sum of terms up to ln Gamma(a + b), some 3e7 for the
// largest shapes, each rounded: a relative error of a few units of 2^-53
// times their total size (some 1.3e-9 at a = 1e6).  Past the switch point
// the value is 1 - y, which carries y's error into a smaller number: at
// a = 1e6, b = 0.5 the value there is near 0.1 and its error some nine
// times that of y (the largest relative error of the table, about 1.3e-8).
double beta_tolerance(double x, double a, double b) {
  const double size = std::fabs(a * std::log(x)) + std::fabs(b * std::log1p(-x)) +
                      std::fabs(std::lgamma(a + b)) + std::fabs(std::lgamma(a)) +
                      std::fabs(std::lgamma(b));
  return 1.5e-10 + 4 * std::numeric_limits<double>::epsilon() * size;
}

TEST(IncompleteBeta, ReferenceTable) {
  const auto rows = reference::incomplete_beta();
  ASSERT_GT(rows.size(), 300u);
  reference::WorstError worst;
  for (const auto& row : rows) {
    const std::string where = (testing::Message() << "x = " << row.x << ", a = " << row.a
                                                  << ", b = " << row.b).GetString();
    SCOPED_TRACE(where);
    const double tolerance = beta_tolerance(row.x, row.a, row.b);
    std::int32_t fault = -1;
    const double value = BETAI2(row.x, row.a, row.b, fault);
    EXPECT_EQ(fault, 0);
    EXPECT_NEAR(value, row.truth.value, tolerance * row.truth.value);
    worst.add(value, row.truth.value, row.line, where);
    const double complement = BETAI2(1.0 - row.x, row.b, row.a, fault);
    EXPECT_EQ(fault, 0);
    EXPECT_NEAR(complement, row.truth.complement, tolerance * row.truth.complement);
    worst.add(complement, row.truth.complement, row.line, where + ", complement");
  }
  worst.report("incomplete_beta.tsv");
}

// I_0.2(50, 60), about 1e-9.
TEST(IncompleteBeta, FarTailKeepsRelativeAccuracy) {
  const auto rows = reference::incomplete_beta();
  const auto& row = reference::find(rows, [](const auto& r) {
    return std::fabs(r.x - 0.2) < 1e-16 && r.a == 50.0 && r.b == 60.0;
  });
  std::int32_t fault = -1;
  EXPECT_NEAR(BETAI2(row.x, 50.0, 60.0, fault), row.truth.value, 1e-11 * row.truth.value);
  EXPECT_EQ(fault, 0);
}

// I_0.5(a, a) = 1/2 by symmetry.  At large equal shapes the continued
// fraction needs about 200 passes (a = 10^5) and 420 passes (a = 10^6).  The
// front factor's exponent is a sum of log-gamma values up to 2.7e7, where an
// ulp is 3.7e-9; the result, near 1/2, carries half of that exponent's error.
TEST(IncompleteBeta, LargeEqualShapesAtTheCentre) {
  for (const double a : {1e5, 1e6}) {
    SCOPED_TRACE(a);
    std::int32_t fault = -1;
    EXPECT_NEAR(BETAI2(0.5, a, a, fault), 0.5, 2e-9);
    EXPECT_EQ(fault, 0);
  }
}

TEST(IncompleteBeta, PointOutsideUnitIntervalIsAFault) {
  for (const double x : {-0.1, 1.1, -1e-300, 1.0 + 1e-15, std::nan("")}) {
    SCOPED_TRACE(x);
    std::int32_t fault = -1;
    BETAI2(x, 2.0, 3.0, fault);
    EXPECT_EQ(fault, 1);
  }
}

// At x = (a + 1) / (a + b + 2) itself the ratio is formed as 1 - y, with y
// the fraction of the other tail.  With a = 1, b = 0.01 the ratio is small
// (about 0.011) while y lies in [1/2, 1), where 1 - y is exact: the result is
// then a multiple of 2^-53, which a value formed directly near 0.011 (spaced
// 2^-59) is not in general.
TEST(IncompleteBeta, ComplementSideFromTheSwitchPointOn) {
  const double a = 1.0;
  const double b = 0.01;
  const double x = (a + 1.0) / (a + b + 2.0);
  std::int32_t fault = -1;
  const double value = BETAI2(x, a, b, fault);
  EXPECT_EQ(fault, 0);
  EXPECT_NEAR(value, 1.0 - std::pow(1.0 - x, b), 1e-11);   // I_x(1, b) = 1 - (1 - x)^b
  const double scaled = std::ldexp(value, 53);
  EXPECT_EQ(scaled, std::floor(scaled));

  const double below = std::nextafter(x, 0.0);
  const double value_below = BETAI2(below, a, b, fault);
  EXPECT_NEAR(value_below, 1.0 - std::pow(1.0 - below, b), 1e-11);
  const double scaled_below = std::ldexp(value_below, 53);
  EXPECT_NE(scaled_below, std::floor(scaled_below));
}

// Against the independent long double series, over shapes from 0.5 to a few
// hundred.
TEST(IncompleteBeta, AgreesWithPowerSeries) {
  for (const double a : {0.5, 2.5, 9.0, 120.5}) {
    for (const double b : {0.5, 6.0, 47.5, 300.0}) {
      for (const double x : {0.004, 0.15, 0.45, 0.72, 0.995}) {
        SCOPED_TRACE(testing::Message() << x << " " << a << " " << b);
        std::int32_t fault = -1;
        const double expected = static_cast<double>(independent::beta_ratio(x, a, b));
        EXPECT_NEAR(BETAI2(x, a, b, fault), expected, 5e-11 * expected + 1e-16);
      }
    }
  }
}

}  // namespace
