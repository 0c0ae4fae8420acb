// Free-form reading of a list of values.
//
// The text is scanned once, left to right.  Between values lie blanks, tabs
// and line ends; a CR ends the values of its line, so everything from it to
// the LF is passed over.  A value is the run of characters up to the next
// blank, tab, comma, slash, CR or LF.  A comma separates the value before it
// from the next one; a comma that follows no value (the start of the list,
// or another comma with only blanks and line ends between) is a null value.
//
// Each value is checked against the form of the variable it fills:
//   integer  [sign] digits,  or  [sign] base#digits  with 2 <= base <= 36,
//            within -2^31 .. 2^31 - 1;
//   real     [sign] digits [. [digits]] [exponent]  or
//            [sign] . digits [exponent],  exponent = (E|e|D|d) [sign] digits,
//            finite as a double (underflow gives 0 or a subnormal value).
// A repeat count r* (r decimal digits, r > 0) before a value stands for r
// copies of it, or for r null values when nothing follows the '*'.
//
// A real is converted by strtod from its significant digits and a decimal
// exponent.  Beyond kMaxSignificant digits only whether any further digit is
// nonzero can change the correctly rounded double (every point half-way
// between two doubles has fewer significant digits), so the digits are cut
// there and a nonzero tail is kept as one final digit 1.  The work per value
// is therefore bounded whatever its length.
#include "runtime/list_reader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace rt {

namespace {

constexpr ReadError kEndOfFile{"F6501", "end of file encountered"};
constexpr ReadError kInvalidInteger{"F6502", "invalid integer"};
constexpr ReadError kIntegerRange{"F6503", "integer out of range"};
constexpr ReadError kInvalidReal{"F6504", "invalid real"};
constexpr ReadError kRealRange{"F6505", "real out of range"};
constexpr ReadError kZeroRepeat{"F6506", "zero repeat count"};
constexpr ReadError kNoError{};

constexpr std::size_t kMaxSignificant = 800;
constexpr int kMinBase = 2;
constexpr int kMaxBase = 36;
// Exponents are saturated here: far beyond the range of a double, far
// within the range of the arithmetic that adjusts them.
constexpr std::int64_t kExponentLimit = 1'000'000'000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool ends_value(char c) {
  return is_blank(c) || c == ',' || c == '/' || c == '\r' || c == '\n';
}

// The value of c as a digit of any base up to 36, or kMaxBase when c is no
// digit at all.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return kMaxBase;
}

// Digits of `base`, accumulated with saturation above `limit`.  False when
// `text` is empty or holds a character that is no digit of the base.
bool parse_digits(std::string_view text, int base, std::uint64_t limit, std::uint64_t& value) {
  if (text.empty()) return false;
  value = 0;
  for (const char c : text) {
    const int digit = digit_value(c);
    if (digit >= base) return false;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (value > limit) value = limit + 1;
  }
  return true;
}

bool take_sign(std::string_view& text) {
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

ReadError parse_integer(std::string_view text, std::int32_t& result) {
  constexpr std::uint64_t kMagnitudeLimit = std::uint64_t{1} << 31;   // |INT32_MIN|
  const bool negative = take_sign(text);
  int base = 10;
  const std::size_t hash = text.find('#');
  if (hash != std::string_view::npos) {
    std::uint64_t written_base = 0;
    if (!parse_digits(text.substr(0, hash), 10, kMaxBase, written_base) ||
        written_base < kMinBase || written_base > kMaxBase) {
      return kInvalidInteger;
    }
    base = static_cast<int>(written_base);
    text.remove_prefix(hash + 1);
  }
  std::uint64_t magnitude = 0;
  if (!parse_digits(text, base, kMagnitudeLimit, magnitude)) return kInvalidInteger;
  if (magnitude > kMagnitudeLimit || (!negative && magnitude == kMagnitudeLimit)) {
    return kIntegerRange;
  }
  const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude)
                                      : static_cast<std::int64_t>(magnitude);
  result = static_cast<std::int32_t>(value);
  return kNoError;
}

std::size_t count_digits(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && is_digit(text[n])) ++n;
  return n;
}

std::int64_t saturated_exponent(std::int64_t e) {
  if (e > kExponentLimit) return kExponentLimit;
  if (e < -kExponentLimit) return -kExponentLimit;
  return e;
}

ReadError parse_real(std::string_view text, double& result) {
  const bool negative = take_sign(text);
  const std::size_t integer_length = count_digits(text);
  const std::string_view integer_digits = text.substr(0, integer_length);
  text.remove_prefix(integer_length);
  std::string_view fraction_digits;
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    const std::size_t fraction_length = count_digits(text);
    fraction_digits = text.substr(0, fraction_length);
    text.remove_prefix(fraction_length);
  }
  if (integer_digits.empty() && fraction_digits.empty()) return kInvalidReal;
  std::int64_t exponent = 0;
  if (!text.empty()) {
    const char letter = text.front();
    if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return kInvalidReal;
    text.remove_prefix(1);
    const bool negative_exponent = take_sign(text);
    std::uint64_t magnitude = 0;
    if (!parse_digits(text, 10, kExponentLimit, magnitude)) return kInvalidReal;
    exponent = negative_exponent ? -static_cast<std::int64_t>(magnitude)
                                 : static_cast<std::int64_t>(magnitude);
  }

  // value = (integer_digits fraction_digits) x 10^(exponent - fraction length)
  std::string significant;
  significant.reserve(kMaxSignificant + 1);
  std::int64_t scale = saturated_exponent(exponent - static_cast<std::int64_t>(fraction_digits.size()));
  bool nonzero_tail = false;
  for (const std::string_view part : {integer_digits, fraction_digits}) {
    for (const char c : part) {
      if (significant.empty() && c == '0') continue;
      if (significant.size() < kMaxSignificant) {
        significant += c;
      } else {
        nonzero_tail = nonzero_tail || c != '0';
        scale = saturated_exponent(scale + 1);
      }
    }
  }
  if (significant.empty()) {
    result = negative ? -0.0 : 0.0;
    return kNoError;
  }
  if (nonzero_tail) {
    significant += '1';
    scale = saturated_exponent(scale - 1);
  }
  const std::string number = significant + 'e' + std::to_string(scale);
  const double magnitude = std::strtod(number.c_str(), nullptr);
  if (std::isinf(magnitude)) return kRealRange;
  result = negative ? -magnitude : magnitude;
  return kNoError;
}

struct Assign {
  std::string_view text;
  ReadError operator()(std::int32_t* target) const { return parse_integer(text, *target); }
  ReadError operator()(double* target) const { return parse_real(text, *target); }
};

// A repeat count: decimal digits directly followed by '*'.  Sets `count`
// (saturated; only its comparison with the list length matters) and leaves
// in `value` what follows the '*'.
bool split_repeat(std::string_view token, std::uint64_t& count, std::string_view& value) {
  const std::size_t star = token.find('*');
  if (star == std::string_view::npos) return false;
  const std::string_view digits = token.substr(0, star);
  if (digits.empty() || count_digits(digits) != digits.size()) return false;
  constexpr std::uint64_t kCountLimit = std::numeric_limits<std::uint32_t>::max();
  parse_digits(digits, 10, kCountLimit, count);
  value = token.substr(star + 1);
  return true;
}

}  // namespace

ListReader::ListReader(std::string text) : text_(std::move(text)) {}

ReadError ListReader::read(std::span<const ReadTarget> targets) {
  const std::size_t size = text_.size();
  auto skip_line = [&] {
    while (pos_ < size && text_[pos_] != '\n') ++pos_;
    if (pos_ < size) ++pos_;
  };
  std::size_t filled = 0;
  bool after_value = false;   // a value was read and its comma not yet seen
  while (filled < targets.size()) {
    // Blanks, tabs and line ends; a CR passes over the rest of its line.
    while (pos_ < size) {
      const char c = text_[pos_];
      if (c == '\r') {
        skip_line();
      } else if (is_blank(c) || c == '\n') {
        ++pos_;
      } else {
        break;
      }
    }
    if (pos_ >= size) return kEndOfFile;
    const char c = text_[pos_];
    if (c == '/') {
      skip_line();
      return kNoError;
    }
    if (c == ',') {
      ++pos_;
      if (!after_value) ++filled;   // a null value
      after_value = false;
      continue;
    }
    const std::size_t start = pos_;
    while (pos_ < size && !ends_value(text_[pos_])) ++pos_;
    const std::string_view token(text_.data() + start, pos_ - start);
    after_value = true;

    std::uint64_t copies = 1;
    std::string_view value = token;
    if (split_repeat(token, copies, value) && copies == 0) return kZeroRepeat;
    for (; copies > 0 && filled < targets.size(); --copies, ++filled) {
      if (value.empty()) continue;   // r* : null values
      const ReadError error = std::visit(Assign{value}, targets[filled]);
      if (error) return error;
    }
  }
  skip_line();
  return kNoError;
}

}  // namespace rt
