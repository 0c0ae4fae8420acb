// The series routines keep tables per thread from one call to the next
// (with the levers on).  Whatever a thread computed before, and however many
// threads compute at once, every result keeps every bit it has when computed
// on a fresh thread.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <thread>
#include <vector>

#include "probfn/betai2_calls.h"
#include "rsq/FRLEE.h"
#include "rsq/LEE70.h"
#include "support/console_capture.h"

namespace {

struct Call {
  bool exact;   // FRLEE, else LEE70
  double rsq, rho2;
  std::int32_t n, nvar;
};

// Shapes repeat with other points and population values, and alternate, so
// that tables are kept, dropped and rebuilt; the last series is longer than
// a table holds.
const std::vector<Call> kCalls = {
    {true, 0.3, 0.2, 50, 5},      {true, 0.35, 0.2, 50, 5},     {true, 0.3, 0.4, 50, 5},
    {false, 0.3, 0.2, 50, 5},     {true, 0.6, 0.5, 400, 3},     {false, 0.6, 0.5, 400, 3},
    {true, 0.3, 0.25, 50, 5},     {true, 0.62, 0.5, 400, 3},    {false, 0.5, 0.5, 10000, 3},
    {false, 0.51, 0.5, 10000, 3}, {true, 0.9, 0.9, 10000, 5},   {true, 0.895, 0.9, 10000, 5},
    {true, 0.88, 0.85, 10000, 5}, {true, 0.9, 0.9, 150000, 5},  {true, 0.899, 0.9, 150000, 5},
    {true, 0.9, 0.9, 100000, 5},  {true, 0.9, 0.901, 100000, 5}, {true, 0.9003, 0.9, 100000, 5},
};

struct Result {
  std::uint64_t bits;
  std::int32_t fault;
  bool operator==(const Result&) const = default;
};

Result evaluate(const Call& c) {
  std::int32_t fault = -1;
  const std::int32_t silent = 0;
  const double value = c.exact ? FRLEE(c.rsq, c.rho2, c.n, c.nvar, fault, silent)
                               : LEE70(c.rsq, c.rho2, c.n, c.nvar, fault);
  return {std::bit_cast<std::uint64_t>(value), fault};
}

// Each call on a thread of its own.
std::vector<Result> on_fresh_threads() {
  std::vector<Result> results(kCalls.size());
  for (std::size_t i = 0; i < kCalls.size(); ++i) {
    std::thread([&, i] { results[i] = evaluate(kCalls[i]); }).join();
  }
  return results;
}

TEST(SeriesReuse, EarlierCallsChangeNoBit) {
  const std::vector<Result> fresh = on_fresh_threads();
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < kCalls.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", call " << i);
      EXPECT_EQ(evaluate(kCalls[i]), fresh[i]);
    }
  }
}

TEST(SeriesReuse, ThreadsAtOnceChangeNoBit) {
  const std::vector<Result> fresh = on_fresh_threads();
  constexpr std::size_t kThreads = 4;
  std::vector<std::vector<Result>> seen(kThreads, std::vector<Result>(kCalls.size()));
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread in its own order: rotated, and backwards on every other.
      const std::size_t n = kCalls.size();
      for (std::size_t k = 0; k < n; ++k) {
        const std::size_t r = (k + 4 * t) % n;
        const std::size_t i = t % 2 == 1 ? n - 1 - r : r;
        seen[t][i] = evaluate(kCalls[i]);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < kThreads; ++t) {
    for (std::size_t i = 0; i < kCalls.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "thread " << t << ", call " << i);
      EXPECT_EQ(seen[t][i], fresh[i]);
    }
  }
}

// The dots of long series, and their values, as the terms give them one at
// a time on a fresh thread (no run of ratios shown at once, nothing kept)
// and as they come with everything kept from the call before: stretches of
// terms summed at once end before every dot record.
TEST(SeriesReuse, DotsAndValuesOfLongSeriesKeepEveryBit) {
  const Call calls[] = {{true, 0.9, 0.9, 100000, 5}, {true, 0.9, 0.905, 100000, 5},
                        {true, 0.8995, 0.905, 100000, 5}, {true, 0.6, 0.5, 30001, 21}};
  for (const Call& c : calls) {
    SCOPED_TRACE(testing::Message() << c.rsq << " " << c.rho2 << " " << c.n << " " << c.nvar);
    std::int32_t fault = -1;
    double one_at_a_time = 0.0;
    ConsoleCapture alone;
    betai2_calls::count_terms([&] { one_at_a_time = FRLEE(c.rsq, c.rho2, c.n, c.nvar, fault, 1); });
    for (int round = 0; round < 2; ++round) {
      ConsoleCapture console;
      std::int32_t kept_fault = -1;
      const double kept = FRLEE(c.rsq, c.rho2, c.n, c.nvar, kept_fault, 1);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(kept), std::bit_cast<std::uint64_t>(one_at_a_time));
      EXPECT_EQ(kept_fault, fault);
      EXPECT_EQ(console.bytes(), alone.bytes());
      EXPECT_FALSE(console.bytes().empty());
    }
  }
}

}  // namespace
