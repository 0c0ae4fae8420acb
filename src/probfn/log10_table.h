#pragma once

#include <cstdint>

// Common logarithms of the whole numbers and of the halves (k + 1/2) below
// 2^20, shared by all threads of a process and worked out as they are
// first needed (lever "reuse").  Each value is std::log10 of its number:
// the value the checked log10 gives for a positive argument.
namespace log10_table {

class Table;

// log10(first + i) for i = 0, 1, ..., with first >= 1: from a table for
// the numbers it holds, else from std::log10.  Values of the sequence up
// to i = horizon may be worked out ahead, by threads that would otherwise
// wait.
class Sequence {
 public:
  Sequence(double first, std::int64_t horizon);

  double at(std::int64_t i) {
    const std::int64_t k = first_k_ + i;
    if ((k >> kChunkBits) == ready_chunk_) return values_[k];
    return fetch(i);
  }

  // The values from i to the end of i's chunk of the table: their number,
  // with `values` pointing at value i; 0 where no table holds value i.
  std::int64_t span(std::int64_t i, const double*& values) {
    if (table_ == nullptr || i < 0) return 0;
    at(i);
    const std::int64_t k = first_k_ + i;
    if ((k >> kChunkBits) != ready_chunk_) return 0;
    values = values_ + k;
    return ((ready_chunk_ + 1) << kChunkBits) - k;
  }

  static constexpr int kChunkBits = 12;

 private:
  double fetch(std::int64_t i);

  double first_;
  std::int64_t first_k_ = 0;   // the table index of `first`
  std::int64_t horizon_k_ = 0;
  Table* table_ = nullptr;     // nullptr: no table covers the sequence
  const double* values_ = nullptr;
  std::int64_t ready_chunk_ = -1;
};

}  // namespace log10_table
