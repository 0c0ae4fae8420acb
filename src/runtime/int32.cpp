// Conversion of a real to a signed 32-bit integer.
//
// A real is truncated toward zero after saturating at the 32-bit limits, so
// no real reaches an out-of-range conversion.
#include "runtime/int32.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace rt {

int32 to_int32(double x) {
  constexpr double kLowest = static_cast<double>(std::numeric_limits<int32>::min());
  constexpr double kHighest = static_cast<double>(std::numeric_limits<int32>::max());
  if (std::isnan(x)) return 0;
  if (x <= kLowest) return std::numeric_limits<int32>::min();
  if (x >= kHighest) return std::numeric_limits<int32>::max();
  return static_cast<int32>(x);   // in range: truncation toward zero
}

}  // namespace rt
