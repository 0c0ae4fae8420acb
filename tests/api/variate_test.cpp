// The random variates of RSQUARE: the same bits as the independent
// computation of tests/data/make_variates.py, the same on any number of
// threads, the exact distribution by a Kolmogorov-Smirnov test against
// the library's cdf, and their arguments' domains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "api/counter_stream.h"
#include "rhosq/questions.hpp"
#include "rhosq/rows.hpp"
#include "rhosq/variate.hpp"

namespace {

using rhosq::Status;

constexpr std::uint64_t kLargest = 9007199254740991;   // 2^53 - 1

TEST(Variate, SameBitsAsTheIndependentComputation) {
  std::ifstream table(QZ_TEST_DATA_DIR "/variates.tsv");
  ASSERT_TRUE(table) << "tests/data/variates.tsv";
  std::string line;
  std::getline(table, line);   // the header
  int rows = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    int n, k;
    double rho2;
    std::uint64_t seed, draw;
    std::string hex;
    ASSERT_TRUE(fields >> n >> k >> rho2 >> seed >> draw >> hex) << line;
    SCOPED_TRACE(line);
    const rhosq::Value v = rhosq::variate(n, k, rho2, seed, draw);
    ASSERT_TRUE(v.ok()) << v.message;
    EXPECT_EQ(v.value, std::strtod(hex.c_str(), nullptr));
    ++rows;
  }
  EXPECT_EQ(rows, 10);
}

TEST(Variate, DrawsDoNotDependOnTheThreads) {
  const rhosq::Question& q = *rhosq::find_question("variate");
  constexpr std::size_t kDraws = 4000;
  std::vector<double> alone(kDraws), pooled(kDraws);
  for (std::size_t d = 0; d < kDraws; ++d) {
    alone[d] = rhosq::ask(q, {30, 4, 0.3, 11, double(d + 1)}).results[0].value;
  }
  rhosq::for_rows(
      kDraws, 8,
      [&](std::size_t d, std::size_t) {
        pooled[d] = rhosq::ask(q, {30, 4, 0.3, 11, double(d + 1)}).results[0].value;
      },
      [](std::size_t, std::size_t) {});
  EXPECT_EQ(alone, pooled);
  // Draws and seeds name different variates.
  EXPECT_NE(alone[0], alone[1]);
  EXPECT_NE(rhosq::variate(30, 4, 0.3, 11, 1).value, rhosq::variate(30, 4, 0.3, 12, 1).value);
}

// sup |F_N - F| over the sorted sample, against the library's exact cdf.
double kolmogorov_smirnov(std::vector<double> sample, int n, int k, double rho2) {
  std::sort(sample.begin(), sample.end());
  const double count = double(sample.size());
  double largest = 0;
  for (std::size_t i = 0; i < sample.size(); ++i) {
    const rhosq::Value f = rhosq::cdf(sample[i], n, k, rho2);
    EXPECT_TRUE(f.ok()) << f.message;
    largest = std::max({largest, (double(i) + 1) / count - f.value, f.value - double(i) / count});
  }
  return largest;
}

struct Design { int n, k; double rho2; std::uint64_t seed; };
constexpr Design kDesigns[] = {
    {3, 1, 0.0, 1},      // shapes 1 and 1/2: R² ~ beta(1/2, 1/2)
    {5, 3, 0.3, 2},      // one residual degree of freedom
    {10, 1, 0.0, 3},     // no central part of X
    {50, 3, 0.2, 4},
    {30, 6, 0.9, 5},     // rho2 near 0.9: lambda large
    {200, 10, 0.01, 6},  // rho2 near 0
    {1000, 2, 0.5, 7},   // large shapes
};

TEST(Variate, FollowsTheExactDistribution) {
  // P(sqrt(N) D > 1.9495) -> 0.001 (the asymptotic Kolmogorov distribution).
  constexpr int kSample = 3000;
  const double critical = 1.9495 / std::sqrt(double(kSample));
  for (const Design& d : kDesigns) {
    SCOPED_TRACE(testing::Message() << "n = " << d.n << ", k = " << d.k << ", rho2 = " << d.rho2);
    std::vector<double> sample;
    for (int draw = 1; draw <= kSample; ++draw) {
      sample.push_back(rhosq::variate(d.n, d.k, d.rho2, d.seed, std::uint64_t(draw)).value);
    }
    EXPECT_LT(kolmogorov_smirnov(sample, d.n, d.k, d.rho2), critical);
  }
}

TEST(Variate, TheStreamsLogarithmIsAccurate) {
  // Against the platform's logarithm, which is within an ulp or so: powers
  // of 2, the reduction's edges near sqrt(1/2) and 1, the uniforms' range.
  for (double x : {1.0, 2.0, 0.5, 0x1p-54, 0x1p-1074, 0.70710678118654746, 0.70710678118654757,
                   1.0 - 0x1p-53, 1.0 + 0x1p-52, 0.1, 3.0, 1e10, 1e300}) {
    SCOPED_TRACE(x);
    const double expected = std::log(x);
    EXPECT_NEAR(rhosq::detail::natural_log(x), expected,
                4 * std::numeric_limits<double>::epsilon() * std::fabs(expected) + 1e-300);
  }
  EXPECT_EQ(rhosq::detail::natural_log(1.0), 0.0);
}

struct Bad { double n, k, rho2, seed, draw; const char* message; };
const Bad kBad[] = {
    {50, 3, 0.2, -1, 1, "seed = -1: must be a whole number from 0 to 9007199254740991"},
    {50, 3, 0.2, 0.5, 1, "seed = 0.5: must be a whole number from 0 to 9007199254740991"},
    {50, 3, 0.2, 9007199254740992.0, 1,
     "seed = 9007199254740992: must be a whole number from 0 to 9007199254740991"},
    {50, 3, 0.2, 1, 0, "draw = 0: must be a whole number from 1 to 9007199254740991"},
    {50, 3, 1.0, 1, 1, "rho2 = 1: must be at least 0 and below 1"},
    {4, 3, 0.2, 1, 1,
     "n = 4: must be a whole number from 5 to 10000000 (at least predictors + 2)"},
};

TEST(Variate, RefusesInputsOutsideTheirDomains) {
  const rhosq::Question& q = *rhosq::find_question("variate");
  for (const Bad& b : kBad) {
    const rhosq::Answer a = rhosq::ask(q, {b.n, b.k, b.rho2, b.seed, b.draw});
    EXPECT_EQ(a.status, Status::invalid_argument);
    EXPECT_EQ(a.message, b.message);
    EXPECT_TRUE(std::isnan(a.results[0].value));
  }
  // The C++ function's seed beyond 2^53 - 1 and draw 0.
  for (const auto& [seed, draw] : {std::pair<std::uint64_t, std::uint64_t>{kLargest + 1, 1},
                                   {~std::uint64_t{0}, 1}, {1, 0}, {1, kLargest + 2}}) {
    const rhosq::Value v = rhosq::variate(50, 3, 0.2, seed, draw);
    EXPECT_EQ(v.status, Status::invalid_argument) << seed << " " << draw;
  }
  // The draw defaults to the first.
  EXPECT_EQ(rhosq::ask(q, {50, 3, 0.2, 7}).results[0].value,
            rhosq::variate(50, 3, 0.2, 7, 1).value);
}

}  // namespace
