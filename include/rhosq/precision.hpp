// rhosq: the width of the interval for RHO2, and the sample size for a
// precise estimate
//
// From an observed RSQUARE = r the two-sided interval for RHO2 at level
// conf (rhosq::interval) has the width W(r) = upper(r) - lower(r).  Before
// the data are seen, with a planning value rho2 of RHO2, W is a random
// variable: these functions give its expectation E[W], its distribution
// function P(W <= omega), and the smallest n that makes the interval
// precise, either on average (E[W] <= omega) or with an assurance
// (P(W <= omega) >= assurance).  All are computed by the exact method
// only (another method is an invalid argument).
//
// How: W is taken from interpolants of the interval's ends over the
// RSQUARE that carry all but about 2e-14 of the probability, each end to
// about 1e-10 (at small n - k, where the upper end nears 1 within that
// range, the RSQUARE above the r whose upper end is 0.99 are left out,
// up to a probability of 1e-3, and counted with the W there, which falls
// towards 0 as r nears 1); P(W <= omega) is the probability of the
// RSQUARE whose W is at most omega, from the distribution function at the
// roots of W(r) = omega of the ends found directly; E[W] is an adaptive
// Gauss-Legendre quadrature on the density (to 1e-10).  Measured: E[W]
// within 1e-10 of a sum over 40000 cells of the direct ends (n = 60 and
// 1000; tests/api/precision_test.cpp holds 3000 cells to 1e-6);
// P(W <= omega) within 1e-13 of the probability at roots of the direct
// width found by bisection (held to 1e-12); both within 4 standard errors
// of a seeded simulation of RSQUARE.  Where
// a top tail is left out (small n - k), E[W] moves by about 1/40 of it
// (2e-6 at n = 11, k = 1, rho2 = 0.5).
//
// Statuses: ok; invalid_argument (names the argument); iteration_limit
// (the call's budget of Options::max_terms terms); not_converged (an
// interpolant or the quadrature missed its tolerance, or, at the smallest
// n - k, the interval's upper end lies above 0.99 for more than 1e-3 of
// the probability: n - k <= 6 at k = 5, rho2 = 0.25; a sample size that
// lies among such n); range_edge (the sample sizes: no n up to 10^7
// reaches the target); cancelled.
//
// Example:
//
//   #include <rhosq/precision.hpp>
//   rhosq::Value w = rhosq::expected_width(100, 5, 0.25, 0.95);   // 0.29218...
//   rhosq::PrecisionSize s = rhosq::precision_sample_size(5, 0.25, 0.2, 0.95);
//   // s.n = 215, s.value = 0.19997... (E[W] at n), s.value_below = 0.20043...
#pragma once

#include <string>

#include "rhosq/export.h"
#include "rhosq/rhosq.hpp"

namespace rhosq {

// E[W] for n cases and k predictors when RHO2 = rho2, the interval at
// level conf.
RHOSQ_API Value expected_width(int n, int predictors, double rho2, double conf = 0.95,
                               const Options& options = {});

// P(W <= omega), 0 < omega < 1.
RHOSQ_API Value width_cdf(double omega, int n, int predictors, double rho2, double conf = 0.95,
                          const Options& options = {});

// The smallest n (from predictors + 2 up to 10^7) that meets the target,
// the value (E[W] or P(W <= omega)) at n, and at n_below = n - 1, which
// falls short (0, its value NaN, where n = predictors + 2).  The search
// brackets the answer by doubling steps from the large-sample n and
// bisects; it assumes that once met the target stays met as n grows
// (where it is not, at small n, n is the first crossing the search finds).
// When not ok, n and n_below are 0 and the values NaN.
struct PrecisionSize {
  int n;
  double value;
  int n_below;
  double value_below;
  Status status;
  std::string message;
  bool ok() const { return status == Status::ok; }
};

// The smallest n with E[W] <= omega.
RHOSQ_API PrecisionSize precision_sample_size(int predictors, double rho2, double omega,
                                              double conf = 0.95, const Options& options = {});

// The smallest n with P(W <= omega) >= assurance.
RHOSQ_API PrecisionSize assurance_sample_size(int predictors, double rho2, double omega,
                                              double conf = 0.95, double assurance = 0.8,
                                              const Options& options = {});

}  // namespace rhosq
