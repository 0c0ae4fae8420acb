// The bias and root mean squared error of the estimates of RHO2 (see
// estimators.h)
//
//   E[g(RSQUARE)] - rho2 = int_0^1 (g(r) - rho2) f(r; rho2) dr,
//   E[(g(RSQUARE) - rho2)^2] = int_0^1 (g(r) - rho2)^2 f(r; rho2) dr,
//
// by adaptive Gauss-Legendre quadrature on the density of rsquare.cpp.  The
// range is split at the points of RSQUARE with lower tails 1e-12, 1e-6,
// 0.01, 0.1, 0.5, 0.9, 0.99 and upper tails 1e-6, 1e-12, so that every
// panel but the two outermost (which hold below 1e-12 of the probability)
// holds a smooth stretch of the density however narrow it is, and at the kinks of
// the estimates: the median of RSQUARE under rho2 = 0, below which the
// median-unbiased estimate is 0, and k / (n - 1), below which the
// maximum likelihood is at 0.  Where the density is unbounded at an end
// (k = 1 at 0, n = k + 2 at 1) the panels of that half are taken in
// u = sqrt(r) or sqrt(1 - r), which leaves a smooth integrand (the density
// near 1 taken at u^2 itself, not at the rounding of 1 - u^2: see
// Panel::density_factor).
//
// Near r = 1 the two searched estimates are RHO2 near 1, whose mixtures
// grow long without bound.  Beyond a point r_c they are taken on the line
// from their values at r_c to their limit 1 at a perfect fit (1 - g is
// close to proportional to 1 - r there): r_c is the point with upper tail
// kFarTail, but at most kLastSearched where the median lies below it.  The
// error this leaves is that tail's probability times the bend of g over
// it: below 1e-12 where r_c is the kFarTail point, about 1e-9 for the
// smallest designs (n = 8, k = 5, rho2 = 0 has 2.5e-3 of its probability
// above 0.999).  Each panel's 10-point rule
// is checked against the rule on its two halves, which are split again
// until the eight integrals agree to kTolerance (at most kDeepest halvings).
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "exact/estimators.h"
#include "exact/questions.h"

namespace rhosq::exact {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kOrder = 10;
constexpr double kTolerance = 1e-12;
constexpr int kDeepest = 12;
constexpr int kQuantities = 2 * kEstimators;
constexpr double kFarTail = 1e-12;
constexpr double kBelowOne = 1 - 0x1p-53;
constexpr double kLastSearched = 0.999;

struct Rule {
  std::array<double, kOrder> x, w;   // on [-1, 1]
};

// The Gauss-Legendre nodes (roots of P_10, by Newton's steps) and weights.
const Rule& legendre() {
  static const Rule rule = [] {
    Rule r{};
    for (int i = 0; i < kOrder; ++i) {
      long double x = std::cos(std::numbers::pi_v<long double> * (i + 0.75L) / (kOrder + 0.5L));
      long double slope = 0;
      for (int step = 0; step < 100; ++step) {
        long double p0 = 1, p1 = x;
        for (int j = 2; j <= kOrder; ++j) {
          const long double p2 = ((2 * j - 1) * x * p1 - (j - 1) * p0) / j;
          p0 = p1;
          p1 = p2;
        }
        slope = kOrder * (x * p1 - p0) / (x * x - 1);
        const long double dx = p1 / slope;
        x -= dx;
        if (std::fabs(dx) < 1e-19L) break;
      }
      r.x[std::size_t(i)] = static_cast<double>(x);
      r.w[std::size_t(i)] = static_cast<double>(2 / ((1 - x * x) * slope * slope));
    }
    return r;
  }();
  return rule;
}

using Quantities = std::array<double, kQuantities>;

// A panel [lo, hi] of r, taken in u = r or, where the density is
// unbounded at an end, in u = sqrt(r) or u = sqrt(1 - r), in which the
// integrand is smooth.
struct Panel {
  enum class Map { linear, root_of_r, root_of_1_minus_r } map;
  double lo, hi;
  double u0() const {
    return map == Map::linear ? lo : map == Map::root_of_r ? std::sqrt(lo) : std::sqrt(1 - hi);
  }
  double u1() const {
    return map == Map::linear ? hi : map == Map::root_of_r ? std::sqrt(hi) : std::sqrt(1 - lo);
  }
  double r(double u) const {
    switch (map) {
      case Map::root_of_r: return u * u;
      // (below 1 even where u^2 rounds away)
      case Map::root_of_1_minus_r: return std::min(1 - u * u, kBelowOne);
      case Map::linear: break;
    }
    return u;
  }
  double jacobian(double u) const { return map == Map::linear ? 1 : 2 * u; }
  // The node's r is 1 - u^2 rounded, whose 1 - r may differ from u^2 by a
  // unit of 2^-53: the density there, whose leading factor is
  // (1 - r)^(b - 1), is moved back to u^2 by that factor.
  double density_factor(double u, double b) const {
    if (map != Map::root_of_1_minus_r) return 1;
    return std::pow(u * u / (1 - r(u)), b - 1);
  }
};

class Integrand {
 public:
  Integrand(double rho2, Design design, Budget& budget)
      : rho2_(rho2), design_(design), budget_(budget) {
    failures_.fill(Outcome::ok);
  }

  // The last point at which the searched estimates are searched, and their
  // values there; false where a search fails.
  bool searched_up_to(double r) {
    last_searched_ = r;
    at_last_[0] = median_unbiased(r, design_, budget_);
    at_last_[1] = maximum_likelihood(r, design_, budget_);
    return at_last_[0].ok() && at_last_[1].ok();
  }
  Outcome search_failure() const {
    return at_last_[0].ok() ? at_last_[1].outcome : at_last_[0].outcome;
  }

  // The eight integrands at u of a panel; false where the budget ended.
  bool at(const Panel& panel, double u, double weight, Quantities& sums) {
    const double r = panel.r(u);
    const Value f = pdf(r, rho2_, design_, budget_);
    if (!f.ok()) {
      failures_.fill(f.outcome);
      return false;
    }
    const double b = 0.5 * (design_.n - design_.k - 1);
    const double mass = f.value * panel.density_factor(u, b) * panel.jacobian(u) * weight;
    if (mass == 0) return true;
    const bool searched = r <= last_searched_;
    const double along = (1 - r) / (1 - last_searched_);
    const auto on_line = [along](const Value& g) {
      return Value{1 - (1 - g.value) * along, 0, Outcome::ok};
    };
    const Value estimates[kEstimators] = {
        {adjusted_rsq(r, design_), 0, Outcome::ok}, olkin_pratt(r, design_, budget_),
        searched ? median_unbiased(r, design_, budget_) : on_line(at_last_[0]),
        searched ? maximum_likelihood(r, design_, budget_) : on_line(at_last_[1])};
    if (budget_.stopped != Outcome::ok) {
      failures_.fill(budget_.stopped);
      return false;
    }
    for (int e = 0; e < kEstimators; ++e) {
      const Value& g = estimates[e];
      if (!g.ok()) {
        if (failures_[std::size_t(e)] == Outcome::ok) failures_[std::size_t(e)] = g.outcome;
        continue;
      }
      const double error = g.value - rho2_;
      sums[std::size_t(2 * e)] += error * mass;
      sums[std::size_t(2 * e + 1)] += error * error * mass;
    }
    return true;
  }

  Outcome failure(int e) const { return failures_[std::size_t(e)]; }

 private:
  double rho2_;
  Design design_;
  Budget& budget_;
  double last_searched_ = 1;
  Value at_last_[2] = {};
  std::array<Outcome, kEstimators> failures_;
};

// The 10-point rule on [u0, u1] of a panel.
bool rule(Integrand& g, const Panel& panel, double u0, double u1, Quantities& sums) {
  sums.fill(0);
  const Rule& gl = legendre();
  const double mid = 0.5 * (u0 + u1), half = 0.5 * (u1 - u0);
  for (int i = 0; i < kOrder; ++i) {
    if (!g.at(panel, mid + half * gl.x[std::size_t(i)], half * gl.w[std::size_t(i)], sums)) {
      return false;
    }
  }
  return true;
}

// Adds the integrals over [u0, u1] to total, `whole` the rule on all of it.
bool adaptive(Integrand& g, const Panel& panel, double u0, double u1, const Quantities& whole,
              int depth, Quantities& total) {
  const double mid = 0.5 * (u0 + u1);
  Quantities left{}, right{};
  if (!rule(g, panel, u0, mid, left) || !rule(g, panel, mid, u1, right)) return false;
  double worst = 0;
  for (int q = 0; q < kQuantities; ++q) {
    worst = std::max(worst, std::fabs(left[std::size_t(q)] + right[std::size_t(q)] -
                                      whole[std::size_t(q)]));
  }
  if (worst <= kTolerance || depth == kDeepest) {
    for (int q = 0; q < kQuantities; ++q) {
      total[std::size_t(q)] += left[std::size_t(q)] + right[std::size_t(q)];
    }
    return true;
  }
  return adaptive(g, panel, u0, mid, left, depth + 1, total) &&
         adaptive(g, panel, mid, u1, right, depth + 1, total);
}

// Near r = 0 the Olkin-Pratt estimate of c = (n - k + 1)/2 < 2 grows as
// -r^(c - 2) and the density as r^(a - 1): its square has a finite mean
// where a + 2c > 4, which fails only for n = 4, k = 2 (n = 3, k = 1 has
// the estimate 1 throughout).
bool finite_olkin_pratt_square(Design d) { return !(d.n == 4 && d.k == 2); }

}  // namespace

Risk risk(double rho2, Design design, Budget& budget) {
  Risk result{};
  const auto fail_all = [&result](Outcome outcome) {
    for (int e = 0; e < kEstimators; ++e) result.bias[e] = result.rmse[e] = {kNaN, kNaN, outcome};
    return result;
  };
  if (!(rho2 >= 0 && rho2 < 1)) return fail_all(Outcome::no_solution);
  // The panels' ends.
  std::vector<double> ends = {0, 1};
  double median = 0;
  for (double p : {kFarTail, 1e-6, 0.01, 0.1, 0.5, 0.9, 0.99}) {
    const Value point = quantile(p, rho2, design, budget);
    if (!point.ok()) return fail_all(point.outcome);
    ends.push_back(point.value);
    if (p == 0.5) median = point.value;
  }
  const Value upper = isf(1e-6, rho2, design, budget);
  const Value far_tail = isf(kFarTail, rho2, design, budget);
  const Value null_median = quantile(0.5, 0, design, budget);
  for (const Value* v : {&upper, &far_tail, &null_median}) {
    if (!v->ok()) return fail_all(v->outcome);
  }
  Integrand g(rho2, design, budget);
  const double last_searched = median < kLastSearched ? std::min(far_tail.value, kLastSearched)
                                                      : far_tail.value;
  if (!g.searched_up_to(last_searched)) return fail_all(g.search_failure());
  const bool unbounded_at_0 = design.k == 1, unbounded_at_1 = design.n == design.k + 2;
  ends.insert(ends.end(), {upper.value, far_tail.value, null_median.value,
                           double(design.k) / (design.n - 1), last_searched});
  if (unbounded_at_0 || unbounded_at_1) ends.push_back(0.5);
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());

  Quantities total{};
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    Panel panel{Panel::Map::linear, ends[i], ends[i + 1]};
    if (unbounded_at_0 && panel.hi <= 0.5) panel.map = Panel::Map::root_of_r;
    if (unbounded_at_1 && panel.lo >= 0.5) panel.map = Panel::Map::root_of_1_minus_r;
    Quantities whole{};
    if (!rule(g, panel, panel.u0(), panel.u1(), whole) ||
        !adaptive(g, panel, panel.u0(), panel.u1(), whole, 0, total)) {
      return fail_all(budget.stopped != Outcome::ok ? budget.stopped : g.failure(0));
    }
  }
  for (int e = 0; e < kEstimators; ++e) {
    if (g.failure(e) != Outcome::ok) {
      result.bias[e] = result.rmse[e] = {kNaN, kNaN, g.failure(e)};
      continue;
    }
    if (e == kOlkinPratt && !finite_olkin_pratt_square(design)) {
      result.bias[e] = {total[std::size_t(2 * e)], kNaN, Outcome::ok};
      result.rmse[e] = {kNaN, kNaN, Outcome::no_solution};
      continue;
    }
    const double bias = total[std::size_t(2 * e)];
    const double rmse = std::sqrt(std::max(total[std::size_t(2 * e + 1)], 0.0));
    result.bias[e] = {bias, kNaN, Outcome::ok};
    result.rmse[e] = {rmse, std::log(rmse), Outcome::ok};
  }
  return result;
}

}  // namespace rhosq::exact
