// Estimates of RHO2 from an observed RSQUARE, and the mode of RSQUARE (see
// estimators.h).
#include "exact/estimators.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "exact/hypergeometric.h"
#include "exact/questions.h"
#include "exact/root.h"
#include "exact/wide.h"

namespace rhosq::exact {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTolerance = 1e-13;
constexpr double kFirstStep = 0.1;

Value value_of(double x) {
  return {x, x > 0 ? std::log(x) : -std::numeric_limits<double>::infinity(), Outcome::ok};
}
Value failed(Outcome outcome) { return {kNaN, kNaN, outcome}; }

// The beta shapes and the weights' parameter of a design.
struct Shapes {
  double a, b, m;
  explicit Shapes(Design d) : a(0.5 * d.k), b(0.5 * (d.n - d.k - 1)), m(0.5 * (d.n - 1)) {}
};

// log f+(r; rho2) - log f(r; rho2), f+ the density of the design (n + 2, k + 2).
Value log_density_ratio(double r, double rho2, Design design, Budget& budget) {
  const Value plus = pdf(r, rho2, {design.n + 2, design.k + 2}, budget);
  if (!plus.ok()) return plus;
  const Value here = pdf(r, rho2, design, budget);
  if (!here.ok()) return here;
  const double d = plus.log_value - here.log_value;
  return {d, d, Outcome::ok};
}

Value at_log_odds(const Root& root) {
  if (root.outcome != Outcome::ok) return failed(root.outcome);
  return {from_log_odds(root.probe.t), log_from_log_odds(root.probe.t), Outcome::ok};
}

}  // namespace

double adjusted_rsq(double rsq, Design design) {
  const double n = design.n, k = design.k;
  return 1 - (1 - rsq) * (n - 1) / (n - k - 1);
}

Value olkin_pratt(double rsq, Design design, Budget& budget) {
  const double n = design.n, k = design.k;
  const double c = 0.5 * (n - k + 1);
  const double factor = (n - 3) / (n - k - 1);
  if (rsq == 1) return value_of(1);
  wide series = 0;
  if (rsq == 0) {
    if (c <= 2) return failed(Outcome::no_solution);
    series = (c - 1) / (c - 2);
  } else if (!hypergeometric_1_1(c, rsq, budget, series)) {
    return failed(budget.stopped);
  }
  return value_of(static_cast<double>(1 - factor * (1 - static_cast<wide>(rsq)) * series));
}

Value median_unbiased(double rsq, Design design, Budget& budget) {
  if (rsq == 1) return value_of(1);
  return rho2_at_level(Tail::upper, 0.5, rsq, design, budget);
}

Value maximum_likelihood(double rsq, Design design, Budget& budget) {
  if (rsq == 1) return value_of(1);
  const Shapes s(design);
  if (rsq <= s.a / s.m) return value_of(0);
  // The residual -log(f+ / f) grows with rho2 through its root.
  const Residual residual = [&](double t) {
    const Value d = log_density_ratio(rsq, from_log_odds(t), design, budget);
    return Probe{t, -d.value, kNaN, d.outcome};
  };
  const double start = std::clamp(adjusted_rsq(rsq, design), 0.5 * rsq, rsq);
  return at_log_odds(find_root(residual, log_odds(start), kFirstStep, kLowestLogOdds,
                               kHighestLogOdds, kTolerance));
}

Value mode(double rho2, Design design, Budget& budget) {
  const Shapes s(design);
  if (s.a < 1 && s.b < 1) return failed(Outcome::no_solution);
  if (s.a < 1) return value_of(0);
  if (s.b < 1) return value_of(1);
  const double C = s.m * rho2 / (1 - rho2);
  if (s.b == 1) return rho2 == 0 && s.a == 1 ? failed(Outcome::no_solution) : value_of(1);
  // At r -> 0, f+ / f -> r (1 - rho2) m / a: the score of a = 1 tends to
  // m^2 rho2 / a - (b - 1).
  if (s.a == 1 && C * (1 - rho2) * s.m / s.a <= s.b - 1) return value_of(0);
  // The score's sign as log[(b - 1) r] - log[(1 - r)((a - 1) + C f+ / f)],
  // which grows with r through the mode.
  const Residual residual = [&](double t) {
    const double r = from_log_odds(t);
    double rising = s.a - 1;
    Outcome outcome = Outcome::ok;
    if (C > 0) {
      const Value d = log_density_ratio(r, rho2, design, budget);
      outcome = d.outcome;
      rising += C * std::exp(d.value);
    }
    return Probe{t, std::log((s.b - 1) * r) - std::log1p(-r) - std::log(rising), kNaN, outcome};
  };
  // The mode of the beta density at the weights' mean index.
  const double j = C;
  const double start = (s.a + j - 1) / (s.a + j + s.b - 2);
  return at_log_odds(find_root(residual, log_odds(std::clamp(start, 1e-6, 1 - 1e-6)), kFirstStep,
                               kLowestLogOdds, kHighestLogOdds, kTolerance));
}

}  // namespace rhosq::exact
