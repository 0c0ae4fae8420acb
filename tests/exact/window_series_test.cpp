// The short window's series against the walks from the largest term: two
// different rearrangements of the same mixture, which share only the
// weights' and steps' definitions, must agree to the tolerance of either
// wherever the window answers; and the window must leave to the walks the
// tails that its outside weights could carry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "exact/mixture.h"
#include "exact/window_series.h"

namespace rhosq::exact {
namespace {

constexpr bool kExtended = std::numeric_limits<wide>::max_exponent > 10000;

struct Case {
  int n, k;
  double rho2;
};

TEST(WindowSeries, AgreesWithTheWalksInBothTails) {
  if (!kExtended) GTEST_SKIP() << "the window needs the x87 extended range";
  const Case cases[] = {{3, 1, 0.5},     {5, 2, 0.9},     {30, 4, 1e-12},  {100, 5, 0.3},
                        {100, 50, 0.2},  {1000, 1, 0.05}, {2000, 10, 0.6}, {10000, 3, 0.2},
                        {200, 197, 0.4}, {50, 3, 0.95}};
  const double points[] = {1e-200, 1e-9, 0.001, 0.05, 0.2, 0.3, 0.45, 0.6, 0.75,
                           0.9,    0.99, 0.999999, 1.0 - 0x1p-40};
  int answered = 0;
  for (const Case& c : cases) {
    for (const double r : points) {
      const Mixture mix(r, c.rho2, {c.n, c.k});
      for (const bool lower : {true, false}) {
        wide windowed = 0;
        if (!window_tail(mix, lower, windowed)) continue;
        ++answered;
        Budget budget;
        Scaled walked;
        const bool summed = lower ? sum_lower(mix, lower_anchor(mix), budget, walked)
                                  : sum_upper(mix, upper_anchor(mix), budget, walked);
        ASSERT_TRUE(summed);
        const double relative = std::fabs(static_cast<double>(std::log(windowed) - walked.log()));
        EXPECT_LE(relative, 1e-14) << "n " << c.n << " k " << c.k << " rho2 " << c.rho2 << " r "
                                   << r << (lower ? " lower" : " upper");
      }
    }
  }
  EXPECT_GT(answered, 150);
}

// Where the window starts above j = 0 and the lower tail lies far below
// the weights left out below it, or the upper tail far below those above,
// the window declines.
TEST(WindowSeries, DeclinesWhereTheOutsideWeightsCouldMatter) {
  if (!kExtended) GTEST_SKIP() << "the window needs the x87 extended range";
  wide value = 0;
  EXPECT_FALSE(window_tail(Mixture(1e-6, 0.9, {1000, 5}), true, value));
  EXPECT_FALSE(window_tail(Mixture(0.99999, 0.2, {1000, 5}), false, value));
  // and where the weights spread over more than the longest window
  EXPECT_FALSE(window_tail(Mixture(0.5, 0.5, {10'000'000, 5}), true, value));
}

}  // namespace
}  // namespace rhosq::exact
