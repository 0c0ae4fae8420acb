// std::to_chars(first, last, double) for standard libraries that lack it
// (the libc++ 13 of Debian's emscripten), included ahead of every source of
// the WebAssembly build.
//
// The shortest text that reads back as the same double, as the standard
// asks of the overload without a format: the fewest significant digits P
// (1 to 17) at which the value rounded to P digits, or a neighbour of that
// rounding, reads back, written in fixed or scientific notation, whichever
// is shorter (fixed on a tie); a scientific exponent has at least two
// digits ("1e-05"), a whole number in fixed notation all its exact digits.
// The overload with std::chars_format::fixed writes the same digits in
// fixed notation always (the other formats are not provided).  The library
// writes its number texts with them.
#pragma once

#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

namespace to_chars_detail {

// The decimal d.ddd x 10^exponent that `digits` and `exponent` stand for.
inline double value_of(const std::string& digits, int exponent) {
  const std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" +
                           std::to_string(exponent);
  return std::strtod(text.c_str(), nullptr);
}

// The neighbouring decimal of as many digits, one unit of the last digit
// up (step = +1) or down (-1).
inline void step_last_digit(std::string& digits, int& exponent, int step) {
  std::size_t at = digits.size();
  while (at-- > 0) {
    const char rolled = step > 0 ? '9' : '0';
    if (digits[at] != rolled) {
      digits[at] = static_cast<char>(digits[at] + step);
      break;
    }
    digits[at] = step > 0 ? '0' : '9';
  }
  if (step > 0 && digits[0] == '0') {   // 99..9 became 00..0: 10..0, one place up
    digits[0] = '1';
    ++exponent;
  } else if (step < 0 && digits[0] == '0') {   // 10..0 became 09..9: 99..9, one place down
    digits = std::string(digits.size(), '9');
    --exponent;
  }
}

// The shortest text of `value`, in fixed notation where `fixed_only`.
inline to_chars_result shortest(char* first, char* last, double value, bool fixed_only) {
  using to_chars_detail::step_last_digit;
  using to_chars_detail::value_of;
  std::string text;
  if (std::isnan(value)) {
    text = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else {
    // At each P, |value| rounded to P digits, or, where it lies half-way
    // between two and rounding to even picked the one that does not read
    // back, the other neighbour.
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    std::string digits;
    int exponent = 0;
    for (int precision = 1; precision <= 17; ++precision) {
      char e_form[40];   // "d[.ddd]e±xx"
      std::snprintf(e_form, sizeof e_form, "%.*e", precision - 1, magnitude);
      digits.clear();
      const char* p = e_form;
      for (; *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
      }
      exponent = std::atoi(p + 1);
      if (value_of(digits, exponent) == magnitude) break;
      bool found = false;
      for (const int step : {1, -1}) {
        std::string near = digits;
        int near_exponent = exponent;
        step_last_digit(near, near_exponent, step);
        if (value_of(near, near_exponent) == magnitude) {
          digits = near, exponent = near_exponent, found = true;
          break;
        }
      }
      if (found) break;
    }
    const int count = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    char exponent_text[16];
    std::snprintf(exponent_text, sizeof exponent_text, "e%c%02d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    scientific += exponent_text;

    std::string fixed;
    if (exponent < 0) {
      fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= count) {
      char whole[320];   // a whole number: its exact digits
      std::snprintf(whole, sizeof whole, "%.0f", magnitude);
      fixed = whole;
    } else {
      fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
              digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    const bool in_fixed = fixed_only || fixed.size() <= scientific.size();
    text = (negative ? "-" : "") + (in_fixed ? fixed : scientific);
  }
  if (static_cast<std::size_t>(last - first) < text.size()) {
    return {last, errc::value_too_large};
  }
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), errc{}};
}

}  // namespace to_chars_detail

inline to_chars_result to_chars(char* first, char* last, double value) {
  return to_chars_detail::shortest(first, last, value, false);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  return to_chars_detail::shortest(first, last, value, format == chars_format::fixed);
}

}  // namespace std

#endif
