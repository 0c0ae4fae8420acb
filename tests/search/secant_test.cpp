// The secant core with the rules of the RHO2 search and of the
// critical-value search, on small test functions whose roots and secant
// steps are known by hand.
#include "search/secant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/console_capture.h"

namespace {

using search::rho2_search_rules;
using search::rsq_search_rules;
using search::SecantRules;

const SecantRules kRho2Progress = rho2_search_rules(1);
const SecantRules kRho2Silent = rho2_search_rules(0);
const SecantRules kRsqFast = rsq_search_rules(0, 1);
const SecantRules kRsqHigh = rsq_search_rules(1, 1);

// A residual that records where it is evaluated and raises the fault flag
// at the evaluations `faulty` says (numbered from 1).
struct Recorded {
  Recorded(std::function<double(double)> residual,
           std::function<bool(int)> faults = [](int) { return false; })
      : g(std::move(residual)), faulty(std::move(faults)) {}

  std::function<double(double)> g;
  std::function<bool(int)> faulty;
  std::vector<double> points;

  double operator()(const double& x, std::int32_t& fault) {
    points.push_back(x);
    fault = faulty(static_cast<int>(points.size())) ? 1 : 0;
    return g(x);
  }
};

struct Outcome {
  double x;
  std::int32_t fault;
  std::vector<double> points;
  std::string console;
};

Outcome run(const SecantRules& rules, double start, Recorded residual,
            std::int32_t fault_in = 0) {
  ConsoleCapture capture;
  Outcome out{start, fault_in, {}, {}};
  search::secant_search(out.x, out.fault, rules, residual);
  out.points = residual.points;
  out.console = capture.bytes();
  return out;
}

// The console text of k counter records (I2, \) written on a fresh line,
// then " X": the k-th shows the last digit of k; the first record's blank is
// its line-control character.
std::string counter_line(int k) {
  std::string text = "1";
  for (int i = 2; i <= k; ++i) text += " " + std::to_string(i % 10);
  return text + " X";
}

TEST(SecantCore, StartWithinToleranceEndsTheRho2SearchAtOnce) {
  const Outcome out = run(kRho2Progress, 0.3, {[](double x) { return 0.3 - x; }});
  EXPECT_EQ(out.x, 0.3);
  EXPECT_EQ(out.fault, 0);
  EXPECT_EQ(out.points.size(), 1u);
  EXPECT_EQ(out.console, "1 X");
}

TEST(SecantCore, CriticalValueSearchTakesTheStepFromAnExactStart) {
  // G(0.3) = 0, yet the finite-difference point 0.3 - 1e-6 is evaluated; its
  // residual -5e-7 is within tolerance and ends the search there.
  const Outcome out =
      run(kRsqFast, 0.3, {[](double r) { return 0.5 * (r - 0.3); }});
  ASSERT_EQ(out.points.size(), 2u);
  EXPECT_DOUBLE_EQ(out.points[1], 0.299999);
  EXPECT_EQ(out.x, out.points[1]);
  EXPECT_EQ(out.console, "1 2");
}

TEST(SecantCore, Rho2StartAtZeroHasNoSlope) {
  // The finite-difference point 0 - 1e-12 is clamped back to 0: slope 0.
  struct Case { double root; std::int32_t fault; };
  const Case cases[] = {{0.3, 1},      // |G(0)| = 0.3 above the acceptance
                        {0.00005, 0}};  // |G(0)| = 5e-5 within it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    const Outcome out = run(kRho2Progress, 0.0, {[&](double x) { return c.root - x; }});
    EXPECT_EQ(out.points, (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(out.x, 0.0);
    EXPECT_EQ(out.fault, c.fault);
    EXPECT_EQ(out.console, "1 2 X");
  }
}

TEST(SecantCore, CriticalValueStartAtZeroReachesTheFunctionBelowZero) {
  const Outcome out = run(kRsqFast, 0.0, {[](double r) { return r - 0.2; }});
  ASSERT_GE(out.points.size(), 3u);
  EXPECT_EQ(out.points[1], -1e-6);   // not clamped
  EXPECT_NEAR(out.x, 0.2, 1e-9);
  EXPECT_EQ(out.fault, 0);
}

TEST(SecantCore, RootsOutsideTheClampsEndOnTheClamp) {
  struct Case {
    const char* name;
    const SecantRules* rules;
    std::function<double(double)> g;
    double clamp;
  };
  const Case cases[] = {
      {"rho2 root -0.25", &kRho2Progress, [](double x) { return -0.25 - x; }, 0.0},
      {"rho2 root 1.5", &kRho2Progress, [](double x) { return 1.5 - x; }, 0.999999},
      {"rsq root -0.25", &kRsqFast, [](double r) { return r + 0.25; }, 1e-6},
      {"rsq root 1.5", &kRsqFast, [](double r) { return r - 1.5; }, 0.99999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Start 0.5: the finite-difference slope is -1 (+1), the first step
    // lands beyond the clamp, the second on the clamp again.
    const Outcome out = run(*c.rules, 0.5, {c.g});
    EXPECT_EQ(out.x, c.clamp);
    EXPECT_EQ(out.fault, 1);
    ASSERT_EQ(out.points.size(), 4u);
    EXPECT_EQ(out.points[2], c.clamp);
    EXPECT_EQ(out.points[3], c.clamp);
    EXPECT_EQ(out.console, "1 2 3 4 X");
  }
}

TEST(SecantCore, ResidualMetAtTheFiniteDifferencePointTakesItWithoutClosing) {
  struct Case {
    const char* name;
    const SecantRules* rules;
    std::function<double(double)> g;
    double point;   // start 0.5 less the finite-difference step
  };
  const Case cases[] = {
      {"rho2", &kRho2Progress, [](double x) { return 10 * (0.4999995 - x); }, 0.4999995},
      {"rsq", &kRsqFast, [](double r) { return 10 * (r - 0.499999); }, 0.499999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The finite-difference evaluation faults: no test follows it, so the
    // flag is returned as it is, without "**".
    const Outcome out = run(*c.rules, 0.5, {c.g, [](int k) { return k == 2; }});
    EXPECT_DOUBLE_EQ(out.x, c.point);
    EXPECT_EQ(out.points.size(), 2u);
    EXPECT_EQ(out.fault, 1);
    EXPECT_EQ(out.console, "1 2");
  }
}

TEST(SecantCore, TenthCounterIsZeroEleventhIsOne) {
  // A triple root: the secant closes in slowly, in 15 evaluations.
  const auto cubic = [](double x) { return std::pow(0.5 - x, 3.0); };
  const Outcome fast = run(kRho2Progress, 0.1, {cubic});
  const int k = static_cast<int>(fast.points.size());
  ASSERT_GE(k, 11);
  EXPECT_EQ(fast.console, counter_line(k));
  EXPECT_EQ(fast.console.substr(0, 22), "1 2 3 4 5 6 7 8 9 0 1 ");
  EXPECT_EQ(fast.fault, 0);

  // (I2) counters of the high-accuracy critical-value search: one per line,
  // no " X".
  const Outcome high = run(kRsqHigh, 0.1, {[](double r) { return std::pow(r - 0.5, 3.0); }});
  std::string lines = "1";
  for (int i = 2; i <= static_cast<int>(high.points.size()); ++i) {
    lines += "\r\n" + std::to_string(i % 10);
  }
  ASSERT_GE(high.points.size(), 11u);
  EXPECT_EQ(high.console, lines);
}

TEST(SecantCore, Rho2SearchShowsAndClearsFaults) {
  const auto line = [](double x) { return 0.3 - x; };   // three evaluations
  const auto always = [](int) { return true; };
  const auto first = [](int k) { return k == 1; };
  struct Case {
    const char* name;
    const SecantRules* rules;
    std::function<bool(int)> faulty;
    const char* console;
    std::int32_t fault;
  };
  const Case cases[] = {
      // The first "**" record is taken as line control and shows one '*';
      // the fault of the last evaluation is not tested and is returned.
      {"silent, every evaluation", &kRho2Silent, always, "***", 1},
      {"progress, every evaluation", &kRho2Progress, always, "1** 2** 3 X", 1},
      {"progress, first evaluation", &kRho2Progress, first, "1** 2 3 X", 0},
      // The critical-value search neither tests nor shows faults.
      {"rsq, every evaluation", &kRsqFast, always, "1 2 3 X", 1},
      {"rsq, first evaluation", &kRsqFast, first, "1 2 3 X", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool rising = c.rules == &kRsqFast;
    const Outcome out = run(*c.rules, 0.5,
                            {[&](double x) { return rising ? -line(x) : line(x); }, c.faulty},
                            /*fault_in=*/7);
    EXPECT_EQ(out.points.size(), 3u);
    EXPECT_NEAR(out.x, 0.3, 1e-9);
    EXPECT_EQ(out.console, c.console);
    EXPECT_EQ(out.fault, c.fault);
  }
}

// Answers so that each secant line through its last two answers crosses
// zero at the next point of the cycle 0.2, 0.5, 0.8, ...: the search walks
// round the cycle without converging.  At evaluation `zero_at` it answers 0.
struct EndlessWalk {
  int zero_at;
  int count = 0;
  double previous_x = 0;
  double previous_g = 0;

  double operator()(const double& x, std::int32_t& fault) {
    constexpr double kCycle[] = {0.2, 0.5, 0.8};
    fault = 0;
    ++count;
    double g = 1.0;
    if (count == zero_at) {
      g = 0.0;
    } else if (count > 1) {
      const double next = kCycle[count % 3];
      g = previous_g * (next - x) / (next - previous_x);
    }
    previous_x = x;
    previous_g = g;
    return g;
  }
};

TEST(SecantCore, IterationLimit) {
  struct Case {
    int zero_at;
    int evaluations;
    std::int32_t fault;
  };
  const Case cases[] = {
      {0, 10000, 1},       // the counter reaches the limit
      {10000, 10000, 1},   // met the tolerance at the limit: still not valid
      {9999, 9999, 0},     // met the tolerance just before it
  };
  for (const SecantRules* rules : {&kRho2Progress, &kRsqFast}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.zero_at << (rules == &kRsqFast ? " rsq" : " rho2"));
      ConsoleCapture capture;
      EndlessWalk walk{c.zero_at};
      double x = 0.5;
      std::int32_t fault = 0;
      search::secant_search(x, fault, *rules, walk);
      EXPECT_EQ(walk.count, c.evaluations);
      EXPECT_EQ(fault, c.fault);
      EXPECT_EQ(capture.bytes(), counter_line(c.evaluations));
    }
  }
}

}  // namespace
