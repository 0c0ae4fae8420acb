// The confidence interval and bound for RHO2: which ends are searched, from
// which starts, with which console text, and whether the ends solve their
// equations F(RSQ; end) = target.  Exact values (roots, probability levels,
// normal-approximation starts) were computed in 30-digit arithmetic from
// the beta mixture and the formulas of the approximation.
#include "search/RCONF.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "search_calls.h"
#include "rsq/FRLEE.h"
#include "rsq/LEE70.h"

namespace {

constexpr std::int32_t kFast = 0;
constexpr std::int32_t kHigh = 1;
constexpr double kUntouched = 7.25;   // preset in the caller's variables

struct Request {
  std::int32_t N, NVAR;
  double RSQ, CONF;
  std::int32_t IACC;
};

struct Interval {
  double RLOW = kUntouched, RHIGH = kUntouched, RBOUND = kUntouched;
  double PLEVEL = kUntouched;
  std::int32_t IFLOW = 9, IFHIGH = 9, IFBOUND = 9;
  std::vector<SearchCall> searches;
  std::string console;
};

Interval run(const Request& r) {
  ConsoleCapture capture;
  SearchCalls calls;
  Interval out;
  RCONF(r.NVAR, r.RSQ, r.N, r.CONF, out.RLOW, out.RHIGH, out.RBOUND, out.IFLOW,
        out.IFHIGH, out.IFBOUND, r.IACC, out.PLEVEL);
  out.searches = calls.rho2;
  out.console = capture.bytes();
  return out;
}

// The targets of the three ends for CONF = 0.95, formed in double as the
// tails (1 - CONF)/2 and 1 - (1 - CONF)/2.
constexpr double kTail = (1.0 - 0.95) / 2.0;
constexpr double kTargetLow = 1.0 - kTail;
constexpr double kTargetHigh = kTail;
constexpr double kTargetBound = 0.95;

// The fast search of the end with this target, or nullptr.
const SearchCall* fast_search(const Interval& out, double target) {
  for (const SearchCall& c : out.searches) {
    if (c.method == kFast && c.target == target) return &c;
  }
  return nullptr;
}

// N = 50, NVAR = 5, RSQ = 0.3, CONF = 0.95.
constexpr Request kTypical{50, 5, 0.3, 0.95, 1};
constexpr double kTypicalLevel = 0.002535173011244471467;   // 1 - I_0.3(2, 22.5)
// Roots of F(0.3; x) = 0.975, 0.025, 0.95; there |dF/dx| is 0.76, 0.53, 1.18.
constexpr double kRootLow = 0.0507441285386474;
constexpr double kRootHigh = 0.473162215197091;
constexpr double kRootBound = 0.0766904323176658;
// Starts CENTER - z(target) sqrt(V).
constexpr double kStartLow = 0.0830535923666;
constexpr double kStartHigh = 0.454724185411;
constexpr double kStartBound = 0.112930991748;

// A search ends with |F - target| <= 1e-6; with |dF/dx| >= 0.5 the end lies
// within 2e-6 of the root.
constexpr double kEndTolerance = 2e-6;
// The incomplete beta ratio behind F(RSQ; 0) stops at a relative change of
// 1e-10.
constexpr double kLevelTolerance = 1e-9;

const std::string kTypicalHighConsole =
    "ITERATING LOWER LIMIT -- FAST APPROXIMATION\r\n"
    "1 2 3 4 5 6 7 X\r\n"
    "ITERATING LOWER LIMIT -- HIGH ACCURACY\r\n"
    "1 X\r\n"   // the fast end already meets the series within 1e-6
    "ITERATING UPPER LIMIT -- FAST APPROXIMATION\r\n"
    "1 2 3 4 5 6 X\r\n"
    "ITERATING UPPER LIMIT -- HIGH ACCURACY\r\n"
    // Near 0.47 the series has 51 to 53 terms and a dot period of 3: 17 dot
    // records per evaluation, the first of the line only taking the line
    // control.  Near 0.05 and 0.08 it has fewer than 15 terms: no dots.
    + std::string(16, '.') + " 1" + std::string(17, '.') + " 2" +
    std::string(17, '.') + " 3 X\r\n"
    "ITERATING LOWER CONFIDENCE BOUND -- FAST APPROXIMATION\r\n"
    "1 2 3 4 5 6 X\r\n"
    "ITERATING LOWER CONFIDENCE BOUND -- HIGH ACCURACY\r\n"
    "1 2 3 X";

const std::string kTypicalFastConsole =
    "ITERATING LOWER LIMIT -- FAST APPROXIMATION\r\n"
    "1 2 3 4 5 6 7 X\r\n"
    "ITERATING UPPER LIMIT -- FAST APPROXIMATION\r\n"
    "1 2 3 4 5 6 X\r\n"
    "ITERATING LOWER CONFIDENCE BOUND -- FAST APPROXIMATION\r\n"
    "1 2 3 4 5 6 X";

TEST(RCONF, TypicalRequestWithHighAccuracy) {
  const Interval out = run(kTypical);
  EXPECT_EQ(out.console, kTypicalHighConsole);
  EXPECT_EQ(out.IFLOW, 0);
  EXPECT_EQ(out.IFHIGH, 0);
  EXPECT_EQ(out.IFBOUND, 0);
  EXPECT_NEAR(out.PLEVEL, kTypicalLevel, kLevelTolerance);
  EXPECT_NEAR(out.RLOW, kRootLow, kEndTolerance);
  EXPECT_NEAR(out.RHIGH, kRootHigh, kEndTolerance);
  EXPECT_NEAR(out.RBOUND, kRootBound, kEndTolerance);

  // Each end: fast from its own normal-approximation start, then high
  // accuracy from the fast result.
  const double starts[] = {kStartLow, kStartHigh, kStartBound};
  const double targets[] = {kTargetLow, kTargetHigh, kTargetBound};
  ASSERT_EQ(out.searches.size(), 6u);
  for (int end = 0; end < 3; ++end) {
    SCOPED_TRACE(end);
    const SearchCall& fast = out.searches[2 * end];
    const SearchCall& high = out.searches[2 * end + 1];
    EXPECT_EQ(fast.method, kFast);
    EXPECT_EQ(high.method, kHigh);
    EXPECT_NEAR(fast.start, starts[end], 1e-8);
    EXPECT_EQ(high.start, fast.result);
    EXPECT_EQ(fast.target, targets[end]);
    EXPECT_EQ(high.target, fast.target);
    EXPECT_EQ(fast.iprint, 1);
    EXPECT_EQ(high.iprint, 1);
  }
}

TEST(RCONF, EndsSolveTheirEquationsAndBracketTheRoots) {
  struct Setting {
    std::int32_t IACC;
    double (*F)(double rho2);   // the function the final search inverted
    double step;                // beyond its residual's reach in RHO2
  };
  static constexpr auto frlee = [](double rho2) {
    std::int32_t fault = 0;
    return FRLEE(kTypical.RSQ, rho2, kTypical.N, kTypical.NVAR, fault, 0);
  };
  static constexpr auto lee70 = [](double rho2) {
    std::int32_t fault = 0;
    return LEE70(kTypical.RSQ, rho2, kTypical.N, kTypical.NVAR, fault);
  };
  const Setting settings[] = {{1, frlee, 1e-5}, {0, lee70, 1e-5}};
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.IACC);
    Request request = kTypical;
    request.IACC = s.IACC;
    const Interval out = run(request);
    const double ends[] = {out.RLOW, out.RHIGH, out.RBOUND};
    const double targets[] = {kTargetLow, kTargetHigh, kTargetBound};
    for (int end = 0; end < 3; ++end) {
      SCOPED_TRACE(end);
      EXPECT_NEAR(s.F(ends[end]), targets[end], 1e-6);
      // F falls in RHO2: above the target just below the end, below it just
      // above.
      EXPECT_GT(s.F(ends[end] - s.step), targets[end]);
      EXPECT_LT(s.F(ends[end] + s.step), targets[end]);
    }
    EXPECT_LT(out.RLOW, out.RBOUND);
    EXPECT_LT(out.RBOUND, out.RHIGH);
  }
}

TEST(RCONF, FastSettingKeepsTheFastResults) {
  const Interval high = run(kTypical);
  for (const std::int32_t IACC : {0, 2}) {
    SCOPED_TRACE(IACC);
    Request request = kTypical;
    request.IACC = IACC;
    const Interval fast = run(request);
    EXPECT_EQ(fast.console, kTypicalFastConsole);
    ASSERT_EQ(fast.searches.size(), 3u);
    EXPECT_EQ(fast.RLOW, high.searches[0].result);
    EXPECT_EQ(fast.RHIGH, high.searches[2].result);
    EXPECT_EQ(fast.RBOUND, high.searches[4].result);
    EXPECT_EQ(fast.PLEVEL, high.PLEVEL);   // always from the series
    // The approximation is close to the series: the ends within 2e-4.
    EXPECT_NEAR(fast.RLOW, kRootLow, 2e-4);
    EXPECT_NEAR(fast.RHIGH, kRootHigh, 2e-4);
    EXPECT_NEAR(fast.RBOUND, kRootBound, 2e-4);
  }
}

TEST(RCONF, AllEndsZeroWithoutSearch) {
  // F(0.01; 0) = I_0.01(2, 22.5) = 0.0229 is below (1 - CONF)/2 = 0.025.
  const Interval out = run({50, 5, 0.01, 0.95, 1});
  EXPECT_EQ(out.RLOW, 0.0);
  EXPECT_EQ(out.RHIGH, 0.0);
  EXPECT_EQ(out.RBOUND, 0.0);
  EXPECT_EQ(out.IFLOW, 0);
  EXPECT_EQ(out.IFHIGH, 0);
  EXPECT_EQ(out.IFBOUND, 0);
  EXPECT_NEAR(out.PLEVEL, 0.97707514809486212551, kLevelTolerance);
  EXPECT_TRUE(out.searches.empty());
  EXPECT_EQ(out.console, "");
}

TEST(RCONF, LowerEndZeroWhileTheOthersAreSearched) {
  // F(0.125; 0) = 1 - 0.875^23.5 = 0.95663 lies between CONF and (1 + CONF)/2.
  const Interval out = run({50, 3, 0.125, 0.95, 0});
  EXPECT_EQ(out.RLOW, 0.0);
  EXPECT_EQ(out.IFLOW, 0);
  EXPECT_NEAR(out.PLEVEL, 0.043369982411672204436, kLevelTolerance);
  ASSERT_EQ(out.searches.size(), 2u);
  EXPECT_EQ(out.searches[0].target, kTargetHigh);
  EXPECT_EQ(out.searches[1].target, kTargetBound);
  EXPECT_EQ(out.console.find("LOWER LIMIT"), std::string::npos);
  EXPECT_EQ(out.console.find("ITERATING UPPER LIMIT -- FAST APPROXIMATION\r\n"), 0u);
  EXPECT_NE(out.console.find("\r\nITERATING LOWER CONFIDENCE BOUND -- FAST APPROXIMATION\r\n"),
            std::string::npos);
  EXPECT_GT(out.RHIGH, out.RBOUND);
  EXPECT_GT(out.RBOUND, 0.0);
}

TEST(RCONF, PerfectFitWithConfidenceEqualToTheNullValue) {
  // RSQ = 1: F(1; 0) = 1 exactly (every beta ratio is 1, the second term is
  // about 1e-308), and CONF = 1 equals it.  The bound is 0 without a search
  // (CONF >= F0), as is the lower end (F0 <= (1 + CONF)/2 = 1).  Only the
  // upper end, target 0, is searched, from its clamped start 0.99999 (V = 0,
  // CENTER = 1).
  for (const std::int32_t IACC : {kFast, kHigh}) {
    SCOPED_TRACE(IACC);
    const Interval out = run({50, 5, 1.0, 1.0, IACC});
    EXPECT_EQ(out.PLEVEL, 0.0);
    EXPECT_EQ(out.RLOW, 0.0);
    EXPECT_EQ(out.RBOUND, 0.0);
    EXPECT_EQ(out.IFLOW, 0);
    EXPECT_EQ(out.IFBOUND, 0);
    ASSERT_EQ(out.searches.size(), IACC == kHigh ? 2u : 1u);
    for (const SearchCall& search : out.searches) EXPECT_EQ(search.target, 0.0);
    EXPECT_EQ(out.searches[0].start, 0.99999);
    EXPECT_EQ(out.console.find("LOWER"), std::string::npos);
  }
}

TEST(RCONF, StartsAreClamped) {
  struct Case {
    Request request;
    double target;
    double start;   // the clamped start; the approximation gives `formula`
    double formula;
  };
  const Case cases[] = {
      {{50, 3, 0.15, 0.95, 0}, kTargetLow, 0.0001, -0.0166554179134},
      {{50, 3, 0.125, 0.95, 0}, kTargetBound, 0.0001, -0.00643078658225},
      {{30, 15, 0.3, 0.95, 0}, kTargetHigh, 0.000002, -0.129114602194},
      {{10, 2, 0.999, 0.95, 0}, kTargetHigh, 0.99999, 0.999998698408},
      {{10, 2, 0.999999, 0.95, 0}, kTargetBound, 0.99999, 0.999998391403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.request.N << " " << c.request.NVAR << " "
                                    << c.request.RSQ << " target " << c.target
                                    << " unclamped start " << c.formula);
    const Interval out = run(c.request);
    const SearchCall* search = fast_search(out, c.target);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->start, c.start);
  }
}

TEST(RCONF, FaultAtTheNullValueLeavesTheEnds) {
  // RSQ outside [0, 1]: the series faults at its first term.
  for (const double RSQ : {1.5, -0.1}) {
    SCOPED_TRACE(RSQ);
    const Interval out = run({50, 5, RSQ, 0.95, 1});
    EXPECT_EQ(out.PLEVEL, -1.0);
    EXPECT_EQ(out.IFLOW, 0);
    EXPECT_EQ(out.IFHIGH, 0);
    EXPECT_EQ(out.IFBOUND, 0);
    EXPECT_EQ(out.RLOW, kUntouched);
    EXPECT_EQ(out.RHIGH, kUntouched);
    EXPECT_EQ(out.RBOUND, kUntouched);
    EXPECT_TRUE(out.searches.empty());
    EXPECT_EQ(out.console, "");
  }
}

}  // namespace
