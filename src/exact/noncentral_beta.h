// The noncentral beta distribution and the fixed-predictor model of
// regression, where it is the law of RSQUARE.
//
// With fixed predictors, RSQUARE = k F / (k F + n - k - 1) for the
// noncentral F ratio F on k and n - k - 1 degrees of freedom with
// noncentrality lambda = n f^2, f^2 = rho2 / (1 - rho2) (Cohen's effect
// size): a noncentral beta variable,
//
//   P(X <= x) = sum_{j >= 0} p_j I_x(a + j, b),   p_j = e^-mu mu^j / j!,
//   a = k / 2,  b = (n - k - 1) / 2,  mu = lambda / 2,
//
// a Poisson mixture of incomplete beta ratios.  It is summed as the
// random-predictor mixture is: from the largest weight (j = floor(mu))
// outwards, each tail on its own, every ratio by the recurrence in which it
// is a sum (the other direction taken as a difference only while it keeps
// a sixteenth of its value, then anchored afresh from its continued
// fraction), each walk stopped once a geometric bound of the rest is below
// 2^-56 of the sum.
#pragma once

#include "exact/questions.h"
#include "exact/rsquare.h"

namespace rhosq::exact {

// One tail of the noncentral beta (a, b, lambda) at x, 0 <= x <= 1,
// a, b > 0, lambda >= 0; one term of the budget per term of the mixture.
Value noncentral_beta(Tail tail, double x, double a, double b, double lambda, Budget& budget);

// The fixed-predictor model's lambda of a design and rho2, and back.
double fixed_noncentrality(double rho2, Design design);

// The power of the level-alpha F test of RHO2 = 0: P(X > x_c; lambda), x_c
// the upper alpha point of the central beta (a, b).
Value fixed_power(Design design, double rho2, double alpha, Budget& budget);

// The smallest n (k + 2 <= n <= kLargestN) whose fixed-model power
// reaches `power`, with the power at n - 1 (the power grows with n);
// no_solution where even kLargestN falls short.
SampleSize fixed_sample_size(int k, double rho2, double alpha, double power, Budget& budget);

// The interval for RHO2 under the fixed model from an observed rsq: each
// end the lambda at which the tail of X beyond rsq meets its level, as in
// interval(), carried to rho2 = lambda / (lambda + n).
Rho2Interval fixed_interval(double rsq, Design design, double conf, Budget& budget);

}  // namespace rhosq::exact
