// Moments of RSQUARE from its mixture
//
//   E[R^2]   = sum_j w_j mu_j,                       mu_j = (a + j) / (a + b + j),
//   Var[R^2] = sum_j w_j (v_j + (mu_j - E[R^2])^2),  v_j = mu_j (1 - mu_j) / (a + b + j + 1),
//
// the negative binomial weights w_j of the distribution function (see
// rsquare.h) over the mean mu_j and variance v_j of the beta distribution
// of shapes (a + j, b).  The variance is the law of total variance: a sum
// of positive terms, with no difference of the two raw moments.
//
// Each sum starts at the weights' mode and walks outwards with the ratios
// of consecutive weights, the weight evaluated afresh from its logarithm
// every kStepsPerAnchor steps; the sum is compensated.  Beyond the mode the
// ratio r of consecutive weights falls as the walk moves out, so what is
// left beyond an index j is at most w_j r / (1 - r) times the largest term
// factor beyond j: 1 for both factors above j and for the variance's below
// it, mu_j below j for the mean (mu rises with j).  A walk stops once that
// is below kTolerance of the sum.
#include "exact/moments.h"

#include <cmath>
#include <limits>

#include "exact/mixture.h"
#include "exact/scaled.h"

namespace rhosq::exact {

namespace {

constexpr double kTolerance = 0x1p-56;   // what is left, relative to the sum
constexpr int kStepsPerAnchor = 64;      // steps between fresh evaluations
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Counts one term against the budget (as the sums of mixture.cpp do).
bool spend(Budget& budget) { return charge(budget, 1); }

// sum_j w_j f(j) for 0 <= f <= 1; `rising` where f rises with j.
template <class Factor>
bool weighted_sum(const Mixture& mix, const Factor& f, bool rising, Budget& budget,
                  double& result) {
  const double mode = mix.weight_mode();
  const auto weight = [&](double j) { return static_cast<double>(std::exp(mix.log_weight(j))); };
  ScaledSum sum;
  sum.add(weight(mode) * f(mode));
  // Above the mode.
  double w = weight(mode);
  double j = mode;
  for (int steps = 1;; j += 1.0, ++steps) {
    const double r = mix.weight_up(j);
    if (r < 1.0 && w * (r / (1.0 - r)) <= kTolerance * sum.total()) break;
    if (!spend(budget)) return false;
    w = steps % kStepsPerAnchor == 0 ? weight(j + 1.0) : w * r;
    sum.add(w * f(j + 1.0));
  }
  // Below it.
  w = weight(mode);
  j = mode;
  for (int steps = 1; j > 0.0; j -= 1.0, ++steps) {
    const double r = mix.weight_down(j);
    const double largest = rising ? f(j) : 1.0;
    if (r < 1.0 && w * (r / (1.0 - r)) * largest <= kTolerance * sum.total()) break;
    if (!spend(budget)) return false;
    w = steps % kStepsPerAnchor == 0 ? weight(j - 1.0) : w * r;
    sum.add(w * f(j - 1.0));
  }
  result = sum.total();
  return true;
}

Value answer(bool done, double value, const Budget& budget) {
  if (!done) return {kNaN, kNaN, budget.stopped};
  return {value, std::log(value), Outcome::ok};
}

}  // namespace

Value mean(double rho2, Design design, Budget& budget) {
  const Mixture mix(0.5, rho2, design);
  const auto mu = [&](double j) { return (mix.a + j) / (mix.m + j); };
  double value = 0.0;
  const bool done = weighted_sum(mix, mu, true, budget, value);
  return answer(done, value, budget);
}

Value variance(double rho2, Design design, Budget& budget) {
  const Value centre = mean(rho2, design, budget);
  if (!centre.ok()) return centre;
  const Mixture mix(0.5, rho2, design);
  const auto spread = [&](double j) {
    const double mu = (mix.a + j) / (mix.m + j);
    const double v = mu * (mix.b / (mix.m + j)) / (mix.m + j + 1.0);
    return v + (mu - centre.value) * (mu - centre.value);
  };
  double value = 0.0;
  const bool done = weighted_sum(mix, spread, false, budget, value);
  return answer(done, value, budget);
}

}  // namespace rhosq::exact
