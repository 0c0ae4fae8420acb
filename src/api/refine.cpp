// The refining search (see refine.h).
#include "api/refine.h"

#include <cmath>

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

Root rising_root(const Residual& g, double guess, double target) {
  double lo = 0.0, g_lo = -target;
  double hi = 1.0, g_hi = 1.0 - target;
  if (guess > 0.0 && guess < 1.0) {
    std::int32_t fault = 0;
    const double gx = g(guess, fault);
    if (fault != 0 || std::isnan(gx)) return {guess, 1};
    if (gx == 0.0) return {guess, 0};
    // Move the nearer end in, halving the distance from the guess, while
    // the residual keeps the guess's sign.
    if (gx < 0.0) {
      lo = guess;
      g_lo = gx;
      for (int i = 0; i < kMaxExpansions; ++i) {
        const double x = lo + (1.0 - lo) / 2.0;
        if (x >= 1.0) break;
        const double gn = g(x, fault);
        if (fault != 0 || std::isnan(gn)) return {x, 1};
        if (gn >= 0.0) {
          hi = x;
          g_hi = gn;
          break;
        }
        lo = x;
        g_lo = gn;
      }
    } else {
      hi = guess;
      g_hi = gx;
      for (int i = 0; i < kMaxExpansions; ++i) {
        const double x = hi / 2.0;
        const double gn = g(x, fault);
        if (fault != 0 || std::isnan(gn)) return {x, 1};
        if (gn <= 0.0) {
          lo = x;
          g_lo = gn;
          break;
        }
        hi = x;
        g_hi = gn;
      }
    }
  }
  return bracketed_root(g, lo, g_lo, hi, g_hi);
}

Root falling_root(const Residual& g, double guess, double g0) {
  double lo = 0.0, g_lo = g0;
  if (!(guess > 0.0 && guess < 1.0)) guess = 0.5;
  std::int32_t fault = 0;
  double x = guess;
  double gx = g(x, fault);
  if (fault != 0 || std::isnan(gx)) return {x, 1};
  if (gx > 0.0) {
    // The root lies above the guess: halve the distance to 1.
    for (int i = 0; gx > 0.0; ++i) {
      if (i == kMaxExpansions) return {x, 1};
      lo = x;
      g_lo = gx;
      x = x + (1.0 - x) / 2.0;
      if (x > kHighestRho2) return {lo, 1};
      gx = g(x, fault);
      if (fault != 0 || std::isnan(gx)) return {x, 1};
    }
    return bracketed_root(g, lo, g_lo, x, gx);
  }
  // The root lies below the guess: halve it until the residual turns.
  double hi = x, g_hi = gx;
  for (int i = 0; i < kMaxExpansions && g_hi <= 0.0; ++i) {
    const double y = hi / 2.0;
    const double gy = g(y, fault);
    if (fault != 0 || std::isnan(gy)) return {y, 1};
    if (gy > 0.0) {
      lo = y;
      g_lo = gy;
      break;
    }
    hi = y;
    g_hi = gy;
  }
  return bracketed_root(g, lo, g_lo, hi, g_hi);
}

}  // namespace rhosq::detail
