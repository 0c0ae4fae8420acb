// Checked elementary functions.
//
// The mathematical functions of the run-time library: each returns the IEEE
// result, except that an argument outside the function's domain ends the run
// with the mathematical error report (see fatal.h):
//   M6201 DOMAIN    log, log10 of x < 0; sqrt of x < 0; pow of a negative
//                   base with a non-integral exponent, or of 0 to a negative
//                   power;
//   M6202 SING      log, log10 of 0;
//   M6203 OVERFLOW  exp or pow whose finite arguments give an infinite result.
// A NaN argument gives NaN without a report; underflow gives 0 or a subnormal
// value without a report.  The names in the report are "log", "log10",
// "exp", "sqrt" and "** " (the power operator).
#pragma once

namespace rt {

double log(double x);
double log10(double x);
double exp(double x);
double sqrt(double x);
double pow(double base, double exponent);

}  // namespace rt
