// Shared table of common logarithms
//
// Two tables, log10(k) and log10(k + 1/2) for 0 <= k < 2^20, each in
// chunks of 4096 values.  A chunk is free, being filled or ready; its state
// is an atomic, and a thread that finds a chunk ready (acquire) sees the
// values its filler wrote before marking it (release).  A thread needing a
// free chunk claims it and fills it; one needing a chunk that another
// thread is filling fills the next free chunk up to its horizon meanwhile,
// and only when there is none yields until the chunk is ready.  So threads
// that start on the same long series together fill its logarithms
// together, and no thread works out a value that is stored elsewhere.
// Numbers outside the tables, and all numbers when the tables cannot be
// allocated, get std::log10 directly.  Memory: 16 MiB per process at most.
#include "probfn/log10_table.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>

namespace log10_table {

namespace {

constexpr std::int64_t kSize = std::int64_t{1} << 20;
constexpr std::int64_t kChunk = std::int64_t{1} << Sequence::kChunkBits;
constexpr std::size_t kChunks = static_cast<std::size_t>(kSize / kChunk);

enum : int { kFree = 0, kFilling = 1, kReady = 2 };

}  // namespace

class Table {
 public:
  explicit Table(double offset)
      : offset_(offset), values_(new (std::nothrow) double[static_cast<std::size_t>(kSize)]) {}

  bool usable() const { return values_ != nullptr; }

  const double* values() const { return values_.get(); }

  // Chunk c made ready, with help ahead up to the chunk of index `horizon`.
  void make_ready(std::size_t c, std::int64_t horizon) {
    const std::size_t last = static_cast<std::size_t>(std::clamp<std::int64_t>(horizon, 0, kSize - 1) / kChunk);
    while (state_[c].load(std::memory_order_acquire) != kReady) {
      if (claim(c)) {
        fill(c);
        return;
      }
      bool helped = false;
      for (std::size_t d = c + 1; d <= last && !helped; ++d) {
        if (state_[d].load(std::memory_order_relaxed) == kFree && claim(d)) {
          fill(d);
          helped = true;
        }
      }
      if (!helped) std::this_thread::yield();
    }
  }

 private:
  bool claim(std::size_t c) {
    int expected = kFree;
    return state_[c].compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel);
  }

  void fill(std::size_t c) {
    const std::int64_t first = static_cast<std::int64_t>(c) * kChunk;
    for (std::int64_t k = first; k < first + kChunk; ++k) {
      const double value = static_cast<double>(k) + offset_;
      values_[static_cast<std::size_t>(k)] = value > 0.0 ? std::log10(value) : 0.0;   // log10 0 is never asked for
    }
    state_[c].store(kReady, std::memory_order_release);
  }

  double offset_;
  std::unique_ptr<double[]> values_;
  std::array<std::atomic<int>, kChunks> state_{};
};

namespace {

// Never destroyed: a thread may still read them while the process ends.
Table& whole() {
  static Table& table = *new Table(0.0);
  return table;
}

Table& halves() {
  static Table& table = *new Table(0.5);
  return table;
}

}  // namespace

Sequence::Sequence(double first, std::int64_t horizon) : first_(first) {
  if (!(first >= 1.0 && first < static_cast<double>(kSize))) return;
  const double k = std::trunc(first);
  Table* table = first == k ? &whole() : first - k == 0.5 ? &halves() : nullptr;
  if (table == nullptr || !table->usable()) return;
  table_ = table;
  values_ = table->values();
  first_k_ = static_cast<std::int64_t>(k);
  horizon_k_ = first_k_ + horizon;
}

double Sequence::fetch(std::int64_t i) {
  const std::int64_t k = first_k_ + i;
  if (table_ == nullptr || i < 0 || k >= kSize) return std::log10(first_ + static_cast<double>(i));
  table_->make_ready(static_cast<std::size_t>(k >> kChunkBits), horizon_k_);
  ready_chunk_ = k >> kChunkBits;
  return values_[k];
}

}  // namespace log10_table
