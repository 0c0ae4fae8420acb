// The type of the evaluator's inner arithmetic.  Where the platform's long
// double is the x87 extended format (64-bit mantissa, as on x86-64 Linux
// and MinGW), the logarithms of the anchors, the continued fraction and
// the walks' products and sums are carried in it: 11 more bits, so that
// the rounding of a result to double is the largest error left, at about
// the speed of double (the quotients of the walks are off its critical
// path).  Boost.Math promotes double to long double in the same way.
// Elsewhere it is double.
#pragma once

#include <limits>
#include <type_traits>

namespace rhosq::exact {

using wide = std::conditional_t<std::numeric_limits<long double>::digits == 64, long double, double>;

}  // namespace rhosq::exact
