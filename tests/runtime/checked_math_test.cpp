/*
 * Pins down where the checked math functions return a value and where they end the run with exit
 * code 1 and an exact report: outside the domain, at a singularity or past the double range.
 * Limits, underflow and NaN arguments must return normally. The ending calls run in child
 * processes through EXPECT_EXIT, and the last test reads back the console file such a child left
 * behind.
 */
#include "runtime/checked_math.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "runtime/console.h"
#include "runtime/end_run.h"
#include "runtime/fatal.h"
#include "runtime/line_console.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The power operator is passed as "** " with its trailing blank, so its second report line reads
// "- ** : DOMAIN error".
std::string report(const char* number, const char* function, const char* error) {
  return std::string("\nrun-time error ") + number + ": MATH\n- " + function + ": " + error + "\n";
}

struct Failure {
  const char* call;
  // Deferred in a function because the call ends its process: it has to run inside EXPECT_EXIT,
  // not while the table is built.
  std::function<void()> evaluate;
  std::string expected;
};

TEST(CheckedMathDeathTest, OutOfDomainEndsTheRunWithTheReport) {
  const std::string log_domain = report("M6201", "log", "DOMAIN error");
  const std::string pow_domain = report("M6201", "** ", "DOMAIN error");
  const std::string pow_overflow = report("M6203", "** ", "OVERFLOW error");
  const Failure failures[] = {
      {"log(-1)", [] { rt::log(-1.0); }, log_domain},
      {"log(-inf)", [] { rt::log(-kInf); }, log_domain},
      {"log(0)", [] { rt::log(0.0); }, report("M6202", "log", "SING error")},
      {"log(-0)", [] { rt::log(-0.0); }, report("M6202", "log", "SING error")},
      {"log10(-1e-300)", [] { rt::log10(-1e-300); }, report("M6201", "log10", "DOMAIN error")},
      {"log10(0)", [] { rt::log10(0.0); }, report("M6202", "log10", "SING error")},
      {"sqrt(-1e-300)", [] { rt::sqrt(-1e-300); }, report("M6201", "sqrt", "DOMAIN error")},
      {"exp(710)", [] { rt::exp(710.0); }, report("M6203", "exp", "OVERFLOW error")},
      {"(-8)**(1/3)", [] { rt::pow(-8.0, 1.0 / 3.0); }, pow_domain},
      {"(-2)**0.5", [] { rt::pow(-2.0, 0.5); }, pow_domain},
      {"0**(-1)", [] { rt::pow(0.0, -1.0); }, pow_domain},
      {"(-0)**(-0.5)", [] { rt::pow(-0.0, -0.5); }, pow_domain},
      {"2**1024", [] { rt::pow(2.0, 1024.0); }, pow_overflow},
      {"(-10)**309", [] { rt::pow(-10.0, 309.0); }, pow_overflow},
      {"0.5**(-1075)", [] { rt::pow(0.5, -1075.0); }, pow_overflow},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.call);
    // Eq compares the whole standard error of the child, so extra output fails too. A plain string
    // would be taken as a regular expression, where the stars of "** " are operators.
    EXPECT_EXIT(f.evaluate(), testing::ExitedWithCode(1), testing::Eq(f.expected));
  }
}

TEST(CheckedMath, ValuesInsideTheDomain) {
  EXPECT_EQ(rt::log(1.0), 0.0);
  EXPECT_EQ(rt::log10(1000.0), 3.0);
  EXPECT_EQ(rt::sqrt(2.25), 1.5);
  EXPECT_EQ(rt::sqrt(-0.0), 0.0);
  EXPECT_EQ(rt::exp(0.0), 1.0);
  EXPECT_EQ(rt::pow(2.0, 10.0), 1024.0);
  EXPECT_EQ(rt::pow(-2.0, 3.0), -8.0);            // integral exponent: defined
  EXPECT_EQ(rt::pow(0.0, 0.0), 1.0);
  EXPECT_EQ(rt::pow(0.25, 0.5), 0.5);
}

// An infinite result is accepted when an argument is already infinite: exp(710) is reported,
// exp(inf) is not. exp(-745) still rounds to the smallest subnormal, about 4.9e-324, while
// 10**-400 is too small even for that and gives 0.
TEST(CheckedMath, LimitsAndUnderflowAreNotReported) {
  EXPECT_EQ(rt::exp(-1000.0), 0.0);
  EXPECT_GT(rt::exp(-745.0), 0.0);                 // subnormal
  EXPECT_EQ(rt::pow(10.0, -400.0), 0.0);
  EXPECT_EQ(rt::exp(kInf), kInf);
  EXPECT_EQ(rt::exp(-kInf), 0.0);
  EXPECT_EQ(rt::log(kInf), kInf);
  EXPECT_EQ(rt::sqrt(kInf), kInf);
  EXPECT_EQ(rt::pow(kInf, 2.0), kInf);
  EXPECT_EQ(rt::pow(2.0, kInf), kInf);
  EXPECT_EQ(rt::pow(-0.5, kInf), 0.0);
}

TEST(CheckedMath, NaNArgumentGivesTheLibraryResultWithoutReport) {
  EXPECT_TRUE(std::isnan(rt::log(kNaN)));
  EXPECT_TRUE(std::isnan(rt::log10(kNaN)));
  EXPECT_TRUE(std::isnan(rt::exp(kNaN)));
  EXPECT_TRUE(std::isnan(rt::sqrt(kNaN)));
  EXPECT_TRUE(std::isnan(rt::pow(kNaN, 0.5)));
  EXPECT_TRUE(std::isnan(rt::pow(-2.0, kNaN)));
  // In C a zero exponent or a base of 1 gives 1 even when the other argument is NaN.
  EXPECT_EQ(rt::pow(kNaN, 0.0), 1.0);
  EXPECT_EQ(rt::pow(1.0, kNaN), 1.0);
}

// After a report standard output gets nothing more: the console's owed line
// end is not written at exit.
TEST(CheckedMathDeathTest, ReportLeavesTheConsoleLineOwed) {
  char path[] = "/tmp/qz_console_XXXXXX";
  const int descriptor = mkstemp(path);
  ASSERT_GE(descriptor, 0);
  close(descriptor);
  EXPECT_EXIT(
      {
        std::freopen(path, "w", stdout);
        const rt::EndingScope ending(rt::report_and_exit);
        rt::LineConsole standard_output(stdout);
        const rt::ConsoleScope console(standard_output);
        rt::console().record(" 3", rt::kNoAdvance);
        rt::sqrt(-1.0);
      },
      testing::ExitedWithCode(1), "- sqrt: DOMAIN error");
  std::FILE* written = std::fopen(path, "rb");
  ASSERT_NE(written, nullptr);
  // Larger than the one byte expected, so that a line end written at exit would be read too and
  // fail the comparison.
  char content[16] = {};
  const std::size_t size = std::fread(content, 1, sizeof content, written);
  std::fclose(written);
  std::remove(path);
  EXPECT_EQ(std::string(content, size), "3");
}

}  // namespace
