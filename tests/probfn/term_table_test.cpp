#include "probfn/term_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

struct Counted {
  int fills = 0;
  double scale = 1.0;
  void operator()(std::int32_t j, TermTable<1>::Values& v) {
    ++fills;
    v[0] = scale * j;
  }
};

// Stored values are handed out again for the same parameters, dropped for
// others.  A term asked for a little ahead of the stored run is worked out
// but not stored; one further ahead than the run is long starts a new run.
TEST(TermTable, KeepsValuesForTheSameParametersOnly) {
  TermTable<1> table;
  Counted fill;
  table.begin({1.5, 2.0});
  for (std::int32_t j = 0; j < 10; ++j) EXPECT_EQ(table.at(j, std::ref(fill))[0], j);
  EXPECT_EQ(fill.fills, 10);
  table.begin({1.5, 2.0});
  for (std::int32_t j = 0; j < 10; ++j) EXPECT_EQ(table.at(j, std::ref(fill))[0], j);
  EXPECT_EQ(fill.fills, 10);

  fill.scale = 3.0;
  table.begin({-0.0, 2.0});   // another bit pattern than 0 and 1.5
  for (std::int32_t j = 0; j < 4; ++j) EXPECT_EQ(table.at(j, std::ref(fill))[0], 3.0 * j);
  EXPECT_EQ(fill.fills, 14);
  EXPECT_EQ(table.at(6, std::ref(fill))[0], 18.0);   // 2 ahead of a run of 4
  EXPECT_EQ(table.at(6, std::ref(fill))[0], 18.0);
  EXPECT_EQ(fill.fills, 16);
  EXPECT_EQ(table.at(3, std::ref(fill))[0], 9.0);
  EXPECT_EQ(fill.fills, 16);
  EXPECT_EQ(table.at(20, std::ref(fill))[0], 60.0);   // 16 ahead: a new run
  EXPECT_EQ(table.at(20, std::ref(fill))[0], 60.0);
  EXPECT_EQ(table.at(21, std::ref(fill))[0], 63.0);
  EXPECT_EQ(table.at(21, std::ref(fill))[0], 63.0);
  EXPECT_EQ(fill.fills, 18);
  EXPECT_EQ(table.at(3, std::ref(fill))[0], 9.0);   // dropped with the old run
  EXPECT_EQ(fill.fills, 19);
}

TEST(TermTable, StoresNoMoreThanItsCapacity) {
  TermTable<1> table;
  Counted fill;
  table.begin({0.5, 0.5});
  const auto capacity = static_cast<std::int32_t>(TermTable<1>::kCapacity);
  for (std::int32_t j = 0; j < capacity + 3; ++j) table.at(j, std::ref(fill));
  EXPECT_EQ(fill.fills, capacity + 3);
  EXPECT_EQ(table.at(capacity - 1, std::ref(fill))[0], capacity - 1);
  EXPECT_EQ(fill.fills, capacity + 3);
  EXPECT_EQ(table.at(capacity + 1, std::ref(fill))[0], capacity + 1);
  EXPECT_EQ(fill.fills, capacity + 4);
}

}  // namespace
