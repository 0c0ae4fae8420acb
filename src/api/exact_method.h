// The library's functions by the exact method: the evaluator of
// src/exact under the library's conventions.
//
// The arguments come checked (the library's domains and the exact
// method's).  Each call gets one budget: Options::max_terms terms of the
// mixture (Budget::kDefaultTerms where 0), and, where a progress callback
// is set, a check that reports Progress::Kind::series_terms and stops the
// call when the callback returns false.  The evaluator's outcomes become
// the library's statuses:
//
//   term_limit    Status::iteration_limit  "the exact method reached the
//                                           call's budget of N terms"
//   cancelled     Status::cancelled        "cancelled by the progress callback"
//   no_solution   Status::range_edge       what the question found no value for
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "exact/questions.h"
#include "exact/rsquare.h"
#include "rhosq/rhosq.hpp"

namespace rhosq::detail {

// The budget of one call, with the caller's progress callback as its check.
class CallBudget {
 public:
  explicit CallBudget(const Options& options);
  exact::Budget& budget() { return budget_; }
  // The library's status and message for an outcome that is not ok.
  std::pair<Status, std::string> failure(exact::Outcome outcome,
                                         const std::string& no_solution) const;
  // The value, or NaN with the status and message of its outcome.
  Value answer(const exact::Value& v, const std::string& no_solution) const;
  // The sample size, or none with the status and message of its outcome
  // (no size up to the exact method's largest n reaches the power).
  SampleSize answer(const exact::SampleSize& s) const;

 private:
  std::int64_t terms_;
  exact::Budget budget_;
};

// Which value of the distribution at a point.
enum class Distribution { cdf, sf, pdf, logcdf, logsf, logpdf };

// At any rsq: outside [0, 1] the value there (0 or 1, in logs -inf or 0).
Value exact_distribution(Distribution which, double rsq, double rho2, int n, int nvar,
                         const Options& options);
Value exact_quantile(double p, double rho2, int n, int nvar, const Options& options);
Value exact_isf(double q, double rho2, int n, int nvar, const Options& options);
Interval exact_interval(double rsq, int n, int nvar, double conf, const Options& options);
Value exact_power(int n, int nvar, double rho2, double alpha, double rho2_null,
                  const Options& options);
SampleSize exact_sample_size(int nvar, double rho2, double alpha, double power,
                             double rho2_null, const Options& options);
Value exact_p_value(double rsq, int n, int nvar, double rho2_null, const Options& options);

}  // namespace rhosq::detail
