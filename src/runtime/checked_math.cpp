// Checked elementary functions.
//
// Each function hands its argument to the C++ library function and returns
// the IEEE result.  Before that it checks the argument against the
// function's domain and ends the run with the mathematical error report
// when it falls outside:
//   log x, log10 x   DOMAIN for x < 0, SING for x = 0 (either sign of zero);
//   sqrt x           DOMAIN for x < 0 (-0 is its own root);
//   b ** e           DOMAIN for b < 0 with a finite non-integral e, and for
//                    b = 0 with e < 0;
//   exp x, b ** e    OVERFLOW when finite arguments give an infinite result.
// Comparisons with NaN are false, so a NaN argument passes every check and
// gives the library's result (NaN, or 1 for pow(1, NaN) and pow(NaN, 0)).
// An infinite argument with an infinite result is the exact limit, not an
// overflow.  Underflow gives 0 or a subnormal value unreported.
#include "runtime/checked_math.h"

#include <cmath>

#include "runtime/fatal.h"

namespace rt {

namespace {

bool is_integral(double x) { return std::trunc(x) == x; }

}  // namespace

double log(double x) {
  if (x < 0.0) math_error(MathError::Domain, "log");
  if (x == 0.0) math_error(MathError::Sing, "log");
  return std::log(x);
}

double log10(double x) {
  if (x < 0.0) math_error(MathError::Domain, "log10");
  if (x == 0.0) math_error(MathError::Sing, "log10");
  return std::log10(x);
}

double exp(double x) {
  const double result = std::exp(x);
  if (std::isinf(result) && std::isfinite(x)) math_error(MathError::Overflow, "exp");
  return result;
}

double sqrt(double x) {
  if (x < 0.0) math_error(MathError::Domain, "sqrt");
  return std::sqrt(x);
}

double pow(double base, double exponent) {
  constexpr const char* kPowerName = "** ";
  if (base < 0.0 && std::isfinite(exponent) && !is_integral(exponent)) {
    math_error(MathError::Domain, kPowerName);
  }
  if (base == 0.0 && exponent < 0.0) math_error(MathError::Domain, kPowerName);
  const double result = std::pow(base, exponent);
  if (std::isinf(result) && std::isfinite(base) && std::isfinite(exponent)) {
    math_error(MathError::Overflow, kPowerName);
  }
  return result;
}

}  // namespace rt
