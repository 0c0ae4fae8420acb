// The noncentral beta distribution as a Poisson mixture of incomplete beta
// ratios, summed from its largest weight outwards (see noncentral_beta.h).
//
// With A = a + j and T_j = T(A, b, x) the step of the ratio,
//   I_{j+1} = I_j - T_j,  J_{j+1} = J_j + T_j         (J = 1 - I),
//   T_{j+1} = T_j x (A + b) / (A + 1),  p_{j+1} = p_j mu / (j + 1),
// and the same backwards.  The walk up sums J and the walk down I; the
// other tail's ratio, a difference there, is anchored afresh from its
// continued fraction where it has lost more than 15/16 of its value.  Every
// 64 steps the weight and the step are evaluated afresh from their
// logarithms (Loader's form of the Poisson weight), so that the
// recurrences' rounding does not build up.
//
// The rest of a walk is bounded by its weights: the ratios of consecutive
// weights fall monotonically away from the largest, so
//   sum_{l > j} p_l <= p_{j+1} / (1 - mu / (j + 2)),
//   sum_{l < j} p_l <= p_{j-1} / (1 - (j - 1) / mu),
// times the largest ratio beyond j (1, or the ratio at j where the ratios
// fall that way: I falls as j grows, J as j falls).
#include "exact/noncentral_beta.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "exact/beta_ratio.h"
#include "exact/log_binomial.h"
#include "exact/spend.h"
#include "exact/wide.h"

namespace rhosq::exact {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr wide kTolerance = 0x1p-56L;
constexpr int kAnchorEvery = 64;
constexpr wide kMostLoss = 16;

// log p_j = log(e^-mu mu^j / j!) in Loader's form.
wide log_poisson(wide j, wide mu) {
  if (j == 0) return -mu;
  return -stirling_error(j) - deviance(j, mu) -
         0.5L * std::log(2 * std::numbers::pi_v<wide> * j);
}

class Walk {
 public:
  Walk(bool upper, wide x, wide a, wide b, wide mu, Budget& budget)
      : upper_(upper), x_(x), y_(1 - x), a_(a), b_(b), mu_(mu), budget_(budget) {}

  // The weight, the step and the tail's ratio at j from their logarithms;
  // false where the budget ends or the continued fraction fails.
  bool anchor(wide j) {
    const BetaTails t = beta_tails(a_ + j, b_, x_, y_, static_cast<wide>(budget_.terms_left));
    budget_.terms_left -= t.steps;
    if (budget_.terms_left < 0) {
      budget_.stopped = Outcome::term_limit;
      return false;
    }
    if (std::isnan(t.log_lower)) {
      budget_.stopped = Outcome::lost_accuracy;
      return false;
    }
    j_ = j;
    p_ = std::exp(log_poisson(j, mu_));
    T_ = std::exp(t.log_step);
    R_ = std::exp(upper_ ? t.log_upper : t.log_lower);
    return true;
  }

  // Steps to j + 1 or j - 1.
  bool up() {
    const wide A = a_ + j_;
    const wide R = upper_ ? R_ + T_ : R_ - T_;
    if (R * kMostLoss < R_) return anchor(j_ + 1);
    p_ *= mu_ / (j_ + 1);
    T_ *= x_ * (A + b_) / (A + 1);
    R_ = R;
    ++j_;
    refresh();
    return true;
  }
  bool down() {
    const wide A = a_ + j_;
    const wide T = T_ * A / (x_ * (A - 1 + b_));
    const wide R = upper_ ? R_ - T : R_ + T;
    if (R * kMostLoss < R_) return anchor(j_ - 1);
    p_ *= j_ / mu_;
    T_ = T;
    R_ = R;
    --j_;
    refresh();
    return true;
  }

  wide term() const { return p_ * R_; }
  // Bounds of the terms beyond j above and below.
  wide rest_above() const {
    return (upper_ ? 1 : R_) * p_ * mu_ / (j_ + 1) / (1 - mu_ / (j_ + 2));
  }
  wide rest_below() const {
    if (j_ == 0) return 0;
    return (upper_ ? R_ : 1) * p_ * j_ / mu_ / (1 - (j_ - 1) / mu_);
  }

 private:
  // The weight and the step from their logarithms, every kAnchorEvery steps.
  void refresh() {
    if (++steps_ % kAnchorEvery != 0) return;
    p_ = std::exp(log_poisson(j_, mu_));
    T_ = std::exp(log_beta_step(a_ + j_, b_, x_, y_));
  }

  bool upper_;
  wide x_, y_, a_, b_, mu_;
  Budget& budget_;
  wide j_ = 0, p_ = 0, T_ = 0, R_ = 0;
  long steps_ = 0;
};

// A compensated sum of positive terms.
struct Sum {
  wide total = 0, carry = 0;
  void add(wide term) {
    const wide next = total + term;
    carry += total >= term ? (total - next) + term : (term - next) + total;
    total = next;
  }
  wide value() const { return total + carry; }
};

Value value_of(wide v) {
  const double d = static_cast<double>(v < 1 ? v : 1);
  return {d, v > 0 ? static_cast<double>(std::log(v)) : -std::numeric_limits<double>::infinity(),
          Outcome::ok};
}

}  // namespace

Value noncentral_beta(Tail tail, double x, double a, double b, double lambda, Budget& budget) {
  const bool upper = tail == Tail::upper;
  if (!(x >= 0 && x <= 1 && a > 0 && b > 0 && lambda >= 0)) {
    return {kNaN, kNaN, Outcome::no_solution};
  }
  if (x == 0) return value_of(upper ? 1 : 0);
  if (x == 1) return value_of(upper ? 0 : 1);
  const wide mu = static_cast<wide>(lambda) / 2;
  const wide peak = std::floor(mu);
  const auto stopped = [&budget] { return Value{kNaN, kNaN, budget.stopped}; };
  Walk walk(upper, x, a, b, mu, budget);
  if (!walk.anchor(peak)) return stopped();
  Walk below = walk;
  Sum sum;
  sum.add(walk.term());
  while (walk.rest_above() > kTolerance * sum.value()) {
    if (!spend(budget) || !walk.up()) return stopped();
    sum.add(walk.term());
  }
  while (below.rest_below() > kTolerance * sum.value()) {
    if (!spend(budget) || !below.down()) return stopped();
    sum.add(below.term());
  }
  return value_of(sum.value());
}

double fixed_noncentrality(double rho2, Design design) { return design.n * rho2 / (1 - rho2); }

}  // namespace rhosq::exact
