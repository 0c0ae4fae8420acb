#include "probfn/GAML.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(LogGamma, ValuesWithClosedForms) {
  EXPECT_NEAR(GAML(1.0), 0.0, 1e-11);                            // Gamma(1) = 1
  EXPECT_NEAR(GAML(2.0), 0.0, 1e-11);                            // Gamma(2) = 1
  EXPECT_NEAR(GAML(0.5), 0.57236494292470008707, 1e-11);         // ln sqrt(pi)
  EXPECT_NEAR(GAML(3.0), 0.69314718055994530942, 1e-11);         // ln 2
  EXPECT_NEAR(GAML(14.0), 22.552163853123422886, 1e-11);         // ln 13!
}

// Against the long double library log-gamma.  The series is cut after its
// y^-5 term and used for y > 13, so the error stays below the first omitted
// term, 1 / (1680 y^7) < 1e-11; for large arguments the result agrees to a
// few units of the last place.
TEST(LogGamma, AgreesWithLibraryLogGamma) {
  for (const double x : {0.01, 0.3, 1.5, 4.25, 7.0, 12.9, 13.0, 13.5, 20.0}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(GAML(x), static_cast<double>(std::lgamma(static_cast<long double>(x))), 1e-11);
  }
  for (const double x : {57.25, 1000.5, 1.0e6}) {
    SCOPED_TRACE(x);
    const long double exact = std::lgamma(static_cast<long double>(x));
    EXPECT_NEAR(GAML(x), static_cast<double>(exact), 1e-14 * std::fabs(static_cast<double>(exact)));
  }
}

}  // namespace

namespace {

// The raising loop of the recurrence as written, for arguments outside the
// domain: the product of x, x + 1, ... until the argument passes 13, and the
// argument it ends at.
struct Raised {
  double product;
  double y;
};

Raised raise_literally(double x) {
  Raised r{1.0, x};
  const double factors = std::trunc(14.0 - x);
  for (double i = 0; i < factors; ++i) {
    r.product = r.y * r.product;
    r.y = r.y + 1.0;
  }
  return r;
}

double series_at(const Raised& r) {
  const double z = r.y * r.y;
  const double s = (0.083333333333333 - (0.002777777777778 - 0.000793650793651 / z) / z) / r.y;
  return s + (r.y - 0.5) * std::log(r.y) - r.y - std::log(r.product) + 0.918938533204673;
}

}  // namespace

// Outside the domain the product of up to 2^31 - 1 factors overflows within
// a few dozen of them; the rest only decide its sign (or make it NaN at a
// zero factor).  The result must be that of the full loop.
TEST(LogGamma, NonPositiveArgumentsGiveTheFullLoopsResult) {
  for (const double x : {-1000.0, -999.75, -1001.5, -250001.5, -1.0e6 - 1.5, -1.0e6}) {
    SCOPED_TRACE(x);
    const Raised r = raise_literally(x);
    ASSERT_TRUE(std::isnan(r.product) || r.product > 0.0);
    const double expected = series_at(r);
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(GAML(x)));
    } else {
      EXPECT_EQ(GAML(x), expected);
    }
  }
  EXPECT_EQ(GAML(-1.0e6 - 1.5), -HUGE_VAL);   // an even number of negative factors
  EXPECT_TRUE(std::isnan(GAML(-1.0e9)));      // a zero factor meets the infinity
}

TEST(LogGammaDeathTest, NegativeProductEndsTheRun) {
  const char* kDomain = "\nrun-time error M6201: MATH\n- log: DOMAIN error\n";
  // 1000001 negative factors: the product ends at -infinity.
  EXPECT_EXIT(GAML(-1.0e6 - 0.5), testing::ExitedWithCode(1), testing::ContainsRegex(kDomain));
  // y no longer moves under y + 1: 2^31 - 1 factors, all negative.
  EXPECT_EXIT(GAML(-1.0e300), testing::ExitedWithCode(1), testing::ContainsRegex(kDomain));
  // A zero factor on a finite product: the logarithm of 0.
  EXPECT_EXIT(GAML(-3.0), testing::ExitedWithCode(1),
              testing::ContainsRegex("\nrun-time error M6202: MATH\n- log: SING error\n"));
}
