// The procedures' answers at RHO2 = 3e-9 and 1e-8 with N = 35 and 20
// predictors, where the fast approximation's cumulant products agree to
// their last bits, against the mixture summed in 50-digit arithmetic
// (tests/data/tiny_rho2.tsv).  Each question is asked with the series and
// with the fast approximation; every one must end with a valid answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "rsq/FRLEE.h"
#include "rsq/LEE70.h"
#include "search/RPOINT.h"
#include "search/RPOWER.h"
#include "support/reference_table.h"

namespace {

constexpr double kSeriesTail = 1e-7;      // the series' tail bound
constexpr double kSearchTolerance = 1e-6; // on |F - target| and on the step in r
constexpr std::int32_t kSilent = 0;

// How far a search's answer may lie from the true one: the stopping rule on
// the residual, carried through the density, plus the stopping rule on the
// step, plus the distribution function's own error.
double search_bound(long double density) {
  return 2 * kSearchTolerance / static_cast<double>(density) + kSearchTolerance + kSeriesTail;
}

}  // namespace

TEST(TinyRho2, EveryQuestionAnswersWithBothMethods) {
  const auto rows = reference::tiny_rho2();
  ASSERT_EQ(rows.size(), 26u);
  for (const auto& row : rows) {
    for (const std::int32_t method : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "line " << row.line << ": " << row.question << " "
                                      << row.argument << ", RHO2 = " << row.rho2
                                      << ", method " << method);
      std::int32_t fault = -1;
      if (row.question == "cdf") {
        const double value =
            method == 1 ? FRLEE(row.argument, row.rho2, row.n, row.nvar, fault, kSilent)
                        : LEE70(row.argument, row.rho2, row.n, row.nvar, fault);
        EXPECT_NEAR(value, row.value, kSeriesTail);
      } else if (row.question == "quantile") {
        double point = -1.0;
        RPOINT(row.n, row.nvar, row.rho2, row.argument, method, point, fault);
        EXPECT_NEAR(point, row.value, search_bound(row.density));
      } else {
        ASSERT_EQ(row.question, "power");
        double power = -1.0;
        RPOWER(row.n, row.nvar, row.argument, row.rho2, power, method, fault);
        // The critical value's error, carried through the density under RHO2
        // (the null density there is the same to 1e-6).
        EXPECT_NEAR(power, row.value, 2 * kSearchTolerance * (1 + row.density) + kSeriesTail);
      }
      EXPECT_EQ(fault, 0);
    }
  }
}
