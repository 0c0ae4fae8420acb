// The distribution of RSQUARE against closed forms and its own identities.
//
// With b = (n - k - 1) / 2 = 1 every ratio is a power, I_r(a + j, 1) =
// r^(a + j), and the mixture sums to the generating function of the
// negative binomial weights:
//
//   P(RSQUARE <= r) = r^a ((1 - rho2) / (1 - rho2 r))^m,  n = k + 3,
//
// with its derivative for the density.  At rho2 = 0 and k = 2,
// I_r(1, b) = 1 - (1 - r)^b.  Both reach far into either tail.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "exact/rsquare.h"

namespace rhosq::exact {
namespace {

struct Closed {
  long double log_cdf, log_sf, log_pdf;
};

// n = k + 3: a = k / 2, m = (k + 2) / 2.
Closed power_family(long double r, long double rho2, int k) {
  const long double a = 0.5L * k, m = 0.5L * (k + 2);
  // (1 - rho2) / (1 - rho2 r) = 1 / (1 + rho2 (1 - r) / (1 - rho2)), with
  // 1 - r exact for the points of the table.
  const long double log_F = a * std::log(r) - m * std::log1p(rho2 * (1.0L - r) / (1.0L - rho2));
  const long double log_S = std::log(-std::expm1(log_F));
  const long double log_f = log_F + std::log(a / r + m * rho2 / (1.0L - rho2 * r));
  return {log_F, log_S, log_f};
}

// rho2 = 0, k = 2: b = (n - 3) / 2.
Closed first_shape_one(long double r, int n) {
  const long double b = 0.5L * (n - 3);
  const long double log_S = b * std::log1p(-r);
  return {std::log(-std::expm1(log_S)), log_S, std::log(b) + (b - 1.0L) * std::log1p(-r)};
}

// |got - truth| relative to truth; where the value leaves the range of a
// double, the error of its logarithm, which a double holds to a few units
// of its own last place (1e-10 at a logarithm of -10^6).
void expect_close(const Value& got, long double log_truth, double tolerance) {
  ASSERT_TRUE(got.ok());
  if (log_truth > -700.0L) {
    const long double truth = std::exp(log_truth);
    EXPECT_LE(static_cast<double>(std::fabs(got.value - truth) / truth), tolerance)
        << "value " << got.value << " truth " << static_cast<double>(truth);
  } else {
    const double log_tolerance =
        std::max(tolerance, 4 * 0x1p-52 * std::fabs(static_cast<double>(log_truth)));
    EXPECT_LE(static_cast<double>(std::fabs(got.log_value - log_truth)), log_tolerance)
        << "log " << got.log_value << " truth " << static_cast<double>(log_truth);
  }
}

TEST(ExactDistribution, PowerFamilyInBothTails) {
  struct Case { double r, rho2; int k; };
  const Case cases[] = {
      {0.5, 0.3, 1},        {0.25, 0.9, 4},       {1e-12, 0.5, 10},   {0.999, 0.999, 2},
      {0.75, 1e-200, 3},    {0.1, 0.99, 1000},    {1e-5, 0.2, 200},   {1.0 - 0x1p-40, 0.6, 7},
      {0.9999, 0.1, 500},   {0.03125, 0.75, 60},  {0.5, 0.999, 999},  {0.875, 0.0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "r " << c.r << " rho2 " << c.rho2 << " k " << c.k);
    const Design design{c.k + 3, c.k};
    const Closed truth = power_family(c.r, c.rho2, c.k);
    Budget budget;
    expect_close(cdf(c.r, c.rho2, design, budget), truth.log_cdf, 1e-13);
    expect_close(sf(c.r, c.rho2, design, budget), truth.log_sf, 1e-13);
    expect_close(pdf(c.r, c.rho2, design, budget), truth.log_pdf, 1e-13);
  }
}

TEST(ExactDistribution, NullWithTwoPredictorsFarIntoTheTails) {
  struct Case { double r; int n; };
  const Case cases[] = {{0.5, 30}, {1e-9, 1000}, {1.0 - 0x1p-20, 2001}, {0.999, 100000},
                        {0.25, 10'000'000}, {1e-7, 10'000'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "r " << c.r << " n " << c.n);
    const Closed truth = first_shape_one(c.r, c.n);
    Budget budget;
    const double tolerance = c.n > 100000 ? 1e-10 : 1e-13;
    expect_close(cdf(c.r, 0.0, {c.n, 2}, budget), truth.log_cdf, tolerance);
    expect_close(sf(c.r, 0.0, {c.n, 2}, budget), truth.log_sf, tolerance);
    expect_close(pdf(c.r, 0.0, {c.n, 2}, budget), truth.log_pdf, tolerance);
  }
}

// The tails sum on their own; where both are sizeable they must add to 1
// within 2 units of the last place.
TEST(ExactDistribution, TailsAddToOne) {
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int checked = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    const int n = 3 + static_cast<int>(std::pow(10.0, 6.0 * unit(random)));
    const int k = 1 + static_cast<int>(unit(random) * std::min(999, n - 3));
    const double rho2 = std::min(0.999, unit(random));
    const double r = unit(random);
    Budget budget;
    const Value lower = cdf(r, rho2, {n, k}, budget);
    const Value upper = sf(r, rho2, {n, k}, budget);
    ASSERT_TRUE(lower.ok() && upper.ok()) << n << " " << k << " " << rho2 << " " << r;
    EXPECT_GE(lower.value, 0.0);
    EXPECT_LE(lower.value, 1.0);
    EXPECT_GE(upper.value, 0.0);
    EXPECT_LE(upper.value, 1.0);
    if (lower.value > 1e-3 && upper.value > 1e-3) {
      ++checked;
      EXPECT_LE(std::fabs(lower.value + upper.value - 1.0), 2 * 0x1p-52)
          << "n " << n << " k " << k << " rho2 " << rho2 << " r " << r;
    }
  }
  EXPECT_GT(checked, 200);
}

// For one predictor and n = 4 (a = 1/2, b = 1) the mixture has a closed
// form, F(r) = sqrt(r) (1 - rho2)^(3/2) / (1 - rho2 r)^(3/2); there the
// weights spread over some hundred terms near 1, and the upper tail,
// summed on its own, once drifted by 7.4e-16 (3.5 ulp from 1 - cdf) while
// the walks moved the weights by ratios in double.
TEST(ExactDistribution, UpperTailOfAWideMixtureToItsLastBits) {
  const double rho2 = 0.9797774003076255, r = 0.65492305264900474;
  const double lower = 0.01085030312577765953981806583853253517473;   // mpmath, 40 digits
  const double upper = 0.9891496968742223404601819341614674648253;
  Budget budget;
  EXPECT_NEAR(cdf(r, rho2, {4, 1}, budget).value, lower, 2 * 0x1p-52 * lower);
  EXPECT_NEAR(sf(r, rho2, {4, 1}, budget).value, upper, 0x1p-52);
}

// The density integrates to the distribution function: Gauss-Legendre on
// pieces of [r1, r2], against cdf(r2) - cdf(r1) where that difference is
// well conditioned.
TEST(ExactDistribution, DensityIntegratesToTheDistribution) {
  // 8-point Gauss-Legendre nodes and weights on [-1, 1].
  constexpr double kNode[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                               0.9602898564975363};
  constexpr double kWeight[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                 0.1012285362903763};
  struct Case { int n, k; double rho2, r1, r2; };
  const Case cases[] = {{30, 4, 0.3, 0.1, 0.5}, {200, 10, 0.6, 0.4, 0.7},
                        {5000, 3, 0.9, 0.895, 0.905}, {12, 9, 0.05, 0.2, 0.9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.k << " " << c.rho2);
    constexpr int kPieces = 64;
    const double width = (c.r2 - c.r1) / kPieces;
    long double integral = 0.0L;
    Budget budget;
    for (int piece = 0; piece < kPieces; ++piece) {
      const double middle = c.r1 + (piece + 0.5) * width;
      for (int i = 0; i < 4; ++i) {
        for (const double side : {-1.0, 1.0}) {
          const Value f = pdf(middle + side * kNode[i] * 0.5 * width, c.rho2, {c.n, c.k}, budget);
          ASSERT_TRUE(f.ok());
          integral += kWeight[i] * 0.5 * width * f.value;
        }
      }
    }
    const double difference = cdf(c.r2, c.rho2, {c.n, c.k}, budget).value -
                              cdf(c.r1, c.rho2, {c.n, c.k}, budget).value;
    EXPECT_NEAR(static_cast<double>(integral), difference, 1e-12 * difference);
  }
}

TEST(ExactDistribution, EdgesOfTheRange) {
  Budget budget;
  const Design design{20, 3};
  EXPECT_EQ(cdf(0.0, 0.4, design, budget).value, 0.0);
  EXPECT_EQ(cdf(-1.0, 0.4, design, budget).log_value, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(cdf(1.0, 0.4, design, budget).value, 1.0);
  EXPECT_EQ(sf(0.0, 0.4, design, budget).value, 1.0);
  EXPECT_EQ(sf(1.0, 0.4, design, budget).value, 0.0);
  EXPECT_EQ(pdf(1.5, 0.4, design, budget).value, 0.0);
  // At r = 0 the density is infinite for one predictor, w_0 b for two,
  // 0 for more; at r = 1 the same with the second shape b.
  EXPECT_EQ(pdf(0.0, 0.4, {20, 1}, budget).value, std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(pdf(0.0, 0.4, {20, 2}, budget).value, std::pow(0.6, 9.5) * 8.5);
  EXPECT_EQ(pdf(0.0, 0.4, {20, 3}, budget).value, 0.0);
  EXPECT_EQ(pdf(1.0, 0.4, {5, 3}, budget).value, std::numeric_limits<double>::infinity());
  // b = 1: sum_j w_j (a + j) = a + m rho2 / (1 - rho2).
  EXPECT_DOUBLE_EQ(pdf(1.0, 0.4, {6, 3}, budget).value, 1.5 + 2.5 * 0.4 / 0.6);
  EXPECT_EQ(pdf(1.0, 0.4, {7, 3}, budget).value, 0.0);
}

TEST(ExactDistribution, LogarithmsNearOneFromTheOtherTail) {
  // log cdf where cdf is near 1 is log1p(-sf): -sf to full relative
  // accuracy, which log(cdf) cannot give.
  const double r = 0.999, rho2 = 0.2;
  const int k = 4;
  const Closed truth = power_family(r, rho2, k);
  Budget budget;
  const Value lower = logcdf(r, rho2, {k + 3, k}, budget);
  ASSERT_TRUE(lower.ok());
  const long double expected = std::log1p(-std::exp(truth.log_sf));
  EXPECT_NEAR(lower.log_value, static_cast<double>(expected), 1e-13 * std::fabs((double)expected));
  const Value upper = logsf(1e-6, rho2, {k + 3, k}, budget);
  ASSERT_TRUE(upper.ok());
  const long double expected_upper = std::log1p(-std::exp(power_family(1e-6, rho2, k).log_cdf));
  EXPECT_NEAR(upper.log_value, static_cast<double>(expected_upper),
              1e-13 * std::fabs((double)expected_upper));
}

TEST(ExactDistribution, BudgetEndsACall) {
  Budget small;
  small.terms_left = 100;
  const Value v = cdf(0.5, 0.9, {100000, 5}, small);
  EXPECT_EQ(v.outcome, Outcome::term_limit);
  EXPECT_TRUE(std::isnan(v.value));
  // The caller's check, asked whenever the count passes a multiple of
  // kTermsPerCheck: in a walk (rho2 = 0.9, about 2 10^4 terms) and in the
  // trapezoid rule of a mixture of about 10^7 terms (rho2 = 0.9999).
  for (const double rho2 : {0.9, 0.9999}) {
    int asked = 0;
    Budget cancelled;
    cancelled.terms_left = Budget::kTermsPerCheck + 10;
    cancelled.keep_going = [&asked] { return ++asked < 1; };
    const Value stopped = sf(rho2, rho2, {100'000, 5}, cancelled);
    EXPECT_EQ(stopped.outcome, Outcome::cancelled) << rho2;
    EXPECT_EQ(asked, 1) << rho2;
  }
}

}  // namespace
}  // namespace rhosq::exact
