// The mean and the variance of RSQUARE against closed forms: at RHO2 = 0
// the beta distribution's moments; for RHO2 > 0 the mean's hypergeometric
// form and the variance from the raw moments of the mixture, both summed
// here in long double.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rhosq/moments.hpp"

namespace {

using rhosq::Status;

// 2F1(1, 1; c; z) = sum_i (i!)^2 / (c)_i z^i / i! = sum_i i! / (c)_i z^i.
long double hypergeometric_11(long double c, long double z) {
  long double term = 1, sum = 1;
  for (int i = 0; i < 200000 && term > 1e-22L * sum; ++i) {
    term *= (i + 1) / (c + i) * z;
    sum += term;
  }
  return sum;
}

// E[R^2] = 1 - (n - k - 1)/(n - 1) (1 - rho2) 2F1(1, 1; (n + 1)/2; rho2).
long double closed_form_mean(int n, int k, long double rho2) {
  return 1 - static_cast<long double>(n - k - 1) / (n - 1) * (1 - rho2) *
                 hypergeometric_11((n + 1) / 2.0L, rho2);
}

// E[R^4] - E[R^2]^2 from the mixture's raw moments, the weights by their
// forward recurrence from w_0 = (1 - rho2)^m, divided by their sum (1 but
// for the rounding of w_0, which the difference would magnify by E^2/Var,
// and the C libraries' powl differ in it).
long double raw_moment_variance(int n, int k, long double rho2) {
  const long double a = k / 2.0L, m = (n - 1) / 2.0L;
  long double w = std::pow(1 - rho2, m), total = 0, first = 0, second = 0;
  for (int j = 0; j < 200000; ++j) {
    total += w;
    first += w * (a + j) / (m + j);
    second += w * (a + j) * (a + j + 1) / ((m + j) * (m + j + 1));
    w *= rho2 * (m + j) / (j + 1);
  }
  first /= total;
  second /= total;
  return second - first * first;
}

struct Case {
  int n, k;
  double rho2;
};
constexpr Case kCases[] = {
    {3, 1, 0.0},  {20, 3, 0.0}, {1000, 7, 0.0},  {10, 2, 0.5},   {30, 4, 0.25},
    {3, 1, 0.9},  {200, 5, 0.8}, {50, 20, 0.05}, {5000, 10, 0.3}, {40, 1, 0.99},
};

TEST(Moments, BetaAtRho2Zero) {
  for (const Case& c : kCases) {
    if (c.rho2 != 0.0) continue;
    SCOPED_TRACE(testing::Message() << c.n << " " << c.k);
    const double a = c.k / 2.0, b = (c.n - c.k - 1) / 2.0;
    const rhosq::Value mean = rhosq::mean(c.n, c.k, 0.0);
    const rhosq::Value variance = rhosq::variance(c.n, c.k, 0.0);
    ASSERT_TRUE(mean.ok() && variance.ok());
    EXPECT_NEAR(mean.value, a / (a + b), 4e-16 * (a / (a + b)));
    const double beta_variance = a * b / ((a + b) * (a + b) * (a + b + 1));
    EXPECT_NEAR(variance.value, beta_variance, 4e-16 * beta_variance);
  }
}

TEST(Moments, IndependentSums) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.k << " " << c.rho2);
    const long double mean = closed_form_mean(c.n, c.k, c.rho2);
    const long double variance = raw_moment_variance(c.n, c.k, c.rho2);
    const rhosq::Value got_mean = rhosq::mean(c.n, c.k, c.rho2);
    const rhosq::Value got_variance = rhosq::variance(c.n, c.k, c.rho2);
    ASSERT_TRUE(got_mean.ok() && got_variance.ok()) << got_mean.message << got_variance.message;
    EXPECT_LE(std::fabs(got_mean.value - mean) / mean, 1e-15L);
    // The raw moments lose about log10(E^2 / Var) digits to their difference
    // (and their long-double sums a few more bits).
    EXPECT_LE(std::fabs(got_variance.value - variance) / variance,
              1e-17L * (mean * mean / variance) + 1e-15L);
  }
}

TEST(Moments, LargeDesign) {
  // n = 10^7, rho2 = 0.5: the mean (k + (n - k - 1) rho2) / (n - 1) to
  // O(1/n), the variance near the delta method's 4 rho2 (1 - rho2)^2 / n.
  const int n = 10'000'000;
  const rhosq::Value mean = rhosq::mean(n, 4, 0.5);
  const rhosq::Value variance = rhosq::variance(n, 4, 0.5);
  ASSERT_TRUE(mean.ok() && variance.ok());
  EXPECT_NEAR(mean.value, closed_form_mean(n, 4, 0.5), 1e-15);
  EXPECT_NEAR(variance.value, 4 * 0.5 * 0.25 / n, 1e-3 * 0.5 / n);
}

TEST(Moments, ArgumentsAndBudget) {
  const struct {
    int n, k;
    double rho2;
    const char* message;
  } kInvalid[] = {
      {20, 0, 0.1, "predictors = 0: must be a whole number from 1 to 1000"},
      {4, 3, 0.1, "n = 4: must be a whole number from 5 to 10000000 (at least predictors + 2)"},
      {20, 2147483647, 0.1, "predictors = 2147483647: must be a whole number from 1 to 1000"},
      {20, 3, 1.0, "rho2 = 1: must be at least 0 and below 1"},
      {20, 3, std::nan(""), "rho2 = nan: must be at least 0 and below 1"},
  };
  for (const auto& c : kInvalid) {
    for (const rhosq::Value& v : {rhosq::mean(c.n, c.k, c.rho2), rhosq::variance(c.n, c.k, c.rho2)}) {
      EXPECT_EQ(v.status, Status::invalid_argument);
      EXPECT_TRUE(std::isnan(v.value));
      EXPECT_EQ(v.message, c.message);
    }
  }
  rhosq::Options small;
  small.max_terms = 1000;
  const rhosq::Value limited = rhosq::mean(100000, 3, 0.9, small);
  EXPECT_EQ(limited.status, Status::iteration_limit);
  EXPECT_EQ(limited.message, "the exact method reached the call's budget of 1000 terms");
  rhosq::Options stop;
  stop.progress = [](const rhosq::Progress&) { return false; };
  EXPECT_EQ(rhosq::variance(10'000'000, 3, 0.999, stop).status, Status::cancelled);
}

}  // namespace
