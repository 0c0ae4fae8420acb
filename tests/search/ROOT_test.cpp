// The RHO2 search and the critical-value search on the distribution of
// RSQUARE: they invert the reference values of the distribution function,
// show their progress in the right console forms, and end on the clamps.
#include "search/ROOT.h"
#include "search/ROOTX.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/console_capture.h"
#include "rsq/FRLEE.h"
#include "rsq/LEE70.h"

namespace {

constexpr std::int32_t kFast = 0;
constexpr std::int32_t kHigh = 1;
constexpr std::int32_t kProgress = 1;
constexpr std::int32_t kSilent = 0;

// P(RSQUARE <= RSQ | RHO2) in 50-digit arithmetic (reference table
// rsquare_cdf.tsv): the exact value, and the exact value of the
// three-cumulant noncentral-F approximation.
struct Reference {
  std::int32_t N, NVAR;
  double RSQ, RHO2, exact, approximation;
};
constexpr Reference kReference[] = {
    {50, 5, 0.3, 0.2, 0.66484748508971404256, 0.66484946325430343481},
    {20, 3, 0.5, 0.4, 0.61953913348024572208, 0.6196503324562412512},
    {1000, 3, 0.5, 0.5, 0.4866014714234322719, 0.4866027433431012279},
    {40, 4, 0.5, 0.3, 0.90176927228737156362, 0.90173554210727266981},
    {40, 4, 0.4, 0.1, 0.98225828788226149436, 0.9822571743289304834},
    {10, 2, 0.7, 0.6, 0.63996623020863119432, 0.64040556373753701686},
    {200, 6, 0.35, 0.3, 0.73826578809581216994, 0.73825219797254853768},
    {300, 12, 0.6, 0.55, 0.82134777092861797553, 0.82133280006687927527},
};

// Both searches end with |G| <= 1e-6; where F changes by at least 0.1 per
// unit of the searched argument that is 1e-5 in the argument, and the fast
// function's noncentral series adds its own small stopping error.
constexpr double kArgumentTolerance = 2e-5;

TEST(ROOT, InvertsTheDistributionFunctionInRho2) {
  for (const Reference& c : kReference) {
    SCOPED_TRACE(testing::Message() << c.N << " " << c.NVAR << " " << c.RSQ << " " << c.RHO2);
    ConsoleCapture quiet;
    for (const std::int32_t method : {kFast, kHigh}) {
      const double target = method == kHigh ? c.exact : c.approximation;
      double rho2 = c.RHO2 + 0.01;   // a start near the root, as the intervals give
      std::int32_t fault = -1;
      ROOT(rho2, c.N, c.NVAR, c.RSQ, target, fault, method, kSilent);
      EXPECT_NEAR(rho2, c.RHO2, kArgumentTolerance) << "METHOD " << method;
      EXPECT_EQ(fault, 0);
    }
  }
}

TEST(ROOTX, InvertsTheDistributionFunctionInRsq) {
  for (const Reference& c : kReference) {
    SCOPED_TRACE(testing::Message() << c.N << " " << c.NVAR << " " << c.RSQ << " " << c.RHO2);
    ConsoleCapture quiet;
    for (const std::int32_t method : {kFast, kHigh}) {
      const double target = method == kHigh ? c.exact : c.approximation;
      double rsq = c.RSQ + 0.01;
      std::int32_t fault = -1;
      ROOTX(c.RHO2, c.N, c.NVAR, rsq, target, fault, method, kSilent);
      EXPECT_NEAR(rsq, c.RSQ, kArgumentTolerance) << "METHOD " << method;
      EXPECT_EQ(fault, 0);
    }
  }
}

// True when `text` is "1 2 3 ... k X": one counter digit per evaluation.
bool is_counter_line(const std::string& text) {
  if (text.size() < 3 || text.substr(text.size() - 2) != " X") return false;
  const std::string digits = text.substr(0, text.size() - 2);
  for (std::size_t i = 0, k = 1; i < digits.size(); i += 2, ++k) {
    if (digits[i] != static_cast<char>('0' + k % 10)) return false;
    if (i + 1 < digits.size() && digits[i + 1] != ' ') return false;
  }
  return digits.size() % 2 == 1;
}

TEST(ROOT, ProgressOfTheFastAndTheHighAccuracySearch) {
  const std::int32_t N = 50, NVAR = 5;
  // Near the root (about 0.25) the series has more than 15 terms, so every
  // evaluation writes dots.
  const double RSQ = 0.3, TARGET = 0.5;
  double fast = 0.2;
  std::int32_t fault = 0;
  {
    ConsoleCapture capture;
    ROOT(fast, N, NVAR, RSQ, TARGET, fault, kFast, kProgress);
    EXPECT_TRUE(is_counter_line(capture.bytes())) << capture.bytes();
  }
  // FRLEE's dots come before each counter: the first dot record of the line
  // only takes the line control, the later ones show; the counters continue
  // the dots' line.
  double high = fast;
  ConsoleCapture capture;
  ROOT(high, N, NVAR, RSQ, TARGET, fault, kHigh, kProgress);
  const std::string text = capture.bytes();
  ASSERT_GT(text.size(), 2u);
  EXPECT_EQ(text.find_first_not_of('.'), text.find(' '));
  EXPECT_EQ(text.substr(text.find(' '), 2), " 1");
  EXPECT_EQ(text.substr(text.size() - 2), " X");
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(fault, 0);
  EXPECT_NEAR(FRLEE(RSQ, high, N, NVAR, fault, kSilent), TARGET, 1e-6);
}

TEST(ROOT, StartAtZeroAndRootBelowZeroEndAtZero) {
  struct Case {
    const char* name;
    double RSQ, TARGET, start;
    const char* console;
  };
  const Case cases[] = {
      // G(0) = F(0.3; 0) - 0.5 is far from 0 and the slope at 0 is 0.
      {"start 0", 0.3, 0.5, 0.0, "1 2 X"},
      // F(0.05; 0) is well below the target 0.9: the root lies below 0.
      {"root below 0", 0.05, 0.9, 0.2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture capture;
    double rho2 = c.start;
    std::int32_t fault = 0;
    ROOT(rho2, 50, 5, c.RSQ, c.TARGET, fault, kFast, kProgress);
    EXPECT_EQ(rho2, 0.0);
    EXPECT_EQ(fault, 1);
    if (c.console != nullptr) {
      EXPECT_EQ(capture.bytes(), c.console);
    }
    EXPECT_TRUE(is_counter_line(capture.bytes())) << capture.bytes();
  }
}

TEST(ROOT, FlaggedStartWithinToleranceEndsValid) {
  // RSQ outside [0, 1]: both functions fault and return -1, so with TARGET
  // near -1 the start's residual is within 1e-6.  The fault is shown and
  // cleared before the start ends the search: "**", then " X", the flag 0
  // and the start kept.
  struct Case {
    std::int32_t method, iprint;
    double RSQ, TARGET;
    const char* console;
  };
  const Case cases[] = {
      {kHigh, kProgress, 1.5, -1.0, "1** X"},
      {kFast, kProgress, -0.5, -1.0 + 5e-7, "1** X"},
      // Silent: the "**" record alone, on a fresh console, where its first
      // character is taken as line control.
      {kHigh, kSilent, 1.5, -1.0 - 5e-7, "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.method << " " << c.iprint << " " << c.RSQ);
    ConsoleCapture capture;
    double rho2 = 0.3;
    std::int32_t fault = 9;
    ROOT(rho2, 50, 5, c.RSQ, c.TARGET, fault, c.method, c.iprint);
    EXPECT_EQ(capture.bytes(), c.console);
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(rho2, 0.3);
  }
}

TEST(ROOT, PoorStartCyclesToTheIterationLimit) {
  // From 0.5 the distribution function of RSQUARE at 0.35 (N = 200) is
  // almost flat at 0: the secant steps overshoot to the clamps and the
  // iterates circle the root (near 0.3) until the counter reaches 10000.
  ConsoleCapture capture;
  double rho2 = 0.5;
  std::int32_t fault = 0;
  ROOT(rho2, 200, 6, 0.35, 0.73825219797254853768, fault, kFast, kProgress);
  EXPECT_EQ(fault, 1);
  const std::string text = capture.bytes();
  EXPECT_TRUE(is_counter_line(text));
  EXPECT_EQ(text.size(), 2u * 10000 - 1 + 2);   // 10000 counters and " X"
}

TEST(ROOT, RootAboveTheClampEndsOnIt) {
  // No population value gives a probability of -0.5: G = F + 0.5 stays
  // positive and the iterates climb to the upper clamp.
  ConsoleCapture quiet;
  double rho2 = 0.5;
  std::int32_t fault = 0;
  ROOT(rho2, 50, 5, 0.3, -0.5, fault, kFast, kSilent);
  EXPECT_EQ(rho2, 0.999999);
  EXPECT_EQ(fault, 1);
  EXPECT_EQ(quiet.bytes(), "");
}

TEST(ROOTX, ConsoleFormsFollowTheMethod) {
  const double RHO2 = 0.2, TARGET = 0.6648474850897140;
  const std::int32_t N = 50, NVAR = 5;
  double fast = 0.5;
  std::int32_t fault = 0;
  {
    ConsoleCapture capture;
    ROOTX(RHO2, N, NVAR, fast, TARGET, fault, kFast, kProgress);
    EXPECT_TRUE(is_counter_line(capture.bytes())) << capture.bytes();
  }
  {
    // Each (I2) counter ends its line; the dots of the next evaluation
    // follow on the new line; no " X".
    ConsoleCapture capture;
    double high = fast;
    ROOTX(RHO2, N, NVAR, high, TARGET, fault, kHigh, kProgress);
    const std::string text = capture.bytes();
    ASSERT_GT(text.size(), 2u);
    EXPECT_EQ(text.find('X'), std::string::npos);
    std::size_t lines = 1;
    std::size_t line_start = 0;
    for (std::size_t k = 1;; ++k, ++lines) {
      const std::size_t end = text.find("\r\n", line_start);
      const std::string line = text.substr(line_start, end - line_start);
      SCOPED_TRACE(line);
      ASSERT_FALSE(line.empty());
      EXPECT_EQ(line.back(), static_cast<char>('0' + k % 10));
      EXPECT_EQ(line.find_first_not_of('.'), line.size() - 2);
      if (end == std::string::npos) break;
      line_start = end + 2;
    }
    EXPECT_GE(lines, 3u);
    EXPECT_NEAR(high, 0.3, kArgumentTolerance);
  }
  {
    // Any METHOD but 0 and 1 searches with the fast function, silently.
    ConsoleCapture capture;
    double other = 0.5;
    ROOTX(RHO2, N, NVAR, other, TARGET, fault, 2, kProgress);
    EXPECT_EQ(capture.bytes(), "");
    EXPECT_EQ(other, fast);
  }
}

TEST(ROOTX, FaultFlagPassedInHasNoEffect) {
  ConsoleCapture quiet;
  double clean = 0.5, dirty = 0.5;
  std::int32_t clean_fault = 0, dirty_fault = 1;
  ROOTX(0.2, 50, 5, clean, 0.6648494632543034, clean_fault, kFast, kSilent);
  ROOTX(0.2, 50, 5, dirty, 0.6648494632543034, dirty_fault, kFast, kSilent);
  EXPECT_EQ(clean, dirty);
  EXPECT_EQ(clean_fault, 0);
  EXPECT_EQ(dirty_fault, 0);
}

TEST(ROOTX, PercentagePointsBeyondTheClampsEndOnThem) {
  struct Case {
    double TARGET, clamp;
  };
  // No value of RSQUARE has a probability of -0.5 or 1.5: the iterates go
  // to the lower or the upper clamp and stay there.
  const Case cases[] = {{-0.5, 1e-6}, {1.5, 0.99999999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.TARGET);
    ConsoleCapture quiet;
    double rsq = 0.3;
    std::int32_t fault = 0;
    ROOTX(0.2, 50, 5, rsq, c.TARGET, fault, kFast, kSilent);
    EXPECT_EQ(rsq, c.clamp);
    EXPECT_EQ(fault, 1);
  }
}

}  // namespace
