// Bracketing search for the root of an increasing residual
//
//   g(t) = 0,  lowest <= t <= highest
//
// Each step is Newton's, t - g / g', where the residual brings its slope
// (Halley's, t - g / g' / (1 - g g'' / (2 g'^2)), where it brings its
// curvature too and the correction is small), and otherwise the secant's
// through the two latest points (the first one `first_step` long, towards
// the root).  A step that leaves the bracket known so far, or one longer
// than half the step before the last, gives way to bisection; until a point
// on each side is known the search steps out from the latest point by
// doubling lengths, up to the ends of the range, and a secant step goes at
// most kLongestExtrapolation times the length of its base.
//
// A secant step no longer than the tolerance through a point far off may
// come from a slope that is not local: its point is checked by a step of
// the tolerance's length, and where that does not close the bracket, the
// next step bisects.  The search ends
//   - when a Newton step, or a secant step through a near point, is no
//     longer than the tolerance, or when the error a Newton step leaves,
//     |g'' / (2 g')| step^2 with g'' the residual's own (for a step within
//     kLongestCurvatureBase) or from the slopes of the two latest points,
//     is no larger than the tolerance (its endpoint is the answer; a
//     Halley step leaves less),
//   - when the bracket is no wider than the tolerance, or the residual is
//     within its rounding of 0,
//   - when an evaluation lands on a point already evaluated (no point of
//     the variable lies nearer to the root), or
//   - with no_solution where g keeps its sign at an end of the range.
// kMostEvaluations bounds a search that never settles (no_solution).
#include "exact/root.h"

#include <cmath>
#include <limits>

namespace rhosq::exact {

namespace {

constexpr int kMostEvaluations = 200;
// A secant step outside a bracket goes at most this many times the length
// of its base: a flat stretch must not throw it to the end of the range.
constexpr double kLongestExtrapolation = 4;
// The slopes of two points at most this far apart give the curvature at
// the later one, and their secant the slope there.
constexpr double kLongestCurvatureBase = 1e-2;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Halley's step is taken where its correction of Newton's is at most this.
constexpr double kLargestHalleyCorrection = 0.5;

// The step from `at` by its slope (and curvature), or by the secant through
// `before`.
double interpolated_step(const Probe& at, const Probe* before) {
  if (std::isfinite(at.slope) && at.slope > 0) {
    const double newton = -at.residual / at.slope;
    const double correction = 0.5 * newton * at.curvature / at.slope;   // -g g'' / (2 g'^2)
    return std::fabs(correction) <= kLargestHalleyCorrection ? newton / (1 + correction)
                                                               : newton;
  }
  if (before == nullptr || !std::isfinite(at.residual) || !std::isfinite(before->residual) ||
      before->residual == at.residual)
    return kNaN;
  const double secant = (at.residual - before->residual) / (at.t - before->t);
  return secant > 0 ? -at.residual / secant : kNaN;
}

// The error left after the Newton step `step` from `at`, |g'' / (2 g')|
// step^2, with g'' the residual's own where the step is short enough for
// it to hold along the step, else the difference of the slopes at `at` and
// `before` (infinite where they are not both known, or lie too far apart
// for the difference to be g'' at `at`).
double newton_error(const Probe& at, const Probe* before, double step) {
  double curvature = at.curvature;
  if (!(std::isfinite(curvature) && std::fabs(step) <= kLongestCurvatureBase)) {
    if (before == nullptr || !std::isfinite(before->slope) || before->t == at.t ||
        std::fabs(at.t - before->t) > kLongestCurvatureBase)
      return std::numeric_limits<double>::infinity();
    curvature = (at.slope - before->slope) / (at.t - before->t);
  }
  return std::fabs(curvature / (2 * at.slope)) * step * step;
}

}  // namespace

double log_odds(double x) { return std::log(x) - std::log1p(-x); }

double from_log_odds(double t) {
  return t >= 0 ? 1 - 1 / (1 + std::exp(t)) : std::exp(t) / (1 + std::exp(t));
}

double log_from_log_odds(double t) {
  return t >= 0 ? -std::log1p(std::exp(-t)) : t - std::log1p(std::exp(t));
}

Root find_root(const Residual& g, double start, double first_step, double lowest, double highest,
               double tolerance, const Probe* known) {
  Probe at = g(std::fmin(std::fmax(start, lowest), highest));
  int evaluations = 1;
  const bool have_known = known != nullptr && known->outcome == Outcome::ok;
  Probe before = have_known ? *known : Probe{};
  bool have_before = have_known;
  // The bracket: below (residual < 0) and above (residual > 0), where known.
  Probe below = before, above = before;
  bool below_known = have_known && before.residual < 0;
  bool above_known = have_known && before.residual > 0;
  double outward = first_step;
  double taken_one_back = std::numeric_limits<double>::infinity();  // lengths of steps taken
  double taken_two_back = taken_one_back;
  bool confirmed = false;  // the latest step was a secant step's check
  for (;;) {
    if (at.outcome != Outcome::ok) return {at, at.outcome, false, evaluations};
    if (std::fabs(at.residual) <= kResidualRounding) return {at, Outcome::ok, false, evaluations};
    if (at.residual < 0) {
      below = at;
      below_known = true;
    } else {
      above = at;
      above_known = true;
    }
    const bool bracketed = below_known && above_known;
    const double lo = below_known ? below.t : lowest;
    const double hi = above_known ? above.t : highest;

    const double width = hi - lo;
    if (bracketed && width <= tolerance) {
      const Probe& nearer = std::fabs(below.residual) < above.residual ? below : above;
      return {nearer, Outcome::ok, false, evaluations};
    }
    const bool newton = std::isfinite(at.slope) && at.slope > 0;
    double step = interpolated_step(at, have_before ? &before : nullptr);
    if (!bracketed && !newton && have_before) {
      const double longest = kLongestExtrapolation * std::fabs(at.t - before.t);
      if (std::fabs(step) > longest) step = std::copysign(longest, step);
    }
    double next = at.t + step;
    const bool inside = next > lo && next < hi;
    const bool within = next >= lo && next <= hi;
    const bool confirm = within && std::fabs(step) <= tolerance && !confirmed;
    const bool local_secant =
        !newton && have_before && std::fabs(at.t - before.t) <= kLongestCurvatureBase;
    if ((confirm && (newton || local_secant)) ||
        (within && newton && newton_error(at, have_before ? &before : nullptr, step) <= tolerance)) {
      at.t = next;
      return {at, Outcome::ok, false, evaluations};
    }
    const bool slow = bracketed && std::fabs(step) > 0.5 * taken_two_back;
    if (confirm) {
      next = at.t + std::copysign(tolerance, step);
    } else if (!inside || slow || confirmed) {
      if (bracketed) {
        next = lo + 0.5 * width;
      } else {
        const double end = at.residual < 0 ? highest : lowest;
        if (at.residual < 0 ? at.t >= end : at.t <= end)
          return {at, Outcome::no_solution, true, evaluations};
        const double length = std::isfinite(step) ? std::fmax(std::fabs(step), outward) : outward;
        next = at.residual < 0 ? std::fmin(at.t + length, end) : std::fmax(at.t - length, end);
        outward = 2 * length;
      }
    }
    confirmed = confirm;
    if (evaluations == kMostEvaluations) return {at, Outcome::no_solution, false, evaluations};
    taken_two_back = taken_one_back;
    taken_one_back = std::fabs(next - at.t);
    before = at;
    have_before = true;
    at = g(next);
    ++evaluations;
    if (at.outcome != Outcome::ok) continue;
    const bool seen = at.t == before.t || (below_known && at.t == below.t) ||
                      (above_known && at.t == above.t);
    if (seen) {
      if (below_known && std::fabs(below.residual) < std::fabs(at.residual)) at = below;
      if (above_known && std::fabs(above.residual) < std::fabs(at.residual)) at = above;
      return {at, Outcome::ok, false, evaluations};
    }
  }
}

}  // namespace rhosq::exact
