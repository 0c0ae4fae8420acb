// The bracketing search: Halley, Newton and secant steps to a relative
// tolerance, the ends of its range, and failed evaluations passed on.
#include "exact/root.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace rhosq::exact {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// g(t) = t^3 - 2: root 2^(1/3), with or without its slope 3 t^2.
Residual cube(bool with_slope) {
  return [with_slope](double t) {
    return Probe{t, t * t * t - 2, with_slope ? 3 * t * t : kNaN, Outcome::ok};
  };
}

TEST(FindRoot, NewtonAndSecantReachTheToleranceFromEitherSide) {
  for (bool with_slope : {true, false}) {
    for (double start : {-3.0, 0.5, 1.2, 9.0}) {
      SCOPED_TRACE(testing::Message() << with_slope << " " << start);
      const Root root = find_root(cube(with_slope), start, 0.5, -10, 10, 1e-14);
      EXPECT_EQ(root.outcome, Outcome::ok);
      EXPECT_NEAR(root.probe.t, std::cbrt(2.0), 4e-15);
      EXPECT_LE(root.evaluations, 40);
    }
  }
}

// g(t) = log(1 + e^t) - 3, root log(e^3 - 1), with its slope and
// curvature: nearly straight far to the right of the root, where its
// curvature is all but 0, so that a long step's endpoint is no answer.
Probe softplus(double t) {
  const double slope = 1 / (1 + std::exp(-t));
  return {t, std::log1p(std::exp(t)) - 3, slope, Outcome::ok, slope * (1 - slope)};
}

TEST(FindRoot, HalleyStepsReachTheToleranceAndALongStepIsNotTheAnswer) {
  const double root = std::log(std::expm1(3.0));
  for (double start : {-2.0, 2.9, 3.5, 40.0}) {
    SCOPED_TRACE(start);
    const Root found = find_root(softplus, start, 1, -50, 500, 1e-14);
    EXPECT_EQ(found.outcome, Outcome::ok);
    EXPECT_NEAR(found.probe.t, root, 1e-14 * root);
    EXPECT_LE(found.evaluations, start == 2.9 ? 3 : 8);
  }
}

TEST(FindRoot, ASteepResidualFallsBackOnBisection) {
  // Newton overshoots on exp(t) - 1 from the left and the secant crawls:
  // the bracket still closes on 0.
  const Residual steep = [](double t) { return Probe{t, std::expm1(8 * t), kNaN, Outcome::ok}; };
  const Root root = find_root(steep, -5, 1, -50, 50, 1e-14);
  EXPECT_EQ(root.outcome, Outcome::ok);
  EXPECT_NEAR(root.probe.t, 0, 1e-14);
  EXPECT_LE(root.evaluations, 120);
}

TEST(FindRoot, AResidualOfOneSignHasNoRootAndShowsTheEndNextToIt) {
  const Root above = find_root(cube(true), 0, 1, -1, 1, 1e-14);
  EXPECT_EQ(above.outcome, Outcome::no_solution);
  EXPECT_TRUE(above.beyond_range);
  EXPECT_EQ(above.probe.t, 1);
  const Root below = find_root(cube(false), 6, 1, 5, 7, 1e-14);
  EXPECT_EQ(below.outcome, Outcome::no_solution);
  EXPECT_TRUE(below.beyond_range);
  EXPECT_EQ(below.probe.t, 5);
}

TEST(FindRoot, AFailedEvaluationEndsTheSearchWithItsOutcome) {
  int calls = 0;
  const Residual stops = [&calls](double t) {
    return ++calls < 3 ? Probe{t, t - 0.3, kNaN, Outcome::ok}
                       : Probe{t, kNaN, kNaN, Outcome::term_limit};
  };
  const Root root = find_root(stops, 0, 1e-3, -1, 1, 1e-14);
  EXPECT_EQ(root.outcome, Outcome::term_limit);
  EXPECT_EQ(calls, 3);
}

TEST(FindRoot, EndsWhereNoRepresentablePointLiesNearer) {
  // The residual sees t only on a grid of 2^-10: the search stops on a
  // grid point next to the root instead of chasing the tolerance.
  const Residual coarse = [](double t) {
    const double on_grid = std::round(t * 1024) / 1024;
    return Probe{on_grid, on_grid - 0.1, kNaN, Outcome::ok};
  };
  const Root root = find_root(coarse, 0.7, 0.25, -1, 1, 1e-15);
  EXPECT_EQ(root.outcome, Outcome::ok);
  EXPECT_NEAR(root.probe.t, 0.1, 1.0 / 1024);
  EXPECT_LE(root.evaluations, 40);
}

TEST(LogOdds, KeepsTheSmallestNormalAndTheLargestDoubleBelowOne) {
  for (double x : {DBL_MIN, 1e-300, 1e-9, 0.25, 0.5, 0.75, 1 - 1e-9, 1 - DBL_EPSILON / 2}) {
    SCOPED_TRACE(x);
    // t itself carries a relative error of DBL_EPSILON / 2, so x and log x
    // one of |t| DBL_EPSILON / 2.
    const double t = log_odds(x);
    const double relative = 4 * DBL_EPSILON * std::fmax(1, std::fabs(t));
    EXPECT_NEAR(from_log_odds(t), x, relative * std::fmin(x, 1 - x));
    EXPECT_NEAR(log_from_log_odds(t), std::log(x), relative * std::fabs(std::log(x)));
  }
  EXPECT_EQ(from_log_odds(kHighestLogOdds), 1 - DBL_EPSILON / 2);
  EXPECT_NEAR(from_log_odds(kLowestLogOdds), DBL_MIN, 1e-12 * DBL_MIN);
  EXPECT_EQ(log_from_log_odds(-2000), -2000);  // x = e^-2000 underflows, its log does not
}

}  // namespace
}  // namespace rhosq::exact
