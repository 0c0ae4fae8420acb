// The estimates of RHO2, their bias and error, the mode and median of
// RSQUARE and the fixed-predictor model, against 50-digit values
// (tests/data/estimates.tsv, noncentral_beta.tsv), closed forms, sums
// written here and a seeded Monte Carlo.
#include "rhosq/estimates.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "exact/noncentral_beta.h"
#include "rhosq/questions.hpp"
#include "support/reference_table.h"

namespace {

using rhosq::Status;

struct Row {
  std::string question;
  int n, k;
  double x, y;
  long double value;
};

std::vector<Row> table() {
  std::ifstream in(std::string(QZ_TEST_DATA_DIR) + "/estimates.tsv");
  std::vector<Row> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string q, n, k, x, y, v;
    std::getline(fields, q, '\t');
    std::getline(fields, n, '\t');
    std::getline(fields, k, '\t');
    std::getline(fields, x, '\t');
    std::getline(fields, y, '\t');
    std::getline(fields, v, '\t');
    rows.push_back({q, std::stoi(n), std::stoi(k), std::stod(x), y.empty() ? 0 : std::stod(y),
                    std::stold(v)});
  }
  EXPECT_GT(rows.size(), 30u);
  return rows;
}

void expect_relative(double computed, long double truth, double tolerance, const Row& r) {
  const double expected = static_cast<double>(truth);
  EXPECT_NEAR(computed, expected, tolerance * std::fabs(expected))
      << r.question << " n = " << r.n << " k = " << r.k << " x = " << r.x << " y = " << r.y;
}

TEST(Estimates, AgainstFiftyDigitValues) {
  for (const Row& r : table()) {
    if (r.question == "olkin_pratt") {
      const rhosq::Value v = rhosq::estimate(r.x, r.n, r.k).olkin_pratt;
      ASSERT_TRUE(v.ok()) << v.message;
      expect_relative(v.value, r.value, 1e-13, r);
    } else if (r.question == "median_unb") {
      expect_relative(rhosq::estimate(r.x, r.n, r.k).median_unbiased.value, r.value, 1e-11, r);
    } else if (r.question == "max_lik") {
      expect_relative(rhosq::estimate(r.x, r.n, r.k).maximum_likelihood.value, r.value, 1e-11, r);
    } else if (r.question == "mode") {
      expect_relative(rhosq::mode(r.n, r.k, r.x).value, r.value, 1e-11, r);
    } else if (r.question == "median") {
      expect_relative(rhosq::median(r.n, r.k, r.x).value, r.value, 1e-11, r);
    }
  }
}

// The edges each estimate has: a negative adjusted R², Gauss's sum at
// rsq = 0 and its divergence for n <= k + 3, the zeros of the two searches
// and the perfect fit.
TEST(Estimates, Edges) {
  const rhosq::Estimates low = rhosq::estimate(0.01, 20, 5);
  EXPECT_NEAR(low.adjusted.value, 1 - 0.99 * 19 / 14, 1e-15);
  EXPECT_LT(low.olkin_pratt.value, 0);
  EXPECT_EQ(low.median_unbiased.value, 0);
  EXPECT_EQ(low.maximum_likelihood.value, 0);

  // n = 20, k = 3: c = 9, 2F1(1, 1; 9; 1) = 8 / 7.
  EXPECT_NEAR(rhosq::estimate(0, 20, 3).olkin_pratt.value, 1 - 17.0 / 16 * 8 / 7, 1e-15);
  const rhosq::Value diverges = rhosq::estimate(0, 7, 4).olkin_pratt;
  EXPECT_EQ(diverges.status, Status::range_edge);
  EXPECT_TRUE(rhosq::estimate(1e-300, 7, 4).olkin_pratt.ok());
  // An rsq below the rounding of 1 - rsq keeps its distance from 1: n = 7,
  // k = 2, c = 3, 2F1(1, 1; 3; 1) = 2.
  EXPECT_NEAR(rhosq::estimate(1e-300, 7, 2).olkin_pratt.value, -1, 1e-15);

  // The score at rho2 = 0 changes its sign at rsq = k / (n - 1).
  EXPECT_EQ(rhosq::estimate(0.25, 41, 10).maximum_likelihood.value, 0);
  const rhosq::Value above = rhosq::estimate(0.2501, 41, 10).maximum_likelihood;
  ASSERT_TRUE(above.ok());
  EXPECT_GT(above.value, 0);
  EXPECT_LT(above.value, 0.01);

  const rhosq::Estimates perfect = rhosq::estimate(1, 30, 3);
  for (const rhosq::Value* v : {&perfect.adjusted, &perfect.olkin_pratt, &perfect.median_unbiased,
                                &perfect.maximum_likelihood}) {
    EXPECT_TRUE(v->ok());
    EXPECT_EQ(v->value, 1);
  }
}

// At rho2 = 0 RSQUARE is beta (k/2, (n - k - 1)/2): its mode is
// (a - 1) / (a + b - 2) where both shapes exceed 1; with k = 2 the lower
// tail is 1 - (1 - r)^b, the median 1 - 2^(-1/b).  Monotone densities
// have their mode at an end; n = 3, k = 1 and the uniform have none.
TEST(Estimates, ModeAndMedianAtTheirEdges) {
  EXPECT_NEAR(rhosq::mode(30, 6, 0).value, 2 / 12.5, 1e-13);
  EXPECT_NEAR(rhosq::median(30, 2, 0).value, 1 - std::pow(2.0, -1 / 13.5), 1e-13);
  EXPECT_EQ(rhosq::mode(30, 1, 0.3).value, 0);      // unbounded at 0
  EXPECT_EQ(rhosq::mode(6, 4, 0.3).value, 1);       // unbounded at 1
  EXPECT_EQ(rhosq::mode(7, 4, 0.3).value, 1);       // b = 1: still rising at 1
  EXPECT_EQ(rhosq::mode(30, 2, 0.01).value, 0);     // falls from 0
  EXPECT_GT(rhosq::mode(30, 2, 0.3).value, 0.1);
  EXPECT_EQ(rhosq::mode(3, 1, 0.3).status, Status::range_edge);
  EXPECT_EQ(rhosq::mode(5, 2, 0).status, Status::range_edge);
}

// 2F1(s, s; c; z) summed here in long double until the terms fall below
// 1e-22 of the sum (z well below 1).
long double gauss(int s, long double c, long double z) {
  long double term = 1, sum = 0;
  for (int i = 0; term > 1e-22L * sum || i == 0; ++i) {
    sum += term;
    term *= (s + i) * (s + i) * z / ((c + i) * (i + 1));
  }
  return sum;
}

// The moments of 1 - RSQUARE, with E[(1 - X)^s] = (b)_s / (m + j)_s for the
// beta (a + j, b) of the mixture, sum to
//   E[(1 - RSQUARE)^s] = (b)_s / (m)_s (1 - rho2)^s 2F1(s, s; m + s; rho2),
// so the adjusted R², 1 - (1 - RSQUARE) m / b, has the mean
// 1 - (1 - rho2) 2F1(1, 1; m + 1; rho2) and the mean square error
// (1 - rho2)^2 [1 - 2 F_1 + (b + 1) m / (b (m + 1)) F_2]; the Olkin-Pratt
// estimate is unbiased from n = 4 on.
TEST(Estimates, BiasAndErrorAgainstClosedForms) {
  struct Case {
    int n, k;
    double rho2;
  };
  // Also one predictor (the density unbounded at 0), n = k + 2 (at 1),
  // both, and a density far narrower than its tails' panels.
  for (const Case c : {Case{30, 3, 0.2}, Case{12, 1, 0.5}, Case{200, 10, 0.05}, Case{8, 5, 0},
                       Case{12, 10, 0.3}, Case{3, 1, 0.5}, Case{1'000'000, 3, 0.2}}) {
    const rhosq::EstimatorRisks r = rhosq::estimator_bias(c.n, c.k, c.rho2);
    ASSERT_TRUE(r.adjusted.bias.ok() && r.olkin_pratt.bias.ok()) << r.olkin_pratt.bias.message;
    const long double rho2 = c.rho2, b = (c.n - c.k - 1) / 2.0L, m = (c.n - 1) / 2.0L;
    const long double F1 = gauss(1, m + 1, rho2), F2 = gauss(2, m + 2, rho2);
    const long double mean = 1 - (1 - rho2) * F1;
    const long double square =
        (1 - rho2) * (1 - rho2) * (1 - 2 * F1 + (b + 1) * m / (b * (m + 1)) * F2);
    EXPECT_NEAR(r.adjusted.bias.value, double(mean - rho2), 1e-10) << c.n << " " << c.k;
    EXPECT_NEAR(r.adjusted.rmse.value, double(std::sqrt(square)), 1e-10) << c.n << " " << c.k;
    // (n = 3 makes its factor n - 3 vanish: the estimate is 1 throughout.)
    EXPECT_NEAR(r.olkin_pratt.bias.value, c.n == 3 ? 1 - c.rho2 : 0, 1e-10) << c.n << " " << c.k;
  }
}

// A seeded Monte Carlo of RSQUARE as its mixture (j drawn from the
// weights, then a beta (a + j, b) as a ratio of gammas): the bias and the
// mean squared error of the two searched estimates, and the Olkin-Pratt
// mean squared error, within 4 standard errors.
TEST(Estimates, BiasAndErrorAgainstMonteCarlo) {
  const int n = 25, k = 3;
  const double rho2 = 0.3, a = k / 2.0, b = (n - k - 1) / 2.0, m = a + b;
  std::mt19937_64 random(20261225);
  std::vector<double> cumulative;
  for (double w = std::pow(1 - rho2, m), total = 0; cumulative.size() < 400;) {
    total += w;
    cumulative.push_back(total);
    const double j = double(cumulative.size() - 1);
    w *= (m + j) / (j + 1) * rho2;
  }
  std::uniform_real_distribution<double> uniform(0, 1);
  const int draws = 3000;
  struct Moments {
    double sum = 0, square = 0, sum_sq_err = 0, square_sq_err = 0;
  } est[3];
  for (int i = 0; i < draws; ++i) {
    const double u = uniform(random);
    const int j =
        int(std::lower_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin());
    std::gamma_distribution<double> ga(a + j, 1), gb(b, 1);
    const double x = ga(random), y = gb(random);
    const double r = x / (x + y);
    const rhosq::Estimates e = rhosq::estimate(r, n, k);
    const double values[3] = {e.olkin_pratt.value, e.median_unbiased.value,
                              e.maximum_likelihood.value};
    for (int s = 0; s < 3; ++s) {
      const double err = values[s] - rho2;
      est[s].sum += err;
      est[s].square += err * err;
      est[s].sum_sq_err += err * err * err * err;
    }
  }
  const rhosq::EstimatorRisks risks = rhosq::estimator_bias(n, k, rho2);
  const rhosq::Risk* exact[3] = {&risks.olkin_pratt, &risks.median_unbiased,
                                 &risks.maximum_likelihood};
  for (int s = 0; s < 3; ++s) {
    const double mean = est[s].sum / draws, mse = est[s].square / draws;
    const double mean_se = std::sqrt((mse - mean * mean) / draws);
    const double mse_se = std::sqrt((est[s].sum_sq_err / draws - mse * mse) / draws);
    ASSERT_TRUE(exact[s]->bias.ok()) << exact[s]->bias.message;
    EXPECT_NEAR(exact[s]->bias.value, mean, 4 * mean_se) << s;
    EXPECT_NEAR(exact[s]->rmse.value * exact[s]->rmse.value, mse, 4 * mse_se) << s;
  }
}

TEST(Fixed, NoncentralBetaAgainstFiftyDigitTable) {
  using rhosq::exact::Tail;
  double worst = 0;
  for (const auto& r : reference::noncentral_beta()) {
    rhosq::exact::Budget budget;
    const auto lower = rhosq::exact::noncentral_beta(Tail::lower, r.x, r.a, r.b, r.lambda, budget);
    const auto upper = rhosq::exact::noncentral_beta(Tail::upper, r.x, r.a, r.b, r.lambda, budget);
    ASSERT_TRUE(lower.ok() && upper.ok()) << "line " << r.line;
    for (auto [computed, truth] : {std::pair{lower.value, r.truth.value},
                                   std::pair{upper.value, r.truth.complement}}) {
      if (truth < 1e-300L) continue;
      const double error = double(std::fabs(computed - truth) / truth);
      worst = std::max(worst, error);
      EXPECT_LT(error, 1e-12) << "line " << r.line << ": " << computed << " vs " << double(truth);
    }
  }
  std::cout << "noncentral beta, largest relative error " << worst << "\n";
}

TEST(Fixed, AgainstFiftyDigitValues) {
  for (const Row& r : table()) {
    if (r.question == "power_fixed") {
      expect_relative(rhosq::power_fixed(r.n, r.k, r.x, r.y).value, r.value, 1e-11, r);
    } else if (r.question == "size_fixed") {
      const rhosq::SampleSize s = rhosq::sample_size_fixed(r.k, r.x, r.y, 0.8);
      ASSERT_TRUE(s.ok()) << s.message;
      EXPECT_EQ(s.n, int(r.value)) << r.k << " " << r.x;
      EXPECT_EQ(s.n_below, s.n - 1);
      EXPECT_GE(s.power, 0.8);
      EXPECT_LT(s.power_below, 0.8);
    } else if (r.question == "lower_fixed") {
      expect_relative(rhosq::interval_fixed(r.x, r.n, r.k, r.y).lower.value, r.value, 1e-10, r);
    } else if (r.question == "upper_fixed") {
      expect_relative(rhosq::interval_fixed(r.x, r.n, r.k, r.y).upper.value, r.value, 1e-10, r);
    }
  }
}

// At rho2 = 0 the power is the level; below the null median the ends are
// 0; a perfect fit has no end; no n reaches a power against rho2 = 0.
TEST(Fixed, Edges) {
  EXPECT_NEAR(rhosq::power_fixed(50, 4, 0, 0.05).value, 0.05, 1e-14);
  const rhosq::Interval low = rhosq::interval_fixed(0.05, 50, 4, 0.95);
  EXPECT_EQ(low.lower.value, 0);
  EXPECT_EQ(low.bound.value, 0);
  EXPECT_GT(low.upper.value, 0);
  EXPECT_NEAR(low.p_level.value, rhosq::p_value(0.05, 50, 4).value, 1e-15);
  EXPECT_EQ(rhosq::interval_fixed(1, 50, 4, 0.95).lower.status, Status::range_edge);
  EXPECT_EQ(rhosq::sample_size_fixed(3, 0, 0.05, 0.8).status, Status::range_edge);
}

// The questions answer as the functions do, check their inputs in the
// users' words, keep the exact method only and end within their budget.
TEST(Estimates, Questions) {
  auto ask = [](const char* name, std::initializer_list<double> row, rhosq::Options o = {}) {
    return rhosq::ask(*rhosq::find_question(name), row, o);
  };
  const rhosq::Estimates e = rhosq::estimate(0.25, 100, 4);
  const rhosq::Answer a = ask("estimate", {0.25, 100, 4});
  ASSERT_EQ(a.results.size(), 4u);
  EXPECT_EQ(a.results[1].value, e.olkin_pratt.value);
  EXPECT_EQ(a.results[3].value, e.maximum_likelihood.value);
  EXPECT_EQ(ask("power_fixed", {80, 3, 0.15}).results[0].value,
            rhosq::power_fixed(80, 3, 0.15, 0.05).value);
  const rhosq::Answer size = ask("sample_size_fixed", {5, 0.13});
  ASSERT_TRUE(size.ok()) << size.message;
  EXPECT_EQ(size.results[0].value, rhosq::sample_size_fixed(5, 0.13, 0.05, 0.8).n);
  EXPECT_EQ(ask("interval_fixed", {0.25, 100, 4}).results[1].value,
            rhosq::interval_fixed(0.25, 100, 4, 0.95).upper.value);
  EXPECT_EQ(ask("median", {40, 3, 0.2}).results[0].value, rhosq::median(40, 3, 0.2).value);

  EXPECT_EQ(ask("estimate", {1.5, 100, 4}).message, "rsq = 1.5: must be between 0 and 1");
  EXPECT_EQ(rhosq::estimate(0.3, 4, 3).olkin_pratt.message,
            "n = 4: must be a whole number from 5 to 10000000 (at least predictors + 2)");
  rhosq::Options batch;
  batch.method = rhosq::Method::batch;
  EXPECT_EQ(rhosq::power_fixed(80, 3, 0.15, 0.05, batch).message,
            "power_fixed is computed by the exact method only");
  rhosq::Options tight;
  tight.max_terms = 100;
  EXPECT_EQ(rhosq::estimator_bias(30, 3, 0.2, tight).olkin_pratt.bias.status,
            Status::iteration_limit);
  EXPECT_EQ(rhosq::power_fixed(10000, 3, 0.5, 0.05, tight).status, Status::iteration_limit);
  rhosq::Options stop;
  stop.progress = [](const rhosq::Progress&) { return false; };
  EXPECT_EQ(rhosq::estimator_bias(30, 3, 0.2, stop).maximum_likelihood.rmse.status,
            Status::cancelled);
  EXPECT_EQ(rhosq::estimator_bias(4, 2, 0.3).olkin_pratt.rmse.status, Status::range_edge);
  EXPECT_EQ(ask("mode", {3, 1, 0.2}).message,
            "the density is unbounded at both ends: no single mode");
}

}  // namespace
