// Sums of the negative binomial mixture of beta ratios
//
//   F = sum_j w_j I_j,  S = sum_j w_j J_j,  f x y = sum_j w_j (a + j) T_j,
//   I_j = I_x(a + j, b),  J_j = 1 - I_j,  T_j = I_j - I_{j+1},
//
// each started at (about) its largest term J and walked outwards with the
// ratios of consecutive weights w_j and steps T_j.  The ratios I_j and J_j
// follow from one continued fraction at J:
//
//   I_{j-1} = I_j + T_{j-1},  J_{j+1} = J_j + T_j         (sums: stable),
//   I_{j+1} = I_j - T_j,      J_{j-1} = J_j - T_{j-1}     (differences).
//
// A difference is taken only while it removes less than 15/16 of the
// ratio's value at J.  Past that point the rest of the sum is rearranged so
// that it needs no ratio at all and every term is again positive:
//
//   sum_{l>j} w_l I_l = sum_{i>j} T_i V_i,  V_i = sum_{j<l<=i} w_l,
//   sum_{l<j} w_l J_l = sum_{i<j-1} T_i Y_i + J_0 Y_{-1},
//                       Y_i = sum_{i<l<j} w_l,  J_0 = 1 - I_x(a, b).
//
// So no value is ever a difference of nearly equal parts.  The weights and
// steps are evaluated afresh from their logarithms every kStepsPerAnchor
// steps, so that the rounding of the ratios does not add up over long
// walks, and the sums are compensated.
//
// Each walk stops once a bound of everything beyond it is below kTolerance
// of the sum: the ratios of consecutive weights fall with j, those of
// steps fall with j where b >= 1 (and tend to x from below where b < 1),
// and I and J change from one index to the next by at most 1 plus the
// ratio of the steps, so that geometric series bound what is left.
//
// Every quantity is kept as a mantissa and a power of two (scaled.h), so
// that sums far below the smallest double keep their logarithm.
#include "exact/mixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "exact/beta_ratio.h"
#include "exact/log_binomial.h"
#include "exact/spend.h"

namespace rhosq::exact {

namespace {

constexpr double kTolerance = 0x1p-56;   // what is left, relative to the sum
// Steps between fresh evaluations: fewer where the extended format is
// double itself (the browser).
constexpr int kStepsPerAnchor = std::numeric_limits<wide>::digits == 64 ? 1024 : 64;
constexpr int kStepsPerCheck = 8;        // steps between tests of what is left
constexpr double kTakeDifference = 1.0 / 16.0;
constexpr double kLargestIndex = 0x1p52;

// The weight w_j and the step T_j at the walk's index, moved by their
// ratios and evaluated afresh every kStepsPerAnchor steps.  The moves run
// in the extended format (mantissa and ratios), whose rounding of 2^-64 a
// step adds up over kStepsPerAnchor steps to less than that of 64 steps in
// double; the double mantissas the sums read are those rounded.  A move
// returns true where an exponent changed, so that the caller's unit
// factors must be worked out again.
class Walk {
 public:
  Walk(const Mixture& mix, double j) : mix_(mix), j_(j) { anchor(); }
  // The same where log T_j is known already.
  Walk(const Mixture& mix, double j, wide log_step) : mix_(mix), j_(j) { start(log_step); }

  double j() const { return j_; }
  const Scaled& weight() const { return w_; }
  const Scaled& step() const { return T_; }

  bool up() {
    w_extended_ *= mix_.weight_up<wide>(j_);
    T_extended_ *= mix_.step_up<wide>(j_);
    j_ += 1.0;
    return settle();
  }
  bool down() {
    w_extended_ *= mix_.weight_down<wide>(j_);
    T_extended_ *= mix_.step_down<wide>(j_);
    j_ -= 1.0;
    return settle();
  }

 private:
  bool settle() {
    if (++steps_ == kStepsPerAnchor) {
      anchor();
      return true;
    }
    w_.mantissa = static_cast<double>(w_extended_);
    T_.mantissa = static_cast<double>(T_extended_);
    if (!w_.needs_rescale() && !T_.needs_rescale()) return false;
    rescale(w_, w_extended_);
    rescale(T_, T_extended_);
    return true;
  }
  // The exponent moved by whole powers of two, in both mantissas alike.
  static void rescale(Scaled& v, wide& extended) {
    if (v.mantissa == 0.0) return;
    int e = 0;
    v.mantissa = std::frexp(v.mantissa, &e);
    extended = std::ldexp(extended, -e);
    v.exponent += e;
  }
  void anchor() { start(mix_.log_step(j_)); }
  void start(wide log_step) {
    steps_ = 0;
    w_ = Scaled::from_log(mix_.log_weight(j_));
    T_ = Scaled::from_log(log_step);
    w_extended_ = w_.mantissa;
    T_extended_ = T_.mantissa;
  }

  const Mixture& mix_;
  double j_;
  int steps_ = 0;
  Scaled w_, T_;
  wide w_extended_ = 0, T_extended_ = 0;
};

// A whole number within 1 of where the unimodal f is largest in [lo, hi],
// by golden-section search.
template <class Function>
double argmax(double lo, double hi, const Function& f) {
  constexpr double kShrink = 0.6180339887498949;
  if (hi - lo <= 2.0) return std::round(0.5 * (lo + hi));
  double c = hi - kShrink * (hi - lo), d = lo + kShrink * (hi - lo);
  double fc = f(c), fd = f(d);
  while (hi - lo > 2.0) {
    if (fc > fd) {
      hi = d;
      d = c;
      fd = fc;
      c = hi - kShrink * (hi - lo);
      fc = f(c);
    } else {
      lo = c;
      c = d;
      fc = fd;
      d = lo + kShrink * (hi - lo);
      fd = f(d);
    }
  }
  return std::round(0.5 * (lo + hi));   // near enough: the walks find the top
}

// The index at which the beta distribution's mean crosses x: below it
// I_j is above about 1/2, above it below.
double crossing(const Mixture& mix) {
  return std::clamp(static_cast<double>(mix.x * mix.b / mix.y) - mix.a, 0.0, kLargestIndex);
}

// Unit factors: what a product of mantissas is worth in the sum's units.
double units(std::int64_t exponent, std::int64_t unit) { return power_of_two(exponent - unit); }

// The sum below the anchor of sum_j w_j R_j where R_{j-1} = R_j + T_{j-1}
// (R = I): every step adds.  What is left below j is
//   R_j sum_{l<j} w_l + sum_{i<j} T_i sum_{l<=i} w_l
//     <= R_j w_j g / (1 - g) + T_j w_j rho / ((1 - g)(1 - rho)),
// g = w_{j-1} / w_j and rho = g T_{j-1} / T_j, both falling as j falls
// (the step ratio where b >= 1; where b < 1 it is at most its value at 1).
bool lower_below(const Mixture& mix, Walk walk, ScaledSum R, ScaledSum& sum, Budget& budget) {
  double to_R = 0.0, to_sum = 0.0;
  const auto rescaled = [&] {
    to_R = units(walk.step().exponent, R.exponent);
    to_sum = units(walk.weight().exponent + R.exponent, sum.exponent);
  };
  rescaled();
  const double steep = mix.b < 1.0 ? mix.step_down(1.0) : 0.0;
  for (int steps = 0; walk.j() > 0.0; ++steps) {
    if (steps % kStepsPerCheck == 0) {
      const double g = mix.weight_down(walk.j());
      const double rho = g * std::max(mix.step_down(walk.j()), steep);
      const double w = walk.weight().mantissa;
      double left = w * (g / (1.0 - g)) * units(walk.weight().exponent, sum.exponent);  // I <= 1
      if (rho < 1.0) {
        left = std::min(left, R.total() * w * (g / (1.0 - g)) * to_sum +
                                  walk.step().mantissa * w * (rho / ((1.0 - g) * (1.0 - rho))) *
                                      units(walk.weight().exponent + walk.step().exponent,
                                            sum.exponent));
      }
      if (g < 1.0 && left <= kTolerance * sum.total()) break;
    }
    if (!spend(budget)) return false;
    if (walk.down()) rescaled();
    R.add(walk.step().mantissa * to_R);
    if (R.rescale_if_large()) rescaled();
    sum.add(walk.weight().mantissa * R.total() * to_sum);
    if (sum.rescale_if_large()) rescaled();
  }
  return true;
}

// The sum above the anchor of sum_j w_j R_j where R_{j+1} = R_j + T_j
// (R = J): every step adds.  What is left above j is
//   R_j sum_{l>j} w_l + sum_{i>=j} T_i sum_{l>i} w_l
//     <= R_j w_j gamma / (1 - gamma) + T_j w_j gamma / ((1 - gamma)(1 - rho)),
// gamma = w_{j+1} / w_j and rho = gamma T_{j+1} / T_j, both falling with j
// (the step ratio where b >= 1; where b < 1 it tends to x from below).
bool upper_above(const Mixture& mix, Walk walk, ScaledSum R, ScaledSum& sum, Budget& budget) {
  double to_R = 0.0, to_sum = 0.0;
  const auto rescaled = [&] {
    to_R = units(walk.step().exponent, R.exponent);
    to_sum = units(walk.weight().exponent + R.exponent, sum.exponent);
  };
  rescaled();
  for (int steps = 0;; ++steps) {
    if (steps % kStepsPerCheck == 0) {
      const double gamma = mix.weight_up(walk.j());
      const double rho = gamma * (mix.b < 1.0 ? mix.x : mix.step_up(walk.j()));
      const double w = walk.weight().mantissa;
      const double share = gamma / (1.0 - gamma);
      double left = w * share * units(walk.weight().exponent, sum.exponent);   // J <= 1
      if (rho < 1.0) {
        left = std::min(left, R.total() * w * share * to_sum +
                                  walk.step().mantissa * w * (share / (1.0 - rho)) *
                                      units(walk.weight().exponent + walk.step().exponent,
                                            sum.exponent));
      }
      if (gamma < 1.0 && left <= kTolerance * sum.total()) return true;
    }
    if (!spend(budget)) return false;
    R.add(walk.step().mantissa * to_R);
    if (R.rescale_if_large()) rescaled();
    if (walk.up()) rescaled();
    sum.add(walk.weight().mantissa * R.total() * to_sum);
    if (sum.rescale_if_large()) rescaled();
  }
}

// sum_{i>j} T_i V_i, V_i = sum_{j<l<=i} w_l, from the walk's index j on:
// the part of sum_l w_l I_l above j with no I in it.  What is left above i
// is V_i I_{i+1} + sum_{s>i} w_s I_s, and I_s <= T_s / (1 - tau) for
// s > i once the step ratio tau = T_{i+1} / T_i is below 1 (it falls with
// i where b >= 1 and tends to x from below where b < 1):
//   left <= T_i / (1 - tau) (V_i tau + w_i rho / (1 - rho)),
// rho = tau w_{i+1} / w_i, which falls with i too.
bool lower_above_by_steps(const Mixture& mix, Walk walk, ScaledSum& sum, Budget& budget) {
  ScaledSum V;
  V.exponent = walk.weight().exponent;
  double to_V = 0.0, to_sum = 0.0;
  const auto rescaled = [&] {
    to_V = units(walk.weight().exponent, V.exponent);
    to_sum = units(walk.step().exponent + V.exponent, sum.exponent);
  };
  rescaled();
  for (int steps = 0;; ++steps) {
    if (steps % kStepsPerCheck == 0) {
      const double tau = mix.b < 1.0 ? mix.x : mix.step_up(walk.j());
      const double rho = tau * mix.weight_up(walk.j());
      if (tau < 1.0 && rho < 1.0) {
        const double left = walk.step().mantissa / (1.0 - tau) *
                            (V.total() * tau + walk.weight().mantissa * to_V * (rho / (1.0 - rho))) *
                            to_sum;
        if (left <= kTolerance * sum.total()) return true;
      }
    }
    if (!spend(budget)) return false;
    if (walk.up()) rescaled();
    V.add(walk.weight().mantissa * to_V);
    if (V.rescale_if_large()) rescaled();
    sum.add(walk.step().mantissa * V.total() * to_sum);
    if (sum.rescale_if_large()) rescaled();
  }
}

// The sum above the anchor of sum_j w_j I_j: I_{j+1} = I_j - T_j while
// that keeps a sixteenth of I at the anchor, then by the steps.
bool lower_above(const Mixture& mix, Walk walk, ScaledSum I, ScaledSum& sum, Budget& budget) {
  const double floor = kTakeDifference * I.total();
  double to_I = 0.0, to_sum = 0.0;
  const auto rescaled = [&] {
    to_I = units(walk.step().exponent, I.exponent);
    to_sum = units(walk.weight().exponent + I.exponent, sum.exponent);
  };
  rescaled();
  for (int steps = 0;; ++steps) {
    if (steps % kStepsPerCheck == 0) {
      // What is left is at most I_j times the weights left.
      const double gamma = mix.weight_up(walk.j());
      const double weights_left =   // times I, in the sum's units
          gamma < 1.0 ? walk.weight().mantissa * (gamma / (1.0 - gamma)) * to_sum
                      : units(I.exponent, sum.exponent);   // at most 1
      if (I.total() * weights_left <= kTolerance * sum.total()) return true;
    }
    const double next = I.total() - walk.step().mantissa * to_I;
    if (next < floor) return lower_above_by_steps(mix, walk, sum, budget);
    if (!spend(budget)) return false;
    I.add(-walk.step().mantissa * to_I);
    if (walk.up()) rescaled();
    sum.add(walk.weight().mantissa * I.total() * to_sum);
    if (sum.rescale_if_large()) rescaled();
  }
}

// sum_{i<j-1} T_i Y_i + J_0 Y_{-1}, Y_i = sum_{i<l<j} w_l, from the walk's
// index j down: the part of sum_l w_l J_l below j with no J in it but
// J_0 = 1 - I_x(a, b).  What is left below i is Y_{i-1} J_i +
// sum_{s<i} w_s J_s, and J_s <= T_s eta / (1 - eta) + J_0 for s <= i once
// the step ratio eta = T_{i-1} / T_i is below 1 (it falls as i falls where
// b >= 1; where b < 1 it is at most its value at 1):
//   left <= T_i eta / (1 - eta) (Y_{i-1} + w_i rho / (1 - rho))
//           + J_0 (Y_{i-1} + sum_{s<i} w_s),
// rho = eta w_{i-1} / w_i, falling as i falls too.  The J_0 part is worked
// out only when the first is small enough to stop.
bool upper_below_by_steps(const Mixture& mix, Walk walk, ScaledSum& sum, Budget& budget) {
  ScaledSum Y;
  Y.exponent = walk.weight().exponent;
  double to_Y = 0.0, to_sum = 0.0;
  const auto rescaled = [&] {
    to_Y = units(walk.weight().exponent, Y.exponent);
    to_sum = units(walk.step().exponent + Y.exponent, sum.exponent);
  };
  rescaled();
  const double steep = mix.b < 1.0 ? mix.step_down(1.0) : 0.0;
  bool first = true;   // at the starting index the weight is not in Y
  wide log_J0 = 1;  // not yet known
  for (int steps = 0;; ++steps) {
    const double i = walk.j();
    if (steps % kStepsPerCheck == 0 || i == 0.0) {
      const double w = walk.weight().mantissa * to_Y;
      const double Y_below = Y.total() + (first ? 0.0 : w);   // Y_{i-1}
      const double g = mix.weight_down(i);
      const double eta = std::max(mix.step_down(i), steep);
      const double rho = eta * g;
      const double allowed = kTolerance * sum.total();
      double steps_left = 0.0;   // i = 0: no step is left
      if (i > 0.0) {
        steps_left = eta < 1.0 && rho < 1.0
                         ? walk.step().mantissa * (eta / (1.0 - eta)) *
                               (Y_below + w * (rho / (1.0 - rho))) * to_sum
                         : std::numeric_limits<double>::infinity();
      }
      if (steps_left <= 0.5 * allowed) {
        if (log_J0 > 0.0) log_J0 = beta_tails(mix.a, mix.b, mix.x, mix.y).log_upper;
        const Scaled J0 = Scaled::from_log(log_J0);
        if (std::isnan(J0.mantissa)) {
          budget.stopped = Outcome::term_limit;
          return false;
        }
        // J_0 times Y_{i-1} and times the weights below i, in the sum's
        // units (each factor scaled on its own, so that none overflows).
        const double J0_Y = J0.mantissa * Y_below * units(J0.exponent + Y.exponent, sum.exponent);
        double J0_below = 0.0;
        if (i > 0.0) {
          J0_below = g < 1.0 ? J0.mantissa * w * (g / (1.0 - g)) *
                                   units(J0.exponent + Y.exponent, sum.exponent)
                             : J0.mantissa * units(J0.exponent, sum.exponent);   // at most 1
        }
        if (J0_Y + J0_below <= 0.5 * allowed) return true;
        if (i > 0.0) {
          // J_0 matters but the steps no more: the weights below i from
          // the negative binomial distribution function, sum_{s<i} w_s =
          // I_q(m, i).
          const BetaTails weights_below =
              beta_tails(mix.m, i, mix.q, mix.p, static_cast<wide>(budget.terms_left));
          if (!charge(budget, std::max(weights_below.steps, 1))) return false;
          const Scaled below = Scaled::from_log(weights_below.log_lower);
          if (std::isnan(below.mantissa)) {
            budget.stopped = Outcome::term_limit;
            return false;
          }
          J0_below = J0.mantissa * below.mantissa * units(J0.exponent + below.exponent, sum.exponent);
        }
        sum.add(J0_Y + J0_below);
        return true;
      }
    }
    if (!spend(budget)) return false;
    if (!first) {
      Y.add(walk.weight().mantissa * to_Y);
      if (Y.rescale_if_large()) rescaled();
    }
    first = false;
    if (walk.down()) rescaled();
    sum.add(walk.step().mantissa * Y.total() * to_sum);
    if (sum.rescale_if_large()) rescaled();
  }
}

// The sum below the anchor of sum_j w_j J_j: J_{j-1} = J_j - T_{j-1} while
// that keeps a sixteenth of J at the anchor, then by the steps.
bool upper_below(const Mixture& mix, Walk walk, ScaledSum J, ScaledSum& sum, Budget& budget) {
  const double floor = kTakeDifference * J.total();
  double to_J = 0.0, to_sum = 0.0;
  const auto rescaled = [&] {
    to_J = units(walk.step().exponent, J.exponent);
    to_sum = units(walk.weight().exponent + J.exponent, sum.exponent);
  };
  rescaled();
  for (int steps = 0; walk.j() > 0.0; ++steps) {
    if (steps % kStepsPerCheck == 0) {
      // What is left is at most J_j times the weights left.
      const double g = mix.weight_down(walk.j());
      const double weights_left =   // times J, in the sum's units
          g < 1.0 ? walk.weight().mantissa * (g / (1.0 - g)) * to_sum
                  : units(J.exponent, sum.exponent);   // at most 1
      if (J.total() * weights_left <= kTolerance * sum.total()) return true;
    }
    const double next = J.total() - walk.step().mantissa * mix.step_down(walk.j()) * to_J;
    if (next < floor) return upper_below_by_steps(mix, walk, sum, budget);
    if (!spend(budget)) return false;
    if (walk.down()) rescaled();
    J.add(-walk.step().mantissa * to_J);
    sum.add(walk.weight().mantissa * J.total() * to_sum);
    if (sum.rescale_if_large()) rescaled();
  }
  return true;
}

// sum_j w_j R_j from an anchor J at which R_J = e^log_ratio, the two walks
// given.
template <class Below, class Above>
bool sum_from(const Mixture& mix, double J, const BetaTails& tails, bool lower, Budget& budget,
              Scaled& result, const Below& below, const Above& above) {
  const wide log_ratio = lower ? tails.log_lower : tails.log_upper;
  if (std::isnan(log_ratio)) {
    budget.stopped = Outcome::term_limit;
    return false;
  }
  const Walk walk(mix, J, tails.log_step);
  ScaledSum R;
  const Scaled ratio = Scaled::from_log(log_ratio);
  R.sum = ratio.mantissa;
  R.exponent = ratio.exponent;
  ScaledSum sum;
  sum.exponent = walk.weight().exponent + R.exponent;
  sum.add(walk.weight().mantissa * R.total());
  if (!below(mix, walk, R, sum, budget) || !above(mix, walk, R, sum, budget)) return false;
  result = sum.scaled();
  return true;
}

}  // namespace

Mixture::Mixture(double r, double rho2, Design design)
    : a(0.5 * design.k),
      b(0.5 * (design.n - design.k - 1)),
      m(0.5 * (design.n - 1)),
      x(r),
      p(rho2),
      y(1 - static_cast<wide>(r)),
      q(1 - static_cast<wide>(rho2)) {}

wide Mixture::log_weight(wide j) const {
  // w_j = m / (m + j) C(m + j, m) q^m p^j.
  return log_binomial<wide>(m, static_cast<wide>(m) + j, q, p, static_cast<wide>(m) / (m + j));
}

wide Mixture::log_step(wide j) const { return log_beta_step(a + j, b, x, y); }

double Mixture::rough_log_weight(double j) const {
  return log_binomial(m, m + j, static_cast<double>(q), p, m / (m + j));
}

double Mixture::rough_log_step(double j) const {
  return rough_log_beta_step(a + j, b, x, static_cast<double>(y));
}

double Mixture::weight_mode() const {
  return std::clamp(std::floor((m - 1.0) * p / static_cast<double>(q)), 0.0, kLargestIndex);
}

double rough_lower_term(const Mixture& mix, double j) {
  return mix.rough_log_weight(j) + rough_beta_tails(mix.a + j, mix.b, mix.x, mix.y).log_lower;
}

double rough_upper_term(const Mixture& mix, double j) {
  return mix.rough_log_weight(j) + rough_beta_tails(mix.a + j, mix.b, mix.x, mix.y).log_upper;
}

double lower_anchor(const Mixture& mix) {
  // The largest term lies at or below the weights' mode, since I_j falls
  // with j; located with the rough ratios.
  const double mode = mix.weight_mode();
  return argmax(std::min(mode, crossing(mix)), mode,
                [&](double j) { return rough_lower_term(mix, j); });
}

double upper_anchor(const Mixture& mix) {
  // The largest term lies at or above the weights' mode, since J_j rises
  // with j, and not far beyond the crossing, where J_j is near 1.
  const double mode = mix.weight_mode();
  const double cross = crossing(mix);
  const double hi = std::min(kLargestIndex, std::max(mode, cross + 10.0 * std::sqrt(cross) + 10.0));
  return argmax(mode, hi, [&](double j) { return rough_upper_term(mix, j); });
}

bool charge(Budget& budget, std::int64_t terms) {
  const std::int64_t before = budget.terms_left;
  budget.terms_left -= terms;
  if (budget.terms_left < 0) {
    budget.stopped = Outcome::term_limit;
    return false;
  }
  if (before / Budget::kTermsPerCheck != budget.terms_left / Budget::kTermsPerCheck &&
      budget.keep_going && !budget.keep_going()) {
    budget.stopped = Outcome::cancelled;
    return false;
  }
  return true;
}

// The ratio at the walks' start, its continued fraction's steps counted
// against the budget (and given no more than are left); false where they
// run out or the fraction did not converge.
bool start_ratio(const Mixture& mix, double J, Budget& budget, BetaTails& tails) {
  tails = beta_tails(mix.a + J, mix.b, mix.x, mix.y, static_cast<wide>(budget.terms_left));
  if (!charge(budget, std::max(tails.steps, 1))) return false;
  if (std::isnan(tails.log_lower)) {   // the fraction ran out of the steps left
    budget.stopped = Outcome::term_limit;
    return false;
  }
  return true;
}

bool sum_lower(const Mixture& mix, double J, Budget& budget, Scaled& sum) {
  BetaTails tails{};
  if (!start_ratio(mix, J, budget, tails)) return false;
  return sum_from(mix, J, tails, true, budget, sum, lower_below, lower_above);
}

bool sum_upper(const Mixture& mix, double J, Budget& budget, Scaled& sum) {
  BetaTails tails{};
  if (!start_ratio(mix, J, budget, tails)) return false;
  return sum_from(mix, J, tails, false, budget, sum, upper_below, upper_above);
}

double Mixture::weight_spread() const {
  return std::sqrt(m * p) / static_cast<double>(q);
}

double density_anchor(const Mixture& mix) {
  // Both factors are log-concave in j: the largest term lies between
  // their modes.
  const double mode = mix.weight_mode();
  const double cross = crossing(mix);
  const auto log_term = [&](double j) {
    return mix.rough_log_weight(j) + mix.rough_log_step(j) + std::log(mix.a + j);
  };
  return argmax(std::min(mode, cross), std::max(mode, cross), log_term);
}

bool sum_density(const Mixture& mix, double J, Budget& budget, Scaled& result) {
  Walk walk(mix, J);
  ScaledSum sum;
  sum.exponent = walk.weight().exponent + walk.step().exponent;
  const auto term = [&](const Walk& at) {
    return at.weight().mantissa * at.step().mantissa * (mix.a + at.j()) *
           units(at.weight().exponent + at.step().exponent, sum.exponent);
  };
  sum.add(term(walk));
  // Below: ratios g_l (a + l - 1) / (x (a + b + l - 1)), which fall as l
  // falls where b >= 1 and are at most their value at l = 1 otherwise.
  const double steep = mix.b < 1.0 ? mix.a / (mix.x * (mix.a + mix.b)) : 0.0;
  for (Walk below = walk; below.j() > 0.0;) {
    const double j = below.j();
    const double ratio =
        mix.weight_down(j) * std::max((mix.a + j - 1.0) / (mix.x * (mix.a + mix.b + j - 1.0)), steep);
    if (ratio < 1.0 && term(below) * (ratio / (1.0 - ratio)) <= kTolerance * sum.total()) break;
    if (!spend(budget)) return false;
    below.down();
    sum.add(term(below));
    sum.rescale_if_large();
  }
  // Above: ratios gamma_l x (a + b + l) / (a + l), which fall with l.
  for (Walk above = walk;;) {
    const double j = above.j();
    const double ratio = mix.weight_up(j) * mix.x * (mix.a + mix.b + j) / (mix.a + j);
    if (ratio < 1.0 && term(above) * (ratio / (1.0 - ratio)) <= kTolerance * sum.total()) break;
    if (!spend(budget)) return false;
    above.up();
    sum.add(term(above));
    sum.rescale_if_large();
  }
  result = sum.scaled();
  return true;
}

}  // namespace rhosq::exact
