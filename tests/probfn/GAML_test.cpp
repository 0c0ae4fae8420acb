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
