// The point at which one tail of RSQUARE has a given probability
//
//   F(r) = P(RSQUARE <= r) = level  or  Q(r) = P(RSQUARE > r) = level
//
// solved as log F(r) = log level (log Q for the upper tail) on the log-odds
// t = log(r / (1 - r)) by Newton steps with the density f:
//
//   d log F / dt = r (1 - r) f(r) / F(r),   d log Q / dt = -r (1 - r) f(r) / Q(r).
//
// Near 0, F(r) = C r^(k/2) (1 + O(r)) and near 1, Q(r) = C (1 - r)^((n-k-1)/2)
// (1 + O(1 - r)): both logarithms are straight lines in t there, on which
// Newton's step is exact, so the far tails cost no more than the middle.  A
// tolerance of kTolerance on t is a relative one on r and on 1 - r.  Every
// point is taken as the double r it gives (and its own t), so the search
// ends where no double lies nearer.  A point beyond the smallest normal
// double or the largest double below 1 continues the straight line from
// there: its log is exact, its value underflows or rounds to 1.
//
// The start: at rho2 = 0, RSQUARE is a beta(a, b) variable and its log-odds
// log G_a - log G_b for independent gamma variables, with mean
// psi(a) - psi(b) and variance psi'(a) + psi'(b).  For rho2 > 0 the mixture
// index J (negative binomial, mean m c and variance m c (1 + c) with
// c = rho2 / (1 - rho2)) raises a to a + J; the start takes a + E J and
// adds Var J psi'(a + E J)^2 to the variance, and reads the point off a
// normal variable of that mean and variance.
#include "exact/tail_point.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "exact/mixture.h"
#include "exact/root.h"
#include "exact/start.h"
#include "exact/window_series.h"

namespace rhosq::exact {

namespace {

constexpr double kTolerance = 1e-13;
constexpr double kFirstStep = 1;
// Cornish and Fisher's skewness term helps the start only in the middle.
constexpr double kLargestCorrected = 4;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double tail_point_start(Tail tail, double level, double rho2, Design design) {
  const double a = 0.5 * design.k;
  const double b = 0.5 * (design.n - design.k - 1);
  const double m = 0.5 * (design.n - 1);
  const double c = rho2 / (1 - rho2);
  const double shifted_a = a + m * c;
  const RoughPolygammas of_a = rough_polygammas(shifted_a), of_b = rough_polygammas(b);
  const double mean = of_a.digamma - of_b.digamma;
  const double variance =
      of_a.trigamma + of_b.trigamma + m * c * (1 + c) * of_a.trigamma * of_a.trigamma;
  const double skewness = (of_a.tetragamma - of_b.tetragamma) / (variance * std::sqrt(variance));
  const double z = rough_normal_quantile(level) * (tail == Tail::lower ? 1 : -1);
  const double corrected = std::fabs(z) < kLargestCorrected ? z + (z * z - 1) * skewness / 6 : z;
  return mean + corrected * std::sqrt(variance);
}

namespace {

// The residual of the search and what it is evaluated from.
struct TailResidual {
  Tail tail;
  double log_level;
  double rho2;
  Design design;
  Budget& budget;

  Probe operator()(double t) const {
    const double r = from_log_odds(t);
    const double log_r = std::log(r);
    const double log_complement = std::log1p(-r);
    const double at = log_r - log_complement;
    const double sign = tail == Tail::lower ? 1 : -1;
    // At rho2 = 0 the tail P is a beta ratio and r (1 - r) f(r) = a T(a, b, r),
    // T the step its series was scaled by: the slope is s = a T / P and,
    // as d log T / dt = a - (a + b) r and dP / dt = +-a T, the curvature
    // s (a - (a + b) r) -+ s^2 (- for the lower tail).
    if (wide value = 0, step = 0;
        window_beta_tail(Mixture(r, rho2, design), tail == Tail::lower, value, step)) {
      // log P in double where P is a normal double: its rounding is below
      // the residual's own.
      const double probability = static_cast<double>(value);
      const double log_probability = std::fmin(
          probability >= DBL_MIN ? std::log(probability) : static_cast<double>(std::log(value)),
          0.0);
      const double a = 0.5 * design.k, b = 0.5 * (design.n - design.k - 1);
      const double slope = static_cast<double>(a * step / value);
      const double curvature = slope * (a - (a + b) * r) - sign * slope * slope;
      return {at, sign * (log_probability - log_level), slope, Outcome::ok, curvature};
    }
    const Value probability =
        tail == Tail::lower ? cdf(r, rho2, design, budget) : sf(r, rho2, design, budget);
    if (!probability.ok()) return {t, 0, 0, probability.outcome};
    const Value density = pdf(r, rho2, design, budget);
    if (!density.ok()) return {t, 0, 0, density.outcome};
    const double slope =
        std::exp(density.log_value + log_r + log_complement - probability.log_value);
    return {at, sign * (probability.log_value - log_level), slope, Outcome::ok};
  }
};

}  // namespace

Value tail_point(Tail tail, double level, double rho2, Design design, Budget& budget,
                 double start) {
  const TailResidual evaluate{tail, std::log(level), rho2, design, budget};
  // One reference, so that the function object holds it without allocating.
  const Residual residual = [&evaluate](double t) { return evaluate(t); };
  const Root root =
      find_root(residual, start, kFirstStep, kLowestLogOdds, kHighestLogOdds, kTolerance);
  const Probe& at = root.probe;
  double t = at.t;
  if (root.beyond_range && at.slope > 0) {
    t -= at.residual / at.slope;
  } else if (root.outcome != Outcome::ok) {
    return {kNaN, kNaN, root.outcome};
  }
  return {from_log_odds(t), log_from_log_odds(t), Outcome::ok};
}

}  // namespace rhosq::exact
