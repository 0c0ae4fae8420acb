// The width of the interval and the sample size for a precise estimate,
// by the exact method (see include/rhosq/precision.hpp): the arguments
// checked by the questions' rules, one budget of terms per call, the
// evaluator's outcomes in the library's statuses.
#include "rhosq/precision.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "api/arguments.h"
#include "exact/width.h"
#include "rhosq/questions.hpp"

namespace rhosq {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr const char* kTooNearOne =
    "the interval's upper end lies above 0.99 for more than 1e-3 of the probability of RSQUARE "
    "at this n: the width is not computed there";
constexpr const char* kSmallestTooNearOne =
    "the answer lies among the smallest sample sizes, where the interval's upper end lies above "
    "0.99 for more than 1e-3 of the probability of RSQUARE and the width is not computed";

// The budget of one call, with the caller's progress callback as its check.
struct CallBudget {
  // A max_terms of 0 stands for exact::Budget::kDefaultTerms; another value is taken as it is. The
  // progress check is set only where the caller gave a callback, so without one budget.keep_going
  // keeps its default.
  explicit CallBudget(const Options& options)
      : terms(options.max_terms == 0 ? exact::Budget::kDefaultTerms : options.max_terms) {
    budget.terms_left = terms;
    if (options.progress) {
      // The lambda holds the caller's options by reference, so a CallBudget must not outlive them.
      // The functions below keep it as a local of the call that received the options, which meets
      // this.
      budget.keep_going = [&options] {
        return options.progress(Progress{Progress::Kind::series_terms, "summing the mixture"});
      };
    }
  }

  // Turns an outcome that is not ok into a NaN value with a library status. lost_accuracy leaves
  // the switch and takes the last return, whose message tells that the upper end lies too near 1;
  // ok shares that path, but both answer functions come here only after ok() was false.
  Value failure(exact::Outcome outcome) const {
    switch (outcome) {
      case exact::Outcome::term_limit:
        return {kNaN, Status::iteration_limit, false,
                "the exact method reached the call's budget of " + std::to_string(terms) +
                    " terms"};
      case exact::Outcome::cancelled:
        return {kNaN, Status::cancelled, false, "cancelled by the progress callback"};
      case exact::Outcome::no_solution:
        return {kNaN, Status::not_converged, false,
                "the width's interpolants or quadrature did not reach their tolerance"};
      case exact::Outcome::lost_accuracy:
      case exact::Outcome::ok: break;
    }
    return {kNaN, Status::not_converged, false, kTooNearOne};
  }

  Value answer(const exact::Value& v) const {
    return v.ok() ? Value{v.value, Status::ok, false, {}} : failure(v.outcome);
  }

  PrecisionSize answer(const exact::PrecisionSize& s) const {
    if (s.ok()) return {s.n, s.value, s.n_below, s.value_below, Status::ok, {}};
    // none_reaches is asked before the outcome, because it has a status of its own, range_edge,
    // and a message that names the end of the search. The zeros for n and n_below mean that there
    // is no size to report.
    if (s.none_reaches) {
      return {0, kNaN, 0, kNaN, Status::range_edge,
              "no sample size up to " + std::to_string(exact::kLargestN) +
                  " cases reaches the width"};
    }
    Value v = failure(s.outcome);
    // failure words lost_accuracy for one given n. A search has no given n, so the message is
    // replaced here while the status stays not_converged.
    if (s.outcome == exact::Outcome::lost_accuracy) v.message = kSmallestTooNearOne;
    return {0, kNaN, 0, kNaN, v.status, std::move(v.message)};
  }

  // Keeps the starting amount for the message of term_limit, apart from the budget that is handed
  // to the evaluator.
  std::int64_t terms;
  exact::Budget budget;
};

Value invalid(std::string message) {
  return {kNaN, Status::invalid_argument, false, std::move(message)};
}

PrecisionSize invalid_size(std::string message) {
  return {0, kNaN, 0, kNaN, Status::invalid_argument, std::move(message)};
}


}  // namespace

Value expected_width(int n, int predictors, double rho2, double conf, const Options& options) {
  static const detail::Described& question = detail::described("expected_width");
  // The values stand in the order of the question's inputs in the table: n, predictors, rho2,
  // conf. If the order changed here or there alone, a value would be held against another input's
  // domain.
  if (const auto o = detail::check_call(question, {double(n), double(predictors), rho2, conf},
                                        options)) {
    return invalid(*o);
  }
  CallBudget call(options);
  return call.answer(exact::IntervalWidth({n, predictors}, conf, rho2, call.budget).expected());
}

Value width_cdf(double omega, int n, int predictors, double rho2, double conf,
                const Options& options) {
  static const detail::Described& question = detail::described("width_cdf");
  // omega comes first here, as it does in the inputs of width_cdf.
  if (const auto o = detail::check_call(
          question, {omega, double(n), double(predictors), rho2, conf}, options)) {
    return invalid(*o);
  }
  CallBudget call(options);
  return call.answer(
      exact::IntervalWidth({n, predictors}, conf, rho2, call.budget).at_most(omega));
}

PrecisionSize precision_sample_size(int predictors, double rho2, double omega, double conf,
                                    const Options& options) {
  static const detail::Described& question = detail::described("precision_size");
  if (const auto o = detail::check_call(question, {double(predictors), rho2, omega, conf},
                                        options)) {
    return invalid_size(*o);
  }
  CallBudget call(options);
  return call.answer(exact::expected_width_size(predictors, rho2, omega, conf, call.budget));
}

PrecisionSize assurance_sample_size(int predictors, double rho2, double omega, double conf,
                                    double assurance, const Options& options) {
  static const detail::Described& question = detail::described("assurance_size");
  if (const auto o = detail::check_call(
          question, {double(predictors), rho2, omega, conf, assurance}, options)) {
    return invalid_size(*o);
  }
  CallBudget call(options);
  return call.answer(
      exact::assurance_size(predictors, rho2, omega, conf, assurance, call.budget));
}

}  // namespace rhosq
