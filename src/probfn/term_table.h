// Values of a series' terms that depend only on the term index and on two
// parameters fixed for the series (for example ln Gamma(a + j) for a given
// a), kept on one thread from one call to the next.
//
// A routine holds one table per thread (thread_local), so no two threads
// share one.  A series starts with begin(p, r): the stored values stay when
// p and r are the same bits as for the stored ones, and are dropped
// otherwise.  Its terms are then asked for in turn, j = 0, 1, 2, ...; a term
// not yet stored is worked out by the caller's fill function and stored
// when it is the next one, up to kCapacity terms.  Beyond them (or when
// memory runs out) the values are worked out afresh every time, so memory
// stays below kCapacity * Width doubles per table and thread.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

template <std::size_t Width>
class TermTable {
 public:
  using Values = std::array<double, Width>;
  static constexpr std::size_t kCapacity = std::size_t{1} << 19;

  void begin(double p, double r) {
    const std::uint64_t p_bits = std::bit_cast<std::uint64_t>(p);
    const std::uint64_t r_bits = std::bit_cast<std::uint64_t>(r);
    if (!keyed_ || p_bits != p_bits_ || r_bits != r_bits_) {
      values_.clear();
      keyed_ = true;
      p_bits_ = p_bits;
      r_bits_ = r_bits;
    }
  }

  // `fill(j, values)` works out the values of term j (j >= 0).
  template <typename Fill>
  const Values& at(std::int32_t j, Fill fill) {
    const auto index = static_cast<std::size_t>(j);
    if (index < values_.size()) return values_[index];
    fill(j, scratch_);
    if (index == values_.size() && index < kCapacity) {
      try {
        values_.push_back(scratch_);
      } catch (const std::bad_alloc&) {
        // Not stored: the values are worked out again next time.
      }
    }
    return scratch_;
  }

 private:
  bool keyed_ = false;
  std::uint64_t p_bits_ = 0;
  std::uint64_t r_bits_ = 0;
  std::vector<Values> values_;
  Values scratch_{};
};
