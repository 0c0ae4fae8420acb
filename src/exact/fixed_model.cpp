// Power, sample size and the interval for RHO2 under the fixed-predictor
// model (see noncentral_beta.h).
//
// The critical value x_c of the F test is the upper alpha point of the
// central beta (a, b), which is RSQUARE at rho2 = 0 (tail_point.cpp); the
// power is the noncentral upper tail there.  The sample size is searched
// as the random model's (power.cpp), on this power.  The
// interval's ends are searched as interval.cpp searches them, on the
// log-odds s of rho2 (lambda = n e^s), each on the tail its level names.
#include <algorithm>
#include <cmath>
#include <limits>

#include "exact/noncentral_beta.h"
#include "exact/root.h"
#include "exact/tail_point.h"

namespace rhosq::exact {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTolerance = 1e-13;
constexpr double kFirstStep = 0.05;

struct Shapes {
  double a, b;
  explicit Shapes(Design d) : a(0.5 * d.k), b(0.5 * (d.n - d.k - 1)) {}
};

// The rho2 at which `tail` of X beyond rsq has probability `level`, 0
// where rho2 = 0 already meets it (the upper tail grows with lambda, the
// lower falls).
Value fixed_end(Tail tail, double level, double rsq, Design design, Budget& budget) {
  const Shapes s(design);
  const double sign = tail == Tail::upper ? 1 : -1;
  const Value at_zero = noncentral_beta(tail, rsq, s.a, s.b, 0, budget);
  if (!at_zero.ok()) return at_zero;
  if (tail == Tail::upper ? at_zero.value >= level : at_zero.value <= level) {
    return {0, -std::numeric_limits<double>::infinity(), Outcome::ok};
  }
  const Residual residual = [&](double t) {
    const Value p = noncentral_beta(tail, rsq, s.a, s.b, design.n * std::exp(t), budget);
    return Probe{t, sign * (p.log_value - std::log(level)), kNaN, p.outcome};
  };
  // Start at the rho2 of the adjusted rsq (or rsq itself where that is not positive).
  const double adjusted = 1 - (1 - rsq) * (design.n - 1.0) / (design.n - design.k - 1.0);
  const double start = log_odds(std::clamp(adjusted > 0 ? adjusted : rsq, 1e-6, 1 - 1e-6));
  const Root root = find_root(residual, start, kFirstStep, kLowestLogOdds, kHighestLogOdds,
                              kTolerance);
  if (root.outcome != Outcome::ok) return {kNaN, kNaN, root.outcome};
  return {from_log_odds(root.probe.t), log_from_log_odds(root.probe.t), Outcome::ok};
}

}  // namespace

Value fixed_power(Design design, double rho2, double alpha, Budget& budget) {
  const Shapes s(design);
  const double start = tail_point_start(Tail::upper, alpha, 0, design);
  const Value critical = tail_point(Tail::upper, alpha, 0, design, budget, start);
  if (!critical.ok()) return critical;
  return noncentral_beta(Tail::upper, critical.value, s.a, s.b, fixed_noncentrality(rho2, design),
                         budget);
}

SampleSize fixed_sample_size(int k, double rho2, double alpha, double power, Budget& budget) {
  return smallest_size(k, power, [&](Design design) {
    return fixed_power(design, rho2, alpha, budget);
  });
}

Rho2Interval fixed_interval(double rsq, Design design, double conf, Budget& budget) {
  const Value none{kNaN, kNaN, Outcome::no_solution};
  if (!(rsq >= 0 && rsq < 1 && conf > 0 && conf < 1)) return {none, none, none};
  const double alpha = 1 - conf;
  const bool bound_below = conf < 0.5;
  return {fixed_end(Tail::upper, alpha / 2, rsq, design, budget),
          fixed_end(Tail::lower, alpha / 2, rsq, design, budget),
          fixed_end(bound_below ? Tail::lower : Tail::upper, bound_below ? conf : alpha, rsq,
                    design, budget)};
}

}  // namespace rhosq::exact
