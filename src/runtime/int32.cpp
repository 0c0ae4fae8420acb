// Signed 32-bit integer arithmetic with wrap-around.
//
// The operands are widened to unsigned 32 bits, where sums, differences and
// products are defined modulo 2^32, and the result is brought back into the
// signed range; the conversion of an unsigned value above INT32_MAX to a
// signed 32-bit integer is the two's-complement wrap (defined since C++20).
// A real is truncated toward zero after saturating at the 32-bit limits, so
// no real reaches an out-of-range conversion.
#include "runtime/int32.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace rt {

namespace {

std::uint32_t as_unsigned(int32 value) { return static_cast<std::uint32_t>(value); }

int32 as_signed(std::uint32_t value) { return static_cast<int32>(value); }

}  // namespace

int32 add(int32 a, int32 b) { return as_signed(as_unsigned(a) + as_unsigned(b)); }

int32 sub(int32 a, int32 b) { return as_signed(as_unsigned(a) - as_unsigned(b)); }

int32 mul(int32 a, int32 b) { return as_signed(as_unsigned(a) * as_unsigned(b)); }

int32 to_int32(double x) {
  constexpr double kLowest = static_cast<double>(std::numeric_limits<int32>::min());
  constexpr double kHighest = static_cast<double>(std::numeric_limits<int32>::max());
  if (std::isnan(x)) return 0;
  if (x <= kLowest) return std::numeric_limits<int32>::min();
  if (x >= kHighest) return std::numeric_limits<int32>::max();
  return static_cast<int32>(x);   // in range: truncation toward zero
}

}  // namespace rt
