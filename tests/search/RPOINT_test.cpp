// Percentage point of RSQUARE: the closed-form start and the refined point.
#include "search/RPOINT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "probfn/GAUINV.h"
#include "runtime/console.h"

namespace {

// True percentage points F(r; RHO2) = TARGET of RSQUARE, from the series
// of incomplete beta ratios summed in 30-digit arithmetic.
struct Point { std::int32_t N, NVAR; double RHO2, TARGET, RQUANT; };
constexpr Point kTruePoints[] = {
    {40, 4, 0.3, 0.9, 0.498814403063675934},
    {100, 6, 0.0, 0.5, 0.0445493059458078577},
    {20, 3, 0.5, 0.1, 0.317991044284316885},
    {200, 5, 0.1, 0.99, 0.224227951528330444},
    // far tail: r^(3/2) behaviour of I_r(3/2, 8) near 0
    {20, 4, 0.0, 1e-4, 0.000316242603322734379},
    // N = 3, NVAR = 2, RHO2 = 0: the arcsine law, r = sin^2(pi TARGET / 2)
    {3, 2, 0.0, 0.995, 0.999938316240830299},
    {3, 2, 0.0, 0.99, 0.999753280182865778},
};

// The searches' progress goes to this thread's console, silent in a test.
class PercentagePoint : public testing::Test {};

}  // namespace

TEST_F(PercentagePoint, StartApproximatesTheTruePoint) {
  for (const Point& p : kTruePoints) {
    if (p.N <= 20) continue;   // the tails below have starts of their own
    SCOPED_TRACE(testing::Message() << p.N << " " << p.NVAR << " " << p.RHO2);
    EXPECT_NEAR(RPOINT_START(p.N, p.NVAR, p.RHO2, GAUINV(p.TARGET)), p.RQUANT, 0.03);
  }
}

TEST_F(PercentagePoint, StartWithoutARootTakesTheEndOfTheRange) {
  // (C2^2 - Z^2 V1) V2 + C1^2 V1 < 0 for N = 3, NVAR = 2, RHO2 = 0 once
  // TARGET is above 0.9902 or below 0.0098.
  const double Z = GAUINV(0.995);
  EXPECT_EQ(RPOINT_START(3, 2, 0.0, Z), 0.999999);
  EXPECT_EQ(RPOINT_START(3, 2, 0.0, -Z), 1e-6);
}

TEST_F(PercentagePoint, StartIsHeldAtTheTopOfTheRange) {
  // N = 3, NVAR = 2, RHO2 = 0, TARGET = 0.99: the relation has a root
  // ((C2^2 - Z^2 V1) V2 + C1^2 V1 = 1.6e-3), but W = -1.17 and the
  // approximation T / (T + 1) = 2.68 lies above 1.  The start is 0.999999,
  // and the search goes down from there to the true point 0.999753.
  EXPECT_EQ(RPOINT_START(3, 2, 0.0, GAUINV(0.99)), 0.999999);
}

TEST_F(PercentagePoint, StartIsHeldAboveTheSearchesLowerClamp) {
  // The approximation is negative here; the start is 1e-6, so that the
  // first finite-difference point of the search is 0, not below it.
  EXPECT_EQ(RPOINT_START(20, 4, 0.0, GAUINV(1e-4)), 1e-6);
}

TEST_F(PercentagePoint, RefinedPointInvertsTheDistributionFunction) {
  for (const std::int32_t IACC : {0, 1}) {
    for (const Point& p : kTruePoints) {
      SCOPED_TRACE(testing::Message() << IACC << ": " << p.N << " " << p.NVAR << " "
                                      << p.RHO2 << " " << p.TARGET);
      double RQUANT = -1.0;
      std::int32_t IFAULT = -1;
      RPOINT(p.N, p.NVAR, p.RHO2, p.TARGET, IACC, RQUANT, IFAULT);
      EXPECT_EQ(IFAULT, 0);
      // The search stops within 1e-6 of TARGET; the fast function's own
      // distance from the series adds to that where RHO2 > 0.
      const bool exact = IACC == 1 || p.RHO2 == 0.0;
      EXPECT_NEAR(RQUANT, p.RQUANT, exact ? 5e-6 : 5e-4);
    }
  }
}
