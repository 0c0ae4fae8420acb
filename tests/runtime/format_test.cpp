#include "runtime/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

struct RealCase {
  int w, d;
  double value;
  const char* expected;
};

TEST(FormatF, WorkedExamples) {
  const double inf = std::numeric_limits<double>::infinity();
  const RealCase cases[] = {
      {10, 5, 0.25, "    .25000"},
      {10, 5, 0.0, "    .00000"},
      {10, 5, 1.0, "   1.00000"},
      {10, 5, -1.0, "  -1.00000"},
      // The double lies just below the half-way point; its 16-digit form
      // ends in 5 and zeros and rounds up.
      {10, 5, 3.5E-5, "    .00004"},
      {10, 5, 1 - 5E-6, "   1.00000"},   // carry into the integer part
      {10, 5, 5E-6, "    .00001"},
      // Tiny negatives: the sign is kept down to 10^-(d+1).
      {10, 5, -4E-6, "   -.00000"},
      {10, 5, -1E-6, "   -.00000"},
      {10, 5, -1E-9, "    .00000"},
      {10, 5, -9.9E-7, "    .00000"},
      {10, 5, -0.0, "    .00000"},
      {10, 5, -std::numeric_limits<double>::denorm_min(), "    .00000"},
      // Width.
      {10, 5, 2E4, "**********"},
      {10, 5, 9999.99999, "9999.99999"},
      {10, 5, 9999.999995, "**********"},   // the carry adds a digit
      {10, 5, -999.99999, "-999.99999"},
      {10, 5, -1000.0, "**********"},
      {10, 5, std::numeric_limits<double>::max(), "**********"},
      {10, 5, -1e308, "**********"},
      {10, 5, inf, "**********"},
      {10, 5, -inf, "**********"},
      {10, 5, std::nan(""), "**********"},
      // Digits beyond the 16th are zeros, whatever the binary value holds.
      {22, 20, 0.1, " .10000000000000000000"},
      {20, 1, 1234567890123456.7, "  1234567890123457.0"},
      {12, 3, 123456.7894, "  123456.789"},
      {4, 0, 2.5, "  3."},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "F" << c.w << "." << c.d << " of " << c.value);
    EXPECT_EQ(rt::fmt_f(c.w, c.d, c.value), c.expected);
  }
}

struct IntegerCase {
  int w;
  std::int32_t value;
  const char* expected;
};

TEST(FormatI, RightJustifiedOrAsterisks) {
  const IntegerCase cases[] = {
      {3, 0, "  0"},          {3, 7, "  7"},          {3, -99, "-99"},
      {3, 1000, "***"},       {3, -100, "***"},       {6, 999999, "999999"},
      {6, 1000000, "******"}, {10, 85, "        85"},
      {11, std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      {10, std::numeric_limits<std::int32_t>::min(), "**********"},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "I" << c.w << " of " << c.value);
    EXPECT_EQ(rt::fmt_i(c.w, c.value), c.expected);
  }
}

TEST(FormatX, Blanks) {
  EXPECT_EQ(rt::fmt_x(3), "   ");
  EXPECT_EQ(rt::fmt_x(0), "");
}

}  // namespace
