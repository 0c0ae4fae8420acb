// The library's functions by the exact method (see exact_method.h).
#include "api/exact_method.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "exact/questions.h"
#include "exact/rsquare.h"

namespace rhosq::detail {

namespace {

// Connects the library's calls to the exact evaluator. Each exact_ function makes a CallBudget on
// its stack, turns nvar into a count of predictors, runs the evaluator on that budget and passes
// the outcome through answer(). Arguments are not checked here, so callers must have done that.
// Where a function asks the evaluator more than once, as exact_interval does, the calls share the
// budget.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr const char* kSummingText = "summing the mixture";
constexpr const char* kCancelled = "cancelled by the progress callback";

}  // namespace

// terms_ keeps the starting number apart from budget_.terms_left, because the term limit message
// must name the whole budget and not what is left of it.
CallBudget::CallBudget(const Options& options)
    : terms_(options.max_terms == 0 ? exact::Budget::kDefaultTerms : options.max_terms) {
  budget_.terms_left = terms_;
  if (options.progress) {
    // The lambda holds a reference to the caller's options, so a CallBudget must not outlive them.
    // It is set only when there is a callback, since calling an empty std::function throws.
    budget_.keep_going = [&options] {
      return options.progress(Progress{Progress::Kind::series_terms, kSummingText});
    };
  }
}

std::pair<Status, std::string> CallBudget::failure(exact::Outcome outcome,
                                                   const std::string& no_solution) const {
  // Only the no_solution case uses the caller's text, so each call site words just that one
  // failure. The ok case leaves the switch for the return below; both answer() functions come here
  // only after ok() was false.
  switch (outcome) {
    case exact::Outcome::term_limit:
      return {Status::iteration_limit, "the exact method reached the call's budget of " +
                                           std::to_string(terms_) + " terms"};
    case exact::Outcome::cancelled: return {Status::cancelled, kCancelled};
    case exact::Outcome::no_solution: return {Status::range_edge, no_solution};
    case exact::Outcome::lost_accuracy:
      return {Status::not_converged,
              "rho2 is too near 1 for this n: the exact method would lose its accuracy"};
    case exact::Outcome::ok: break;
  }
  return {Status::ok, {}};
}

Value CallBudget::answer(const exact::Value& v, const std::string& no_solution) const {
  if (v.ok()) return {v.value, Status::ok, false, {}};
  // The pair is taken by value and not const, so that the message can be moved into the result.
  auto [status, message] = failure(v.outcome, no_solution);
  return {kNaN, status, false, std::move(message)};
}

SampleSize CallBudget::answer(const exact::SampleSize& s) const {
  // n_below and power_below travel with the size found; on failure both sizes are 0 and both
  // powers NaN.
  if (s.ok()) return {s.n, s.power, s.n_below, s.power_below, Status::ok, false, {}};
  auto [status, message] = failure(
      s.outcome, "no sample size up to " + std::to_string(exact::kLargestN) +
                     " cases reaches the power");
  return {0, kNaN, 0, kNaN, status, false, std::move(message)};
}

namespace {

// nvar counts one variable more than the predictors that Design holds: nvar = 4 gives 3
// predictors. exact_sample_size has no Design to build and makes the same subtraction itself.
exact::Design design_of(int n, int nvar) { return exact::Design{n, nvar - 1}; }

bool in_logs(Distribution which) {
  return which == Distribution::logcdf || which == Distribution::logsf ||
         which == Distribution::logpdf;
}

exact::Value evaluated(Distribution which, double rsq, double rho2, exact::Design design,
                       exact::Budget& budget) {
  // The logarithms of the tails from the functions that keep them accurate
  // near 1 too; any rsq, the evaluator answering outside [0, 1].
  switch (which) {
    case Distribution::cdf: return exact::cdf(rsq, rho2, design, budget);
    case Distribution::logcdf: return exact::logcdf(rsq, rho2, design, budget);
    case Distribution::sf: return exact::sf(rsq, rho2, design, budget);
    case Distribution::logsf: return exact::logsf(rsq, rho2, design, budget);
    // Both density forms come from the one call after the switch, whose result holds the density
    // and its logarithm; exact_distribution then picks the field.
    case Distribution::pdf:
    case Distribution::logpdf: break;
  }
  return exact::pdf(rsq, rho2, design, budget);
}

constexpr const char* kNoPoint = "no RSQUARE in [0, 1] has that probability";

}  // namespace

Value exact_distribution(Distribution which, double rsq, double rho2, int n, int nvar,
                         const Options& options) {
  CallBudget call(options);
  exact::Value v = evaluated(which, rsq, rho2, design_of(n, nvar), call.budget());
  // answer() reads only v.value, so the logarithm must be moved there first. For a failed v this
  // changes nothing, as answer() then returns NaN.
  if (in_logs(which)) v.value = v.log_value;
  return call.answer(v, kNoPoint);
}

Value exact_quantile(double p, double rho2, int n, int nvar, const Options& options) {
  CallBudget call(options);
  return call.answer(exact::quantile(p, rho2, design_of(n, nvar), call.budget()), kNoPoint);
}

Value exact_isf(double q, double rho2, int n, int nvar, const Options& options) {
  CallBudget call(options);
  // q goes to the evaluator as it is. Asking for the quantile at 1 - q would lose a small tail:
  // with q = 1e-20, 1 - q rounds to 1.
  return call.answer(exact::isf(q, rho2, design_of(n, nvar), call.budget()), kNoPoint);
}

Interval exact_interval(double rsq, int n, int nvar, double conf, const Options& options) {
  CallBudget call(options);
  const exact::Design design = design_of(n, nvar);
  const exact::Rho2Interval ends = exact::interval(rsq, design, conf, call.budget());
  const std::string no_end = rsq == 1.0 ? "a perfect fit (rsq = 1): the end lies at RHO2 = 1"
                                        : "no RHO2 below 1 reaches the end's probability";
  // The three ends come from one evaluation but are answered one by one, so a missing upper end
  // leaves the lower one usable. The p-value for RHO2 = 0 is computed after them.
  return {call.answer(ends.lower, no_end), call.answer(ends.upper, no_end),
          call.answer(ends.bound, no_end),
          call.answer(exact::p_value(rsq, 0.0, design, call.budget()), kNoPoint)};
}

Value exact_power(int n, int nvar, double rho2, double alpha, double rho2_null,
                  const Options& options) {
  CallBudget call(options);
  // alpha stands before rho2_null here, the reverse of the order in which increment.cpp calls
  // power. Both are doubles, so a swap would compile without complaint.
  return call.answer(exact::power(design_of(n, nvar), rho2, alpha, rho2_null, call.budget()),
                     "no critical value below 1 gives the test its level");
}

SampleSize exact_sample_size(int nvar, double rho2, double alpha, double power,
                             double rho2_null, const Options& options) {
  CallBudget call(options);
  return call.answer(exact::sample_size(nvar - 1, rho2, alpha, power, rho2_null, call.budget()));
}

Value exact_p_value(double rsq, int n, int nvar, double rho2_null, const Options& options) {
  CallBudget call(options);
  return call.answer(exact::p_value(rsq, rho2_null, design_of(n, nvar), call.budget()),
                     kNoPoint);
}

}  // namespace rhosq::detail
