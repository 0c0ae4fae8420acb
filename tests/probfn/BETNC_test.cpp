#include "probfn/BETNC.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <cstdint>
#include <string>

#include "betai2_calls.h"
#include "independent.h"
#include "probfn/BETAI2.h"
#include "probfn/FNONC.h"
#include "support/reference_table.h"

namespace {

// The Poisson mixture sum_j e^{-c} c^j / j! I_x(a + j, b), c = lambda / 2,
// summed directly in long double from j = 0 until the weights past their
// peak are negligible.
long double poisson_mixture(double x, double a, double b, double lambda) {
  const long double c = lambda / 2.0L;
  long double weight = std::exp(-c);
  long double sum = 0;
  for (long double j = 0;; j += 1) {
    sum += weight * independent::beta_ratio(x, a + j, b);
    weight *= c / (j + 1);
    if (j > c && weight < 1e-22L) break;
  }
  return sum;
}

struct Mixture {
  double x, a, b, lambda;
};
constexpr Mixture kMixtures[] = {
    {0.6, 3, 20, 40},
    {0.95, 3, 20, 600},      // the sum is rescaled once on the way
    {0.3, 1, 5, 2},
    {0.5, 5, 5, 0.5},
    {0.2, 1.5, 30, 10},
    {0.8, 2.5, 10, 100},
    {0.27, 2, 22.5, 10.2},
    {0.999, 2, 3, 16000},    // rescaled many times; about 8800 passes
};

TEST(NoncentralBeta, AgreesWithDirectMixtureSum) {
  for (const Mixture& m : kMixtures) {
    SCOPED_TRACE(testing::Message() << m.x << " " << m.a << " " << m.b << " " << m.lambda);
    double prob = -1.0;
    std::int32_t fault = -1;
    BETNC(m.x, m.a, m.b, m.lambda, prob, fault);
    EXPECT_EQ(fault, 0);
    EXPECT_NEAR(prob, static_cast<double>(poisson_mixture(m.x, m.a, m.b, m.lambda)), 1e-9);
  }
}

// Each term carries the relative error of its incomplete beta ratio, and
// positive weights keep that relative error in the sum; the result is
// exp(ln S + k ln 10 - c), whose exponent is of the size c = lambda / 2.
// The series stops once weight times ratio falls to 1e-9 (in the scale of
// the sum before its factor e^-c): an absolute bound on the terms left out,
// which before the peak of the Poisson weights is no bound of their sum.
// Below about 1e-9 the relative error is therefore not held.
constexpr long double kErrorBound = 1e-9;

TEST(NoncentralBeta, ReferenceTable) {
  const auto rows = reference::noncentral_beta();
  ASSERT_GT(rows.size(), 300u);
  reference::WorstError worst(1000 * kErrorBound);
  for (const auto& row : rows) {
    const std::string where = (testing::Message() << "x = " << row.x << ", a = " << row.a
                                                  << ", b = " << row.b << ", lambda = "
                                                  << row.lambda).GetString();
    SCOPED_TRACE(where);
    double prob = -1.0;
    std::int32_t fault = -1;
    BETNC(row.x, row.a, row.b, row.lambda, prob, fault);
    EXPECT_EQ(fault, 0);
    const long double relative =
        (3e-10 + 8 * std::numeric_limits<double>::epsilon() * row.lambda) * row.truth.value;
    EXPECT_LE(prob, row.truth.value + relative);
    EXPECT_GE(prob, row.truth.value - relative - kErrorBound);
    worst.add(prob, row.truth.value, row.line, where);
  }
  worst.report("noncentral_beta.tsv");
}

TEST(NoncentralBeta, ZeroNoncentralityIsTheCentralRatio) {
  for (const double x : {0.0, 0.13, 0.5, 0.91, 1.0}) {
    SCOPED_TRACE(x);
    double prob = -1.0;
    std::int32_t fault = -1;
    betai2_calls::reset();
    BETNC(x, 2.5, 7.0, 0.0, prob, fault);
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(betai2_calls::count(), 1);   // no pass runs
    std::int32_t beta_fault = -1;
    EXPECT_EQ(prob, BETAI2(x, 2.5, 7.0, beta_fault));
  }
}

TEST(NoncentralBeta, Endpoints) {
  double prob = -1.0;
  std::int32_t fault = -1;
  betai2_calls::reset();
  BETNC(0.0, 3.0, 20.0, 40.0, prob, fault);
  EXPECT_EQ(fault, 0);
  EXPECT_EQ(prob, 0.0);
  EXPECT_EQ(betai2_calls::count(), 2);   // one pass: its ratio is 0
  BETNC(1.0, 3.0, 20.0, 40.0, prob, fault);
  EXPECT_EQ(fault, 0);
  EXPECT_NEAR(prob, 1.0, 1e-9);
}

// Faults leave PROB as it was.  The incomplete beta ratios evaluated tell
// the ways apart: none beyond the first for a point outside [0, 1], some 730
// when the weight overflows, and 10001 (the central term and 10000 passes)
// at the pass limit.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Fault {
  double x, a, b, lambda;
  long min_calls, max_calls;
  const char* why;
};
constexpr Fault kFaults[] = {
    {-0.1, 2, 3, 10, 1, 1, "point below 0"},
    {1.1, 2, 3, 10, 1, 1, "point above 1"},
    {0.5, 2, 3, 5000, 600, 900, "weight overflows while the bound rises"},
    {0.999, 2, 3, 20000, 10001, 10001, "more than 10000 passes needed"},
    {kNaN, 2, 3, 10, 1, 1, "point not a number"},
    {0.5, 2, 3, kNaN, 2, 2, "noncentrality not a number: the sum is NaN at once"},
};

TEST(NoncentralBeta, Faults) {
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.why);
    double prob = -7.0;
    std::int32_t fault = -1;
    betai2_calls::reset();
    BETNC(f.x, f.a, f.b, f.lambda, prob, fault);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(prob, -7.0);
    EXPECT_GE(betai2_calls::count(), f.min_calls);
    EXPECT_LE(betai2_calls::count(), f.max_calls);
  }
}

TEST(NoncentralF, IsTheNoncentralBetaAtTheTransformedPoint) {
  struct Case {
    double f, df1, df2, lambda;
  };
  const Case cases[] = {{4.12, 4.13, 45, 10.2}, {0.7, 2, 17, 8.07}, {2.5, 6, 30, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.f << " " << c.df1 << " " << c.df2 << " " << c.lambda);
    const double x = c.f * c.df1 / (c.f * c.df1 + c.df2);
    double prob = -1.0;
    std::int32_t fault = -1;
    FNONC(c.f, c.df1, c.df2, c.lambda, fault, prob);
    EXPECT_EQ(fault, 0);
    EXPECT_NEAR(prob, static_cast<double>(poisson_mixture(x, c.df1 / 2, c.df2 / 2, c.lambda)), 1e-9);
  }
}

TEST(NoncentralF, ZeroPointGivesZero) {
  double prob = -1.0;
  std::int32_t fault = -1;
  FNONC(0.0, 3.0, 20.0, 12.0, fault, prob);
  EXPECT_EQ(fault, 0);
  EXPECT_EQ(prob, 0.0);
}

TEST(NoncentralF, Faults) {
  struct Case {
    double f, df1, df2, lambda;
    const char* why;
  };
  const Case cases[] = {
      {1.0, 0.0, 10.0, 1.0, "DF1 = 0"},
      {1.0, 3.0, -1.0, 1.0, "DF2 < 0"},
      {1.0, 3.0, 10.0, -1.0, "lambda < 0"},
      {-0.5, 3.0, 10.0, 1.0, "negative F"},
      {-2.0, 2.0, 4.0, 1.0, "F = -DF2 / DF1: the beta point is infinite"},
      {-2.0, 2.0, 4.0, 0.0, "F = -DF2 / DF1, central"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    double prob = -7.0;
    std::int32_t fault = -1;
    FNONC(c.f, c.df1, c.df2, c.lambda, fault, prob);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(prob, -7.0);
  }
}

}  // namespace
