// Secant search for the root of a monotone residual
//
//   G(x) = F(x) - TARGET = 0
//
// The core of the RHO2 search (ROOT) and of the critical-value search
// (ROOTX).  The first slope is a backward finite difference at the start
// value, every later one the secant through the two latest points evaluated
// (after clamping); the step is always taken from the latest point.  The
// search works in place on the variable it is handed and ends when
//   - the residual is within the tolerance,
//   - the point changes by no more than the tolerance (two iterates that sit
//     on the same clamp, for instance),
//   - the slope has vanished, or
//   - the counter reaches the iteration limit.
// Reaching the limit, or ending with a residual above the acceptance (or a
// residual that is not a number), marks the result not valid in the fault
// flag.  A residual within the tolerance at the finite-difference point takes
// that point and returns at once, without the finishing step.
//
// Progress: one counter record per evaluation, the k-th showing the last
// digit of k, and a closing " X" record at the finishing step.
//
// The two searches differ only in what SecantRules holds: whether the fault
// flag is tested after an evaluation (a fault is then cleared and shown by
// "**"), whether the start value alone may end the search, the smallest
// finite-difference step, whether the finite-difference point is clamped,
// the clamp of the iterates and the console forms.
//
// The residual is a callable g(x, IFAULT) returning G(x); it sets the fault
// flag anew at every call.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "rsq/RSQDF.h"
#include "runtime/console.h"
#include "runtime/format.h"

namespace search {

constexpr double kTolerance = 1e-6;         // on |G| and on the change of x
constexpr double kRelativeStep = 1e-6;      // first finite-difference step
constexpr double kSmallestSlope = 1e-35;    // a smaller |slope| ends the search
constexpr std::int32_t kIterationLimit = 10000;
constexpr double kAcceptance = 1e-4;        // a larger final |G| is not valid
constexpr int kCounterWidth = 2;            // I2

struct SecantRules {
  bool test_fault;           // clear a fault after an evaluation, show "**"
  bool test_start;           // a start residual within tolerance ends the search
  double smallest_step;      // lower limit of the finite-difference step
  bool clamp_step_point;     // clamp the finite-difference point as well
  double lower_clamp;        // iterates never fall below it
  double upper_clamp;        // iterates never exceed it
  bool show_counters;        // one counter record per evaluation
  bool counters_end_line;    // (I2) rather than (I2, \)
  bool show_close;           // " X" at the finishing step
};

namespace detail {

inline double clamped(double x, const SecantRules& rules) {
  if (x > rules.upper_clamp) x = rules.upper_clamp;
  if (x < rules.lower_clamp) x = rules.lower_clamp;
  return x;
}

inline void show_counter(const SecantRules& rules, std::int32_t value) {
  if (!rules.show_counters) return;
  rt::console().record(rt::fmt_i(kCounterWidth, value),
                       rules.counters_end_line);
}

// A fault of the latest evaluation is shown and cleared; the search goes on
// with the value the function returned.
inline void clear_fault(const SecantRules& rules, std::int32_t& IFAULT) {
  if (!rules.test_fault || IFAULT == 0) return;
  IFAULT = 0;
  rt::console().record("**", rt::kNoAdvance);
}

inline void finish(const SecantRules& rules, std::int32_t ITER, double GX,
                   std::int32_t& IFAULT) {
  if (rules.show_close) rt::console().record(" X");
  if (ITER >= kIterationLimit) IFAULT = 1;
  if (!(std::fabs(GX) <= kAcceptance)) IFAULT = 1;
}

}  // namespace detail

template <class Residual>
void secant_search(double& X, std::int32_t& IFAULT, const SecantRules& rules,
                   Residual&& G) {
  IFAULT = 0;
  std::int32_t ITER = 1;

  double GX = G(X, IFAULT);
  detail::show_counter(rules, ITER);
  detail::clear_fault(rules, IFAULT);
  ++ITER;
  if (rules.test_start && std::fabs(GX) <= kTolerance) {
    detail::finish(rules, ITER, GX, IFAULT);
    return;
  }

  const double DX = std::max(X * kRelativeStep, rules.smallest_step);
  double XT = X - DX;
  if (rules.clamp_step_point) XT = detail::clamped(XT, rules);
  const double GT = G(XT, IFAULT);
  double SLOPE = (GX - GT) / DX;   // DX unclamped, as the step was meant
  detail::show_counter(rules, ITER % 10);
  if (std::fabs(GT) <= kTolerance) {
    X = XT;
    return;
  }

  for (;;) {
    detail::clear_fault(rules, IFAULT);
    ++ITER;
    if (std::fabs(SLOPE) < kSmallestSlope) break;

    const double XNEW = X - GX / SLOPE;
    const double XPREV = X;
    const double GPREV = GX;
    X = detail::clamped(XNEW, rules);
    GX = G(X, IFAULT);
    detail::show_counter(rules, ITER % 10);

    const bool goes_on = std::fabs(X - XPREV) > kTolerance &&
                         ITER < kIterationLimit && std::fabs(GX) > kTolerance;
    if (!goes_on) break;
    SLOPE = (GPREV - GX) / (XPREV - X);
  }
  detail::finish(rules, ITER, GX, IFAULT);
}

// The rules of the RHO2 search (ROOT): iterates and finite-difference point
// in [0, 0.999999], smallest step 1e-12, the start value tested, faults shown
// as "**"; with IPRINT = 1 counters without line end and a closing " X".
inline SecantRules rho2_search_rules(std::int32_t IPRINT) {
  const bool progress = IPRINT == kShowProgress;
  return {.test_fault = true,
          .test_start = true,
          .smallest_step = 1e-12,
          .clamp_step_point = true,
          .lower_clamp = 0.0,
          .upper_clamp = 0.999999,
          .show_counters = progress,
          .counters_end_line = false,
          .show_close = progress};
}

// The rules of the critical-value search (ROOTX): iterates in
// [1e-6, 0.99999999], an unclamped finite-difference point, smallest step
// 1e-6, neither the start value nor the fault flag tested.  With IPRINT = 1,
// METHOD 0 writes counters without line end and a closing " X", METHOD 1
// each counter on a line of its own and no " X"; any other METHOD nothing.
inline SecantRules rsq_search_rules(std::int32_t METHOD, std::int32_t IPRINT) {
  const bool progress =
      IPRINT == kShowProgress && (METHOD == kFastMethod || METHOD == kSeriesMethod);
  return {.test_fault = false,
          .test_start = false,
          .smallest_step = 1e-6,
          .clamp_step_point = false,
          .lower_clamp = 1e-6,
          .upper_clamp = 0.99999999,
          .show_counters = progress,
          .counters_end_line = METHOD == kSeriesMethod,
          .show_close = progress && METHOD == kFastMethod};
}

}  // namespace search
