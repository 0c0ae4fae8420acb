#include "rsq/LEE70.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "probfn/betai2_calls.h"
#include "probfn/BETAI2.h"
#include "probfn/independent.h"
#include "rsq/FRLEE.h"

namespace {

// At RHO2 = 0 the fitted scale is 1, the degrees of freedom are p and the
// noncentrality 0: the central beta ratio I_RSQ(p / 2, q / 2).
TEST(NoncentralFApproximation, CentralCaseIsTheBetaRatio) {
  struct Case {
    std::int32_t n, nvar;
    double rsq;
  };
  const Case cases[] = {{30, 4, 0.2}, {100, 8, 0.05}, {12, 2, 0.7}, {500, 40, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.nvar << " " << c.rsq);
    std::int32_t fault = -1;
    const double value = LEE70(c.rsq, 0.0, c.n, c.nvar, fault);
    EXPECT_EQ(fault, 0);
    std::int32_t beta_fault = -1;
    EXPECT_NEAR(value, BETAI2(c.rsq, (c.nvar - 1) / 2.0, (c.n - c.nvar) / 2.0, beta_fault), 1e-14);
  }
}

// The second column of the reference table is the exact value of the
// three-cumulant approximation; the noncentral beta series is cut at an
// error bound of 1e-9.
TEST(NoncentralFApproximation, ReferenceTable) {
  const auto rows = independent::reference_rows("rsquare_cdf.tsv");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    const auto n = static_cast<std::int32_t>(row[0]);
    const auto nvar = static_cast<std::int32_t>(row[1]);
    const double rsq = static_cast<double>(row[2]);
    const double rho2 = static_cast<double>(row[3]);
    SCOPED_TRACE(testing::Message() << n << " " << nvar << " " << rsq << " " << rho2);
    std::int32_t fault = -1;
    const double value = LEE70(rsq, rho2, n, nvar, fault);
    EXPECT_EQ(fault, 0);
    EXPECT_NEAR(value, static_cast<double>(row[5]), 1e-9);
  }
}

// How far the approximation lies from the series: above it by about 2e-6,
// 1e-4 and 1.3e-6 in these three cases (the differences of the two columns
// of the reference table).  The series itself may lie up to 1e-7 low.
TEST(NoncentralFApproximation, DistanceFromTheSeries) {
  struct Case {
    std::int32_t n, nvar;
    double rsq, rho2, distance;
  };
  const Case cases[] = {
      {50, 5, 0.3, 0.2, 0.66484946325430343481 - 0.66484748508971404256},
      {20, 3, 0.5, 0.4, 0.6196503324562412512 - 0.61953913348024572208},
      {1000, 3, 0.5, 0.5, 0.4866027433431012279 - 0.4866014714234322719},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.nvar << " " << c.rsq << " " << c.rho2);
    std::int32_t fault = -1;
    const double fast = LEE70(c.rsq, c.rho2, c.n, c.nvar, fault);
    EXPECT_EQ(fault, 0);
    const double series = FRLEE(c.rsq, c.rho2, c.n, c.nvar, fault, 0);
    EXPECT_EQ(fault, 0);
    EXPECT_GT(fast, series);
    EXPECT_NEAR(fast - series, c.distance, 1.1e-7);
  }
}

TEST(NoncentralFApproximation, EndsOfTheRange) {
  std::int32_t fault = -1;
  EXPECT_EQ(LEE70(0.0, 0.3, 50, 5, fault), 0.0);
  EXPECT_EQ(fault, 0);

  // P(RSQUARE <= 1) = 1 without evaluating the noncentral F.
  for (const double rho2 : {0.0, 0.5, 0.999}) {
    SCOPED_TRACE(rho2);
    betai2_calls::reset();
    fault = -1;
    EXPECT_EQ(LEE70(1.0, rho2, 50, 5, fault), 1.0);
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(betai2_calls::count(), 0);
  }

  // RHO2 >= 1: all of the distribution sits at 1.
  for (const double rho2 : {1.0, 1.5}) {
    SCOPED_TRACE(rho2);
    betai2_calls::reset();
    fault = -1;
    EXPECT_EQ(LEE70(0.4, rho2, 50, 5, fault), 0.0);
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(betai2_calls::count(), 0);
  }
}

TEST(NoncentralFApproximation, Faults) {
  struct Case {
    std::int32_t n, nvar;
    double rsq, rho2;
    const char* why;
  };
  const Case cases[] = {
      {5, 5, 0.3, 0.2, "N = NVAR: no residual degrees of freedom"},
      {50, 5, -0.1, 0.2, "RSQ < 0"},
      {50, 5, 1.5, 0.2, "RSQ > 1"},
      {50, 1, 0.3, 0.0, "no predictors and RHO2 = 0: the scale would be 0 / 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::int32_t fault = -1;
    EXPECT_EQ(LEE70(c.rsq, c.rho2, c.n, c.nvar, fault), -1.0);
    EXPECT_EQ(fault, 1);
  }
}

// A negative RHO2 ends the run at the square root of the set-up, even at
// RSQ = 1; N < NVAR at the power 0.5 of a negative number.
TEST(NoncentralFApproximationDeathTest, OutsideTheDomainEndsTheRun) {
  std::int32_t fault = -1;
  EXPECT_EXIT(LEE70(0.3, -0.1, 50, 5, fault), testing::ExitedWithCode(1),
              "^\nrun-time error M6201: MATH\n- sqrt: DOMAIN error\n$");
  EXPECT_EXIT(LEE70(1.0, -0.1, 50, 5, fault), testing::ExitedWithCode(1),
              "^\nrun-time error M6201: MATH\n- sqrt: DOMAIN error\n$");
  EXPECT_EXIT(LEE70(0.3, 0.3, 5, 8, fault), testing::ExitedWithCode(1),
              "^\nrun-time error M6201: MATH\n- \\*\\* : DOMAIN error\n$");
}

}  // namespace
