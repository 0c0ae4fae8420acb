// The increment of added predictors: the F test's closed forms, a seeded
// simulation of hierarchical regressions, the interval's duality with the
// test, the sample size's crossing, and the rules between the inputs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "rhosq/increment.hpp"
#include "rhosq/questions.hpp"
#include "rhosq/rhosq.hpp"

namespace {

// At added = 2 the partial RSQUARE under rho2_partial = 0 is Beta(1, d/2),
// d = n - predictors - 3, so P(F >= f) = (1 + 2 f / d)^(-d/2); at d = 2 it
// is Beta(added/2, 1), P = 1 - r^(added/2) for the partial value r.
struct FCase {
  double rsq_full, rsq_reduced;
  int n, predictors, added;
};
constexpr FCase kFCases[] = {
    {0.26, 0.20, 120, 3, 2},    // the worked example: f = 0.03 / (0.74 / 114)
    {0.50, 0.10, 30, 5, 2},
    {0.90, 0.89, 1000, 20, 2},
    {0.40, 0.30, 10, 1, 6},     // d = 2
    {0.95, 0.10, 12, 3, 6},     // d = 2, a small p-value
};

TEST(Increment, PValueIsTheFTestsInClosedForm) {
  for (const FCase& c : kFCases) {
    SCOPED_TRACE(testing::Message() << c.rsq_full << " " << c.rsq_reduced << " " << c.n << " "
                                    << c.predictors << " " << c.added);
    const double d = c.n - c.predictors - c.added - 1;
    const double f = ((c.rsq_full - c.rsq_reduced) / c.added) / ((1 - c.rsq_full) / d);
    const double r = (c.rsq_full - c.rsq_reduced) / (1 - c.rsq_reduced);
    const double expected = c.added == 2 ? std::pow(1 + 2 * f / d, -d / 2)
                                         : 1 - std::pow(r, c.added / 2.0);
    const rhosq::IncrementTest t =
        rhosq::increment_p_value(c.rsq_full, c.rsq_reduced, c.n, c.predictors, c.added);
    ASSERT_TRUE(t.p_value.ok()) << t.p_value.message;
    EXPECT_NEAR(t.p_value.value, expected, 1e-12 * expected);
    EXPECT_NEAR(t.f.value, f, 1e-13 * f);
    EXPECT_NEAR(t.rsq_partial.value, r, 1e-15);
    // The same statistic from the partial value: f = (r / added) / ((1 - r) / d).
    EXPECT_NEAR(t.f.value, (r / c.added) / ((1 - r) / d), 1e-12 * f);
  }
  EXPECT_NEAR(rhosq::increment_p_value(0.26, 0.20, 120, 3, 2).f.value, 4.62162162162162, 1e-12);
}

// Least-squares R2 of y on the columns `use` of x (with an intercept).
double r_squared(const std::vector<std::vector<double>>& x, const std::vector<double>& y,
                 const std::vector<int>& use) {
  const std::size_t n = y.size(), p = use.size();
  std::vector<double> mean(p, 0.0);
  double y_mean = 0;
  for (std::size_t i = 0; i < n; ++i) {
    y_mean += y[i] / double(n);
    for (std::size_t j = 0; j < p; ++j) mean[j] += x[i][std::size_t(use[j])] / double(n);
  }
  // The normal equations [A | b], solved by elimination with partial pivots.
  std::vector<std::vector<double>> a(p, std::vector<double>(p + 1, 0.0));
  double total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double yc = y[i] - y_mean;
    total += yc * yc;
    for (std::size_t j = 0; j < p; ++j) {
      const double xj = x[i][std::size_t(use[j])] - mean[j];
      for (std::size_t l = 0; l < p; ++l) a[j][l] += xj * (x[i][std::size_t(use[l])] - mean[l]);
      a[j][p] += xj * yc;
    }
  }
  const std::vector<std::vector<double>> xty = a;
  for (std::size_t c = 0; c < p; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < p; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    std::swap(a[c], a[pivot]);
    for (std::size_t r = 0; r < p; ++r) {
      if (r == c) continue;
      const double m = a[r][c] / a[c][c];
      for (std::size_t l = c; l <= p; ++l) a[r][l] -= m * a[c][l];
    }
  }
  double explained = 0;
  for (std::size_t j = 0; j < p; ++j) explained += a[j][p] / a[j][j] * xty[j][p];
  return explained / total;
}

// Six predictors already in the model, two added, 20 cases: x1..x6 and
// z7, z8 independent N(0, 1), x7 = 0.6 x1 + 0.8 z7, x8 = 0.5 x2 +
// sqrt(0.75) z8, y = 0.5 x1 + 0.3 x7 + 0.4 x8 + e.  Var(y) = 1.68, of
// which 0.68 is explained by all eight and Cov(x1, y)^2 + Cov(x2, y)^2 =
// 0.68^2 + 0.2^2 = 0.5024 by the first six (they are uncorrelated with
// unit variances), so rho2_partial = 0.1776 / 1.1776.
TEST(Increment, MatchesSimulatedHierarchicalRegressions) {
  constexpr int kN = 20, kA = 6, kB = 2, kRuns = 4000;
  const double rho2_full = 0.68 / 1.68, rho2_reduced = 0.5024 / 1.68;
  const double rho2_partial = 0.1776 / 1.1776;
  EXPECT_NEAR(rhosq::partial_rsq(rho2_full, rho2_reduced), rho2_partial, 1e-15);

  std::mt19937_64 random(20261225);
  std::normal_distribution<double> normal;
  const std::vector<int> reduced = {0, 1, 2, 3, 4, 5}, full = {0, 1, 2, 3, 4, 5, 6, 7};
  constexpr std::array<double, 3> kPoints = {0.05, 0.15, 0.35};
  std::array<int, 3> below{};
  int at_null_level = 0, rejected = 0;
  std::vector<std::vector<double>> x(kN, std::vector<double>(8));
  std::vector<double> y(kN);
  for (int run = 0; run < kRuns; ++run) {
    for (int i = 0; i < kN; ++i) {
      for (int j = 0; j < 6; ++j) x[i][j] = normal(random);
      x[i][6] = 0.6 * x[i][0] + 0.8 * normal(random);
      x[i][7] = 0.5 * x[i][1] + std::sqrt(0.75) * normal(random);
      y[i] = 0.5 * x[i][0] + 0.3 * x[i][6] + 0.4 * x[i][7] + normal(random);
    }
    const double rsq_full = r_squared(x, y, full), rsq_reduced = r_squared(x, y, reduced);
    const double partial = rhosq::partial_rsq(rsq_full, rsq_reduced);
    for (std::size_t p = 0; p < kPoints.size(); ++p) below[p] += partial <= kPoints[p];
    at_null_level +=
        rhosq::increment_p_value(rsq_full, rsq_reduced, kN, kA, kB, rho2_partial).p_value.value <=
        0.1;
    rejected += rhosq::increment_p_value(rsq_full, rsq_reduced, kN, kA, kB).p_value.value <= 0.05;
  }
  const auto within_4_se = [](int count, double p) {
    const double se = std::sqrt(p * (1 - p) / kRuns);
    EXPECT_NEAR(count / double(kRuns), p, 4 * se);
  };
  for (std::size_t p = 0; p < kPoints.size(); ++p) {
    SCOPED_TRACE(kPoints[p]);
    within_4_se(below[p], rhosq::cdf(kPoints[p], kN - kA, kB, rho2_partial).value);
  }
  within_4_se(at_null_level, 0.1);
  const rhosq::Value power = rhosq::increment_power(kN, kA, kB, rho2_full, rho2_reduced);
  ASSERT_TRUE(power.ok());
  within_4_se(rejected, power.value);
}

// The bound at level conf is the null value whose p-value is 1 - conf, and
// the ends for the increment are those for the partial value times
// 1 - rho2_reduced.
TEST(Increment, IntervalEndsAreTheTestsNullsAndScaleToTheIncrement) {
  const rhosq::IncrementInterval ci =
      rhosq::increment_interval(0.40, 0.25, 60, 4, 3, 0.3, 0.90);
  ASSERT_TRUE(ci.lower.ok() && ci.upper.ok() && ci.bound.ok()) << ci.lower.message;
  ASSERT_GT(ci.lower.value, 0.0);
  const auto p_at = [](double rho2_null) {
    return rhosq::increment_p_value(0.40, 0.25, 60, 4, 3, rho2_null).p_value.value;
  };
  EXPECT_NEAR(p_at(ci.bound.value), 0.10, 1e-11);
  EXPECT_NEAR(p_at(ci.lower.value), 0.05, 1e-11);
  EXPECT_NEAR(p_at(ci.upper.value), 0.95, 1e-11);
  EXPECT_EQ(ci.delta_lower.value, ci.lower.value * 0.7);
  EXPECT_EQ(ci.delta_upper.value, ci.upper.value * 0.7);
  EXPECT_EQ(ci.delta_bound.value, ci.bound.value * 0.7);
  EXPECT_EQ(ci.p_value.value, p_at(0.0));

  const rhosq::IncrementInterval perfect = rhosq::increment_interval(1.0, 0.5, 60, 4, 3);
  EXPECT_EQ(perfect.upper.status, rhosq::Status::range_edge);
  EXPECT_EQ(perfect.delta_upper.status, rhosq::Status::range_edge);
  EXPECT_TRUE(std::isnan(perfect.delta_upper.value));
}

TEST(Increment, SampleSizeIsTheFirstThatReachesThePower) {
  const rhosq::SampleSize s = rhosq::increment_sample_size(3, 2, 0.26, 0.20);
  ASSERT_TRUE(s.ok()) << s.message;
  EXPECT_EQ(s.n_below, s.n - 1);
  const rhosq::Value at_n = rhosq::increment_power(s.n, 3, 2, 0.26, 0.20);
  const rhosq::Value below = rhosq::increment_power(s.n - 1, 3, 2, 0.26, 0.20);
  EXPECT_GE(at_n.value, 0.8);
  EXPECT_LT(below.value, 0.8);
  EXPECT_NEAR(s.power, at_n.value, 1e-12);
  EXPECT_NEAR(s.power_below, below.value, 1e-12);

  // A large effect is reached at the smallest size, predictors + added + 2.
  const rhosq::SampleSize first = rhosq::increment_sample_size(10, 1, 0.999, 0.0, 0.0, 0.5, 0.5);
  ASSERT_TRUE(first.ok()) << first.message;
  EXPECT_EQ(first.n, 13);
  EXPECT_EQ(first.n_below, 0);
  EXPECT_TRUE(std::isnan(first.power_below));

  EXPECT_EQ(rhosq::increment_sample_size(3, 2, 0.2, 0.2).status, rhosq::Status::range_edge);
}

// ask() answers each question with its function's values, bit for bit.
TEST(Increment, QuestionsAnswerAsTheFunctions) {
  const auto ask = [](const char* name, std::initializer_list<double> row) {
    return rhosq::ask(*rhosq::find_question(name), row).results;
  };
  const auto same = [](const std::vector<rhosq::Value>& answer, std::vector<double> direct) {
    ASSERT_EQ(answer.size(), direct.size());
    for (std::size_t i = 0; i < direct.size(); ++i) {
      EXPECT_TRUE(answer[i].value == direct[i] || (std::isnan(answer[i].value) &&
                                                   std::isnan(direct[i])))
          << i << ": " << answer[i].value << " vs " << direct[i];
    }
  };
  const rhosq::IncrementInterval ci = rhosq::increment_interval(0.26, 0.2, 120, 3, 2, 0.2, 0.9);
  same(ask("increment_interval", {0.26, 0.2, 120, 3, 2, 0.2, 0.9}),
       {ci.lower.value, ci.upper.value, ci.bound.value, ci.delta_lower.value,
        ci.delta_upper.value, ci.delta_bound.value, ci.p_value.value});
  const rhosq::IncrementTest t = rhosq::increment_p_value(0.26, 0.2, 120, 3, 2, 0.01);
  same(ask("increment_p_value", {0.26, 0.2, 120, 3, 2, 0.01}),
       {t.p_value.value, t.rsq_partial.value, t.f.value});
  same(ask("increment_power", {120, 3, 2, 0.26, 0.2}),
       {rhosq::increment_power(120, 3, 2, 0.26, 0.2).value, rhosq::partial_rsq(0.26, 0.2)});
  const rhosq::SampleSize s = rhosq::increment_sample_size(3, 2, 0.26, 0.2, 0.0, 0.01, 0.9);
  same(ask("increment_size", {3, 2, 0.26, 0.2, 0.0, 0.01, 0.9}),
       {double(s.n), s.power, double(s.n_below), s.power_below});
}

struct Refusal {
  const char* question;
  std::vector<double> inputs;
  const char* message;
};

TEST(Increment, RefusesInputsThatDoNotFitTogether) {
  const std::vector<Refusal> refusals = {
      {"increment_p_value", {0.26, 0.2, 6, 3, 2},
       "n = 6: must be a whole number from 7 to 10000000 (at least predictors + added + 2)"},
      {"increment_interval", {0.2, 0.26, 120, 3, 2},
       "rsq_reduced = 0.26: must be below 1 and at most rsq_full (0.2)"},
      {"increment_p_value", {1, 1, 120, 3, 2},
       "rsq_reduced = 1: must be below 1 and at most rsq_full (1)"},
      {"increment_power", {120, 3, 2, 0.2, 0.3},
       "rho2_reduced = 0.3: must be at most rho2_full (0.2)"},
      {"increment_size", {3, 2, 0.1, 0.15}, "rho2_reduced = 0.15: must be at most rho2_full (0.1)"},
      {"increment_size", {3, 0, 0.3, 0.1}, "added = 0: must be a whole number from 1 to 1000"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.question);
    const rhosq::Question& q = *rhosq::find_question(r.question);
    const auto complaint = rhosq::check(q, r.inputs);
    ASSERT_TRUE(complaint.has_value());
    EXPECT_EQ(complaint->message(q), r.message);
    const rhosq::Answer a = rhosq::ask(q, r.inputs);
    EXPECT_EQ(a.status, rhosq::Status::invalid_argument);
    EXPECT_NE(a.message.find(r.message), std::string::npos) << a.message;
  }
  // The functions themselves give the same words.
  EXPECT_EQ(rhosq::increment_p_value(0.26, 0.2, 6, 3, 2).p_value.message, refusals[0].message);
  EXPECT_EQ(rhosq::increment_power(120, 3, 2, 0.2, 0.3).message, refusals[3].message);
  rhosq::Options batch;
  batch.method = rhosq::Method::batch;
  EXPECT_EQ(rhosq::increment_power(120, 3, 2, 0.26, 0.2, 0.0, 0.05, batch).message,
            "increment_power is computed by the exact method only");
}

}  // namespace
