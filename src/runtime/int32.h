// Integer arithmetic of the system: signed 32-bit integers.
//
// Sums, differences and products wrap modulo 2^32, as the hardware does; a
// real converted to an integer is truncated toward zero and saturated at the
// 32-bit limits, NaN converting to 0.  Both are defined for every operand, so
// no input can reach C++ signed overflow or an out-of-range conversion.
#pragma once

#include <cstdint>

namespace rt {

using int32 = std::int32_t;

int32 add(int32 a, int32 b);
int32 sub(int32 a, int32 b);
int32 mul(int32 a, int32 b);

// Truncation toward zero, saturated at INT32_MIN and INT32_MAX; NaN gives 0.
int32 to_int32(double x);

}  // namespace rt
