// The refining search (see refine.h).
#include "api/refine.h"

#include <cmath>
#include <optional>

namespace rhosq::detail {

namespace {

constexpr double kRelativeWidth = 1e-12;   // the bracket's final width, relative
constexpr int kMaxSteps = 400;             // far more than Illinois needs
constexpr int kMaxExpansions = 60;         // halvings of the distance to an end
constexpr double kHighestRho2 = 1.0 - 1e-9;

bool opposite(double a, double b) { return (a < 0.0 && b > 0.0) || (a > 0.0 && b < 0.0); }

}  // namespace

Root bracketed_root(const Residual& g, double lo, double g_lo, double hi, double g_hi) {
  if (g_lo == 0.0) return {lo, 0};
  if (g_hi == 0.0) return {hi, 0};
  if (!opposite(g_lo, g_hi)) return {lo, 1};
  int kept_side = 0;   // the end that stayed in the last step: -1 lo, +1 hi
  for (int step = 0; step < kMaxSteps; ++step) {
    if (hi - lo <= kRelativeWidth * std::fmax(std::fabs(lo), std::fabs(hi))) break;
    double x = (lo * g_hi - hi * g_lo) / (g_hi - g_lo);
    if (!(x > lo && x < hi)) x = 0.5 * (lo + hi);
    std::int32_t fault = 0;
    const double gx = g(x, fault);
    if (fault != 0 || std::isnan(gx)) return {x, 1};
    if (gx == 0.0) return {x, 0};
    if (opposite(gx, g_lo)) {
      hi = x;
      g_hi = gx;
      if (kept_side == -1) g_lo /= 2.0;
      kept_side = -1;
    } else {
      lo = x;
      g_lo = gx;
      if (kept_side == +1) g_hi /= 2.0;
      kept_side = +1;
    }
  }
  return {std::fabs(g_lo) < std::fabs(g_hi) ? lo : hi, 0};
}

namespace {

struct Point {
  double x, g;
};

// From `from` toward `end`, halving the distance at every step, until the
// residual changes sign; then the root on the last bracket.  Without a
// known residual at `end` the walk fails if no sign change comes before it
// would pass `limit`.
Root walk(const Residual& g, Point from, double end, const std::optional<double>& g_end,
          double limit) {
  for (int step = 0; step < kMaxExpansions; ++step) {
    const double x = from.x + (end - from.x) / 2.0;
    if (x == from.x || x == end || std::fabs(x - from.x) > std::fabs(limit - from.x)) break;
    std::int32_t fault = 0;
    const double gx = g(x, fault);
    if (fault != 0 || std::isnan(gx)) return {x, 1};
    if (!opposite(gx, from.g) && gx != 0.0) {
      from = {x, gx};
      continue;
    }
    return from.x < x ? bracketed_root(g, from.x, from.g, x, gx)
                      : bracketed_root(g, x, gx, from.x, from.g);
  }
  if (!g_end) return {from.x, 1};
  return from.x < end ? bracketed_root(g, from.x, from.g, end, *g_end)
                      : bracketed_root(g, end, *g_end, from.x, from.g);
}

// The residual at a first guess in (0, 1).
std::optional<Point> start(const Residual& g, double guess, Root& failure) {
  std::int32_t fault = 0;
  const double g_guess = g(guess, fault);
  if (fault != 0 || std::isnan(g_guess)) {
    failure = {guess, 1};
    return std::nullopt;
  }
  return Point{guess, g_guess};
}

}  // namespace

Root rising_root(const Residual& g, double guess, double target) {
  const double g_zero = -target, g_one = 1.0 - target;
  if (!(guess > 0.0 && guess < 1.0)) return bracketed_root(g, 0.0, g_zero, 1.0, g_one);
  Root failure{guess, 1};
  const std::optional<Point> first = start(g, guess, failure);
  if (!first) return failure;
  if (first->g == 0.0) return {guess, 0};
  return first->g < 0.0 ? walk(g, *first, 1.0, g_one, 1.0) : walk(g, *first, 0.0, g_zero, 0.0);
}

Root falling_root(const Residual& g, double guess, double g0) {
  if (!(guess > 0.0 && guess < 1.0)) guess = 0.5;
  Root failure{guess, 1};
  const std::optional<Point> first = start(g, guess, failure);
  if (!first) return failure;
  if (first->g > 0.0) return walk(g, *first, 1.0, std::nullopt, kHighestRho2);
  return walk(g, *first, 0.0, g0, 0.0);
}

}  // namespace rhosq::detail
