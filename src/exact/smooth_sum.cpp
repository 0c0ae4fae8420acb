// The mixture's sums as a trapezoid rule where the terms spread wide
//
//   sum_{j>=0} f(j),  f(t) = w(t) I_x(a + t, b), w(t) J_x(a + t, b) or
//   w(t) (a + t) T(t),  w(t) = Gamma(m + t) / (Gamma(m) Gamma(t + 1)) rho2^t (1 - rho2)^m,
//
// where f is the smooth, log-concave function of a real index whose values
// at the whole numbers are the terms.  By Poisson's summation formula the
// sum over the whole numbers equals the integral of f up to the Fourier
// transform of f at 2 pi, of the order exp(-2 pi^2 s^2) for f of width s
// (about a normal curve of that standard deviation): below e^-80000 for
// s >= kSmallestWidth, the terms at indices below kSmallestIndex (whose
// own scale is near 1) being negligible.  The integral is taken on the
// logarithm of the index, t = e^v, of g(v) = f(e^v) e^v: smooth and
// falling fast both ways also where the weights pile up towards j = 0
// (few cases, rho2 near 1), so that the trapezoid rule with step h = s_v /
// kNodesPerWidth, s_v the width of g, errs by about exp(-2 pi^2 9), e^-177
// of the sum (were the width misjudged twofold, still e^-44, below the
// tolerance).  A few dozen evaluations of f replace a walk over thousands,
// millions or billions of terms.
//
// The width comes from the curvature of log g at the peak, and the rule
// walks outwards from there until a geometric bound of the rest (the
// ratios of consecutive nodes fall, g being log-concave) is below the
// tolerance.  The nodes are t = peak e^(i h) in the extended format: a node
// spacing of 1e-6 in v must not be blurred by the rounding of v itself.
// Where the nodes would leave kSmallestIndex..kLargestIndex the rule is
// not used.
#include "exact/smooth_sum.h"

#include <cmath>

#include "exact/beta_ratio.h"

namespace rhosq::exact {

namespace {

constexpr double kTolerance = 0x1p-56;
constexpr double kNodesPerWidth = 3;
constexpr double kSmallestWidth = 64;
constexpr int kWidthRounds = 3;     // finite differences at about the width found before
constexpr int kLargestNodes = 4096;   // on either side of the peak
// The indices the rule may reach: above the terms whose own scale is near
// 1, and below those the extended format no longer resolves.
constexpr double kSmallestIndex = 64;
constexpr double kLargestIndex = 0x1p40;

// NaN where the ratio's continued fraction did not converge within the
// steps left; its steps are added to `steps`.
wide log_term(const Mixture& mix, Summand summand, wide t, const Budget& budget,
              std::int64_t& steps) {
  const wide log_weight = mix.log_weight(t);
  if (summand == Summand::density) {
    return log_weight + mix.log_step(t) + std::log(mix.a + t);
  }
  const BetaTails tails = beta_tails(mix.a + t, mix.b, mix.x, mix.y,
                                     static_cast<wide>(budget.terms_left - steps));
  steps += tails.steps;
  return log_weight + (summand == Summand::lower ? tails.log_lower : tails.log_upper);
}

// log g(v) = log f(e^v) + v, the summand on the logarithm of the index.
// log g at v = log(peak) + offset: log f(t) + log t at t = peak e^offset,
// so that t carries the offset's digits rather than the rounding of v.
wide log_on_log(const Mixture& mix, Summand summand, wide peak, wide offset, const Budget& budget,
                std::int64_t& steps) {
  const wide t = peak * std::exp(offset);
  return log_term(mix, summand, t, budget, steps) + std::log(t);
}

// The standard deviation of the normal curve that fits log g at the peak,
// from second differences at about that distance; 0 where the curvature is
// not negative or a ratio did not converge.
wide width(const Mixture& mix, Summand summand, wide peak, wide centre, const Budget& budget,
           std::int64_t& steps) {
  wide delta = mix.weight_spread() / 4 / peak;
  wide s = 0;
  for (int round = 0; round < kWidthRounds; ++round) {
    const wide curvature = (log_on_log(mix, summand, peak, delta, budget, steps) - 2 * centre +
                            log_on_log(mix, summand, peak, -delta, budget, steps)) /
                           (delta * delta);
    if (!(curvature < 0)) return 0;
    s = 1 / std::sqrt(-curvature);
    delta = s / 2;
  }
  return s;
}

}  // namespace

Rule smooth_sum(const Mixture& mix, Summand summand, double peak, Budget& budget, Scaled& sum) {
  if (!(mix.weight_spread() > kSmoothSpread && peak >= kSmallestIndex && peak <= kLargestIndex)) {
    return Rule::not_applicable;
  }
  // Each evaluation costs kTermsPerNode and the steps of its continued
  // fraction, counted once it is done.
  std::int64_t steps = 0;
  const auto spend = [&](int evaluations) {
    const bool going = charge(budget, evaluations * kTermsPerNode + steps);
    steps = 0;
    return going;
  };
  if (!spend(0)) return Rule::stopped;
  const wide top = log_on_log(mix, summand, peak, 0, budget, steps);
  if (!spend(1)) return Rule::stopped;
  if (std::isnan(top)) return Rule::not_applicable;
  const wide s = width(mix, summand, peak, top, budget, steps);
  if (!spend(2 * kWidthRounds)) return Rule::stopped;
  if (!(s * peak >= kSmallestWidth)) return Rule::not_applicable;
  const wide h = s / kNodesPerWidth;
  wide total = 1;   // in units of e^top
  for (const double direction : {1.0, -1.0}) {
    wide previous = 1;
    for (int i = 1;; ++i) {
      const wide offset = direction * i * h;
      const wide t = peak * std::exp(offset);
      if (i > kLargestNodes || t < kSmallestIndex || t > kLargestIndex) {
        return Rule::not_applicable;
      }
      const wide log_g = log_on_log(mix, summand, peak, offset, budget, steps);
      if (!spend(1)) return Rule::stopped;
      if (std::isnan(log_g)) return Rule::not_applicable;
      const wide term = std::exp(log_g - top);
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
