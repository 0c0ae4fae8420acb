#include "probfn/log10_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

namespace {

bool same_bits(double x, double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); }

// Counts the values of log10(first + i), i < count, that differ from
// std::log10 in any bit.
long differing(double first, std::int64_t count, std::int64_t horizon) {
  log10_table::Sequence sequence(first, horizon);
  long differ = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    if (!same_bits(sequence.at(i), std::log10(first + static_cast<double>(i)))) ++differ;
  }
  return differ;
}

// Whole numbers and halves, inside the tables and past their end (2^20),
// and numbers the tables do not hold.
TEST(Log10Table, ValuesAreThoseOfTheLibrary) {
  EXPECT_EQ(differing(2.0, 20000, 20000), 0);
  EXPECT_EQ(differing(50000.5, 20000, 100), 0);        // beyond its horizon
  EXPECT_EQ(differing(1048000.0, 2000, 2000), 0);      // past the end
  EXPECT_EQ(differing(1048000.5, 2000, 2000), 0);
  EXPECT_EQ(differing(2097152.5, 10, 10), 0);          // outside
  EXPECT_EQ(differing(1.25, 100, 100), 0);             // neither kind
  EXPECT_EQ(differing(7.0, 100, -5), 0);               // a horizon behind
}

// Threads that start on the same sequences at once (the batch program's
// workers on one long series) share the filling and all read the
// library's values.
TEST(Log10Table, ThreadsTogetherReadTheSameValues) {
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<long> differ(kThreads, -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      const double first = t % 2 == 0 ? 300000.0 : 300000.5;
      differ[t] = differing(first, 200000, 200000);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(differ[t], 0) << "thread " << t;
}

}  // namespace
