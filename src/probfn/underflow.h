// Arguments below which exp(e) and 10^L are +0 in IEEE double arithmetic.
//
// Rounded to nearest, a result is +0 when the exact value lies below half
// the smallest subnormal double, 2^-1075: for exp(e) when
// e < ln 2^-1075 = -745.1332..., for 10^L when L < log10 2^-1075 =
// -323.6072....  The bounds below keep a margin of several units, and a test
// checks them against the C library over the whole range below them.
#pragma once

namespace underflow {

inline constexpr double kExpIsZeroBelow = -750.0;
inline constexpr double kPow10IsZeroBelow = -330.0;

}  // namespace underflow
