// Grids of values: numbers, lists and ranges read as written, ranges of
// decimals stepped exactly, errors in words, and the rows' order.
#include "rhosq/grid.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Grid, ValuesAsWritten) {
  struct Case {
    const char* text;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"0.25", {0.25}},
      {"-.5", {-0.5}},
      {"1e-3", {1e-3}},
      {"3,1,2", {3, 1, 2}},
      {"20:50:10", {20, 30, 40, 50}},
      {"1:3", {1, 2, 3}},
      {"0.1:0.5:0.1", {0.1, 0.2, 0.3, 0.4, 0.5}},   // the doubles nearest the decimals
      {"0.5:0.1:-0.2", {0.5, 0.3, 0.1}},
      {"10,20:40:10,100", {10, 20, 30, 40, 100}},
      {"1e-3:3e-3:1e-3", {1e-3, 2e-3, 3e-3}},        // exponents step in binary, keeping the end
  };
  for (const Case& c : cases) {
    const rhosq::Values read = rhosq::parse_values(c.text);
    ASSERT_TRUE(read.ok()) << c.text << ": " << read.error;
    EXPECT_EQ(read.values, c.values) << c.text;
  }
}

TEST(Grid, ErrorsInWords) {
  const std::string malformed = "must be a number, a list (0.1,0.2) or a range (from:to:step)";
  struct Case {
    const char* text;
    std::string error;
  };
  const Case cases[] = {
      {"", malformed},
      {"nan", malformed},
      {"0,5", ""},   // a list of 0 and 5, not a decimal comma
      {"1,,2", malformed},
      {"1:2:", malformed},
      {"1:2:3:4", malformed},
      {" 1", malformed},
      {"0.1:0.5:0", "the step of a range must not be 0"},
      {"0.5:0.1:0.1", "the step of a range must lead from its start to its end"},
      {"1:20000000", "20000000 rows: at most 10000000 are allowed"},
  };
  for (const Case& c : cases) EXPECT_EQ(rhosq::parse_values(c.text).error, c.error) << c.text;
}

TEST(Grid, RowsVaryTheLastAxisFastest) {
  const rhosq::Grid grid({{1, 2}, {10, 20, 30}});
  ASSERT_EQ(grid.rows(), 6u);
  const double expected[6][2] = {{1, 10}, {1, 20}, {1, 30}, {2, 10}, {2, 20}, {2, 30}};
  for (std::size_t row = 0; row < 6; ++row) {
    EXPECT_EQ(grid.value(row, 0), expected[row][0]);
    EXPECT_EQ(grid.value(row, 1), expected[row][1]);
  }
  EXPECT_EQ(rhosq::Grid::rows_of({std::vector<double>(4000), std::vector<double>(4000)}), 16e6);
}

}  // namespace
