// The five procedures end to end, in both accuracy settings, with their
// records and standard output compared byte for byte.
//
// Where a record holds a high-accuracy result, its digits were checked
// against the same quantity computed independently in 30-digit arithmetic
// (the series of incomplete beta ratios, its inversions by bisection):
//   confidence interval, N = 50, NVAR = 5, RSQ = 0.3, CONF = 0.95:
//     RLOW 0.0507441, RHIGH 0.4731622, RBOUND 0.0766904, PLEVEL 0.0025352;
//   N = 50, NVAR = 5, RSQ = 0.01: PLEVEL = 1 - I_0.01(2, 22.5) = 0.9770751;
//   power, N = 50, NVAR = 5, RHO2 = 0.2, ALPHA = 0.05: 0.7492938;
//   power, N = 100, NVAR = 4, RHO2 = 0.1, ALPHA = 0.01: 0.5593465;
//   sample size, NVAR = 5, RHO2 = 0.1, ALPHA = 0.05, power 0.8: powers
//     0.7961807 at 114 and 0.8002734 at 115 cases;
//   NVAR = 3, RHO2 = 0.02, power 0.9: 0.8996466 at 626, 0.9001338 at 627;
//   percentage point, N = 40, NVAR = 4, RHO2 = 0.3, TARGET 0.9: 0.4988144;
//   N = 20, NVAR = 4, RHO2 = 0, TARGET 1e-4: 0.000316243;
//   N = 3, NVAR = 2, RHO2 = 0, TARGET 0.995: sin^2(0.995 pi / 2) = 0.9999383;
//   TARGET 0.99: sin^2(0.99 pi / 2) = 0.9997533.
// The fast results differ from these by the approximation's own error.
#include <gtest/gtest.h>

#include <string>

#include "run_multi.h"

using e2e::kQuietStop;
using e2e::run_multi;

namespace {

const std::string kPrevious = "previous\r\n";

void expect_run(const e2e::Run& run, const std::string& out, const std::string& result) {
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, out);
  EXPECT_EQ(run.result, result);
}

}  // namespace

TEST(ConfidenceInterval, HighAccuracy) {
  expect_run(run_multi("1 1 1\n50 5 0.3 0.95\n", kPrevious),
             "ITERATING LOWER LIMIT -- FAST APPROXIMATION\r\n"
             "1 2 3 4 5 6 7 X\r\n"
             "ITERATING LOWER LIMIT -- HIGH ACCURACY\r\n"
             "1 X\r\n"
             "ITERATING UPPER LIMIT -- FAST APPROXIMATION\r\n"
             "1 2 3 4 5 6 X\r\n"
             "ITERATING UPPER LIMIT -- HIGH ACCURACY\r\n"
             "................ 1................. 2................. 3 X\r\n"
             "ITERATING LOWER CONFIDENCE BOUND -- FAST APPROXIMATION\r\n"
             "1 2 3 4 5 6 X\r\n"
             "ITERATING LOWER CONFIDENCE BOUND -- HIGH ACCURACY\r\n"
             "1 2 3 X\r\n"
             " \r\n\r\n",
             "  0  0  0    .05074    .47316    .07669    .00254    50     5    .30000    .95000\r\n");
}

TEST(ConfidenceInterval, Fast) {
  expect_run(run_multi("1 0 1\n50 5 0.3 0.95\n"),
             "ITERATING LOWER LIMIT -- FAST APPROXIMATION\r\n"
             "1 2 3 4 5 6 7 X\r\n"
             "ITERATING UPPER LIMIT -- FAST APPROXIMATION\r\n"
             "1 2 3 4 5 6 X\r\n"
             "ITERATING LOWER CONFIDENCE BOUND -- FAST APPROXIMATION\r\n"
             "1 2 3 4 5 6 X\r\n"
             " \r\n\r\n",
             "  0  0  0    .05074    .47299    .07669    .00254    50     5    .30000    .95000\r\n");
}

TEST(ConfidenceInterval, OtherSelectorsRunIt) {
  // RSQ so small that every end is 0 without a search: no console record.
  for (const char* iopt : {"0", "9", "-5", "65537"}) {
    SCOPED_TRACE(iopt);
    expect_run(run_multi(std::string(iopt) + " 1 1\n50 5 0.01 0.95\n"), kQuietStop,
               "  0  0  0    .00000    .00000    .00000    .97708    50     5    .01000    .95000\r\n");
  }
}

TEST(Power, BothSettings) {
  // RHO2 = 0: the power is the level, up to the critical-value search's
  // tolerance of 1e-6.
  const std::string request = " 3\n50 5 0.2 0.05\n30 3 0 0.05\n100 4 0.1 0.01\n";
  expect_run(run_multi("2 1" + request, kPrevious), kQuietStop,
             "  0    .74929    50     5    .20000    .05000\r\n"
             "  0    .05000    30     3    .00000    .05000\r\n"
             "  0    .55935   100     4    .10000    .01000\r\n");
  expect_run(run_multi("2 0" + request, kPrevious), kQuietStop,
             "  0    .74923    50     5    .20000    .05000\r\n"
             "  0    .05000    30     3    .00000    .05000\r\n"
             "  0    .55933   100     4    .10000    .01000\r\n");
}

TEST(Power, NoResidualDegreesOfFreedom) {
  expect_run(run_multi("2 1 1\n5 5 0.2 0.05\n"), kQuietStop,
             "  1  -1.00000     5     5    .20000    .05000\r\n");
}

// The critical value near 9.5e-5 is not found to its tolerance (the search
// stops on its absolute step of 1e-6 with F = 0.94961 instead of 0.95), so
// the power taken there (0.75738; at the level-0.05 critical value it is
// 0.75634) and the sample size built on it (128011; the true answer is
// 128272) carry the status 1.
TEST(Power, FailedCriticalValueSearchIsNotValid) {
  expect_run(run_multi("2 1 1\n117000 6 0.0001 0.05\n"), kQuietStop,
             "  1    .75738117000     6    .00010    .05000\r\n");
  expect_run(run_multi("3 1 1\n6 0.0001 0.05 0.8\n"), kQuietStop,
             "  1    128010    128011    .80000    .80000     6    .00010    .05000    .80000\r\n");
}

TEST(SampleSize, BothSettings) {
  const std::string request = " 2\n5 0.1 0.05 0.8\n3 0.02 0.05 0.9\n";
  expect_run(run_multi("3 1" + request), kQuietStop,
             "  0       114       115    .79618    .80027     5    .10000    .05000    .80000\r\n"
             "  0       626       627    .89965    .90013     3    .02000    .05000    .90000\r\n");
  expect_run(run_multi("3 0" + request), kQuietStop,
             "  0       114       115    .79617    .80026     5    .10000    .05000    .80000\r\n"
             "  0       626       627    .89965    .90013     3    .02000    .05000    .90000\r\n");
}

TEST(SampleSize, UnreachablePowerEnds) {
  // A wanted power of 1 or more: no trial.  A tiny RHO2: the power at the
  // cap of 150000 cases is still far below one half.
  expect_run(run_multi("3 0 2\n5 0.1 0.05 1\n3 1e-7 0.05 0.5\n"), kQuietStop,
             "  1         0 100000000    .00000    .00000     5    .10000    .05000   1.00000\r\n"
             "  1    150000 100000000    .05168    .00000     3    .00000    .05000    .50000\r\n");
}

TEST(SampleSize, LargestNvarEnds) {
  // NVAR + 2 wraps to -2147483647; no trial has residual degrees of
  // freedom (power -1, status 1), so the trials walk in single steps from
  // NLOW + 1 = 1 to the cap of 150000 cases, where the search ends.
  expect_run(run_multi("3 0 1\n2147483647 0.1 0.05 0.8\n"), kQuietStop,
             "  1    150000 100000000  -1.00000    .00000******    .10000    .05000    .80000\r\n");
}

TEST(PercentagePoint, BothSettings) {
  // With high accuracy each evaluation of the series ends its line: its
  // first dot record is line control, the counter follows the dots.
  const std::string dots(30, '.');
  expect_run(run_multi("4 1 1\n40 4 0.3 0.9\n", kPrevious),
             "1 2 3 4 5 X\r\n" + dots + " 1\r\n" + dots + " 2\r\n" + dots + " 3\r\n \r\n\r\n",
             "  0    .90000    .49881    40     4    .30000    .90000\r\n");
  expect_run(run_multi("4 0 1\n40 4 0.3 0.9\n", kPrevious), "1 2 3 4 5 X\r\n \r\n\r\n",
             "  0    .90000    .49884    40     4    .30000    .90000\r\n");
}

TEST(PercentagePoint, FarLowerTail) {
  // The approximate start is negative; held at 1e-6 the search's first
  // finite-difference point is 0, where the distribution function is 0.
  // The high-accuracy search accepts its finite-difference point, 1e-6
  // below the fast result, at once (|F - TARGET| <= 1e-6 there).
  expect_run(run_multi("4 1 1\n20 4 0 0.0001\n"), "1 2 3 4 5 6 7 8 X\r\n1\r\n2\r\n \r\n\r\n",
             "  0    .00010    .00031    20     4    .00000    .00010\r\n");
  expect_run(run_multi("4 0 1\n20 4 0 0.0001\n"), "1 2 3 4 5 6 7 8 X\r\n \r\n\r\n",
             "  0    .00010    .00032    20     4    .00000    .00010\r\n");
}

TEST(PercentagePoint, StartWithoutARoot) {
  // Paulson's relation has no root here; the search starts at 0.999999.
  expect_run(run_multi("4 1 1\n3 2 0 0.995\n"), "1 2 3 4 5 6 7 X\r\n1\r\n2\r\n3\r\n \r\n\r\n",
             "  0    .99500    .99994     3     2    .00000    .99500\r\n");
  expect_run(run_multi("4 0 1\n3 2 0 0.995\n"), "1 2 3 4 5 6 7 X\r\n \r\n\r\n",
             "  0    .99500    .99994     3     2    .00000    .99500\r\n");
}

TEST(PercentagePoint, StartAboveTheRange) {
  // The approximation is 2.68 here; held at 0.999999, the fast search comes
  // down to sin^2(0.99 pi / 2) = 0.999753.
  expect_run(run_multi("4 1 1\n3 2 0 0.99\n"), "1 2 3 4 5 6 7 8 X\r\n1\r\n2\r\n3\r\n \r\n\r\n",
             "  0    .99000    .99975     3     2    .00000    .99000\r\n");
  expect_run(run_multi("4 0 1\n3 2 0 0.99\n"), "1 2 3 4 5 6 7 8 X\r\n \r\n\r\n",
             "  0    .99000    .99975     3     2    .00000    .99000\r\n");
}

TEST(PercentagePoint, AccuracySettingsOtherThanOneAreFast) {
  // One search only, with the fast function: its console and its record,
  // whatever the value other than 1 (compared on all 32 bits).
  for (const char* iacc : {"2", "-1", "65537", "-2147483648"}) {
    SCOPED_TRACE(iacc);
    expect_run(run_multi("4 " + std::string(iacc) + " 1\n40 4 0.3 0.9\n", kPrevious),
               "1 2 3 4 5 X\r\n \r\n\r\n",
               "  0    .90000    .49884    40     4    .30000    .90000\r\n");
  }
}

TEST(DistributionFunction, BothSettings) {
  expect_run(run_multi("5 1 1\n50 5 0.3 0.2\n"), std::string(21, '.') + "\r\n \r\n\r\n",
             "  0    .30000    .66485    50     5    .30000    .20000\r\n");
  expect_run(run_multi("5 0 1\n50 5 0.3 0.2\n"), kQuietStop,
             "  0    .30000    .66485    50     5    .30000    .20000\r\n");
}

TEST(DistributionFunction, RhoOneUnderHighAccuracyEndsTheRun) {
  const e2e::Run run = run_multi("5 1 2\n50 5 0.3 0.2\n50 5 0.3 1\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, std::string(21, '.'));   // no owed line end, no stop line
  EXPECT_EQ(run.err, "\nrun-time error M6202: MATH\n- log10: SING error\n");
  EXPECT_EQ(run.result, "  0    .30000    .66485    50     5    .30000    .20000\r\n");
}
