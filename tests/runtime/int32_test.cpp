/*
 * Pins 32-bit arithmetic at its edges: sums, differences and products keep the low 32 bits of the
 * exact result, while conversion from double drops the fraction, clamps to the nearer limit and
 * turns NaN into 0.
 */
#include "runtime/int32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr rt::int32 kMin = std::numeric_limits<rt::int32>::min();
constexpr rt::int32 kMax = std::numeric_limits<rt::int32>::max();

TEST(Int32, ArithmeticWrapsModulo2To32) {
  EXPECT_EQ(rt::add(kMax, 1), kMin);
  EXPECT_EQ(rt::add(kMin, -1), kMax);
  EXPECT_EQ(rt::add(kMax, kMax), -2);
  EXPECT_EQ(rt::sub(kMin, 1), kMax);
  EXPECT_EQ(rt::sub(0, kMin), kMin);
  EXPECT_EQ(rt::sub(-1, kMax), kMin);
  EXPECT_EQ(rt::mul(65536, 65536), 0);                    // 2^32
  EXPECT_EQ(rt::mul(kMin, -1), kMin);
  // The exact square just passes 2^31 - 1, so it wraps to 2147488281 - 2^32 = -2147479015.
  EXPECT_EQ(rt::mul(46341, 46341), 2147488281LL - 4294967296LL);
  EXPECT_EQ(rt::mul(-3, 7), -21);
  EXPECT_EQ(rt::add(25, -3), 22);
}

struct Conversion {
  double x;
  rt::int32 expected;
};

TEST(Int32, ConversionTruncatesAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  // 2147483647.5 and -2147483648.9 truncate onto the limits themselves; 1e10 and the infinities
  // have to be clamped.
  const Conversion cases[] = {
      {2.9, 2},           {-2.9, -2},          {0.999, 0},          {-0.0, 0},
      {2147483646.7, 2147483646},              {-2147483647.9, -2147483647},
      {2147483647.5, kMax},                    {-2147483648.9, kMin},
      {1e10, kMax},       {-1e10, kMin},       {inf, kMax},         {-inf, kMin},
      {std::nan(""), 0},  {-std::nan(""), 0},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(rt::to_int32(c.x), c.expected);
  }
}

}  // namespace
