// Confidence interval and lower confidence bound for RHO2
//
// P(RSQUARE >= rsq) grows with rho2, so each end is the one rho2 at which
//
//   lower end:  P(RSQUARE > rsq; rho2)  = alpha / 2,
//   upper end:  P(RSQUARE <= rsq; rho2) = alpha / 2,
//   bound:      P(RSQUARE > rsq; rho2)  = alpha,        alpha = 1 - conf,
//
// each on the tail that is named (never as 1 minus the other), or 0 where
// rho2 = 0 is already on the far side of its level.  A bound at a level
// conf below 1/2 is searched as P(RSQUARE <= rsq; rho2) = conf, so that a
// small conf keeps the digits that 1 - conf would round away.  The search
// (root.cpp) runs on the log-odds s = log(rho2 / (1 - rho2)), which keeps
// a relative accuracy in rho2 near 0 and in 1 - rho2 near 1, and solves
// log P(rho2) = log level by secant steps (the distribution brings no
// derivative in rho2).
//
// The search starts from an anchor, Fisher's approximation of the end:
// atanh R normal with variance 1 / (n - k - 2) about atanh rho, R the root
// of rsq adjusted for its bias, 1 - (1 - rsq) (n - 1) / (n - k - 1) (or
// rsq itself where that puts the end at 0).  Where the end lies below the
// anchor it may lie near 0, where P is nearly straight in rho2 (not in s):
// the start is then the root of the line through rho2 = 0 and the anchor,
// and otherwise a step up from the anchor.
#include <algorithm>
#include <cmath>
#include <limits>

#include "exact/questions.h"
#include "exact/root.h"
#include "exact/start.h"
#include "exact/tail_point.h"

namespace rhosq::exact {

namespace {

constexpr double kTolerance = 1e-13;
constexpr double kFirstStep = 0.05;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The end at which `tail` of RSQUARE beyond rsq has probability `level`;
// at_zero is that tail's probability at rho2 = 0.
class End {
 public:
  End(Tail tail, double level, double rsq, Design design, Budget& budget)
      : tail_(tail), level_(level), rsq_(rsq), design_(design), budget_(budget) {}

  Value find(const Value& at_zero) const {
    if (!at_zero.ok()) return at_zero;
    if (met(at_zero.value)) return {0, -std::numeric_limits<double>::infinity(), Outcome::ok};
    const double fisher = fisher_start();
    const double anchor_rho2 = fisher > 0 ? fisher : rsq_;
    const Probe anchor = probe(log_odds(anchor_rho2));
    if (anchor.outcome != Outcome::ok) return {kNaN, kNaN, anchor.outcome};
    if (std::fabs(anchor.residual) <= kResidualRounding) return end_at(anchor.t);
    double start = anchor.t + kFirstStep;
    if (anchor.residual > 0) {
      const double at_anchor = std::exp(std::log(level_) + sign() * anchor.residual);
      start = log_odds(anchor_rho2 * (level_ - at_zero.value) / (at_anchor - at_zero.value));
    }
    const Residual residual = [this](double s) { return probe(s); };
    const Root root = find_root(residual, start, kFirstStep, kLowestLogOdds, kHighestLogOdds,
                                kTolerance, &anchor);
    if (root.outcome != Outcome::ok) return {kNaN, kNaN, root.outcome};
    return end_at(root.probe.t);
  }

 private:
  // Whether the tail's probability at some rho2 is already on the far side
  // of the level: at or above it for the upper tail, at or below it for
  // the lower tail (each growing or shrinking with rho2).
  bool met(double p) const { return tail_ == Tail::upper ? p >= level_ : p <= level_; }

  double sign() const { return tail_ == Tail::upper ? 1 : -1; }

  // The residual at the log-odds s of rho2: log P - log level, signed to
  // grow with rho2.
  Probe probe(double s) const {
    const double rho2 = from_log_odds(s);
    const Value p = probability(rho2);
    return {log_odds(rho2), sign() * (p.log_value - std::log(level_)), kNaN, p.outcome};
  }

  static Value end_at(double s) { return {from_log_odds(s), log_from_log_odds(s), Outcome::ok}; }

  Value probability(double rho2) const {
    return tail_ == Tail::upper ? sf(rsq_, rho2, design_, budget_)
                                : cdf(rsq_, rho2, design_, budget_);
  }

  double fisher_start() const {
    const double n = design_.n, k = design_.k;
    const double adjusted = 1 - (1 - rsq_) * (n - 1) / (n - k - 1);
    const double spread = 1 / std::sqrt(std::max(n - k - 2, 1.0));
    const double z = rough_normal_quantile(level_);
    const double shift = tail_ == Tail::upper ? z : -z;
    const double rho = std::tanh(std::atanh(std::sqrt(std::max(adjusted, 0.0))) + shift * spread);
    return rho > 0 ? rho * rho : 0;
  }

  Tail tail_;
  double level_;
  double rsq_;
  Design design_;
  Budget& budget_;
};

}  // namespace

Value rho2_at_level(Tail tail, double level, double rsq, Design design, Budget& budget) {
  if (!(rsq >= 0 && rsq < 1 && level > 0 && level < 1)) {
    return {kNaN, kNaN, Outcome::no_solution};
  }
  const Value at_zero =
      tail == Tail::upper ? sf(rsq, 0, design, budget) : cdf(rsq, 0, design, budget);
  return End(tail, level, rsq, design, budget).find(at_zero);
}

Rho2Interval interval(double rsq, Design design, double conf, Budget& budget) {
  const Value none{kNaN, kNaN, Outcome::no_solution};
  if (!(rsq >= 0 && rsq < 1 && conf > 0 && conf < 1)) return {none, none, none};
  const double alpha = 1 - conf;
  const End lower(Tail::upper, alpha / 2, rsq, design, budget);
  const End upper(Tail::lower, alpha / 2, rsq, design, budget);
  const bool bound_below = conf < 0.5;
  const End bound(bound_below ? Tail::lower : Tail::upper, bound_below ? conf : alpha, rsq, design,
                  budget);
  const Value upper_at_zero = sf(rsq, 0, design, budget);
  const Value lower_at_zero = cdf(rsq, 0, design, budget);
  return {lower.find(upper_at_zero), upper.find(lower_at_zero),
          bound.find(bound_below ? lower_at_zero : upper_at_zero)};
}

Value interval_end(bool lower, double rsq, Design design, double conf, Budget& budget) {
  if (!(rsq >= 0 && rsq < 1 && conf > 0 && conf < 1)) return {kNaN, kNaN, Outcome::no_solution};
  const double half_alpha = (1 - conf) / 2;
  if (lower) {
    return End(Tail::upper, half_alpha, rsq, design, budget).find(sf(rsq, 0, design, budget));
  }
  return End(Tail::lower, half_alpha, rsq, design, budget).find(cdf(rsq, 0, design, budget));
}

}  // namespace rhosq::exact
