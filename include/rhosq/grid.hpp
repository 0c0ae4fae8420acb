// rhosq: grids of values, as every front end reads them
//
// An input takes a number, a list ("0.1,0.2,0.3"), an inclusive range
// ("20:300:10", "from:to" with step 1) or a list of numbers and ranges
// ("10,20:50:10,100").  The rows of a grid are all combinations of the
// inputs' values; the first input varies slowest, the last fastest
// (nested loops in the order of the inputs).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rhosq/export.h"

namespace rhosq {

// The most rows a grid may have.
inline constexpr double kLargestGrid = 10'000'000;

// A number in decimal notation: an optional sign, digits with an optional
// decimal point, an optional exponent ("0.25", "-.5", "1e-3").  Nothing
// else: no blanks, no "inf" or "nan", no decimal comma.  A number too large
// for a double reads as an infinity (and so falls outside every domain but
// that of a point of the distribution function, which is only finite).
RHOSQ_API std::optional<double> parse_number(std::string_view text);

// The values of a text in the order written, or why there are none: a
// malformed text, a range whose step is 0 or leads away from its end, or
// more values than kLargestGrid.  A range of plain decimals steps in exact
// decimal arithmetic, so 0.1:0.5:0.1 gives the doubles nearest 0.1, 0.2,
// ..., 0.5.
struct Values {
  std::vector<double> values;
  std::string error;   // "must be a number, a list (0.1,0.2) or a range (from:to:step)"; empty when ok
  bool ok() const { return error.empty(); }
};
RHOSQ_API Values parse_values(std::string_view text);

// The error of a grid of `rows` rows beyond kLargestGrid: "20000000 rows:
// at most 10000000 are allowed".
RHOSQ_API std::string too_many_rows(double rows);

// The combinations of several value lists ("axes"), the last axis varying
// fastest.  rows() is their product, which the caller keeps within
// kLargestGrid (rows_of() tells it first).
class RHOSQ_API Grid {
 public:
  explicit Grid(std::vector<std::vector<double>> axes);
  static double rows_of(const std::vector<std::vector<double>>& axes);
  std::size_t rows() const { return rows_; }
  std::size_t axes() const { return axes_.size(); }
  // The value of axis `axis` in row `row`.
  double value(std::size_t row, std::size_t axis) const;
  const std::vector<double>& axis(std::size_t axis) const { return axes_[axis]; }

 private:
  std::vector<std::vector<double>> axes_;
  std::vector<std::size_t> stride_;   // rows between two values of an axis
  std::size_t rows_ = 1;
};

}  // namespace rhosq
