// The width of the interval for RHO2 and the sample size for a precise
// estimate, against computations that share nothing with the
// interpolants, roots and quadrature: a sum over a fine grid of r of the
// interval's ends found directly, and a seeded simulation of RSQUARE from
// its chi-square construction.
#include "rhosq/precision.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "rhosq/rhosq.hpp"

namespace {

struct Design {
  int n, k;
  double rho2, conf, omega;
  double tolerance = 1e-6;   // of E[W]
};

double width_at(double r, const Design& d) {
  const rhosq::Interval ci = rhosq::interval(r, d.n, d.k, d.conf);
  return ci.upper.value - ci.lower.value;
}

// E[W] and P(W <= omega) as sums over cells of equal length across the
// RSQUARE that carry the probability (the distribution function's
// differences as the cells' probabilities, W at the cells' middles), in
// long double.  A root of W = omega costs at most one cell's probability.
struct GridSums {
  long double expected = 0, at_most = 0, largest_cell = 0;
};
GridSums grid_sums(const Design& d, int cells) {
  const double lowest = rhosq::quantile(1e-13, d.n, d.k, d.rho2).value;
  const double highest = rhosq::isf(1e-13, d.n, d.k, d.rho2).value;
  GridSums s;
  double below = rhosq::cdf(lowest, d.n, d.k, d.rho2).value;
  for (int i = 0; i < cells; ++i) {
    const double to = lowest + (highest - lowest) * (i + 1) / cells;
    const double mass = rhosq::cdf(to, d.n, d.k, d.rho2).value - below;
    below += mass;
    const double w = width_at(to - 0.5 * (highest - lowest) / cells, d);
    s.expected += static_cast<long double>(mass) * w;
    if (w <= d.omega) s.at_most += mass;
    s.largest_cell = std::max(s.largest_cell, static_cast<long double>(mass));
  }
  return s;
}

// A sample of RSQUARE from its construction: R^2 / (1 - R^2) =
// X / Y, X noncentral chi-square on k degrees with noncentrality
// rho2 / (1 - rho2) times a chi-square on n - 1, Y chi-square on n - k - 1.
std::vector<double> simulated_rsquare(const Design& d, int draws, std::uint64_t seed) {
  std::mt19937_64 engine(seed);
  std::normal_distribution<double> normal;
  const auto chi_square = [&](int degrees) {
    double sum = 0;
    for (int i = 0; i < degrees; ++i) sum += std::pow(normal(engine), 2);
    return sum;
  };
  std::vector<double> rsq;
  for (int i = 0; i < draws; ++i) {
    const double shift = std::sqrt(d.rho2 / (1 - d.rho2) * chi_square(d.n - 1));
    const double x = std::pow(normal(engine) + shift, 2) + chi_square(d.k - 1);
    const double y = chi_square(d.n - d.k - 1);
    rsq.push_back(x / (x + y));
  }
  return rsq;
}

// Where W rises only (a small n: the lower end is 0 over much of the
// probability), where it rises and falls, at a high level, and at rho2 = 0;
// at n - k = 10 the top 8e-5 of RSQUARE, where the upper end passes 0.99,
// is counted at the W of its lower end.
constexpr Design kDesigns[] = {
    {11, 1, 0.5, 0.95, 0.7, 1e-4},
    {15, 2, 0.3, 0.95, 0.55},
    {60, 3, 0.3, 0.95, 0.36},
    {120, 5, 0.1, 0.99, 0.2},
    {40, 4, 0.0, 0.9, 0.15},
};

TEST(Precision, WidthAgainstAGridOfDirectEnds) {
  for (const Design& d : kDesigns) {
    SCOPED_TRACE(testing::Message() << d.n << " " << d.k << " " << d.rho2 << " " << d.conf);
    const GridSums s = grid_sums(d, 3000);
    const rhosq::Value e = rhosq::expected_width(d.n, d.k, d.rho2, d.conf);
    const rhosq::Value p = rhosq::width_cdf(d.omega, d.n, d.k, d.rho2, d.conf);
    ASSERT_TRUE(e.ok()) << e.message;
    ASSERT_TRUE(p.ok()) << p.message;
    EXPECT_NEAR(e.value, double(s.expected), d.tolerance);
    EXPECT_NEAR(p.value, double(s.at_most), 2 * double(s.largest_cell) + 1e-9);
    EXPECT_GT(p.value, 0.02);   // omega lies inside the width's range
    EXPECT_LT(p.value, 0.98);
  }
}

// P(W <= omega) from the roots of W(r) = omega of the direct ends: a scan
// finds the cells where W crosses omega, bisection narrows each, and the
// distribution function adds the parts below omega.  At n = 1000 omega
// lies just below the peak of W, where W is flat and a root is easily
// missed.
double probability_at_direct_roots(const Design& d) {
  const double lowest = rhosq::quantile(1e-14, d.n, d.k, d.rho2).value;
  const double highest = rhosq::isf(1e-14, d.n, d.k, d.rho2).value;
  constexpr int kScan = 400;
  std::vector<double> ends{0.0};   // where W <= omega begins or ends
  bool within = width_at(lowest, d) <= d.omega;
  for (int i = 1; i <= kScan; ++i) {
    double left = lowest + (highest - lowest) * (i - 1) / kScan;
    double right = lowest + (highest - lowest) * i / kScan;
    if ((width_at(right, d) <= d.omega) == within) continue;
    for (int j = 0; j < 60; ++j) {
      const double middle = 0.5 * (left + right);
      ((width_at(middle, d) <= d.omega) == within ? left : right) = middle;
    }
    ends.push_back(0.5 * (left + right));
    within = !within;
  }
  ends.push_back(1.0);
  double sum = 0;
  bool inside = width_at(lowest, d) <= d.omega;
  for (std::size_t i = 0; i + 1 < ends.size(); ++i, inside = !inside) {
    if (!inside) continue;
    const double to = ends[i + 1] == 1.0 ? 1.0 : rhosq::cdf(ends[i + 1], d.n, d.k, d.rho2).value;
    sum += to - (ends[i] == 0.0 ? 0.0 : rhosq::cdf(ends[i], d.n, d.k, d.rho2).value);
  }
  return sum;
}

TEST(Precision, ProbabilityAtTheRootsOfTheDirectWidth) {
  constexpr Design kRoots[] = {{1000, 5, 0.25, 0.95, 0.095}, {60, 3, 0.3, 0.95, 0.36},
                               {40, 4, 0.0, 0.9, 0.15}};
  for (const Design& d : kRoots) {
    SCOPED_TRACE(testing::Message() << d.n << " " << d.k << " " << d.rho2 << " " << d.omega);
    EXPECT_NEAR(rhosq::width_cdf(d.omega, d.n, d.k, d.rho2, d.conf).value,
                probability_at_direct_roots(d), 1e-12);
  }
}

TEST(Precision, WidthAgainstASimulation) {
  const Design d{60, 3, 0.3, 0.95, 0.36};
  const std::vector<double> rsq = simulated_rsquare(d, 4000, 20261225);
  double sum = 0, squares = 0, within = 0;
  for (double r : rsq) {
    const double w = width_at(r, d);
    sum += w;
    squares += w * w;
    within += w <= d.omega;
  }
  const double count = double(rsq.size());
  const double mean = sum / count;
  const double spread = std::sqrt((squares / count - mean * mean) / count);
  EXPECT_NEAR(rhosq::expected_width(d.n, d.k, d.rho2, d.conf).value, mean, 4 * spread);
  const double share = within / count;
  EXPECT_NEAR(rhosq::width_cdf(d.omega, d.n, d.k, d.rho2, d.conf).value, share,
              4 * std::sqrt(share * (1 - share) / count));
}

// The sample size meets its target at n and falls short at n - 1, each
// checked by the width's own functions at that n.
TEST(Precision, SampleSizesAreTheFirstThatMeetTheTarget) {
  struct Case {
    int k;
    double rho2, omega, conf, assurance;
  };
  constexpr Case kCases[] = {{5, 0.25, 0.2, 0.95, 0.8}, {2, 0.5, 0.3, 0.9, 0.5},
                             {3, 0.0, 0.1, 0.95, 0.9}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.k << " " << c.rho2 << " " << c.omega);
    const rhosq::PrecisionSize mean = rhosq::precision_sample_size(c.k, c.rho2, c.omega, c.conf);
    ASSERT_TRUE(mean.ok()) << mean.message;
    EXPECT_EQ(mean.n_below, mean.n - 1);
    EXPECT_LE(rhosq::expected_width(mean.n, c.k, c.rho2, c.conf).value, c.omega);
    EXPECT_GT(rhosq::expected_width(mean.n - 1, c.k, c.rho2, c.conf).value, c.omega);
    EXPECT_EQ(mean.value, rhosq::expected_width(mean.n, c.k, c.rho2, c.conf).value);

    const rhosq::PrecisionSize sure =
        rhosq::assurance_sample_size(c.k, c.rho2, c.omega, c.conf, c.assurance);
    ASSERT_TRUE(sure.ok()) << sure.message;
    EXPECT_EQ(sure.n_below, sure.n - 1);
    EXPECT_GE(rhosq::width_cdf(c.omega, sure.n, c.k, c.rho2, c.conf).value, c.assurance);
    EXPECT_LT(rhosq::width_cdf(c.omega, sure.n - 1, c.k, c.rho2, c.conf).value, c.assurance);
    // An assurance of a half or more asks at least about the mean's n.
    if (c.assurance >= 0.5) {
      EXPECT_GE(sure.n, mean.n - mean.n / 10);
    }
  }
}

TEST(Precision, StatusesAndMessages) {
  using rhosq::Status;
  EXPECT_EQ(rhosq::expected_width(100, 5, 0.25, 1.0).message,
            "conf = 1: must be above 0 and below 1");
  EXPECT_EQ(rhosq::width_cdf(0.0, 100, 5, 0.25).status, Status::invalid_argument);
  EXPECT_EQ(rhosq::precision_sample_size(0, 0.25, 0.2).message,
            "predictors = 0: must be a whole number from 1 to 1000");
  rhosq::Options batch;
  batch.method = rhosq::Method::batch;
  EXPECT_EQ(rhosq::assurance_sample_size(5, 0.25, 0.2, 0.95, 0.8, batch).message,
            "assurance_size is computed by the exact method only");
  // No n up to 10^7 makes the interval this narrow.
  const rhosq::PrecisionSize far = rhosq::precision_sample_size(5, 0.25, 1e-5);
  EXPECT_EQ(far.status, Status::range_edge) << far.message;
  EXPECT_EQ(far.n, 0);
  // At n - k = 2 the upper end passes 0.99 for much of RSQUARE's
  // probability: the width is not computed, nor a size that lies there.
  EXPECT_EQ(rhosq::expected_width(7, 5, 0.25).status, Status::not_converged);
  EXPECT_EQ(rhosq::precision_sample_size(5, 0.25, 0.95).status, Status::not_converged);
  rhosq::Options small;
  small.max_terms = 1000;
  EXPECT_EQ(rhosq::expected_width(1000, 5, 0.25, 0.95, small).status, Status::iteration_limit);
  rhosq::Options stopped;
  stopped.progress = [](const rhosq::Progress&) { return false; };
  EXPECT_EQ(rhosq::precision_sample_size(5, 0.25, 0.01, 0.95, stopped).status, Status::cancelled);
}

}  // namespace
