// The sentence of a report: the F statistic and its degrees of freedom,
// the p-value, the estimate and the interval, each written as the APA's
// manual writes it.
#include "rhosq/report.hpp"

#include "rhosq/questions.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Report, SentencesInTheUsualStyle) {
  struct Case {
    double rsq;
    int n, k;
    double conf, rho2_null;
    const char* text;
  };
  // F = (R²/k) / ((1 - R²)/(n - k - 1)).  With k = 2 and RHO2 = 0 the
  // p-value is (1 - R²)^((n - 3)/2): 0.8^10 = 0.107374 for n = 23.  The
  // interval ends and the p-value under RHO2 = .05 come from the mixture
  // summed in 30 digits: [0, 0.48452] for n = 23 (RHO2 = 0 meets the lower
  // end, the p-value being above .025); p = 0.0037905 and the 90% ends
  // 0.10760, 0.35412 for n = 100.
  const Case cases[] = {
      {0.25, 100, 4, 0.95, 0.0, "R² = .25, F(4, 95) = 7.92, p < .001, 95% CI [.09, .38]"},
      {0.2, 23, 2, 0.95, 0.0, "R² = .20, F(2, 20) = 2.50, p = .107, 95% CI [.00, .48]"},
      {0.25, 100, 4, 0.9, 0.05, "R² = .25, F(4, 95) = 7.92, p = .004 (H0: ρ² = .05), 90% CI [.11, .35]"},
  };
  for (const Case& c : cases) {
    const rhosq::Report r = rhosq::report(c.rsq, c.n, c.k, c.conf, c.rho2_null);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.df1, c.k);
    EXPECT_EQ(r.df2, c.n - c.k - 1);
  }
  const rhosq::Report small = rhosq::report(0.2, 23, 2);
  EXPECT_NEAR(small.p_value.value, std::pow(0.8, 10), 1e-15);
  EXPECT_NEAR(small.F, 2.5, 1e-15);
}

// F = (R²/k) / ((1 - R²)/(n - k - 1)): 7.9166... for R² = 0.25, n = 100,
// k = 4 (0.0625 / (0.75/95)), and 2.5 for R² = 0.2, n = 23, k = 2.
TEST(Report, FStatisticOfTheRegression) {
  const rhosq::FStatistic f = rhosq::f_statistic(0.25, 100, 4);
  ASSERT_TRUE(f.F.ok());
  EXPECT_NEAR(f.F.value, 0.0625 / (0.75 / 95), 1e-15);
  EXPECT_EQ(f.df1.value, 4);
  EXPECT_EQ(f.df2.value, 95);
  EXPECT_NEAR(rhosq::f_statistic(0.2, 23, 2).F.value, 2.5, 1e-15);
  EXPECT_EQ(rhosq::f_statistic(1.0, 23, 2).F.value, INFINITY);
  EXPECT_EQ(rhosq::f_statistic(0.2, 3, 2).F.message,
            "n = 3: must be a whole number from 4 to 10000000 (at least predictors + 2)");
  // The question answers the same, its inputs in its order.
  const rhosq::Answer a = rhosq::ask(*rhosq::find_question("f_statistic"), {0.25, 100, 4});
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.results[0].value, f.F.value);
  EXPECT_EQ(a.results[2].value, 95);
}

TEST(Report, NoSentenceWithoutEveryPart) {
  const rhosq::Report perfect = rhosq::report(1.0, 100, 4);   // no end below 1
  EXPECT_FALSE(perfect.ok());
  EXPECT_TRUE(perfect.text.empty());
  const rhosq::Report invalid = rhosq::report(0.3, 5, 4);
  EXPECT_EQ(invalid.status, rhosq::Status::invalid_argument);
  EXPECT_EQ(invalid.message, "n = 5: must be a whole number from 6 to 10000000 (at least predictors + 2)");
}

}  // namespace
