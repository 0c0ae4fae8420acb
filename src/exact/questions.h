// The questions answered from the exact distribution of RSQUARE: its
// percentage points, the confidence interval and bound for RHO2, the
// probability level, the power of the test of RHO2 = rho2_null and the
// sample size that reaches a power.
//
// Every answer is found by a bracketing search on a relative tolerance
// (points to about 1e-13 of their value), never by an absolute step.
#pragma once

#include <functional>

#include "exact/rsquare.h"
#include "exact/tail_point.h"

namespace rhosq::exact {

// The r with P(RSQUARE <= r) = p, and the r with P(RSQUARE > r) = q
// (0 < p, q < 1); both keep their relative accuracy for p and q down to
// 1e-300.  A point's log_value is log r, finite where a point near 0
// underflows.  p = 0 and p = 1 are the points 0 and 1; a p outside [0, 1]
// has none (no_solution).
Value quantile(double p, double rho2, Design design, Budget& budget);
Value isf(double q, double rho2, Design design, Budget& budget);

// From an observed rsq (0 <= rsq <= 1): the two-sided interval for RHO2 at
// level conf and the one-sided lower bound at level conf.  Each end is the
// RHO2 at which the probability of an RSQUARE at least rsq meets its level
// (alpha / 2 below, 1 - alpha / 2 above, alpha for the bound, alpha =
// 1 - conf); it is 0 where RHO2 = 0 already meets it.  A perfect fit
// (rsq = 1) has no end below 1: no_solution.  An end's log_value is log
// RHO2.  As an end nears 1 the mixture grows long: the budget ends it.
struct Rho2Interval {
  Value lower, upper, bound;
};
Rho2Interval interval(double rsq, Design design, double conf, Budget& budget);

// One end of the two-sided interval alone, as interval() finds it: the
// lower end (lower = true) or the upper end.
Value interval_end(bool lower, double rsq, Design design, double conf, Budget& budget);

// One such end: the rho2 at which `tail` of RSQUARE beyond rsq has
// probability `level` (the upper tail grows with rho2, the lower falls),
// 0 where rho2 = 0 already meets it.
Value rho2_at_level(Tail tail, double level, double rsq, Design design, Budget& budget);

// P(RSQUARE >= rsq) when RHO2 = rho2_null.
Value p_value(double rsq, double rho2_null, Design design, Budget& budget);

// The power of the level-alpha test of RHO2 = rho2_null (rejecting for
// RSQUARE above its upper alpha point) when RHO2 = rho2.
Value power(Design design, double rho2, double alpha, double rho2_null, Budget& budget);

// The smallest n (k + 2 <= n <= kLargestN) whose power reaches `power`,
// with the power at n - 1 (n_below = 0 and power_below NaN where n is the
// smallest design).  no_solution where even kLargestN falls short.  The
// power at n - 1 falls short also where the power is not monotone in n;
// there n is the first crossing of the designs the search visits.
struct SampleSize {
  int n;
  double power;
  int n_below;
  double power_below;
  Outcome outcome;
  bool ok() const { return outcome == Outcome::ok; }
};
SampleSize sample_size(int k, double rho2, double alpha, double power, double rho2_null,
                       Budget& budget);

// The same search for any power of the designs (n, k): `power_at` gives
// the power at a design, or why there is none.
SampleSize smallest_size(int k, double power, const std::function<Value(Design)>& power_at);

}  // namespace rhosq::exact
