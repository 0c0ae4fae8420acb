// The trapezoid rule on the smooth summand against the walks over every
// term, where the weights spread wider than kSmoothSpread but a walk is
// still short enough to compare: both tails and the density, in the middle
// and in the tails of the distribution, for many cases and for few.
#include <gtest/gtest.h>

#include <cmath>

#include "exact/mixture.h"
#include "exact/smooth_sum.h"

namespace rhosq::exact {
namespace {

struct Case {
  int n, k;
  double rho2, r;
};

TEST(SmoothSum, AgreesWithTheWalks) {
  const Case cases[] = {
      {1'000'000, 5, 0.9, 0.9},        {1'000'000, 5, 0.9, 0.899},  {1'000'000, 5, 0.9, 0.9012},
      {200'000, 5, 0.95, 0.5},         {200'000, 5, 0.95, 0.95},    {10'000'000, 1000, 0.7, 0.6995},
      {100, 4, 0.99999, 0.99999},      {100, 4, 0.99999, 0.99998}, {2'000'000, 50, 0.8, 0.7995},
      // few cases: the weights pile up towards j = 0 on the scale of their spread
      {20, 2, 0.9995, 0.9995},         {20, 2, 0.9995, 0.9999},     {20, 2, 0.9995, 0.999}};
  for (const Case& c : cases) {
    const Mixture mix(c.r, c.rho2, {c.n, c.k});
    ASSERT_GT(mix.weight_spread(), kSmoothSpread);
    for (const Summand summand : {Summand::lower, Summand::upper, Summand::density}) {
      const double anchor = summand == Summand::lower   ? lower_anchor(mix)
                            : summand == Summand::upper ? upper_anchor(mix)
                                                        : density_anchor(mix);
      Budget budget;
      Scaled ruled, walked;
      ASSERT_EQ(smooth_sum(mix, summand, anchor, budget, ruled), Rule::summed)
          << c.n << " " << c.rho2 << " " << c.r << " " << static_cast<int>(summand);
      const bool summed = summand == Summand::lower   ? sum_lower(mix, anchor, budget, walked)
                          : summand == Summand::upper ? sum_upper(mix, anchor, budget, walked)
                                                      : sum_density(mix, anchor, budget, walked);
      ASSERT_TRUE(summed);
      EXPECT_NEAR(static_cast<double>(ruled.log() - walked.log()), 0.0, 1e-13)
          << "n " << c.n << " rho2 " << c.rho2 << " r " << c.r << " summand "
          << static_cast<int>(summand);
    }
  }
}

// Weights that reach down to the smallest indices the rule takes (n = 4:
// m = 3/2) leave it to the walks.
TEST(SmoothSum, LeavesTermsThatReachZeroToTheWalks) {
  const Mixture mix(0.5, 1 - 1e-9, {4, 1});
  ASSERT_GT(mix.weight_spread(), kSmoothSpread);
  Budget budget;
  Scaled sum;
  EXPECT_EQ(smooth_sum(mix, Summand::lower, lower_anchor(mix), budget, sum), Rule::not_applicable);
}

}  // namespace
}  // namespace rhosq::exact
