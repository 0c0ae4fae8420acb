#include "rsq/LEE70.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "probfn/betai2_calls.h"
#include "probfn/BETAI2.h"
#include "probfn/independent.h"
#include "rsq/FRLEE.h"
#include "support/reference_table.h"

namespace {

constexpr double kFastRelative = 1e-9;
constexpr double kNoncentralBetaCut = 1e-9;   // terms left out, absolute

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

// Against the exact value of the approximation itself: the noncentral beta
// carries the relative error of its incomplete beta ratios and of its final
// exponent (of the size lambda / 2), and g, nu, lambda and the beta point are
// rounded on the way.  Its series stops on an absolute bound of 1e-9.
TEST(NoncentralFApproximation, ReferenceTable) {
  const auto rows = reference::rsquare_fast();
  ASSERT_GT(rows.size(), 300u);
  reference::WorstError worst(1000 * kNoncentralBetaCut);
  for (const auto& row : rows) {
    const std::string where = (testing::Message() << "N = " << row.n << ", NVAR = " << row.nvar
                                                  << ", RSQ = " << row.rsq << ", RHO2 = "
                                                  << row.rho2).GetString();
    SCOPED_TRACE(where);
    std::int32_t fault = -1;
    const double value = LEE70(row.rsq, row.rho2, row.n, row.nvar, fault);
    EXPECT_EQ(fault, 0);
    EXPECT_NEAR(value, row.truth.value, kFastRelative * row.truth.value + kNoncentralBetaCut);
    worst.add(value, row.truth.value, row.line, where);
  }
  worst.report("rsquare_fast.tsv");
}

// How far the approximation lies from the series: above it by about 2e-6,
// 1e-4 and 1.3e-6 in these three cases (the differences of the two tables).
// The series itself may lie up to 1e-7 low.
TEST(NoncentralFApproximation, DistanceFromTheSeries) {
  const auto exact = reference::rsquare_cdf();
  const auto fast = reference::rsquare_fast();
  struct Case {
    std::int32_t n, nvar;
    double rsq, rho2;
  };
  const Case cases[] = {{50, 5, 0.3, 0.2}, {20, 3, 0.5, 0.4}, {1000, 3, 0.5, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.nvar << " " << c.rsq << " " << c.rho2);
    const auto same = [&](const reference::RsquareRow& r) {
      return r.n == c.n && r.nvar == c.nvar && r.rsq == c.rsq && r.rho2 == c.rho2;
    };
    const double distance = static_cast<double>(reference::find(fast, same).truth.value -
                                                reference::find(exact, same).truth.value);
    std::int32_t fault = -1;
    const double value = LEE70(c.rsq, c.rho2, c.n, c.nvar, fault);
    EXPECT_EQ(fault, 0);
    const double series = FRLEE(c.rsq, c.rho2, c.n, c.nvar, fault, 0);
    EXPECT_EQ(fault, 0);
    EXPECT_GT(value, series);
    EXPECT_NEAR(value - series, distance, 1.1e-7);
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
      {3, 3, 0.327737, 0.213845, "N = NVAR, where phi2^2 - phi1 phi3 rounds below 0"},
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
