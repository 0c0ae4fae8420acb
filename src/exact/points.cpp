// Percentage points of RSQUARE
//
//   quantile(p) = r with P(RSQUARE <= r) = p,   isf(q) = r with P(RSQUARE > r) = q
//
// Each is searched on its smaller tail (tail_point.cpp): quantile(p) for
// p > 1/2 is the point of the upper tail 1 - p, which is exact there, and
// isf(q) for q > 1/2 that of the lower tail 1 - q.  p = 0 and p = 1 are the
// ends 0 and 1; a p outside [0, 1] has no point (no_solution).  A point's
// log_value is log r.
#include <cmath>
#include <limits>

#include "exact/questions.h"
#include "exact/tail_point.h"

namespace rhosq::exact {

namespace {

Value lower_tail_point(double p, double rho2, Design design, Budget& budget) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  if (!(p >= 0 && p <= 1)) return {kNaN, kNaN, Outcome::no_solution};
  if (p == 0) return {0, -std::numeric_limits<double>::infinity(), Outcome::ok};
  if (p == 1) return {1, 0, Outcome::ok};
  const Tail tail = p <= 0.5 ? Tail::lower : Tail::upper;
  const double level = p <= 0.5 ? p : 1 - p;
  return tail_point(tail, level, rho2, design, budget,
                    tail_point_start(tail, level, rho2, design));
}

}  // namespace

Value quantile(double p, double rho2, Design design, Budget& budget) {
  return lower_tail_point(p, rho2, design, budget);
}

Value isf(double q, double rho2, Design design, Budget& budget) {
  if (!(q > 0 && q < 0.5)) return lower_tail_point(1 - q, rho2, design, budget);
  return tail_point(Tail::upper, q, rho2, design, budget,
                    tail_point_start(Tail::upper, q, rho2, design));
}

}  // namespace rhosq::exact
