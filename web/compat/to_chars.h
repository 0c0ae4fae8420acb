// std::to_chars(first, last, double) for standard libraries that lack it
// (the libc++ 13 of Debian's emscripten), included ahead of every source of
// the WebAssembly build.
//
// The shortest text that reads back as the same double, as the standard
// asks of the overload without a format: the fewest significant digits P
// (1 to 17) whose %.*e form round-trips, written in fixed or scientific
// notation, whichever is shorter (fixed on a tie); a scientific exponent
// has at least two digits ("1e-05"), a whole number in fixed notation all
// its exact digits.  The library writes the values of
// rejected arguments with it.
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

inline to_chars_result to_chars(char* first, char* last, double value) {
  std::string text;
  if (std::isnan(value)) {
    text = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else {
    // At each P, the value rounded to P digits, or, where it lies half-way
    // between two and rounding to even picked the one that does not read
    // back, the other (the rounding of a neighbour in long double).
    char e_form[40];
    const long double exact = value;
    const long double tries[] = {exact, std::nextafter(exact, HUGE_VALL),
                                 std::nextafter(exact, -HUGE_VALL)};
    bool found = false;
    for (int precision = 1; precision <= 17 && !found; ++precision) {
      for (const long double t : tries) {
        std::snprintf(e_form, sizeof e_form, "%.*Le", precision - 1, t);
        found = std::strtod(e_form, nullptr) == value;
        if (found) break;
      }
    }
    // e_form is "[-]d[.ddd]e±xx": its digits and decimal exponent.
    const bool negative = e_form[0] == '-';
    std::string digits;
    const char* p = e_form + (negative ? 1 : 0);
    for (; *p != 'e'; ++p) {
      if (*p != '.') digits += *p;
    }
    const int exponent = std::atoi(p + 1);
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
      std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
      fixed = whole;
    } else {
      fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
              digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    text = (negative ? "-" : "") + (scientific.size() < fixed.size() ? scientific : fixed);
  }
  if (static_cast<std::size_t>(last - first) < text.size()) {
    return {last, errc::value_too_large};
  }
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), errc{}};
}

}  // namespace std

#endif
