// rhosq: estimates of RHO2, their bias and error, the mode and median of
// RSQUARE, and the fixed-predictor model side by side
//
// Every function here is computed by the exact method only (Options::method
// other than exact is an invalid argument), takes its arguments in the
// library's order (the observation or probability first, then n and the
// number of predictors k, then population values, then levels) and keeps
// the contracts of rhosq.hpp: checked arguments, NaN where not ok, the
// call's budget of Options::max_terms terms, thread-safe.
//
// Example:
//
//   #include <rhosq/estimates.hpp>
//   rhosq::Estimates e = rhosq::estimate(0.25, 100, 4);
//   // e.adjusted.value = 0.21842..., e.olkin_pratt.value = 0.22199...
//   rhosq::Value pw = rhosq::power_fixed(80, 3, 0.15, 0.05);   // 0.88166...
#pragma once

#include "rhosq/export.h"
#include "rhosq/rhosq.hpp"

namespace rhosq {

// Estimates of RHO2 from an observed rsq (0 <= rsq <= 1) with n cases and
// k predictors (a perfect fit, rsq = 1, gives 1 for each):
//   adjusted            1 - (1 - rsq) (n - 1) / (n - k - 1): negative where
//                       rsq < k / (n - 1), and then left so (not cut to 0);
//   olkin_pratt         the unbiased estimate (n >= 4; n = 3 gives 1)
//                       1 - (n - 3) / (n - k - 1)
//                       (1 - rsq) 2F1(1, 1; (n - k + 1) / 2; 1 - rsq), its
//                       series summed to a rigorous bound of its rest (in
//                       closed form near rsq = 0 for n - k < 19); it too
//                       may be negative.  At rsq = 0 with n <= k + 3 it
//                       diverges: range_edge;
//   median_unbiased     the RHO2 at which rsq is the median of RSQUARE
//                       (P(RSQUARE <= rsq; RHO2) = 1/2), 0 where rsq is at
//                       or below the median under RHO2 = 0;
//   maximum_likelihood  the RHO2 in [0, 1) at which the density of RSQUARE
//                       at rsq is largest: the root of the score in RHO2,
//                       0 where the score at RHO2 = 0 is not positive
//                       (rsq <= k / (n - 1)).
// The two searches end at a relative 1e-13 of their RHO2.
// Statuses: ok, range_edge, not_converged, iteration_limit,
// invalid_argument, cancelled.
struct Estimates {
  Value adjusted, olkin_pratt, median_unbiased, maximum_likelihood;
};
RHOSQ_API Estimates estimate(double rsq, int n, int predictors, const Options& options = {});

// The bias E[g(RSQUARE)] - rho2 and the root mean squared error
// sqrt(E[(g(RSQUARE) - rho2)^2]) of each estimate g above when the
// population value is rho2: integrals over the density of RSQUARE by
// adaptive Gauss-Legendre quadrature, split at quantiles of RSQUARE and at
// the estimates' kinks, to about 1e-11 absolute.  The Olkin-Pratt
// estimate of n = 4, k = 2 falls as -r^(-1/2) near 0 and has no finite
// mean square: its rmse is range_edge.  Each node needs one
// density and the two searches of the estimates, so a call costs some
// thousands of evaluations of the distribution.
struct Risk {
  Value bias, rmse;
};
struct EstimatorRisks {
  Risk adjusted, olkin_pratt, median_unbiased, maximum_likelihood;
};
RHOSQ_API EstimatorRisks estimator_bias(int n, int predictors, double rho2,
                                        const Options& options = {});

// The mode of RSQUARE, the r at which its density is largest (to a
// relative 1e-13, from the root of the density's score in r).  Where the
// density is monotone it is the end towards which the density rises: 0
// for k = 1 (unbounded there) or where the density of k = 2 falls from 0,
// 1 for n = k + 2 (unbounded there) or where the density of n = k + 3
// still rises at 1.  No single mode (range_edge) for n = 3, k = 1
// (unbounded at both ends) and for the uniform density (n = 5, k = 2,
// rho2 = 0).
RHOSQ_API Value mode(int n, int predictors, double rho2, const Options& options = {});

// The median of RSQUARE: quantile(0.5, n, predictors, rho2).
RHOSQ_API Value median(int n, int predictors, double rho2, const Options& options = {});

// The fixed-predictor model, as the usual power programs compute it: the
// F test of RHO2 = 0 on k and n - k - 1 degrees of freedom, whose statistic
// has the noncentral F law with noncentrality lambda = n f^2, f^2 =
// rho2 / (1 - rho2).  Its power is P(F' > F_crit(alpha)), summed as a
// Poisson mixture of beta ratios from its largest weight, to a relative
// accuracy in both tails.
RHOSQ_API Value power_fixed(int n, int predictors, double rho2, double alpha,
                            const Options& options = {});

// The smallest n (from k + 2 up to 10^7) whose fixed-model power reaches
// `power`, with the power at n - 1 (n_below; 0 and NaN where n = k + 2).
// range_edge where no n up to 10^7 reaches it.
RHOSQ_API SampleSize sample_size_fixed(int predictors, double rho2, double alpha, double power,
                                       const Options& options = {});

// The interval for RHO2 under the fixed model from an observed rsq: the
// noncentral F inverted in lambda at the observed F (equivalently the
// noncentral beta at rsq), each end carried to rho2 = lambda / (lambda + n);
// ends as in interval() (the lower end where P(X > rsq; lambda) =
// alpha / 2, the upper where P(X <= rsq; lambda) = alpha / 2, the bound at
// alpha; 0 where lambda = 0 already meets the level), p_level the F test's
// p-value (which is p_value(rsq, n, predictors)).  A perfect fit has no
// end below 1 (range_edge).
RHOSQ_API Interval interval_fixed(double rsq, int n, int predictors, double conf,
                                  const Options& options = {});

}  // namespace rhosq
