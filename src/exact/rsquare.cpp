// The distribution of RSQUARE (see rsquare.h): the edges of the range, the
// one-term cases and the logarithms around the sums of mixture.cpp.
#include "exact/rsquare.h"

#include <cmath>
#include <limits>

#include "exact/beta_ratio.h"
#include "exact/mixture.h"
#include "exact/smooth_sum.h"
#include "exact/window_series.h"

namespace rhosq::exact {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Below this r or rho2 the terms past j = 0 are below 2^-300 of the first
// (their ratios carry a factor r or rho2, against at most about m^2 of
// shapes), and the steps of the walks would leave the range of a double.
constexpr double kOneTerm = 0x1p-400;

Value from_scaled(const Scaled& s) { return {s.value(), static_cast<double>(s.log()), Outcome::ok}; }
Value from_log(wide v) {
  return {static_cast<double>(std::exp(v)), static_cast<double>(v), Outcome::ok};
}
// A probability: its rounding may not carry it past 1.
Value probability(Value v) {
  if (v.value > 1.0) v.value = 1.0;
  if (v.log_value > 0.0) v.log_value = 0.0;
  return v;
}
Value stopped(const Budget& budget) { return {kNaN, kNaN, budget.stopped}; }
Value inaccurate() { return {kNaN, kNaN, Outcome::lost_accuracy}; }

bool beyond_accuracy(const Mixture& mix) {
  return mix.a + mix.weight_mode() > kLargestShapeRatio * mix.b;
}
Value certain() { return {1.0, 0.0, Outcome::ok}; }
Value impossible() { return {0.0, -kInf, Outcome::ok}; }

// log w_0 = m log(1 - rho2).
wide log_first_weight(const Mixture& mix) { return mix.m * std::log1p(-mix.p); }

// The density at r = 0 or r = 1, where each beta density is 0, finite or
// infinite according to its shape there.
Value density_at_edge(const Mixture& mix, bool at_zero) {
  if (at_zero) {
    if (mix.a < 1.0) return {kInf, kInf, Outcome::ok};
    if (mix.a > 1.0) return impossible();
    return from_log(log_first_weight(mix) + std::log(mix.b));   // w_0 b
  }
  if (mix.b < 1.0) return {kInf, kInf, Outcome::ok};
  if (mix.b > 1.0) return impossible();
  return from_log(std::log(mix.a + mix.m * mix.p / mix.q));   // sum_j w_j (a + j)
}

// One tail of the mixture.  Where the weights spread over many terms and
// the other tail is below 2^-60, that one is summed instead (it needs far
// fewer terms) and this one is 1 minus it, which is then exact to the last
// bit, logarithm included; a rough look at the other tail's largest term
// decides whether to try.  Otherwise the tail is summed, and where it is
// above 1/2 and an accurate logarithm is asked for, the other tail is
// summed too for log1p of minus it.
constexpr double kWideSpread = 50.0;
constexpr double kRoughlyNegligible = -60.0;   // log of the other tail's largest term
constexpr double kNegligible = 0x1p-60;

// One tail's sum from its largest term at about `anchor`: by the trapezoid
// rule where the weights spread so wide that it applies, else by the walks.
bool sum_from(const Mixture& mix, bool lower, double anchor, Budget& budget, Scaled& sum) {
  const Rule rule = smooth_sum(mix, lower ? Summand::lower : Summand::upper, anchor, budget, sum);
  if (rule != Rule::not_applicable) return rule == Rule::summed;
  return lower ? sum_lower(mix, anchor, budget, sum) : sum_upper(mix, anchor, budget, sum);
}

bool sum_tail(const Mixture& mix, bool lower, Budget& budget, Scaled& sum) {
  return sum_from(mix, lower, lower ? lower_anchor(mix) : upper_anchor(mix), budget, sum);
}

Value from_wide(wide v) {
  return {static_cast<double>(v), static_cast<double>(std::log(v)), Outcome::ok};
}

// The tail from the short window's series, where that applies.
bool from_window(const Mixture& mix, bool lower, bool exact_log, Value& result) {
  wide value = 0, rest = 0;
  if (!window_tail(mix, lower, value)) return false;
  result = probability(from_wide(value));
  if (!exact_log || result.value <= 0.5) return true;
  if (!window_tail(mix, !lower, rest)) return false;
  result.log_value = static_cast<double>(std::log1p(-rest));
  return true;
}

Value tail(const Mixture& mix, bool lower, bool exact_log, Budget& budget) {
  if (Value windowed; from_window(mix, lower, exact_log, windowed)) return windowed;
  if (mix.weight_spread() > kWideSpread) {
    const double other = lower ? upper_anchor(mix) : lower_anchor(mix);
    const double rough = lower ? rough_upper_term(mix, other) : rough_lower_term(mix, other);
    if (rough < kRoughlyNegligible) {
      Scaled sum;
      const bool summed = sum_from(mix, !lower, other, budget, sum);
      if (!summed) return stopped(budget);
      const double complement = sum.value();
      if (complement < kNegligible) return {1.0 - complement, std::log1p(-complement), Outcome::ok};
    }
  }
  Scaled sum;
  if (!sum_tail(mix, lower, budget, sum)) return stopped(budget);
  Value value = probability(from_scaled(sum));
  if (exact_log && value.value > 0.5) {
    Scaled rest;
    if (!sum_tail(mix, !lower, budget, rest)) return stopped(budget);
    value.log_value = std::log1p(-rest.value());
  }
  return value;
}

// P(RSQUARE <= r) and P(RSQUARE > r); the one-term cases take their
// logarithms from the continued fraction's own, accurate near 1 too.
Value lower_tail(double r, double rho2, Design design, bool exact_log, Budget& budget) {
  if (r <= 0.0) return impossible();
  if (r >= 1.0) return certain();
  const Mixture mix(r, rho2, design);
  if (r < kOneTerm || rho2 < kOneTerm) {
    if (Value windowed; rho2 < kOneTerm && from_window(mix, true, exact_log, windowed)) {
      return windowed;
    }
    return probability(
        from_log(log_first_weight(mix) + beta_tails(mix.a, mix.b, r, mix.y).log_lower));
  }
  if (beyond_accuracy(mix)) return inaccurate();
  return tail(mix, true, exact_log, budget);
}

Value upper_tail(double r, double rho2, Design design, bool exact_log, Budget& budget) {
  if (r <= 0.0) return certain();
  if (r >= 1.0) return impossible();
  const Mixture mix(r, rho2, design);
  if (rho2 < kOneTerm) {
    if (Value windowed; from_window(mix, false, exact_log, windowed)) return windowed;
    return probability(
        from_log(log_first_weight(mix) + beta_tails(mix.a, mix.b, r, mix.y).log_upper));
  }
  if (r < kOneTerm) {
    // P(RSQUARE <= r) is below 2^-300 here: its complement is 1 to the
    // last bit, and its logarithm -P.
    const Value lower = lower_tail(r, rho2, design, false, budget);
    return {1.0, -lower.value, Outcome::ok};
  }
  if (beyond_accuracy(mix)) return inaccurate();
  return tail(mix, false, exact_log, budget);
}

}  // namespace

Value cdf(double r, double rho2, Design design, Budget& budget) {
  return lower_tail(r, rho2, design, false, budget);
}

Value sf(double r, double rho2, Design design, Budget& budget) {
  return upper_tail(r, rho2, design, false, budget);
}

Value logcdf(double r, double rho2, Design design, Budget& budget) {
  return lower_tail(r, rho2, design, true, budget);
}

Value logsf(double r, double rho2, Design design, Budget& budget) {
  return upper_tail(r, rho2, design, true, budget);
}

Value pdf(double r, double rho2, Design design, Budget& budget) {
  if (r < 0.0 || r > 1.0) return impossible();
  const Mixture mix(r, rho2, design);
  if (r == 0.0 || r == 1.0) return density_at_edge(mix, r == 0.0);
  const wide log_xy = std::log(mix.x) + std::log(mix.y);
  if (r < kOneTerm || rho2 < kOneTerm) {
    // The window's step where it starts at j = 0: its Stirling errors kept.
    double first = 0;
    wide log_step = 0;
    if (!window_first_step(mix, first, log_step) || first != 0) log_step = mix.log_step(0.0);
    return from_log(log_first_weight(mix) + log_step + std::log(mix.a) - log_xy);
  }
  if (beyond_accuracy(mix)) return inaccurate();
  Scaled sum;
  const double anchor = density_anchor(mix);
  const Rule rule = smooth_sum(mix, Summand::density, anchor, budget, sum);
  if (rule == Rule::stopped) return stopped(budget);
  if (rule == Rule::not_applicable && !sum_density(mix, anchor, budget, sum)) return stopped(budget);
  // Divided by x (1 - x) through the exponent, so that no step overflows.
  sum.rescale();
  sum.mantissa /= r;
  sum.mantissa /= mix.y;
  sum.rescale();
  return from_scaled(sum);
}

}  // namespace rhosq::exact
