// Values of a series' terms that depend only on the term index and on
// parameters fixed for the series (for example ln Gamma(a + j) for a given
// a), kept on one thread from one call to the next.
//
// A routine holds its tables per thread (thread_local), so no two threads
// share one.  A series starts with begin(key): the stored values stay when
// every parameter of the key has the same bits as for the stored ones, and
// are dropped otherwise.
//
// TermTable keeps the values of one run of consecutive terms, j0, j0 + 1,
// ...: a term not stored is worked out by the caller and stored when it is
// the next one, up to kCapacity terms; a term further on than the length
// of the stored run starts a new run there.  RatioTable keeps one value
// per term from j = 0, a leading run of exact 1s as its length alone.
// Beyond kCapacity (or when memory runs out) values are worked out afresh
// every time, so memory stays below kCapacity values per table and thread.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

template <std::size_t Keys>
class TableKey {
 public:
  // True when `key` is not the stored key; it becomes the stored key.
  bool changed(const std::array<double, Keys>& key) {
    bool same = keyed_;
    for (std::size_t i = 0; i < Keys; ++i) {
      const std::uint64_t bits = std::bit_cast<std::uint64_t>(key[i]);
      same = same && bits == bits_[i];
      bits_[i] = bits;
    }
    keyed_ = true;
    return !same;
  }

 private:
  bool keyed_ = false;
  std::array<std::uint64_t, Keys> bits_{};
};

inline constexpr std::size_t kTableCapacity = std::size_t{1} << 19;

template <std::size_t Width, std::size_t Keys = 2>
class TermTable {
 public:
  using Values = std::array<double, Width>;
  static constexpr std::size_t kCapacity = kTableCapacity;

  void begin(const std::array<double, Keys>& key) {
    if (!key_.changed(key)) return;
    values_.clear();
    first_ = 0;
  }

  // The stored values of term j, or nullptr.
  Values* find(std::int32_t j) {
    const std::int64_t index = static_cast<std::int64_t>(j) - first_;
    if (index < 0 || index >= static_cast<std::int64_t>(values_.size())) return nullptr;
    return &values_[static_cast<std::size_t>(index)];
  }

  // Stores the values of term j where they belong; where they are kept,
  // until the next store.  nullptr when they are not kept.
  Values* store(std::int32_t j, const Values& values) {
    const std::int64_t end = first_ + static_cast<std::int64_t>(values_.size());
    if (j > end && j - end > static_cast<std::int64_t>(values_.size())) {
      values_.clear();
      first_ = j;
    } else if (j != end || values_.size() >= kCapacity) {
      return nullptr;
    }
    try {
      values_.push_back(values);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    return &values_.back();
  }

  // The values of term j: stored ones, or `fill(j, values)` stored.
  template <typename Fill>
  const Values& at(std::int32_t j, Fill fill) {
    if (const Values* kept = find(j)) return *kept;
    fill(j, scratch_);
    if (const Values* kept = store(j, scratch_)) return *kept;
    return scratch_;
  }

 private:
  TableKey<Keys> key_;
  std::int64_t first_ = 0;
  std::vector<Values> values_;
  Values scratch_{};
};

class RatioTable {
 public:
  static constexpr std::size_t kCapacity = kTableCapacity;

  void begin(const std::array<double, 3>& key) {
    if (!key_.changed(key)) return;
    ones_ = 0;
    values_.clear();
  }

  // True when term j lies in the leading run of 1s.
  bool leading_one(std::int32_t j) const { return j < ones_; }
  // The number of terms from j on in the leading run of 1s.
  std::int64_t ones_from(std::int32_t j) const { return ones_ - j; }

  // store(j + i, 1.0) for i = 0 .. count - 1.
  void store_ones(std::int32_t j, std::int32_t count) {
    if (values_.empty() && static_cast<std::int64_t>(j) == ones_) {
      ones_ += count;
      return;
    }
    for (std::int32_t i = 0; i < count; ++i) store(j + i, 1.0);
  }

  // The stored value of term j, or nullptr.
  const double* find(std::int32_t j) const {
    if (leading_one(j)) return &kOne;
    const std::int64_t index = static_cast<std::int64_t>(j) - ones_;
    if (index >= static_cast<std::int64_t>(values_.size())) return nullptr;
    return &values_[static_cast<std::size_t>(index)];
  }

  // Kept when j is the next term.
  void store(std::int32_t j, double value) {
    if (static_cast<std::int64_t>(j) != ones_ + static_cast<std::int64_t>(values_.size())) return;
    if (values_.empty() && value == 1.0) {
      ++ones_;
      return;
    }
    append(value);
  }

 private:
  void append(double value) {
    if (values_.size() >= kCapacity) return;
    try {
      values_.push_back(value);
    } catch (const std::bad_alloc&) {
      // Not stored: worked out again next time.
    }
  }

  static constexpr double kOne = 1.0;
  TableKey<3> key_;
  std::int64_t ones_ = 0;
  std::vector<double> values_;
};
