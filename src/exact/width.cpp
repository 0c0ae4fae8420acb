// The width of the two-sided interval for RHO2 and its distribution (see
// width.h).
#include "exact/width.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "exact/questions.h"
#include "exact/root.h"

namespace rhosq::exact {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kGridPerDegree = 4;    // the grid of the turning points' search
constexpr int kBisections = 64;
constexpr int kDeepestPanel = 40;
// An offset in W, not in r: root() crosses the interpolants at omega minus and plus this, so that
// the root of the direct W falls between the two crossings.
constexpr double kRootBracket = 1e-8;   // well beyond the interpolants' error
constexpr int kRootSteps = 20;
// Relative to the right end of the bracket.
constexpr double kRootWidth = 1e-13;

struct GaussRule {
  std::array<double, IntervalWidth::kGaussPoints> nodes, weights;
};

// The Gauss-Legendre rule on [-1, 1]: the roots of P_m by Newton's steps
// from cos(pi (i + 3/4) / (m + 1/2)), the weights 2 / ((1 - x^2) P_m'(x)^2).
const GaussRule& gauss_rule() {
  // A function-local static, so the Newton iterations run once, on the first call, and every later
  // panel reads the same table.
  static const GaussRule rule = [] {
    constexpr int m = IntervalWidth::kGaussPoints;
    GaussRule r{};
    for (int i = 0; i < m; ++i) {
      double x = std::cos(std::numbers::pi * (i + 0.75) / (m + 0.5));
      double derivative = 0;
      for (int step = 0; step < 100; ++step) {
        // The three-term recurrence leaves P_m(x) in p1 and P_(m-1)(x) in p0, the pair the
        // derivative formula needs.
        double p0 = 1, p1 = x;
        for (int j = 2; j <= m; ++j) {
          const double p2 = ((2 * j - 1) * x * p1 - (j - 1) * p0) / j;
          p0 = p1;
          p1 = p2;
        }
        derivative = m * (x * p1 - p0) / (x * x - 1);
        const double dx = p1 / derivative;
        x -= dx;
        if (std::fabs(dx) < 1e-16) break;
      }
      r.nodes[std::size_t(i)] = x;
      r.weights[std::size_t(i)] = 2 / ((1 - x * x) * derivative * derivative);
    }
    return r;
  }();
  return rule;
}

}  // namespace

// Finds the range of r worth covering, fits the interval's ends on it and cuts it into pieces on
// which W is monotone, which crossing() and at_most() rely on. A failure is kept in outcome_ and
// ends the construction; width(), at_most() and expected() then answer NaN.
IntervalWidth::IntervalWidth(Design design, double conf, double rho2, Budget& budget)
    : design_(design), conf_(conf), rho2_(rho2), budget_(budget) {
  const double half_alpha = (1 - conf) / 2;
  // These are taken at RHO2 = 0, where an end of the interval leaves 0: the upper end is positive
  // only for r above r_up, the lower end only for r above r_low. With conf = 0.95 they are the
  // points with 0.025 below and 0.025 above.
  const Value r_up = quantile(half_alpha, 0, design, budget);
  const Value r_low = isf(half_alpha, 0, design, budget);
  const Value lowest = quantile(kOutside, rho2, design, budget);
  // The top: no higher than the r whose upper end is kHighestEnd, the
  // lower alpha / 2 point of RSQUARE at RHO2 = kHighestEnd (the upper end
  // at r lies above it where P(RSQUARE <= r; kHighestEnd) > alpha / 2).
  Value highest = isf(kOutside, rho2, design, budget);
  // A failed `highest` is passed through, so that the test below is skipped and the loop over the
  // values reports its outcome.
  const Value at_highest_end =
      highest.ok() ? cdf(highest.value, kHighestEnd, design, budget) : highest;
  if (at_highest_end.ok() && at_highest_end.value > half_alpha) {
    highest = quantile(half_alpha, kHighestEnd, design, budget);
    const Value above = highest.ok() ? sf(highest.value, rho2, design, budget) : highest;
    if (!above.ok()) {
      outcome_ = above.outcome;
      return;
    }
    // The lowered top has more than kOutside above it, so the actual probability is kept for
    // expected(), which weights the width at highest_ with it.
    outside_ = above.value;
    if (outside_ > kLargestOutside) {
      outcome_ = Outcome::lost_accuracy;
      return;
    }
  }
  for (const Value& v : {r_up, r_low, lowest, at_highest_end, highest}) {
    if (!v.ok()) {
      outcome_ = v.outcome;
      return;
    }
  }
  r_up_ = r_up.value;
  r_low_ = r_low.value;
  lowest_ = lowest.value;
  highest_ = highest.value;
  // The fits run in the log-odds t, so the ends are wrapped as functions of t; each evaluation is
  // a search paid from the budget.
  const auto end = [this](bool lower) {
    return [this, lower](double t) {
      return interval_end(lower, from_log_odds(t), design_, conf_, budget_);
    };
  };
  // W = 0 up to r_up; the upper end alone up to r_low; both ends beyond.
  const double rising_from = std::max(lowest_, r_up_);
  // The pieces are pushed in ascending order, each starting where the one before ends. With
  // lowest_ = 0.01, r_up_ = 0.05, r_low_ = 0.3 and highest_ = 0.8 they are [0.01, 0.05], [0.05,
  // 0.3] and then [0.3, 0.8], cut further at the turning points.
  if (lowest_ < r_up_) pieces_.push_back({lowest_, r_up_});
  upper_ = PiecewiseChebyshev::fit(end(false), log_odds(rising_from), log_odds(highest_),
                                   kEndTolerance, outcome_);
  if (outcome_ != Outcome::ok) return;
  const double both_from = std::max(lowest_, r_low_);
  // No turning points are sought here: W is the upper end alone, which rises with r.
  if (rising_from < both_from) pieces_.push_back({rising_from, both_from});
  // The lower end is 0 over the whole range, so lower_ is not fitted and width() and slope() read
  // the upper interpolant alone.
  if (both_from >= highest_) return;
  lower_ = PiecewiseChebyshev::fit(end(true), log_odds(both_from), log_odds(highest_),
                                   kEndTolerance, outcome_);
  if (outcome_ != Outcome::ok) return;
  has_lower_ = true;
  // The turning points: sign changes of W' on a grid, narrowed.
  const int grid = kGridPerDegree * std::max(upper_.degree(), lower_.degree());
  const double t_from = log_odds(both_from), step = (log_odds(highest_) - t_from) / grid;
  double a = both_from;
  double previous = slope(both_from);
  for (int i = 1; i <= grid; ++i) {
    // The last grid point is highest_ itself, free of the rounding of the way through the
    // log-odds.
    const double x = i == grid ? highest_ : from_log_odds(t_from + i * step);
    const double s = slope(x);
    if ((previous > 0) != (s > 0)) {
      double left = from_log_odds(t_from + (i - 1) * step), right = x;
      for (int j = 0; j < kBisections && right - left > 0; ++j) {
        const double middle = 0.5 * (left + right);
        // `left` keeps the sign of the slope at the previous grid point and `right` the new one,
        // so the turning point stays between them.
        if ((slope(middle) > 0) == (previous > 0)) {
          left = middle;
        } else {
          right = middle;
        }
      }
      pieces_.push_back({a, left});
      a = left;
    }
    previous = s;
  }
  pieces_.push_back({a, highest_});
}

// Reads the interpolants only and spends no budget. Clamping gives an r outside the fitted range
// the W of the nearer end, and the return at r_up_ keeps upper_ from being read below where its
// fit starts.
double IntervalWidth::width(double r) const {
  if (outcome_ != Outcome::ok) return kNaN;
  r = std::clamp(r, lowest_, highest_);
  if (r <= r_up_) return 0;
  const double t = log_odds(r);
  const double upper = upper_(t);
  return has_lower_ && r > r_low_ ? upper - lower_(t) : upper;
}

double IntervalWidth::slope(double r) const {
  if (r <= r_up_) return 0;
  const double t = log_odds(r);
  const double upper = upper_.derivative(t);
  const double in_t = has_lower_ && r > r_low_ ? upper - lower_.derivative(t) : upper;
  // The chain rule for t = log(r / (1 - r)): dt/dr = 1 / (r (1 - r)), which is 4 at r = 0.5. The
  // factor is positive, so the sign the turning points are found by is that of the derivative in
  // t.
  return in_t / (r * (1 - r));
}

// W from the searches themselves rather than the interpolants: dearer, paid from the budget, and
// NaN when a search fails.
double IntervalWidth::direct_width(double r) const {
  const Value upper = interval_end(false, r, design_, conf_, budget_);
  const Value lower =
      r > r_low_ ? interval_end(true, r, design_, conf_, budget_) : Value{0, 0, Outcome::ok};
  return upper.ok() && lower.ok() ? upper.value - lower.value : kNaN;
}

// The r of the piece at which the interpolated W crosses `level`.
double IntervalWidth::crossing(const Piece& piece, double level) const {
  const bool rising = width(piece.b) > width(piece.a);
  double left = piece.a, right = piece.b;
  for (int j = 0; j < kBisections && right - left > 0; ++j) {
    const double middle = 0.5 * (left + right);
    if ((width(middle) <= level) == rising) {
      left = middle;
    } else {
      right = middle;
    }
  }
  return 0.5 * (left + right);
}

double IntervalWidth::root(const Piece& piece, double omega) const {
  // The crossings of omega -+ kRootBracket on the interpolants bracket the
  // root of the direct W; regula falsi (the Illinois step) narrows it.
  double left = crossing(piece, omega - kRootBracket);
  double right = crossing(piece, omega + kRootBracket);
  // On a falling piece the lower level is crossed at the larger r.
  if (left > right) std::swap(left, right);
  double g_left = direct_width(left) - omega, g_right = direct_width(right) - omega;
  // Written as a negation so that a NaN from direct_width() also falls back to the interpolated
  // crossing, as does a bracket without a sign change.
  if (!(g_left * g_right < 0)) return crossing(piece, omega);
  for (int j = 0; j < kRootSteps && right - left > kRootWidth * right; ++j) {
    // The secant through both ends: g = -1 at 0 and 3 at 1 give x = 1 - 3 * 1 / 4 = 0.25.
    const double x = right - g_right * (right - left) / (g_right - g_left);
    const double g = direct_width(x) - omega;
    if (std::isnan(g)) break;
    if (g == 0) return x;
    if ((g < 0) == (g_left < 0)) {
      left = x;
      g_left = g;
      // Halving the value at the end that stayed pulls the next secant point towards it, so that
      // one end cannot hold still while the other creeps.
      g_right /= 2;
    } else {
      right = x;
      g_right = g;
      g_left /= 2;
    }
  }
  return std::fabs(g_left) < std::fabs(g_right) ? left : right;
}

Value IntervalWidth::at_most(double omega) const {
  if (outcome_ != Outcome::ok) return {kNaN, kNaN, outcome_};
  // The probability of each part of a piece where W <= omega; the first
  // piece reaches down to 0 and the last up to 1.
  double total = 0;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const Piece& piece = pieces_[i];
    const double wa = width(piece.a), wb = width(piece.b);
    // W being monotone on the piece, the part with W <= omega is a single stretch, empty if both
    // ends lie above. With wa = 0.2, wb = 0.5 and omega = 0.3 it runs from piece.a to the root,
    // and at most one root is searched.
    if (wa > omega && wb > omega) continue;
    const double from = wa > omega ? root(piece, omega) : piece.a;
    const double to = wb > omega ? root(piece, omega) : piece.b;
    const bool from_zero = i == 0 && from == piece.a;
    const bool to_one = i + 1 == pieces_.size() && to == piece.b;
    const Value f_from = from_zero ? Value{0, 0, Outcome::ok} : cdf(from, rho2_, design_, budget_);
    const Value f_to = to_one ? Value{1, 0, Outcome::ok} : cdf(to, rho2_, design_, budget_);
    if (!f_from.ok()) return f_from;
    if (!f_to.ok()) return f_to;
    total += f_to.value - f_from.value;
  }
  total = std::clamp(total, 0.0, 1.0);
  return {total, std::log(total), Outcome::ok};
}

Value IntervalWidth::panel(double a, double b) const {
  const GaussRule& rule = gauss_rule();
  const double half = 0.5 * (b - a), middle = 0.5 * (a + b);
  double sum = 0;
  for (int i = 0; i < kGaussPoints; ++i) {
    // Maps a node from [-1, 1] to [a, b]; the nodes are interior, so the density is not asked for
    // at the ends.
    const double r = middle + half * rule.nodes[std::size_t(i)];
    const Value f = pdf(r, rho2_, design_, budget_);
    if (!f.ok()) return f;
    sum += rule.weights[std::size_t(i)] * width(r) * f.value;
  }
  return {sum * half, kNaN, Outcome::ok};
}

// Adaptive halving: `whole` is the caller's estimate for [a, b], compared with the sum of the two
// halves. Each half's estimate is handed down, so no panel is computed twice.
Value IntervalWidth::integral(double a, double b, const Value& whole, double tolerance,
                              int depth) const {
  if (!whole.ok()) return whole;
  const double middle = 0.5 * (a + b);
  const Value left = panel(a, middle);
  if (!left.ok()) return left;
  const Value right = panel(middle, b);
  if (!right.ok()) return right;
  const double halves = left.value + right.value;
  if (std::fabs(halves - whole.value) <= tolerance) return {halves, kNaN, Outcome::ok};
  if (depth == kDeepestPanel) return {kNaN, kNaN, Outcome::no_solution};
  // Each half gets half the tolerance, so the differences accepted further down add up to no more
  // than the tolerance given here.
  const Value l = integral(a, middle, left, tolerance / 2, depth + 1);
  if (!l.ok()) return l;
  const Value r = integral(middle, b, right, tolerance / 2, depth + 1);
  if (!r.ok()) return r;
  return {l.value + r.value, kNaN, Outcome::ok};
}

Value IntervalWidth::expected() const {
  if (outcome_ != Outcome::ok) return {kNaN, kNaN, outcome_};
  double total = 0;
  // An equal share for each piece keeps the sum over the pieces within kIntegralTolerance.
  const double share = kIntegralTolerance / double(pieces_.size());
  for (const Piece& piece : pieces_) {
    if (piece.b <= r_up_) continue;   // W = 0 there
    const Value v = integral(piece.a, piece.b, panel(piece.a, piece.b), share, 0);
    if (!v.ok()) return v;
    total += v.value;
  }
  // The tails left out, at the W of their ends.
  total += width(lowest_) * kOutside + width(highest_) * outside_;
  return {total, std::log(total), Outcome::ok};
}

}  // namespace rhosq::exact
