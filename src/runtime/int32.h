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

// The operands are widened to unsigned 32 bits, where sums, differences and
// products are defined modulo 2^32; the conversion back of a value above
// INT32_MAX is the two's-complement wrap (defined since C++20).
inline int32 add(int32 a, int32 b) {
  return static_cast<int32>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline int32 sub(int32 a, int32 b) {
  return static_cast<int32>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline int32 mul(int32 a, int32 b) {
  return static_cast<int32>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// Truncation toward zero, saturated at INT32_MIN and INT32_MAX; NaN gives 0.
int32 to_int32(double x);

}  // namespace rt
