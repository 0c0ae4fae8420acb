// The pool of rows: every row handed on once, in order, whatever the
// threads and the cost of the rows; a stop asked for ends it early; an
// exception of a row reaches the caller.
#include "rhosq/rows.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(Rows, HandedOnInOrderOnAnyNumberOfThreads) {
  for (unsigned threads : {0u, 1u, 3u, 16u}) {
    for (std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(5000)}) {
      std::vector<std::size_t> order;
      const bool all = rhosq::for_rows_of<std::size_t>(
          count, threads,
          [](std::size_t row) {
            // Rows of uneven cost finish out of order.
            if (row % 97 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            return row * row;
          },
          [&](std::size_t row, std::size_t square) {
            EXPECT_EQ(square, row * row);
            order.push_back(row);
          });
      EXPECT_TRUE(all);
      ASSERT_EQ(order.size(), count) << threads << " threads";
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(order[i], i);
    }
  }
}

TEST(Rows, AStopEndsTheRowsEarly) {
  std::atomic<std::size_t> computed{0};
  std::size_t handed = 0;
  const bool all = rhosq::for_rows_of<int>(
      1'000'000, 4,
      [&](std::size_t) {
        ++computed;
        return 0;
      },
      [&](std::size_t, int) { ++handed; }, [&] { return handed < 100; });
  EXPECT_FALSE(all);
  EXPECT_GE(handed, 100u);
  EXPECT_LT(computed.load(), 100'000u);   // the window bounds the rows ahead
}

TEST(Rows, ARowsExceptionReachesTheCaller) {
  std::size_t handed = 0;
  EXPECT_THROW(rhosq::for_rows_of<int>(
                   10'000, 4,
                   [](std::size_t row) {
                     if (row == 777) throw std::runtime_error("row 777");
                     return 0;
                   },
                   [&](std::size_t, int) { ++handed; }),
               std::runtime_error);
  EXPECT_LE(handed, 777u);
}

}  // namespace
