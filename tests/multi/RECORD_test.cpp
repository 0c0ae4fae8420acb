// Result records and placeholders: columns, widths and the selector.
#include "RECORD.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

// Real fields are ten characters wide with five decimals, and a value below 1 prints without its
// leading zero, so 0.1 gives four blanks and .10000.
TEST(Record, ConfidenceIntervalColumns) {
  const std::string record =
      interval_record(0, 0, 1, 0.1, 0.5, 0.15, 0.25, 50, 5, 0.3, 0.95);
  EXPECT_EQ(record,
            "  0  0  1    .10000    .50000    .15000    .25000    50     5    .30000    .95000");
  // Three status fields of 3, four reals of 10, two integers of 6 and two reals of 10 make 9 + 40
  // + 12 + 20 = 81.
  EXPECT_EQ(record.size(), 81u);
}

TEST(Record, PowerColumns) {
  const std::string record = power_record(0, 0.74929, 50, 5, 0.2, 0.05);
  EXPECT_EQ(record, "  0    .74929    50     5    .20000    .05000");
  EXPECT_EQ(record.size(), 45u);
}

// The two sizes take ten columns each, unlike the six of the variable count 5, so swapped or
// shifted size fields would show in the substrings below.
TEST(Record, SampleSizeColumns) {
  const std::string record = sample_size_record(0, 84, 85, 0.79, 0.81, 5, 0.1, 0.05, 0.8);
  EXPECT_EQ(record,
            "  0        84        85    .79000    .81000     5    .10000    .05000    .80000");
  EXPECT_EQ(record.size(), 79u);
  EXPECT_EQ(record.substr(3, 10), "        84");   // columns 4-13
  EXPECT_EQ(record.substr(13, 10), "        85");  // columns 14-23
}

TEST(Record, PointColumnsAndOverflowingFields) {
  // Percentage point: TARGET echoed in columns 4-13 and 46-55; a fault
  // value of -1, a sample size of a million (too wide for I6) and a NaN
  // (too wide for any Fw.d).
  EXPECT_EQ(point_record(1, 0.95, -1.0, 1000000, 3, 0.2, 0.95),
            "  1    .95000  -1.00000******     3    .20000    .95000");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string record = point_record(1, 0.3, nan, 20, -100, 1.0, 0.0);
  // The -100 fits its six columns sign included, and 1.0 keeps the digit before the point that 0.0
  // loses.
  EXPECT_EQ(record, "  1    .30000**********    20  -100   1.00000    .00000");
  EXPECT_EQ(record.size(), 55u);
}

// Only 2 to 5 select themselves; every other value tried falls back to 1. Since 65538 = 65536 + 2,
// a comparison of the low half alone would pick 2.
TEST(Record, ProcedureSelectorComparesAll32Bits) {
  struct Case { std::int32_t iopt, procedure; };
  constexpr Case kCases[] = {
      {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {0, 1}, {6, 1}, {9, 1}, {-2, 1},
      {65538, 1},   // 2 in its low 16 bits
      {std::numeric_limits<std::int32_t>::min(), 1},
      {std::numeric_limits<std::int32_t>::max(), 1},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(procedure_of(c.iopt), c.procedure) << c.iopt;
  }
}

TEST(Record, PlaceholderStatusStandsInTheStatusColumn) {
  EXPECT_EQ(std::string(" ") + placeholder_text(1), "  0  0  0  1  1  1  1");
  EXPECT_EQ(std::string(" ") + placeholder_text(2), "  1   0");
  EXPECT_EQ(std::string(" ") + placeholder_text(3), "  1  0  0  0  0");
  EXPECT_EQ(std::string(" ") + placeholder_text(4), "  1  0   0");
  EXPECT_EQ(std::string(" ") + placeholder_text(5), "  1  0  0");
  // Index 2 is the last column of the three-wide status once the blank is prepended. Procedure 1
  // is left out because its text has 0 there.
  for (std::int32_t procedure = 2; procedure <= 5; ++procedure) {
    EXPECT_EQ((std::string(" ") + placeholder_text(procedure))[2], '1') << procedure;
  }
}
