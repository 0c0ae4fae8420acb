#include "probfn/GAUINV.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kOutside = 1.0e-36;
const double kLimit = static_cast<double>(1.0e-15f);   // 1.0000000036e-15

TEST(NormalQuantile, HalfIsExactlyZero) { EXPECT_EQ(GAUINV(0.5), 0.0); }

TEST(NormalQuantile, OutsideTheDomainGivesTinyPositiveValue) {
  for (const double p : {0.0, 1.0, -0.5, 2.0, 1.0e-15, kLimit, 1.0 - kLimit, 1.0 - 1.0e-16,
                         -HUGE_VAL, HUGE_VAL}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(GAUINV(p), kOutside);
  }
}

TEST(NormalQuantile, JustInsideTheLimits) {
  EXPECT_NEAR(GAUINV(std::nextafter(kLimit, 1.0)), -7.94, 0.005);
  EXPECT_NEAR(GAUINV(std::nextafter(1.0 - kLimit, 0.0)), 7.93, 0.005);
}

// 1 - p is exact for these p, so the two results are exact negatives.
TEST(NormalQuantile, Symmetry) {
  for (const double p : {0.5 + 0x1p-40, 0.625, 0.75, 0.875, 0.96875, 1.0 - 0x1p-30}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(GAUINV(1.0 - p), -GAUINV(p));
    EXPECT_GT(GAUINV(p), 0.0);
  }
}

// The exact quantiles (Newton's method on erfc in long double, checked
// against the tabled 1.959963984540054 and 2.326347874040841).
struct Quantile {
  double p, z;
};
constexpr Quantile kExactQuantiles[] = {
    {0.95, 1.644853626951472715},  {0.05, -1.644853626951472715},
    {0.01, -2.326347874040841101}, {0.975, 1.959963984540054236},
    {0.3, -0.5244005127080407840}, {0.999, 3.090232306167813541},
    {0.46, -0.1004337205114697931},
};

TEST(NormalQuantile, ErrorBelowThreeTimesTenToTheMinusEight) {
  for (const Quantile& q : kExactQuantiles) {
    SCOPED_TRACE(q.p);
    EXPECT_NEAR(GAUINV(q.p), q.z, 3e-8);
  }
}

// Near p = 0.46 the error of the approximation comes close to its bound; a
// slip in a coefficient moves it well away.
TEST(NormalQuantile, ErrorNearItsBoundAtPointFourSix) {
  const double error = std::fabs(GAUINV(0.46) - -0.1004337205114697931);
  EXPECT_GT(error, 1.5e-8);
  EXPECT_LT(error, 3e-8);
}

}  // namespace
