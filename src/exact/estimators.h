// Estimates of RHO2 from an observed RSQUARE, the mode and the median of
// RSQUARE, and the bias and root mean squared error of the estimates.
//
//   adjusted            1 - (1 - rsq) (n - 1) / (n - k - 1), negative where
//                       rsq < k / (n - 1);
//   Olkin-Pratt         1 - (n - 3) / (n - k - 1) (1 - rsq) 2F1(1, 1; c; 1 - rsq),
//                       c = (n - k + 1) / 2, the unbiased estimate;
//   median-unbiased     the rho2 at which rsq is the median of RSQUARE;
//   maximum likelihood  the rho2 in [0, 1) at which the density at rsq is
//                       largest.
// A perfect fit (rsq = 1) gives 1 for each.
#pragma once

#include "exact/rsquare.h"

namespace rhosq::exact {

double adjusted_rsq(double rsq, Design design);

// 2F1 as hypergeometric.h computes it; at rsq = 0 Gauss's sum
// (c - 1) / (c - 2), and where c <= 2 (n <= k + 3), where that diverges,
// no_solution.
Value olkin_pratt(double rsq, Design design, Budget& budget);

// The root of P(RSQUARE > rsq; rho2) = 1/2 (interval.cpp's search), 0
// where P(RSQUARE <= rsq; 0) <= 1/2: rsq at or below the median under
// rho2 = 0.
Value median_unbiased(double rsq, Design design, Budget& budget);

// The root of the score in rho2,
//   d log f(rsq; rho2) / d rho2 = m / (1 - rho2) [f+(rsq; rho2) / f(rsq; rho2) - 1],
// f+ the density for the design (n + 2, k + 2) (j w_j(m) = m rho2 / (1 - rho2)
// w_{j-1}(m + 1)), searched on the log-odds of rho2 to a relative 1e-13;
// 0 where the score at rho2 = 0, m (m rsq / a - 1), is not positive:
// rsq <= k / (n - 1).
Value maximum_likelihood(double rsq, Design design, Budget& budget);

// The r at which the density of RSQUARE is largest: the root of its
// score in r,
//   d log f / dr = [(a - 1) + C f+(r) / f(r)] / r - (b - 1) / (1 - r),
//   C = m rho2 / (1 - rho2),
// to a relative 1e-13.  Where the density is monotone the mode is the end
// it rises towards: 0 where it is unbounded there (k = 1) or falls from
// its finite value at 0 (k = 2), 1 where it is unbounded there
// (n = k + 2) or still rises at 1 (n = k + 3).  With both ends unbounded
// (n = 3, k = 1) or the uniform density (n = 5, k = 2, rho2 = 0) there is
// no single mode: no_solution.
Value mode(double rho2, Design design, Budget& budget);

// The bias E[g(RSQUARE)] - rho2 and the root mean squared error
// sqrt(E[(g(RSQUARE) - rho2)^2]) of each estimate g at rho2, as integrals
// over the density (estimator_risk.cpp).
enum Estimator { kAdjusted, kOlkinPratt, kMedianUnbiased, kMaximumLikelihood, kEstimators };
struct Risk {
  Value bias[kEstimators];
  Value rmse[kEstimators];
};
Risk risk(double rho2, Design design, Budget& budget);

}  // namespace rhosq::exact
