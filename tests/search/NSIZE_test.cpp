// Sample-size search over small power functions whose answers are known.
#include "search/NSIZE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The power functions record every trial size they are asked for.
std::vector<std::int32_t> g_trials;

// p(n) = n / 1024: every value and every step quotient below is exact.
void linear_power(const std::int32_t& N, const std::int32_t&, const double&,
                  const double&, double& POWER, const std::int32_t&,
                  std::int32_t& IFAULT) {
  g_trials.push_back(N);
  POWER = static_cast<double>(N) / 1024.0;
  IFAULT = 0;
}

// p(n) = 1 - exp(-n / 40): concave, so the secant steps overshoot.
void concave_power(const std::int32_t& N, const std::int32_t&, const double&,
                   const double&, double& POWER, const std::int32_t&,
                   std::int32_t& IFAULT) {
  g_trials.push_back(N);
  POWER = 1.0 - std::exp(-static_cast<double>(N) / 40.0);
  IFAULT = 0;
}

// A power that creeps up far too slowly to reach one half by 150000 cases.
void feeble_power(const std::int32_t& N, const std::int32_t&, const double&,
                  const double&, double& POWER, const std::int32_t&,
                  std::int32_t& IFAULT) {
  g_trials.push_back(N);
  POWER = 0.05 + 1e-7 * static_cast<double>(N);
  IFAULT = 0;
}

// The value of the power routine for a sample size without residual
// degrees of freedom: -1 with the fault flag, whatever N is.
void faulty_power(const std::int32_t& N, const std::int32_t&, const double&,
                  const double&, double& POWER, const std::int32_t&,
                  std::int32_t& IFAULT) {
  g_trials.push_back(N);
  POWER = -1.0;
  IFAULT = 1;
}

struct Outcome {
  std::int32_t NLOW = -7, NHIGH = -7, IFAULT = -7;
  double POWLOW = -7.0, POWHIGH = -7.0;
};

Outcome search(std::int32_t NVAR, double POWTGT, PowerRoutine power) {
  g_trials.clear();
  Outcome out;
  const double RHO2 = 0.1, ALPHA = 0.05;
  const std::int32_t IACC = 0;
  NSIZE(NVAR, RHO2, ALPHA, POWTGT, IACC, out.NLOW, out.NHIGH, out.POWLOW, out.POWHIGH,
        out.IFAULT, power);
  return out;
}

// The smallest n from NVAR + 2 on whose power exceeds the target, by a scan.
std::int32_t first_exceeding(std::int32_t NVAR, double POWTGT, PowerRoutine power) {
  double p = 0.0;
  std::int32_t fault = 0;
  for (std::int32_t n = NVAR + 2;; ++n) {
    power(n, NVAR, 0.05, 0.1, p, 0, fault);
    if (p > POWTGT) return n;
  }
}

}  // namespace

TEST(SampleSize, StepRuleFollowsTheSecantAndEndsOnNeighbours) {
  // From 5 cases: step 1 to 6; then 506/1024 over 1/1024 gives 506 cases,
  // held at 200; 306/200 of 200 is again above 200; 106/200 of 200 is 106,
  // landing on 512 where the power equals the target (not above it); a
  // zero quotient gives a single step to 513.
  const Outcome out = search(3, 0.5, linear_power);
  EXPECT_EQ(g_trials, (std::vector<std::int32_t>{5, 6, 206, 406, 512, 513}));
  EXPECT_EQ(out.NLOW, 512);
  EXPECT_EQ(out.NHIGH, 513);
  EXPECT_EQ(out.POWLOW, 0.5);
  EXPECT_EQ(out.POWHIGH, 513.0 / 1024.0);
  EXPECT_EQ(out.IFAULT, 0);
}

TEST(SampleSize, EndsOnTheFirstSizeAboveTheTarget) {
  struct Case { std::int32_t NVAR; double POWTGT; };
  constexpr Case kCases[] = {{3, 0.5}, {3, 0.8}, {5, 0.9}, {2, 0.985}, {10, 0.4}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.NVAR << " " << c.POWTGT);
    const std::int32_t expected = first_exceeding(c.NVAR, c.POWTGT, concave_power);
    const Outcome out = search(c.NVAR, c.POWTGT, concave_power);
    EXPECT_EQ(out.NHIGH, expected);
    EXPECT_EQ(out.NLOW, expected - 1);
    EXPECT_LE(out.POWLOW, c.POWTGT);
    EXPECT_GT(out.POWHIGH, c.POWTGT);
    EXPECT_EQ(out.POWHIGH, 1.0 - std::exp(-expected / 40.0));
    EXPECT_LT(g_trials.size(), 100u);
  }
}

TEST(SampleSize, FirstTrialAlreadyAboveTheTarget) {
  const Outcome out = search(3, 0.002, linear_power);
  EXPECT_EQ(g_trials, std::vector<std::int32_t>{5});
  EXPECT_EQ(out.NLOW, 5);
  EXPECT_EQ(out.NHIGH, 5);
  EXPECT_EQ(out.POWLOW, 5.0 / 1024.0);
  EXPECT_EQ(out.POWHIGH, 5.0 / 1024.0);
}

TEST(SampleSize, SecondTrialAboveTheTarget) {
  const Outcome out = search(3, 5.5 / 1024.0, linear_power);
  EXPECT_EQ(g_trials, (std::vector<std::int32_t>{5, 6}));
  EXPECT_EQ(out.NLOW, 5);
  EXPECT_EQ(out.POWLOW, 5.0 / 1024.0);
  EXPECT_EQ(out.NHIGH, 6);
}

TEST(SampleSize, UnreachableTargetMakesNoTrial) {
  for (const double POWTGT : {1.0, 1.5, std::numeric_limits<double>::infinity()}) {
    const Outcome out = search(3, POWTGT, linear_power);
    EXPECT_TRUE(g_trials.empty());
    EXPECT_EQ(out.IFAULT, 1);
    EXPECT_EQ(out.NLOW, 0);
    EXPECT_EQ(out.NHIGH, 100000000);
    EXPECT_EQ(out.POWLOW, 0.0);
    EXPECT_EQ(out.POWHIGH, 0.0);
  }
}

TEST(SampleSize, StopsAtTheCapOf150000Cases) {
  const Outcome out = search(3, 0.5, feeble_power);
  EXPECT_EQ(out.IFAULT, 1);
  EXPECT_EQ(out.NLOW, 150000);
  EXPECT_EQ(out.POWLOW, 0.05 + 1e-7 * 150000.0);
  EXPECT_EQ(out.NHIGH, 100000000);
  EXPECT_EQ(out.POWHIGH, 0.0);
  EXPECT_EQ(g_trials.back(), 150000);
  EXPECT_EQ(std::count(g_trials.begin(), g_trials.end(), 150000), 1);
  for (std::size_t k = 1; k < g_trials.size(); ++k) {
    EXPECT_LE(g_trials[k] - g_trials[k - 1], 200);   // the longest step
    EXPECT_GT(g_trials[k], g_trials[k - 1]);
  }
}

TEST(SampleSize, WrappedFirstTrialAndFaultyPowersStillEnd) {
  // NVAR + 2 wraps to -2147483647; every later trial is lifted to NLOW + 1
  // and walks in single steps (the power never changes) up to the cap.
  const Outcome out = search(std::numeric_limits<std::int32_t>::max(), 0.5, faulty_power);
  EXPECT_EQ(g_trials.front(), std::numeric_limits<std::int32_t>::min() + 1);
  EXPECT_EQ(g_trials[1], 1);
  EXPECT_EQ(g_trials.back(), 150000);
  EXPECT_EQ(g_trials.size(), 150001u);
  EXPECT_EQ(out.IFAULT, 1);
  EXPECT_EQ(out.NLOW, 150000);
  EXPECT_EQ(out.POWLOW, -1.0);
  EXPECT_EQ(out.NHIGH, 100000000);
}

TEST(SampleSize, FirstTrialBeyondTheCapEnds) {
  // NVAR + 2 = 200002 is above the cap: the next trial is held at 150000,
  // below the bracket, and the one after repeats it.
  const Outcome out = search(200000, 0.5, faulty_power);
  EXPECT_EQ(g_trials, (std::vector<std::int32_t>{200002, 150000}));
  EXPECT_EQ(out.IFAULT, 1);
  EXPECT_EQ(out.NLOW, 200002);
}

namespace {

// A power of 0.6 from one case on, 0.1 below.
void step_power(const std::int32_t& N, const std::int32_t&, const double&, const double&,
                double& POWER, const std::int32_t&, std::int32_t& IFAULT) {
  g_trials.push_back(N);
  POWER = N >= 1 ? 0.6 : 0.1;
  IFAULT = 0;
}

}  // namespace

TEST(SampleSize, PowerOfAnUnrecordedTrialKeepsItsPreviousValue) {
  // NVAR = -10: the first trial, -8 cases, lies below NLOW = 0 and is not
  // recorded; the next is lifted to NLOW + 1 = 1 and exceeds the target.
  // POWLOW was never assigned and keeps what the caller's variable held.
  const Outcome out = search(-10, 0.5, step_power);
  EXPECT_EQ(g_trials, (std::vector<std::int32_t>{-8, 1}));
  EXPECT_EQ(out.NLOW, 0);
  EXPECT_EQ(out.POWLOW, -7.0);
  EXPECT_EQ(out.NHIGH, 1);
  EXPECT_EQ(out.POWHIGH, 0.6);
  EXPECT_EQ(out.IFAULT, 0);
}
