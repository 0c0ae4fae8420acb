// Rendering of the Iw, Fw.d and nX edit descriptors.
//
// Fw.d works on decimal digits, not on the binary value: the value is first
// written with 16 significant digits, correctly rounded (d1.d2...d16 x 10^E),
// and that digit string is rounded half up to d decimals, the carry running
// through the kept digits and, at the top, adding an integer digit.  A
// magnitude below 1 after that rounding shows no integer digit.  A negative
// value keeps its minus sign unless its 16-digit form lies below 10^-(d+1),
// that is unless it is zero or E < -(d+1).  The width needed is known from E
// before any digit is placed, so a value too large for the field gives its
// asterisks without building its digits.
#include "runtime/format.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace rt {

namespace {

constexpr int kSignificantDigits = 16;

std::string asterisks(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

std::string right_justified(int w, const std::string& text) {
  if (static_cast<int>(text.size()) > w) return asterisks(w);
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// The 16-significant-digit form of a finite value: its digits, its decimal
// exponent E (the first digit stands for units times 10^E) and its sign.
struct DecimalForm {
  char digits[kSignificantDigits];
  int exponent;
  bool negative;
  bool zero;
};

DecimalForm decimal_form(double value) {
  // "-d.ddddddddddddddde-ddd" and its terminating zero.
  constexpr std::size_t kBufferSize = 32;
  char buffer[kBufferSize];
  std::snprintf(buffer, kBufferSize, "%.*e", kSignificantDigits - 1, value);
  DecimalForm form{};
  const char* p = buffer;
  form.negative = (*p == '-');
  if (form.negative) ++p;
  form.zero = true;
  for (int i = 0; i < kSignificantDigits; ++i) {
    if (*p == '.') ++p;
    form.digits[i] = *p++;
    if (form.digits[i] != '0') form.zero = false;
  }
  ++p;   // the 'e'
  const bool negative_exponent = (*p == '-');
  ++p;
  int exponent = 0;
  for (; *p != '\0'; ++p) exponent = exponent * 10 + (*p - '0');
  form.exponent = negative_exponent ? -exponent : exponent;
  return form;
}

}  // namespace

std::string fmt_i(int w, std::int32_t value) { return right_justified(w, std::to_string(value)); }

std::string fmt_f(int w, int d, double value) {
  if (!std::isfinite(value)) return asterisks(w);
  if (d < 0) d = 0;
  const DecimalForm form = decimal_form(value);
  const int integer_digits = form.zero ? 0 : (form.exponent >= 0 ? form.exponent + 1 : 0);
  if (static_cast<long long>(integer_digits) + 1 + d > w) return asterisks(w);

  // Kept digits at the places 10^top down to 10^-d, with the units place
  // kept even below 1 so that a carry has somewhere to go.
  const int top = integer_digits > 0 ? integer_digits - 1 : 0;
  auto digit_at = [&form](int place) {
    const int index = form.exponent - place;
    if (form.zero || index < 0 || index >= kSignificantDigits) return '0';
    return form.digits[index];
  };
  std::string kept;
  for (int place = top; place >= -d; --place) kept += digit_at(place);
  if (digit_at(-d - 1) >= '5') {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i > 0) {
      ++kept[i - 1];
    } else {
      kept.insert(kept.begin(), '1');
    }
  }

  std::string integer_part = kept.substr(0, kept.size() - static_cast<std::size_t>(d));
  if (integer_part == "0") integer_part.clear();
  const bool below_shown_range = form.zero || form.exponent < -(d + 1);
  std::string text;
  if (form.negative && !below_shown_range) text += '-';
  text += integer_part;
  text += '.';
  text += kept.substr(kept.size() - static_cast<std::size_t>(d));
  return right_justified(w, text);
}

std::string fmt_x(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

}  // namespace rt
