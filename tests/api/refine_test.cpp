// The refining search: roots of monotone functions found to a relative
// 1e-12 from either side of a first guess, failures where no root or no
// evaluation exists.
#include "api/refine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "probfn/independent.h"
#include "rhosq/rhosq.hpp"

namespace {

using rhosq::detail::Residual;
using rhosq::detail::Root;

TEST(RefiningSearch, RisingFromEitherSide) {
  // F(r) = r^2 on [0, 1]: F(r) = 0.25 at r = 0.5; F(r) = 1e-20 at 1e-10.
  const auto residual = [](double target) -> Residual {
    return [target](double r, std::int32_t& fault) {
      fault = 0;
      return r * r - target;
    };
  };
  for (const double guess : {0.01, 0.3, 0.7, 0.999999, 0.0, 1.0}) {
    SCOPED_TRACE(guess);
    const Root root = rhosq::detail::rising_root(residual(0.25), guess, 0.25);
    EXPECT_EQ(root.fault, 0);
    EXPECT_NEAR(root.x, 0.5, 1e-12);
    const Root tiny = rhosq::detail::rising_root(residual(1e-20), guess, 1e-20);
    EXPECT_EQ(tiny.fault, 0);
    EXPECT_NEAR(tiny.x, 1e-10, 1e-21);
  }
}

TEST(RefiningSearch, FallingFromEitherSide) {
  // G(x) = 0.3 - x, G(0) = 0.3.
  const Residual g = [](double x, std::int32_t& fault) {
    fault = 0;
    return 0.3 - x;
  };
  for (const double guess : {1e-6, 0.1, 0.9, 0.999999}) {
    SCOPED_TRACE(guess);
    const Root root = rhosq::detail::falling_root(g, guess, 0.3);
    EXPECT_EQ(root.fault, 0);
    EXPECT_NEAR(root.x, 0.3, 1e-12);
  }
}

TEST(RefiningSearch, NoRootOrNoEvaluationIsAFault) {
  const Residual above = [](double, std::int32_t& fault) {
    fault = 0;
    return 0.5;
  };
  EXPECT_EQ(rhosq::detail::falling_root(above, 0.5, 0.5).fault, 1);
  const Residual faulty = [](double x, std::int32_t& fault) {
    fault = x > 0.4 ? 1 : 0;
    return 0.3 - x;
  };
  EXPECT_EQ(rhosq::detail::falling_root(faulty, 0.9, 0.3).fault, 1);
  EXPECT_EQ(rhosq::detail::rising_root(faulty, 0.9, 0.3).fault, 1);
}

// RSQ = 0.999 with 30 cases and one predictor: the batch method's secant
// search of the upper end stops at its clamp 0.999999; the refined end is the RHO2 at
// which P(RSQUARE <= 0.999) = 0.005.  The check sums the mixture in long
// double with the beta ratios stepped down in j,
//   I_x(a + j + 1, b) = I_x(a + j, b) - T_j,
//   T_j = x^(a+j) (1 - x)^b / ((a + j) B(a + j, b)),
//   T_(j+1) = T_j x (a + b + j) / (a + j + 1).
TEST(RefiningSearch, IntervalEndWhereTheSecantSearchStopsShort) {
  const rhosq::Options batch{rhosq::Method::batch, {}};
  const rhosq::Interval ci = rhosq::interval(0.999, 30, 1, 0.99, batch);
  ASSERT_EQ(ci.upper.status, rhosq::Status::ok);
  EXPECT_TRUE(ci.upper.refined);
  const long double rho2 = ci.upper.value;
  const long double x = 0.999L, a = 0.5L, b = 14.0L, m = 14.5L;
  long double ratio = independent::beta_ratio(x, a, b);
  long double step = std::exp(a * std::log(x) + b * std::log1p(-x) + std::lgamma(a + b) -
                              std::lgamma(a + 1) - std::lgamma(b));
  long double weight = std::exp(m * std::log1p(-rho2));
  long double F = 0;
  for (long double j = 0;; j += 1) {
    F += weight * ratio;
    ratio -= step;
    step *= x * (a + b + j) / (a + j + 1);
    weight *= (m + j) / (j + 1) * rho2;
    if (j > m * rho2 / (1 - rho2) && weight < 1e-24L) break;
  }
  EXPECT_NEAR(static_cast<double>(F), 0.005, 2e-7);
}

}  // namespace
