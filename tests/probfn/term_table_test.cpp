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
// others; a term asked for out of turn is worked out but not stored.
TEST(TermTable, KeepsValuesForTheSameParametersOnly) {
  TermTable<1> table;
  Counted fill;
  table.begin(1.5, 2.0);
  for (std::int32_t j = 0; j < 10; ++j) EXPECT_EQ(table.at(j, std::ref(fill))[0], j);
  EXPECT_EQ(fill.fills, 10);
  table.begin(1.5, 2.0);
  for (std::int32_t j = 0; j < 10; ++j) EXPECT_EQ(table.at(j, std::ref(fill))[0], j);
  EXPECT_EQ(fill.fills, 10);

  fill.scale = 3.0;
  table.begin(-0.0, 2.0);   // another bit pattern than 0 and 1.5
  EXPECT_EQ(table.at(0, std::ref(fill))[0], 0.0);
  EXPECT_EQ(table.at(5, std::ref(fill))[0], 15.0);   // out of turn
  EXPECT_EQ(table.at(5, std::ref(fill))[0], 15.0);
  EXPECT_EQ(fill.fills, 13);
}

TEST(TermTable, StoresNoMoreThanItsCapacity) {
  TermTable<1> table;
  Counted fill;
  table.begin(0.5, 0.5);
  const auto capacity = static_cast<std::int32_t>(TermTable<1>::kCapacity);
  for (std::int32_t j = 0; j < capacity + 3; ++j) table.at(j, std::ref(fill));
  EXPECT_EQ(fill.fills, capacity + 3);
  EXPECT_EQ(table.at(capacity - 1, std::ref(fill))[0], capacity - 1);
  EXPECT_EQ(fill.fills, capacity + 3);
  EXPECT_EQ(table.at(capacity + 1, std::ref(fill))[0], capacity + 1);
  EXPECT_EQ(fill.fills, capacity + 4);
}

}  // namespace
