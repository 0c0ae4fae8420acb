// Bracketing search for the root of an increasing residual
//
//   g(t) = 0,  lowest <= t <= highest,  g increasing in t.
//
// The percentage points and the ends of the interval for RHO2 both come to
// this: a search on a variable t (the log-odds of the point) whose
// tolerance on t is a relative tolerance on the answer.
#pragma once

#include <functional>
#include <limits>

#include "exact/rsquare.h"

namespace rhosq::exact {

// The log-odds t = log(x / (1 - x)) of an x in (0, 1), the x of a t, and
// log x from t (finite where x underflows).
double log_odds(double x);
double from_log_odds(double t);
double log_from_log_odds(double t);

// The residual at a point, a difference of logarithms of probabilities (so
// that its rounding is an absolute one).  An evaluation may move t onto the nearest
// point it can represent (the t of a double x) and says so in `t`; slope
// is dg/dt and curvature d2g/dt2, each NaN where the residual does not
// bring it.
struct Probe {
  double t;
  double residual;
  double slope;
  Outcome outcome;
  double curvature = std::numeric_limits<double>::quiet_NaN();
};
using Residual = std::function<Probe(double t)>;

// The log-odds of the smallest normal double and of the largest double
// below 1 (log_odds(DBL_MIN) and log_odds(1 - DBL_EPSILON / 2)): the range
// of a search over (0, 1).  Constants, so that a search made while the
// program's statics are still being set up has its range too.
inline constexpr double kLowestLogOdds = -0x1.6232bdd7abcd2p+9;   // -708.396418532264
inline constexpr double kHighestLogOdds = 0x1.25e4f7b2737fap+5;   // 36.7368005696771

// The root, or why there is none.  Where g keeps one sign over the whole
// range, outcome is no_solution, beyond_range is set and the probe is the
// one at the end of the range next to the root; a failed evaluation passes
// its outcome on.
struct Root {
  Probe probe;  // the answer's t (with the residual of the last point evaluated)
  Outcome outcome;
  bool beyond_range;
  int evaluations;
};

// Halley's steps where the residual brings its slope and curvature, Newton's
// where it brings its slope, secant steps through the two latest points
// otherwise, first step `first_step` long; see root.cpp.  `tolerance` is on
// t; a residual within kResidualRounding of 0 is a root.  `known`, where
// given, is a point evaluated before the start: the first secant step goes
// through it.
constexpr double kResidualRounding = 4.5e-16;
Root find_root(const Residual& g, double start, double first_step, double lowest, double highest,
               double tolerance, const Probe* known = nullptr);

}  // namespace rhosq::exact
