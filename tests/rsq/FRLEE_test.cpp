#include "rsq/FRLEE.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "probfn/betai2_calls.h"
#include "probfn/independent.h"
#include "runtime/console.h"
#include "support/console_capture.h"
#include "support/reference_table.h"

namespace {

constexpr std::int32_t kSilent = 0;
constexpr std::int32_t kDots = 1;
constexpr long double kTailBound = 1e-7;   // terms left out


struct Case {
  std::int32_t n, nvar;
  double rsq, rho2;
};

// The computed value lies below the full series by the terms left out (less
// than 1e-7 by the tail bound) and carries the incomplete beta ratios'
// errors: their continued fraction stops at a relative change of 1e-10.
void expect_partial_sum_of(double value, long double full) {
  EXPECT_LE(value, static_cast<double>(full) + 5e-10);
  EXPECT_GE(value, static_cast<double>(full) - 1e-7);
}

constexpr Case kMixtureCases[] = {
    {50, 5, 0.3, 0.2},   {3, 2, 0.4, 0.7},      {12, 11, 0.95, 0.3}, {25, 2, 0.001, 0.05},
    {1000, 3, 0.88, 0.9}, {2000, 21, 0.45, 0.4}, {60, 7, 0.999, 0.99}, {150, 4, 0.6, 0.95},
};

TEST(SeriesDistribution, AgreesWithDirectMixtureSum) {
  for (const Case& c : kMixtureCases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.nvar << " " << c.rsq << " " << c.rho2);
    std::int32_t fault = -1;
    const double value = FRLEE(c.rsq, c.rho2, c.n, c.nvar, fault, kSilent);
    EXPECT_EQ(fault, 0);
    expect_partial_sum_of(value, independent::mixture_sum(c.rsq, c.rho2, c.n, c.nvar));
  }
}

// The series lies below the table by the terms it leaves out (less than
// 1e-7 by its tail bound) and carries the relative errors of its terms: the
// incomplete beta ratio's (see its tests; the shapes here stay below some
// 7e4) and that of the weights.  A weight is exponentiated from its base-10
// logarithm m log10(1 - rho2) + log10 of the coefficient, the latter a
// running sum over J steps of PROC's recurrence, each step rounding at the
// size of that sum (up to |m log10(1 - rho2)|): an error that grows with J,
// some 7e-9 at N = 1e4, RHO2 = 0.8, where the weights peak near J = 2e4.
double series_relative(const reference::RsquareRow& row) {
  const double m = (row.n - 1) / 2.0;
  const double peak = m * row.rho2 / (1.0 - row.rho2);
  const double log_weight = std::fabs(m * std::log10(1.0 - row.rho2));
  return 1e-9 + std::log(10.0) * std::numeric_limits<double>::epsilon() * (peak + 1) * log_weight;
}

TEST(SeriesDistribution, ReferenceTable) {
  const auto rows = reference::rsquare_cdf();
  ASSERT_GT(rows.size(), 300u);
  reference::WorstError worst(1000 * kTailBound);
  for (const auto& row : rows) {
    const std::string where = (testing::Message() << "N = " << row.n << ", NVAR = " << row.nvar
                                                  << ", RSQ = " << row.rsq << ", RHO2 = "
                                                  << row.rho2).GetString();
    SCOPED_TRACE(where);
    std::int32_t fault = -1;
    const double value = FRLEE(row.rsq, row.rho2, row.n, row.nvar, fault, kSilent);
    EXPECT_EQ(fault, 0);
    const long double relative = series_relative(row) * row.truth.value;
    EXPECT_LE(value, row.truth.value + relative);
    EXPECT_GE(value, row.truth.value - relative - kTailBound);
    worst.add(value, row.truth.value, row.line, where);
  }
  worst.report("rsquare_cdf.tsv");
}

// N = 50, NVAR = 5, RSQ = 0.3, RHO2 = 0.2: J+ is about 18.12, so JMAX = 20
// and a dot record follows every completed term (JMAX / 15 = 1).  The terms
// are still too large for the test below JMAX when they start to fall; the
// ratio test ends the series at J = 22, after 23 terms, so 22 terms are
// completed and 22 dot records written.  The first of them is taken as line
// control on a fresh console and shows nothing: 21 dots.
TEST(SeriesDistribution, WorkedExampleTermsAndDots) {
  for (const std::int32_t print : {kSilent, kDots}) {
    SCOPED_TRACE(print);
    ConsoleCapture console;
    std::int32_t fault = -1;
    double value = 0.0;
    EXPECT_EQ(betai2_calls::count_terms([&] { value = FRLEE(0.3, 0.2, 50, 5, fault, print); }), 23);
    EXPECT_EQ(fault, 0);
    EXPECT_NEAR(value, 0.66484748508971404256, 1e-7);
    EXPECT_EQ(console.bytes(), print == kDots ? std::string(21, '.') : std::string());
  }
}

// One dot record after every JMAX / 15 completed terms; the first record
// of the run shows no dot.  The stopping points were found by summing the
// terms in 40-digit arithmetic and applying the two stop tests to them.
TEST(SeriesDistribution, DotPeriod) {
  struct DotCase {
    Case c;
    long terms;
    const char* shows;
  };
  const DotCase cases[] = {
      // JMAX = 119, NDOT = 7; the ratio test stops at J = 118 (see below):
      // 118 completed terms, 16 records, 15 dots.
      {{100, 3, 0.55, 0.5}, 119, "..............."},
      // JMAX a multiple of 15: D = 4 (0.5) 36 36 = 2592, J+ = 18 (1 + sqrt 2)
      // = 43.46, JMAX = 45, NDOT = 3.  The terms are far above 1e-18 below
      // JMAX; the geometric tail is 1.5e-7 at J = 50 and 6.6e-8 at J = 51,
      // where the ratio test stops: 51 completed terms, 17 records, 16 dots.
      {{39, 3, 0.55, 0.5}, 52, "................"},
      // JMAX = 12 < 15, NDOT = 0: no record in a series of 22 terms (the
      // ratio test stops at J = 21).
      {{20, 3, 0.5, 0.3}, 22, ""},
  };
  for (const DotCase& d : cases) {
    SCOPED_TRACE(testing::Message() << d.c.n << " " << d.c.nvar << " " << d.c.rsq << " " << d.c.rho2);
    ConsoleCapture console;
    std::int32_t fault = -1;
    EXPECT_EQ(betai2_calls::count_terms([&] { FRLEE(d.c.rsq, d.c.rho2, d.c.n, d.c.nvar, fault, kDots); }),
              d.terms);
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(console.bytes(), d.shows);
  }
}

// Where the terms about J+ are small but far above 1e-18, the ratio test
// ends the series at the first J above J+, the larger root of
// rho2 (m + J - 1)^2 = (a + J - 1) J: after floor(J+) + 2 terms.
TEST(SeriesDistribution, RatioTestEndsTheSeriesJustAboveItsRoot) {
  const Case cases[] = {{50, 5, 0.13, 0.2}, {100, 3, 0.55, 0.5}};   // J+ = 18.12, 117.09
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.nvar << " " << c.rsq << " " << c.rho2);
    // (rho2 - 1) J^2 + (2 rho2 (m - 1) - (a - 1)) J + rho2 (m - 1)^2 = 0
    const long double a = (c.nvar - 1) / 2.0L;
    const long double m = (c.n - 1) / 2.0L;
    const long double qa = c.rho2 - 1.0L;
    const long double qb = 2 * c.rho2 * (m - 1) - (a - 1);
    const long double qc = c.rho2 * (m - 1) * (m - 1);
    const long double j_plus = (-qb - std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
    std::int32_t fault = -1;
    EXPECT_EQ(betai2_calls::count_terms([&] { FRLEE(c.rsq, c.rho2, c.n, c.nvar, fault, kSilent); }),
              static_cast<long>(std::floor(j_plus)) + 2);
    EXPECT_EQ(fault, 0);
  }
}

// RHO2 = 0: the term for J = 1 is about the smallest normal double times the
// beta ratio, RATIO = 0, and the series ends there: I_RSQ(a, b) after two
// terms.  With N = 10, NVAR = 5, JMAX = 2 and no dot record is written.
TEST(SeriesDistribution, CentralCaseIsTheBetaRatio) {
  const Case cases[] = {{30, 4, 0.2, 0.0}, {10, 5, 0.45, 0.0}, {200, 2, 0.01, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.nvar << " " << c.rsq);
    ConsoleCapture console;
    std::int32_t fault = -1;
    double value = 0.0;
    EXPECT_EQ(betai2_calls::count_terms([&] { value = FRLEE(c.rsq, 0.0, c.n, c.nvar, fault, kDots); }), 2);
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(console.bytes(), "");
    const double a = (c.nvar - 1) / 2.0;
    const double b = (c.n - c.nvar) / 2.0;
    EXPECT_NEAR(value, static_cast<double>(independent::beta_ratio(c.rsq, a, b)), 1e-11);
  }
}

TEST(SeriesDistribution, EndsOfTheRange) {
  std::int32_t fault = -1;
  double value = -1.0;
  EXPECT_EQ(betai2_calls::count_terms([&] { value = FRLEE(0.0, 0.4, 30, 4, fault, kSilent); }), 1);
  EXPECT_EQ(value, 0.0);   // the first ratio is 0
  EXPECT_EQ(fault, 0);

  EXPECT_NEAR(FRLEE(1.0, 0.0, 30, 4, fault, kSilent), 1.0, 1e-15);
  EXPECT_EQ(fault, 0);

  // All ratios are 1: the sum of the negative binomial weights, cut by the
  // tail bound just below 1.
  const double weights = FRLEE(1.0, 0.6, 40, 4, fault, kSilent);
  EXPECT_EQ(fault, 0);
  EXPECT_LE(weights, 1.0);
  EXPECT_GT(weights, 1.0 - 1e-7);

  // RHO2 = 0.999999, N = 50: the weights peak near J = 2.45e7, beyond the
  // iteration limit, where the partial sum is still far from its total 1.
  // The limit then returns that total.
  EXPECT_EQ(betai2_calls::count_terms([&] { value = FRLEE(1.0, 0.999999, 50, 5, fault, kSilent); }),
            10000001);
  EXPECT_EQ(value, 1.0);
  EXPECT_EQ(fault, 0);
}

TEST(SeriesDistribution, PointOutsideUnitIntervalFailsAtFirstTerm) {
  for (const double rsq : {-0.1, 1.5}) {
    SCOPED_TRACE(rsq);
    ConsoleCapture console;
    std::int32_t fault = -1;
    double value = 0.0;
    EXPECT_EQ(betai2_calls::count_terms([&] { value = FRLEE(rsq, 0.2, 50, 5, fault, kDots); }), 1);
    EXPECT_EQ(value, -1.0);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(console.bytes(), "");
  }
}

// Rises with RSQ, falls as RHO2 rises.
TEST(SeriesDistribution, Monotone) {
  std::int32_t fault = -1;
  double previous = -1.0;
  for (int k = 1; k <= 9; ++k) {
    const double value = FRLEE(0.1 * k, 0.3, 40, 4, fault, kSilent);
    EXPECT_EQ(fault, 0);
    EXPECT_GT(value, previous) << "RSQ = " << 0.1 * k;
    previous = value;
  }
  previous = 2.0;
  for (const double rho2 : {0.0, 0.1, 0.2, 0.3, 0.5}) {
    const double value = FRLEE(0.4, rho2, 40, 4, fault, kSilent);
    EXPECT_EQ(fault, 0);
    EXPECT_LT(value, previous) << "RHO2 = " << rho2;
    previous = value;
  }
}

// N = 10^7, RHO2 = 0.9: the weights peak near J = 4.5e7, so neither stopping
// rule can end the series in the first 10^7 terms.  At RSQ = 0.9999 each
// ratio is 1 to double precision and its continued fraction converges in a
// few passes; every term underflows to 0.
TEST(SeriesDistribution, IterationLimitReturnsPartialSumWithFault) {
  std::int32_t fault = -1;
  double value = -1.0;
  EXPECT_EQ(betai2_calls::count_terms([&] { value = FRLEE(0.9999, 0.9, 10000000, 3, fault, kSilent); }),
            10000001);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(fault, 1);
}

// RHO2 outside [0, 1) ends the run in the set-up with the mathematical
// error report.
TEST(SeriesDistributionDeathTest, PopulationValueOutsideDomainEndsTheRun) {
  std::int32_t fault = -1;
  EXPECT_EXIT(FRLEE(0.3, 1.0, 50, 5, fault, kSilent), testing::ExitedWithCode(1),
              "^\nrun-time error M6202: MATH\n- log10: SING error\n$");
  EXPECT_EXIT(FRLEE(0.3, -0.1, 50, 5, fault, kSilent), testing::ExitedWithCode(1),
              "^\nrun-time error M6201: MATH\n- sqrt: DOMAIN error\n$");
  EXPECT_EXIT(FRLEE(0.3, 1.5, 50, 5, fault, kSilent), testing::ExitedWithCode(1),
              "^\nrun-time error M6201: MATH\n- log10: DOMAIN error\n$");
}

}  // namespace

namespace {

// NVAR = -1999999999 gives a = -1e9: the log-gamma of a nonpositive whole
// number meets a zero factor and the first term is NaN.  No later term can
// make the sum a probability again; the series ends there with its fault.
TEST(SeriesDistribution, TermThatIsNotANumberEndsTheSeries) {
  std::int32_t fault = -1;
  double value = 0.0;
  EXPECT_EQ(betai2_calls::count_terms([&] { value = FRLEE(0.5, 0.5, 10, -1999999999, fault, kSilent); }), 1);
  EXPECT_TRUE(std::isnan(value));
  EXPECT_EQ(fault, 1);
}

}  // namespace
