// rhosq: the mean and the variance of RSQUARE
//
// For n cases and k predictors from a multivariate normal population with
// squared multiple correlation rho2 (see rhosq.hpp),
//
//   E[RSQUARE]   = sum_j w_j (a + j) / (a + b + j),
//   Var[RSQUARE] = sum_j w_j (v_j + ((a + j) / (a + b + j) - E[RSQUARE])^2),
//   a = k / 2,  b = (n - k - 1) / 2,  w_j = ((n - 1)/2)_j / j! rho2^j (1 - rho2)^((n - 1)/2),
//
// v_j the variance of the beta distribution of shapes (a + j, b): the
// moments of the beta distributions averaged over the mixture's weights.
// The sums start at the weights' largest term and stop on a bound of what
// is left below 2^-56 of the sum, so both are accurate to a few units in
// the last place (E[RSQUARE] against the closed form
// 1 - (n - k - 1)/(n - 1) (1 - rho2) 2F1(1, 1; (n + 1)/2; rho2)).
//
// As every function of the library, these take the number of predictors k.
// Domain: the rules of the question "moments" (k >= 1, n > k + 1,
// 0 <= rho2 < 1).
// Statuses: ok; invalid_argument (names the argument); iteration_limit
// (the sum needs more than Options::max_terms terms, 0: 4 * 10^8, as where
// rho2 lies very near 1 for a large n); cancelled (Options::progress).
// The method is not used: the sums are exact for every method.
//
// Example: mean(20, 3, 0.0) -> 3/19 = 0.157894..., variance(20, 3, 0.0) -> 0.0126632...
#pragma once

#include "rhosq/export.h"
#include "rhosq/rhosq.hpp"

namespace rhosq {

RHOSQ_API Value mean(int n, int predictors, double rho2, const Options& options = {});
RHOSQ_API Value variance(int n, int predictors, double rho2, const Options& options = {});

}  // namespace rhosq
