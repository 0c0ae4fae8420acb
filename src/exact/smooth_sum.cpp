// The mixture's sums as a trapezoid rule where the terms spread wide
//
//   sum_{j>=0} f(j),  f(t) = w(t) I_x(a + t, b), w(t) J_x(a + t, b) or
//   w(t) (a + t) T(t),  w(t) = Gamma(m + t) / (Gamma(m) Gamma(t + 1)) rho2^t (1 - rho2)^m,
//
// where f is the smooth, log-concave function of a real index whose values
// at the whole numbers are the terms.  By Poisson's summation formula the
// sum over the whole numbers and the trapezoid rule with step h,
// h sum_i f(t_0 + i h), both equal the integral of f up to the Fourier
// transform of f at 2 pi and at 2 pi / h; for f of width s (about a normal
// curve of that standard deviation there) these are of the order
// exp(-2 pi^2 s^2) and exp(-2 pi^2 s^2 / h^2).  With s >= kSmallestWidth and
// h = s / kNodesPerWidth the first is below e^-80000 and the second about
// e^-1260 of the sum; were the width misjudged fourfold, still e^-78.  So a
// few hundred evaluations of f replace a walk over millions of terms.
//
// The width comes from the curvature of the logarithm of f at its largest
// value, and the rule walks outwards from there until a geometric
// bound of the rest (the ratios of consecutive nodes fall, f being
// log-concave) is below the tolerance.  Where the nodes would reach j = 0
// the terms there matter and the rule is not used.
#include "exact/smooth_sum.h"

#include <cmath>

#include "exact/beta_ratio.h"

namespace rhosq::exact {

namespace {

constexpr double kTolerance = 0x1p-56;
constexpr double kNodesPerWidth = 8;
constexpr double kSmallestWidth = 64;
constexpr int kWidthRounds = 3;     // finite differences at about the width found before
constexpr int kLargestNodes = 4096;   // on either side of the peak

// Counts terms against the budget, asking the caller's check whenever the
// count passes a multiple of kTermsPerCheck.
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

// NaN where the ratio's continued fraction did not converge.
wide log_term(const Mixture& mix, Summand summand, double t) {
  const wide log_weight = mix.log_weight(t);
  if (summand == Summand::density) {
    return log_weight + mix.log_step(t) + std::log(static_cast<wide>(mix.a) + t);
  }
  const BetaTails tails = beta_tails(mix.a + t, mix.b, mix.x, mix.y);
  return log_weight + (summand == Summand::lower ? tails.log_lower : tails.log_upper);
}

// The standard deviation of the normal curve that fits log f at the peak,
// from second differences at about that distance; 0 where the curvature is
// not negative, the differences reach below 0 or a ratio did not converge.
double width(const Mixture& mix, Summand summand, double peak, wide centre) {
  double delta = mix.weight_spread() / 4;
  double s = 0;
  for (int round = 0; round < kWidthRounds; ++round) {
    if (peak - delta < 0) return 0;
    const wide curvature = (log_term(mix, summand, peak + delta) - 2 * centre +
                            log_term(mix, summand, peak - delta)) /
                           (static_cast<wide>(delta) * delta);
    if (!(curvature < 0)) return 0;
    s = static_cast<double>(1 / std::sqrt(-curvature));
    delta = s / 2;
  }
  return s;
}

}  // namespace

Rule smooth_sum(const Mixture& mix, Summand summand, double peak, Budget& budget, Scaled& sum) {
  if (!charge(budget, (1 + 2 * kWidthRounds) * kTermsPerNode)) return Rule::stopped;
  const wide top = log_term(mix, summand, peak);
  if (std::isnan(top)) return Rule::not_applicable;
  const double s = width(mix, summand, peak, top);
  if (!(s >= kSmallestWidth)) return Rule::not_applicable;
  const double h = s / kNodesPerWidth;
  wide total = 1;   // in units of e^top
  for (const double direction : {1.0, -1.0}) {
    wide previous = 1;
    for (int i = 1;; ++i) {
      const double t = peak + direction * i * h;
      if (i > kLargestNodes || t < 0) return Rule::not_applicable;
      if (!charge(budget, kTermsPerNode)) return Rule::stopped;
      const wide log_f = log_term(mix, summand, t);
      if (std::isnan(log_f)) return Rule::not_applicable;
      const wide term = std::exp(log_f - top);
      total += term;
      const wide ratio = term / previous;
      if (ratio < 1 && term * ratio <= kTolerance * (1 - ratio) * total) break;
      previous = term;
    }
  }
  sum = Scaled::from_log(top + std::log(h * total));
  return Rule::summed;
}

}  // namespace rhosq::exact
