// The incomplete beta ratio I_x(A, B) and its complement, in logarithms,
// for shapes from 1/2 to the billions.
#pragma once

#include <limits>

#include "exact/wide.h"

namespace rhosq::exact {

// log T(A, B, x) = log [x^A (1 - x)^B / (A B(A, B))], the step of the
// ratio in its first shape: I_x(A + 1, B) = I_x(A, B) - T(A, B, x).
// y = 1 - x is passed on its own so that it keeps its digits.
wide log_beta_step(wide A, wide B, wide x, wide y);
double rough_log_beta_step(double A, double B, double x, double y);   // the same in double

// log I_x(A, B) and log (1 - I_x(A, B)), each to a relative accuracy of a
// few units of the last place in its own tail; 0 < x < 1.  NaN where the
// continued fraction did not converge.
struct BetaTails {
  wide log_lower;
  wide log_upper;
  wide log_step;   // log T(A, B, x), which the fraction's front factor gives
  int steps;       // of the continued fraction: its cost
};
// Within most_steps steps of the fraction, if fewer than it needs at most.
BetaTails beta_tails(wide A, wide B, wide x, wide y,
                     wide most_steps = std::numeric_limits<wide>::infinity());

// The same, roughly (to a few per cent in the logarithm), from the normal
// law of the signed root of the deviance: cheap, for locating the largest
// term of a mixture.
struct RoughTails {
  double log_lower;
  double log_upper;
};
RoughTails rough_beta_tails(double A, double B, double x, double y);

// log(1 - e^v) for v <= 0, without cancellation at either end.
wide log_one_minus_exp(wide v);

}  // namespace rhosq::exact
