// rhosq: the increment of a set of added predictors (hierarchical regression)
//
// A regression on k_A predictors (`predictors`, already in the model) is
// extended by k_B more (`added`); n cases, all variables multivariate
// normal.  R2_full and R2_reduced are the sample squared multiple
// correlations with and without the added set, rho2_full and rho2_reduced
// their population values.  The sample squared partial multiple
// correlation of the added set given the first,
//
//   R2_partial = (R2_full - R2_reduced) / (1 - R2_reduced),
//
// has the distribution of RSQUARE for n - k_A cases and k_B predictors at
// the population partial value
//
//   rho2_partial = (rho2_full - rho2_reduced) / (1 - rho2_reduced)
//
// (the residuals of the added predictors and of the criterion on the first
// set are again multivariate normal, with k_A degrees of freedom spent).
// Every function here is the library's exact function of rhosq.hpp at
// (n - k_A, k_B): no other series.  The increment of the population value
// is Delta = rho2_full - rho2_reduced = rho2_partial (1 - rho2_reduced).
// At rho2_partial = 0 the test is the usual F test of the increment,
//
//   F = (Delta R2 / k_B) / ((1 - R2_full) / (n - k_A - k_B - 1)),
//
// on k_B and n - k_A - k_B - 1 degrees of freedom: P(R2_partial >= r) =
// P(F >= f), since R2_partial = k_B F / (k_B F + n - k_A - k_B - 1).
//
// Contracts: those of rhosq.hpp, by the exact method only (another method
// is an invalid argument).  Besides the rules of each argument's domain,
// n >= predictors + added + 2, rsq_reduced <= rsq_full with rsq_reduced
// below 1, and rho2_reduced <= rho2_full, each an invalid argument with a
// message naming the argument ("n = 7: must be a whole number from 8 to
// 10000000 (at least predictors + added + 2)").  Accuracy: that of the
// function used at (n - k_A, k_B), at R2_partial and rho2_partial as
// rounded from their inputs.
//
// Example: 3 predictors explain R2 = 0.20 of 120 cases, 2 more raise it to
// 0.26: R2_partial = 0.075, F = 0.03 / (0.74 / 114) = 4.6216... on 2 and
// 114 degrees of freedom,
//
//   rhosq::IncrementTest t = rhosq::increment_p_value(0.26, 0.20, 120, 3, 2);
//   // t.p_value.value = 0.011751..., the F test's (1 + 2 F / 114)^-57
#pragma once

#include "rhosq/export.h"
#include "rhosq/rhosq.hpp"

namespace rhosq {

// (full - reduced) / (1 - reduced): the partial value of the added set
// from the full and reduced values, sample or population (reduced < 1).
RHOSQ_API double partial_rsq(double full, double reduced);

// The interval for rho2_partial at level conf from the observed rsq_full
// and rsq_reduced (that of rhosq::interval at R2_partial, n - k_A cases
// and k_B predictors: two-sided [lower, upper], one-sided lower bound),
// the same ends for Delta = rho2_full - rho2_reduced given a planning
// value rho2_reduced (each end times 1 - rho2_reduced; at rho2_reduced =
// 0 the same as the partial's), and the p-value of the increment
// (P(R2_partial >= observed) when rho2_partial = 0: the F test's).
// Statuses: those of rhosq::interval; a perfect fit (rsq_full = 1) has no
// end below 1 (range_edge).
// Example: increment_interval(0.26, 0.20, 120, 3, 2, 0.2, 0.95): lower
// 0.003983..., upper 0.17812..., bound 0.009773...; for Delta 0.8 of each
// (delta_upper 0.14250...).
struct IncrementInterval {
  Value lower, upper, bound;
  Value delta_lower, delta_upper, delta_bound;
  Value p_value;
};
RHOSQ_API IncrementInterval increment_interval(double rsq_full, double rsq_reduced, int n,
                                               int predictors, int added,
                                               double rho2_reduced = 0.0, double conf = 0.95,
                                               const Options& options = {});

// The test of rho2_partial = rho2_null (0 unless given) from the observed
// rsq_full and rsq_reduced: the p-value P(R2_partial >= observed) under
// the null (rhosq::p_value at (n - k_A, k_B)), with R2_partial and the F
// statistic of the increment (+inf where rsq_full = 1).  At rho2_null = 0
// the p-value is the F test's.  Statuses: those of rhosq::p_value (the
// statistics are ok whenever the arguments are).
struct IncrementTest {
  Value p_value, rsq_partial, f;
};
RHOSQ_API IncrementTest increment_p_value(double rsq_full, double rsq_reduced, int n,
                                          int predictors, int added, double rho2_null = 0.0,
                                          const Options& options = {});

// The power of the level-alpha test of rho2_partial = rho2_null (rejecting
// for large R2_partial) when the population values are rho2_full and
// rho2_reduced: rhosq::power(n - k_A, k_B, rho2_partial, rho2_null, alpha).
// The planning values are asked for as rho2_full and rho2_reduced, the
// values a study reports and a user plans with; only their partial value
// matters, and a user who has it may give rho2_reduced = 0 and
// rho2_full = rho2_partial.  Statuses: those of rhosq::power.
// Example: increment_power(120, 3, 2, 0.26, 0.20) -> 0.77252...
RHOSQ_API Value increment_power(int n, int predictors, int added, double rho2_full,
                                double rho2_reduced, double rho2_null = 0.0,
                                double alpha = 0.05, const Options& options = {});

// The smallest n (from predictors + added + 2 up to 10^7) whose power
// reaches `power`: rhosq::sample_size at (k_B, rho2_partial) gives the
// smallest n - k_A, exactly, as the power at n is that of RSQUARE at
// n - k_A cases.  n_below = n - 1 with its power, or 0 (power NaN) where
// n is the smallest size.  Statuses: those of rhosq::sample_size;
// range_edge where no n up to 10^7 reaches the power (as where
// rho2_partial <= rho2_null).
// Example: increment_sample_size(3, 2, 0.26, 0.20) -> n = 128 (power
// 0.80160...), n_below = 127 (0.79814...).
RHOSQ_API SampleSize increment_sample_size(int predictors, int added, double rho2_full,
                                           double rho2_reduced, double rho2_null = 0.0,
                                           double alpha = 0.05, double power = 0.8,
                                           const Options& options = {});

}  // namespace rhosq
