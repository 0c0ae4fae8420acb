// The incomplete beta ratio of large shapes against the 50-digit table of
// tests/data/incomplete_beta.tsv: the uniform expansion in the smaller
// tail, wherever it applies, and both tails as beta_tails gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "exact/asymptotic_beta.h"
#include "exact/beta_ratio.h"
#include "support/reference_table.h"

namespace rhosq::exact {
namespace {

double relative_error(wide log_value, long double truth) {
  return static_cast<double>(std::fabs(std::expm1(log_value - std::log(truth))));
}

TEST(AsymptoticBeta, MatchesTheTableInBothTails) {
  int expanded = 0, rows = 0;
  double worst_expansion = 0, worst_tails = 0;
  int worst_expansion_line = 0, worst_tails_line = 0;
  for (const reference::BetaRow& row : reference::incomplete_beta()) {
    const wide a = row.a, b = row.b;
    if (std::min(a, b) < kSmallestShape) continue;
    ++rows;
    const wide x = row.x, y = 1 - x;   // the table's points lie on the grid: y is exact
    const bool below_mean = x <= a / (a + b);
    wide log_tail = 0, log_step = 0;
    if (below_mean ? asymptotic_lower_tail(a, b, x, y, log_tail, log_step)
                   : asymptotic_lower_tail(b, a, y, x, log_tail, log_step)) {
      ++expanded;
      const wide step_there = below_mean ? log_beta_step(a, b, x, y) : log_beta_step(b, a, y, x);
      EXPECT_NEAR(static_cast<double>(log_step), static_cast<double>(step_there),
                  1e-15 * std::fabs(static_cast<double>(step_there)) + 1e-15)
          << "line " << row.line;
      const double error =
          relative_error(log_tail, below_mean ? row.truth.value : row.truth.complement);
      if (error > worst_expansion) {
        worst_expansion = error;
        worst_expansion_line = row.line;
      }
    }
    const BetaTails tails = beta_tails(a, b, x, y);
    const double error = std::max(relative_error(tails.log_lower, row.truth.value),
                                  relative_error(tails.log_upper, row.truth.complement));
    if (error > worst_tails) {
      worst_tails = error;
      worst_tails_line = row.line;
    }
  }
  std::cout << "large shapes: " << rows << " rows, the expansion at " << expanded
            << "; largest relative error of the expansion " << worst_expansion << " (line "
            << worst_expansion_line << "), of both tails " << worst_tails << " (line "
            << worst_tails_line << ")\n";
  // The rounding of N x in the extended format (2^-64 of it) moves log I
  // by its slope in x times that: a few 1e-16 for shapes of 10^6.
  EXPECT_GE(expanded, 20);
  EXPECT_LE(worst_expansion, 5e-16) << "line " << worst_expansion_line;
  EXPECT_LE(worst_tails, 1e-15) << "line " << worst_tails_line;
}

TEST(AsymptoticBeta, LeavesSmallShapesAndFarPointsToTheFraction) {
  wide log_tail = 0, log_step = 0;
  EXPECT_FALSE(
      asymptotic_lower_tail(kSmallestShape / 2, 1e6, 0.0005, 0.9995, log_tail, log_step));
  // Beyond the mean the other tail is the smaller.
  EXPECT_FALSE(asymptotic_lower_tail(1e5, 1e5, 0.5001, 0.4999, log_tail, log_step));
  // Far below the mean: 0.03 of the shapes away and more.
  EXPECT_FALSE(asymptotic_lower_tail(1e5, 1e5, 0.48, 0.52, log_tail, log_step));
  EXPECT_TRUE(asymptotic_lower_tail(1e5, 1e5, 0.4999, 0.5001, log_tail, log_step));
}

}  // namespace
}  // namespace rhosq::exact
