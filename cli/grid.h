// Grids of requests: every numeric option takes a number, a list
// ("0.1,0.2,0.3"), an inclusive range ("20:300:10", "from:to" with step 1)
// or a list of numbers and ranges ("10,20:50:10,100").  The rows of a grid
// are all combinations of the options' values; the option given first on
// the command line varies slowest, the one given last fastest (nested
// loops in the order of the command line).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace cli {

// A number in decimal notation: an optional sign, digits with an optional
// decimal point, an optional exponent ("0.25", "-.5", "1e-3").  Nothing
// else: no blanks, no "inf" or "nan", no decimal comma.  A number too large
// for a double reads as an infinity (and so falls outside every domain but
// that of a point of the distribution function, which is only finite).
std::optional<double> parse_number(std::string_view text);

// The values of a grid option in the order written; `subject` names the
// option in an error ("--n").  Throws UsageError for a malformed text, a
// range whose step is 0 or leads away from its end, or more values than
// kMaxRows.  A range of plain decimals steps in exact decimal arithmetic,
// so 0.1:0.5:0.1 gives the doubles nearest 0.1, 0.2, ..., 0.5.
std::vector<double> parse_values(std::string_view text, std::string_view subject);

// The combinations of several value lists ("axes"), the last axis varying
// fastest.
class Grid {
 public:
  // Throws UsageError when there would be more than kMaxRows rows.
  explicit Grid(std::vector<std::vector<double>> axes);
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

}  // namespace cli
