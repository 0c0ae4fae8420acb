// The questions answered from the exact distribution: percentage points
// against the closed forms of the beta distribution and against the
// distribution itself, the interval's ends against their levels, the
// power's and the sample size's properties, and the budget's outcomes
// passed through every question.
#include "exact/questions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

namespace rhosq::exact {
namespace {

// At rho2 = 0, RSQUARE is a beta(k / 2, (n - k - 1) / 2) variable, whose
// distribution is a closed form for these shapes:
//   a = 1/2, b = 1/2 (n = 3, k = 1):  F(r) = (2 / pi) asin(sqrt r),
//   a = 1 (k = 2):                    F(r) = 1 - (1 - r)^b,
//   b = 1 (n = k + 3):                F(r) = r^a.
struct ClosedForm {
  Design design;
  double (*quantile)(double p, double a, double b);
};
double arcsine_point(double p, double, double) {
  const double s = std::sin(std::numbers::pi / 2 * p);
  return s * s;
}
double a_one_point(double p, double, double b) { return -std::expm1(std::log1p(-p) / b); }
double b_one_point(double p, double a, double) { return std::exp(std::log(p) / a); }
const ClosedForm kClosedForms[] = {
    {{3, 1}, arcsine_point}, {{4, 2}, a_one_point},  {{12, 2}, a_one_point},
    {{203, 2}, a_one_point}, {{4, 1}, b_one_point},  {{6, 3}, b_one_point},
    {{43, 40}, b_one_point},
};

TEST(Points, AtRhoZeroAreTheBetaDistributionsClosedForms) {
  for (const ClosedForm& c : kClosedForms) {
    const double a = 0.5 * c.design.k, b = 0.5 * (c.design.n - c.design.k - 1);
    for (double p : {1e-12, 0.01, 0.3, 0.5, 0.77, 0.999}) {
      SCOPED_TRACE(testing::Message() << c.design.n << " " << c.design.k << " " << p);
      Budget budget;
      const Value lower = quantile(p, 0, c.design, budget);
      ASSERT_TRUE(lower.ok());
      const double expected = c.quantile(p, a, b);
      EXPECT_NEAR(lower.value, expected, 1e-13 * expected);
      // log r to the resolution of the double r near 1.
      EXPECT_NEAR(lower.log_value, std::log(expected),
                  1e-13 * std::fabs(std::log(expected)) + 2.3e-16);
      // isf(q) at the q whose 1 - q is exact.
      const double q = 1 - p;
      const Value upper = isf(q, 0, c.design, budget);
      ASSERT_TRUE(upper.ok());
      const double expected_upper = c.quantile(1 - q, a, b);
      EXPECT_NEAR(upper.value, expected_upper, 1e-13 * expected_upper);
    }
  }
}

TEST(Points, KeepTheirRelativeAccuracyInTheFarTails) {
  // b = 1, a = 2 (n = 7, k = 4): quantile(p) = sqrt(p); a = 1/2 (n = 4,
  // k = 1): quantile(p) = p^2, which underflows for p = 1e-300 while its
  // log does not.
  Budget budget;
  for (double p : {1e-300, 1e-200, 1e-50}) {
    SCOPED_TRACE(p);
    const Value root = quantile(p, 0, {7, 4}, budget);
    ASSERT_TRUE(root.ok());
    EXPECT_NEAR(root.value, std::sqrt(p), 2e-13 * std::sqrt(p));
    const Value square = quantile(p, 0, {4, 1}, budget);
    ASSERT_TRUE(square.ok());
    EXPECT_NEAR(square.log_value, 2 * std::log(p), 1e-13 * std::fabs(2 * std::log(p)));
  }
  // a = b = 1/2 (n = 3, k = 1): quantile(p) = sin^2(pi p / 2), below the
  // doubles for p = 1e-300 (its log is 2 log(pi p / 2)), and isf(q) =
  // cos^2(pi q / 2), 1 in doubles.
  const Value arcsine_low = quantile(1e-300, 0, {3, 1}, budget);
  ASSERT_TRUE(arcsine_low.ok());
  EXPECT_EQ(arcsine_low.value, 0);
  EXPECT_NEAR(arcsine_low.log_value, 2 * std::log(std::numbers::pi / 2 * 1e-300), 1e-13 * 1380);
  EXPECT_EQ(isf(1e-300, 0, {3, 1}, budget).value, 1);
  // b = 1, a = 32 (n = 67, k = 64): quantile(p) = p^(1/32), from a start
  // far off the answer.
  for (double p : {6.67e-128, 1e-250}) {
    SCOPED_TRACE(p);
    const Value point = quantile(p, 0, {67, 64}, budget);
    ASSERT_TRUE(point.ok());
    const double expected = std::pow(p, 1.0 / 32);
    EXPECT_NEAR(point.value, expected, 2e-13 * expected);
  }
  // a = 1, b = 100 (n = 203, k = 2): 1 - isf(q) = q^(1/100), near 1 - 1e-3
  // for q = 1e-300.
  for (double q : {1e-300, 1e-100, 1e-20}) {
    SCOPED_TRACE(q);
    const Value point = isf(q, 0, {203, 2}, budget);
    ASSERT_TRUE(point.ok());
    const double complement = std::pow(q, 0.01);
    EXPECT_NEAR(1 - point.value, complement, 1e-12 * complement);
  }
}

TEST(Points, OfTheEndsOfTheProbabilitiesAreTheEndsOfTheRange) {
  Budget budget;
  EXPECT_EQ(quantile(0, 0.3, {20, 3}, budget).value, 0);
  EXPECT_EQ(quantile(1, 0.3, {20, 3}, budget).value, 1);
  EXPECT_EQ(isf(1, 0.3, {20, 3}, budget).value, 0);
  EXPECT_EQ(isf(0, 0.3, {20, 3}, budget).value, 1);
  EXPECT_EQ(quantile(1.5, 0.3, {20, 3}, budget).outcome, Outcome::no_solution);
  EXPECT_EQ(isf(-0.1, 0.3, {20, 3}, budget).outcome, Outcome::no_solution);
}

// Seeded random designs and population values: k up to kLargestK and n
// from k + 2 up to 10^6 more, both spread evenly on a log scale.
struct Draw {
  Design design;
  double rho2;
};
class RandomDesigns {
 public:
  Draw next() {
    const int k = static_cast<int>(std::exp(uniform_(engine_) * std::log(kLargestK)));
    const int n = k + 1 + static_cast<int>(std::exp(uniform_(engine_) * std::log(1e6)));
    return {{n, k}, uniform_(engine_) < 0.2 ? 0 : 0.95 * uniform_(engine_)};
  }
  double uniform() { return uniform_(engine_); }

 private:
  std::mt19937_64 engine_{20240611};
  std::uniform_real_distribution<double> uniform_{0, 1};
};

TEST(Points, InvertTheDistributionOnItsSmallerTail) {
  // quantile(cdf(r)) = r and isf(sf(r)) = r, each on the tail below 1/2.
  // The error bound adds to the search's tolerance the error that a
  // relative error of 1e-15 in the probability makes in r: 1e-15 over the
  // elasticity |d log P / d log r|.
  RandomDesigns draws;
  for (int i = 0; i < 200; ++i) {
    const Draw d = draws.next();
    Budget budget;
    const Value median = quantile(0.5, d.rho2, d.design, budget);
    ASSERT_TRUE(median.ok());
    // A point on a log scale in (median 1e-30, median) or on the odds
    // scale above it.
    const double u = draws.uniform();
    const double r = u < 0.5 ? median.value * std::pow(1e-30, 2 * u)
                             : 1 - (1 - median.value) * std::pow(1e-6, 2 * u - 1);
    const bool lower_tail = r < median.value;
    const Value p = lower_tail ? cdf(r, d.rho2, d.design, budget) : sf(r, d.rho2, d.design, budget);
    const Value density = pdf(r, d.rho2, d.design, budget);
    ASSERT_TRUE(p.ok() && density.ok());
    if (!(p.value > 1e-300)) continue;
    SCOPED_TRACE(testing::Message() << d.design.n << " " << d.design.k << " " << d.rho2 << " "
                                    << r << " " << p.value);
    const Value point =
        lower_tail ? quantile(p.value, d.rho2, d.design, budget) : isf(p.value, d.rho2, d.design, budget);
    ASSERT_TRUE(point.ok());
    const double elasticity = std::exp(density.log_value - p.log_value) * r;
    EXPECT_NEAR(point.value, r, (2e-13 + 1e-15 / elasticity) * r);
  }
}

TEST(Points, MeetTheirLevelsDownTo1e300) {
  RandomDesigns draws;
  for (int i = 0; i < 200; ++i) {
    const Draw d = draws.next();
    const double level = std::pow(10.0, -300 * draws.uniform());
    SCOPED_TRACE(testing::Message() << d.design.n << " " << d.design.k << " " << d.rho2 << " "
                                    << level);
    Budget budget;
    const Value lower = quantile(level, d.rho2, d.design, budget);
    const Value upper = isf(level, d.rho2, d.design, budget);
    ASSERT_TRUE(lower.ok() && upper.ok());
    // The level meets its probability to the density over the tail times
    // the error in r (the relative tolerance, and near 1 the resolution of
    // a double, 1.1e-16), and to the rounding of log level.
    const auto error = [&](double r, const Value& tail) {
      const Value density = pdf(r, d.rho2, d.design, budget);
      return std::exp(density.log_value - tail.log_value) * (2e-13 * r + 1.2e-16 * (r > 0.5)) +
             4e-16 * std::fabs(std::log(level));
    };
    if (lower.value > 1e-300) {
      const Value at_lower = cdf(lower.value, d.rho2, d.design, budget);
      EXPECT_NEAR(at_lower.log_value, std::log(level), error(lower.value, at_lower));
    }
    if (upper.value < 1) {
      const Value at_upper = sf(upper.value, d.rho2, d.design, budget);
      EXPECT_NEAR(at_upper.log_value, std::log(level), error(upper.value, at_upper));
    }
  }
}

TEST(Interval, EndsMeetTheirLevelsAndAreZeroWhereRhoZeroMeetsThem) {
  RandomDesigns draws;
  for (int i = 0; i < 60; ++i) {
    const Draw d = draws.next();
    const double conf = 0.5 + 0.499 * draws.uniform();
    const double alpha = 1 - conf;
    Budget budget;
    const double rsq = quantile(draws.uniform(), d.rho2, d.design, budget).value;
    SCOPED_TRACE(testing::Message() << d.design.n << " " << d.design.k << " " << rsq << " " << conf);
    const Rho2Interval ends = interval(rsq, d.design, conf, budget);
    ASSERT_TRUE(ends.lower.ok() && ends.upper.ok() && ends.bound.ok());
    // Each end is 0 exactly where rho2 = 0 is at or past its level, and
    // otherwise the tail at it meets the level.
    struct Check {
      const Value& end;
      bool upper_tail;
      double level;
    };
    for (const Check& c : {Check{ends.lower, true, alpha / 2}, Check{ends.upper, false, alpha / 2},
                           Check{ends.bound, true, alpha}}) {
      const Value at_zero = c.upper_tail ? sf(rsq, 0, d.design, budget) : cdf(rsq, 0, d.design, budget);
      const bool zero_meets = c.upper_tail ? at_zero.value >= c.level : at_zero.value <= c.level;
      EXPECT_EQ(c.end.value == 0, zero_meets);
      if (c.end.value == 0) continue;
      const Value at_end = c.upper_tail ? sf(rsq, c.end.value, d.design, budget)
                                        : cdf(rsq, c.end.value, d.design, budget);
      EXPECT_NEAR(at_end.value, c.level, 1e-11 * c.level);
    }
    EXPECT_LE(ends.lower.value, ends.bound.value);
    EXPECT_LE(ends.bound.value, ends.upper.value);
  }
}

TEST(Interval, EndsNearZeroMeetTheirLevels) {
  // rsq a little above the upper 2.5% point at rho2 = 0 puts the lower end
  // just above 0, where P is nearly straight in rho2.
  Budget budget;
  const Design design{60, 4};
  const double critical = isf(0.025, 0, design, budget).value;
  for (double above : {1e-7, 1e-5, 1e-3}) {
    SCOPED_TRACE(above);
    const double rsq = critical * (1 + above);
    const Value lower = interval(rsq, design, 0.95, budget).lower;
    ASSERT_TRUE(lower.ok());
    EXPECT_GT(lower.value, 0);
    EXPECT_LT(lower.value, 10 * above);
    EXPECT_NEAR(sf(rsq, lower.value, design, budget).value, 0.025, 1e-14);
  }
}

TEST(Interval, TheBoundIsAboveZeroExactlyWhereTheProbabilityLevelIsBelowAlpha) {
  Budget budget;
  const Design design{60, 4};
  for (double rsq : {0.05, 0.1, 0.15, 0.17, 0.19, 0.21, 0.3}) {
    SCOPED_TRACE(rsq);
    const Value level = p_value(rsq, 0, design, budget);
    EXPECT_EQ(interval(rsq, design, 0.95, budget).bound.value > 0, level.value < 0.05);
  }
}

// A bound at a small level: cdf(rsq; bound) = conf, which 1 - conf would
// round to 1 (at conf = 1e-320 it is exactly 1).
TEST(Interval, ABoundAtASmallLevelMeetsIt) {
  const Design design{100, 4};
  for (const double conf : {0.3, 1e-30, 1e-320}) {
    Budget budget;
    const Value bound = interval(0.25, design, conf, budget).bound;
    ASSERT_TRUE(bound.ok()) << conf;
    const Value tail = logcdf(0.25, bound.value, design, budget);
    EXPECT_NEAR(tail.log_value, std::log(conf), 1e-9 * std::fabs(std::log(conf))) << conf;
  }
}

TEST(Interval, WidensWithTheLevel) {
  Budget budget;
  for (const Design design : {Design{30, 3}, Design{500, 10}}) {
    Rho2Interval narrower = interval(0.3, design, 0.5, budget);
    for (double conf : {0.8, 0.9, 0.95, 0.99, 0.999, 0.999999}) {
      SCOPED_TRACE(testing::Message() << design.n << " " << conf);
      const Rho2Interval wider = interval(0.3, design, conf, budget);
      ASSERT_TRUE(wider.lower.ok() && wider.upper.ok() && wider.bound.ok());
      EXPECT_LE(wider.lower.value, narrower.lower.value);
      EXPECT_GT(wider.upper.value, narrower.upper.value);
      EXPECT_LE(wider.bound.value, narrower.bound.value);
      narrower = wider;
    }
  }
}

TEST(Interval, OfAPerfectFitHasNoEndsAndOfNoFitEndsAtZero) {
  Budget budget;
  const Rho2Interval perfect = interval(1, {20, 3}, 0.95, budget);
  EXPECT_EQ(perfect.lower.outcome, Outcome::no_solution);
  EXPECT_EQ(perfect.upper.outcome, Outcome::no_solution);
  EXPECT_EQ(perfect.bound.outcome, Outcome::no_solution);
  const Rho2Interval none = interval(0, {20, 3}, 0.95, budget);
  EXPECT_TRUE(none.lower.ok() && none.upper.ok() && none.bound.ok());
  EXPECT_EQ(none.lower.value, 0);
  EXPECT_EQ(none.upper.value, 0);
  EXPECT_EQ(none.bound.value, 0);
}

TEST(Interval, NearOneEndsWithinItsBudget) {
  // rsq near 1 puts the upper end near 1, where the mixture is long (about
  // 10^7 terms at rsq = 1 - 1e-5): the end meets its level within a budget
  // of 10^6 terms, as nearly as a double next to it allows (the level lies
  // between the tails at the doubles on either side), and ends with
  // term_limit where the budget is smaller than the rule's evaluations.
  // Nearer 1 the beta shapes at the largest terms grow too unequal for the
  // ratios' accuracy, and the end says so.
  const Design design{40, 3};
  for (const double rsq : {0.999, 1 - 1e-5}) {
    Budget budget;
    budget.terms_left = 1'000'000;
    const Rho2Interval ends = interval(rsq, design, 0.95, budget);
    ASSERT_TRUE(ends.upper.ok()) << rsq;
    EXPECT_GT(ends.upper.value, rsq);
    Budget check;
    const double below = cdf(rsq, std::nextafter(ends.upper.value, 0.0), design, check).value;
    const double above = cdf(rsq, std::nextafter(ends.upper.value, 1.0), design, check).value;
    EXPECT_GE(below, 0.025 * (1 - 1e-12)) << rsq;
    EXPECT_LE(above, 0.025 * (1 + 1e-12)) << rsq;
  }
  Budget small;
  small.terms_left = 1000;
  EXPECT_EQ(interval(1 - 1e-5, design, 0.95, small).upper.outcome, Outcome::term_limit);
  Budget budget;
  EXPECT_EQ(interval(1 - 1e-9, design, 0.95, budget).upper.outcome, Outcome::lost_accuracy);
  EXPECT_EQ(cdf(0.5, 1 - 1e-9, design, budget).outcome, Outcome::lost_accuracy);
}

TEST(PValue, IsTheUpperTailAtTheNullValue) {
  // k = 2 at rho2 = 0: P(RSQUARE >= r) = (1 - r)^b.
  Budget budget;
  for (double rsq : {0.01, 0.2, 0.9}) {
    const Value level = p_value(rsq, 0, {25, 2}, budget);
    const double expected = std::pow(1 - rsq, 11);
    EXPECT_NEAR(level.value, expected, 1e-13 * expected);
  }
}

TEST(Power, IsAlphaAtTheNullValueAndGrowsWithNAndRho2) {
  RandomDesigns draws;
  for (int i = 0; i < 40; ++i) {
    const Draw d = draws.next();
    const double alpha = 0.001 + 0.2 * draws.uniform();
    const double rho2_null = 0.5 * draws.uniform() * d.rho2;
    SCOPED_TRACE(testing::Message() << d.design.n << " " << d.design.k << " " << d.rho2 << " "
                                    << alpha << " " << rho2_null);
    Budget budget;
    const Value at_null = power(d.design, rho2_null, alpha, rho2_null, budget);
    ASSERT_TRUE(at_null.ok());
    // To the critical value's tolerance times the elasticity of the tail
    // there, r f(r) / alpha.
    const Value critical = isf(alpha, rho2_null, d.design, budget);
    const Value density = pdf(critical.value, rho2_null, d.design, budget);
    const double elasticity = critical.value * density.value / alpha;
    EXPECT_NEAR(at_null.value, alpha, (2e-13 * elasticity + 1e-14) * alpha);
    const Value at = power(d.design, d.rho2, alpha, rho2_null, budget);
    const Value larger_rho2 = power(d.design, d.rho2 + 0.04, alpha, rho2_null, budget);
    const Value larger_n = power({d.design.n + 10, d.design.k}, d.rho2, alpha, rho2_null, budget);
    ASSERT_TRUE(at.ok() && larger_rho2.ok() && larger_n.ok());
    EXPECT_GE(at.value, at_null.value);
    // Strictly, where the power is not within rounding of 1.
    if (at.value < 1 - 1e-9) {
      EXPECT_GT(larger_rho2.value, at.value);
      if (d.rho2 > rho2_null) {
        EXPECT_GT(larger_n.value, at.value);
      }
    }
  }
}

struct SampleSizeCase {
  int k;
  double rho2, alpha, power, rho2_null;
};
constexpr SampleSizeCase kSampleSizes[] = {
    {5, 0.1, 0.05, 0.8, 0},    {5, 0.1, 0.05, 0.8, 0.05}, {1, 0.5, 0.01, 0.99, 0},
    {20, 0.02, 0.05, 0.9, 0},  {3, 0.3, 0.1, 0.5, 0.2},  {2, 0.001, 0.05, 0.8, 0},
    {1, 1e-6, 0.05, 0.5, 0},   // n near 4e6
};

TEST(SampleSize, IsTheFirstNWhosePowerReachesTheTarget) {
  for (const SampleSizeCase& c : kSampleSizes) {
    SCOPED_TRACE(testing::Message() << c.k << " " << c.rho2 << " " << c.rho2_null);
    Budget budget;
    const SampleSize size = sample_size(c.k, c.rho2, c.alpha, c.power, c.rho2_null, budget);
    ASSERT_TRUE(size.ok());
    EXPECT_EQ(size.n_below, size.n - 1);
    const Value reaching = power({size.n, c.k}, c.rho2, c.alpha, c.rho2_null, budget);
    const Value short_of = power({size.n - 1, c.k}, c.rho2, c.alpha, c.rho2_null, budget);
    EXPECT_GE(reaching.value, c.power);
    EXPECT_LT(short_of.value, c.power);
    EXPECT_NEAR(size.power, reaching.value, 1e-12);
    EXPECT_NEAR(size.power_below, short_of.value, 1e-12);
  }
}

TEST(SampleSize, OfTheSmallestDesignHasNoneBelowIt) {
  Budget budget;
  const SampleSize size = sample_size(3, 0.9, 0.05, 0.06, 0, budget);
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size.n, 5);
  EXPECT_EQ(size.n_below, 0);
  EXPECT_TRUE(std::isnan(size.power_below));
}

TEST(SampleSize, HasNoSolutionWhereTheLargestNFallsShort) {
  // At rho2 = rho2_null the power is alpha for every n.
  Budget budget;
  EXPECT_EQ(sample_size(4, 0, 0.05, 0.5, 0, budget).outcome, Outcome::no_solution);
}

// A long mixture: n = 10^6 and rho2 = 0.9 need far more than 1000 terms at
// every point the searches visit away from rho2 = 0.
constexpr Design kLong{1'000'000, 5};
void expect_every_question_ends(Outcome expected, const std::function<Budget()>& budget_of) {
  const auto check = [&](const char* question, Outcome outcome) {
    SCOPED_TRACE(question);
    EXPECT_EQ(outcome, expected);
  };
  Budget b = budget_of();
  check("quantile", quantile(0.3, 0.9, kLong, b).outcome);
  b = budget_of();
  check("isf", isf(1e-20, 0.9, kLong, b).outcome);
  b = budget_of();
  const Rho2Interval ends = interval(0.9, kLong, 0.95, b);
  check("interval lower", ends.lower.outcome);
  check("interval upper", ends.upper.outcome);
  check("interval bound", ends.bound.outcome);
  b = budget_of();
  check("p_value", p_value(0.9, 0.9, kLong, b).outcome);
  b = budget_of();
  check("power", power(kLong, 0.9, 0.05, 0.89, b).outcome);
  b = budget_of();
  check("sample_size", sample_size(5, 0.9, 0.05, 0.999999, 0.899, b).outcome);
}

TEST(Budget, ATermLimitEndsEveryQuestionWithItsOutcome) {
  expect_every_question_ends(Outcome::term_limit, [] {
    Budget budget;
    budget.terms_left = 1000;
    return budget;
  });
}

// The continued fractions at the walks' starts count against the budget:
// the bound at conf = 4.9e-324 for n = 3 searches rho2 up towards 1, where
// a fraction near its mean would take millions of steps (once minutes).
TEST(Budget, CountsTheStepsOfTheContinuedFractions) {
  Budget budget;
  budget.terms_left = 1 << 16;
  const Rho2Interval ends = interval(0.99609375, {3, 1}, 4.9406564584124654e-324, budget);
  EXPECT_NE(ends.bound.outcome, Outcome::ok);
  EXPECT_LE(budget.terms_left, 0);
}

// The caller is asked every Budget::kTermsPerCheck terms: a budget one
// term above a multiple of it asks at the first term, so that even a
// question whose work fits one check's worth of terms is cancelled.
TEST(Budget, ACancelEndsEveryQuestionWithItsOutcome) {
  expect_every_question_ends(Outcome::cancelled, [] {
    Budget budget;
    budget.terms_left = 64 * Budget::kTermsPerCheck + 1;
    budget.keep_going = [] { return false; };
    return budget;
  });
}

}  // namespace
}  // namespace rhosq::exact
