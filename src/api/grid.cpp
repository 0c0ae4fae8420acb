// Grids of values (see include/rhosq/grid.hpp).
#include "rhosq/grid.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace rhosq {
namespace {


// The largest power of ten and the largest integer a double holds exactly
// for the decimal stepping of ranges.
constexpr int kMaxDecimals = 15;
constexpr double kExactInteger = 9007199254740992.0;   // 2^53

// The cast matters: std::isdigit is undefined for a negative char other than EOF.
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The number of digits after the decimal point of a plain decimal, or -1
// when the text has an exponent.
int decimals(std::string_view text) {
  if (text.find_first_of("eE") != std::string_view::npos) return -1;
  const std::size_t point = text.find('.');
  // "0.25" gives 4 - 1 - 1 = 2, and "5." gives 0. An empty text, such as a step left out, also
  // counts as 0 places.
  return point == std::string_view::npos ? 0 : int(text.size() - point - 1);
}

// Empty parts are kept, so "1,,2" gives three and an empty text gives one. The parts are views
// into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

constexpr const char* kMalformed = "must be a number, a list (0.1,0.2) or a range (from:to:step)";

// Appends the values of the range from:to:step; returns why it cannot.
std::string append_range(std::string_view from_text, std::string_view to_text,
                         std::string_view step_text, std::vector<double>& values) {
  const auto from = parse_number(from_text);
  const auto to = parse_number(to_text);
  const auto step = step_text.empty() ? std::optional<double>(1) : parse_number(step_text);
  // parse_number accepts 1e999 and returns an infinity, which a range cannot step to or by.
  if (!from || !to || !step || !std::isfinite(*from) || !std::isfinite(*to) ||
      !std::isfinite(*step)) {
    return kMalformed;
  }
  if (*step == 0) return "the step of a range must not be 0";
  // A falling range needs a negative step. Equal ends give a quotient of 0, pass, and yield one
  // value.
  if ((*to - *from) / *step < 0) return "the step of a range must lead from its start to its end";

  const int places = std::max({decimals(from_text), decimals(to_text), decimals(step_text)});
  // Each text is tested by itself because the maximum above would hide the -1 of a text with an
  // exponent.
  const bool exact = decimals(from_text) >= 0 && decimals(to_text) >= 0 &&
                     decimals(step_text) >= 0 && places <= kMaxDecimals;
  if (exact) {
    // Stepping in whole numbers keeps rounding from building up. 0:0.3:0.1 becomes 0 to 3 by 1,
    // and its last value is 3 / 10, where 3 * 0.1 would give 0.30000000000000004.
    const double scale = std::pow(10.0, places);
    const double first = std::round(*from * scale), last = std::round(*to * scale),
                 stride = std::round(*step * scale);
    if (std::fabs(first) < kExactInteger && std::fabs(last) < kExactInteger &&
        std::fabs(stride) < kExactInteger && stride != 0) {
      // Rounding down keeps the range from passing its end: 0:1:0.3 scales to 10 / 3, so count is
      // 4 and the last value 0.9.
      const double count = std::floor((last - first) / stride) + 1;
      // Tested before anything is appended, so a huge range fails without filling memory. Values
      // of earlier list items count too.
      if (count + double(values.size()) > kLargestGrid) return too_many_rows(count);
      for (double i = 0; i < count; ++i) values.push_back((first + i * stride) / scale);
      return {};
    }
  }
  // Relative slack, so that a last value lost to rounding is kept.
  const double count = std::floor((*to - *from) / *step * (1 + 1e-12)) + 1;
  if (count + double(values.size()) > kLargestGrid) return too_many_rows(count);
  // For 0:3e-1:1e-1 the quotient is 2.9999999999999996; the slack lifts it past 3, so count is 4
  // and the end is kept.
  for (double i = 0; i < count; ++i) values.push_back(*from + i * *step);
  return {};
}

}  // namespace

// The grammar is checked by hand because strtod alone would also take leading blanks, "inf", "nan"
// and hexadecimal, and would stop quietly at trailing text.
std::optional<double> parse_number(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t mantissa_digits = 0;
  while (at < text.size() && digit(text[at])) ++at, ++mantissa_digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && digit(text[at])) ++at, ++mantissa_digits;
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." pass and "." does
  // not.
  if (mantissa_digits == 0) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t exponent_digits = 0;
    while (at < text.size() && digit(text[at])) ++at, ++exponent_digits;
    if (exponent_digits == 0) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  // strtod reads the checked text in the "C" locale's notation; an
  // overflow gives an infinity, an underflow 0 or a subnormal.
  const std::string copy(text);
  // strtod needs a terminating null, which a string_view does not promise, hence the copy.
  return std::strtod(copy.c_str(), nullptr);
}

std::string too_many_rows(double rows) {
  char text[96];
  // A double can print with over 300 digits; snprintf then cuts the text to fit the buffer.
  std::snprintf(text, sizeof text, "%.0f rows: at most %.0f are allowed", rows, kLargestGrid);
  return text;
}

// Values keep the order of the text, and duplicates stay. The first bad item discards all values
// gathered so far.
Values parse_values(std::string_view text) {
  Values out;
  for (std::string_view item : split(text, ',')) {
    const std::vector<std::string_view> parts = split(item, ':');
    if (parts.size() == 1) {
      const auto value = parse_number(item);
      if (!value) return {{}, kMalformed};
      out.values.push_back(*value);
    } else if (parts.size() == 2 || (parts.size() == 3 && !parts[2].empty())) {
      std::string error = append_range(parts[0], parts[1],
                                       parts.size() == 3 ? parts[2] : std::string_view(), out.values);
      if (!error.empty()) return {{}, std::move(error)};
    } else {
      // "1:2:" ends here, as do four or more parts; a step of 1 is implied only by "1:2".
      return {{}, kMalformed};
    }
    // Ranges test the limit before they append, so this stops long lists of single numbers.
    if (double(out.values.size()) > kLargestGrid) {
      return {{}, too_many_rows(double(out.values.size()))};
    }
  }
  return out;
}

// A double product cannot wrap around as an integer one could. No axes give 1 row, and an empty
// axis gives 0.
double Grid::rows_of(const std::vector<std::vector<double>>& axes) {
  double rows = 1;
  for (const auto& axis : axes) rows *= double(axis.size());
  return rows;
}

Grid::Grid(std::vector<std::vector<double>> axes) : axes_(std::move(axes)) {
  // The row count must fit std::size_t, since converting a larger double is undefined.
  rows_ = std::size_t(rows_of(axes_));
  stride_.assign(axes_.size(), 1);
  // The last axis changes fastest. Sizes 2, 3 and 4 give strides 12, 4 and 1.
  for (std::size_t a = axes_.size(); a-- > 1;) stride_[a - 1] = stride_[a] * axes_[a].size();
}

double Grid::value(std::size_t row, std::size_t axis) const {
  // With those sizes, row 17 picks index 1 on each axis: 17 / 12 = 1, 17 / 4 % 3 = 1 and 17 % 4 =
  // 1. row must be below the row count, or the remainder wraps to an earlier row.
  return axes_[axis][(row / stride_[axis]) % axes_[axis].size()];
}

}  // namespace rhosq
