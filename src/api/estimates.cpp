// The estimates of RHO2, their risks, the mode and median of RSQUARE and
// the fixed-predictor model (see include/rhosq/estimates.hpp): the
// arguments checked by the questions' rules, then the exact evaluator
// under one call budget.
#include "rhosq/estimates.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "api/arguments.h"
#include "api/exact_method.h"
#include "exact/estimators.h"
#include "exact/noncentral_beta.h"
#include "exact/questions.h"
#include "rhosq/questions.hpp"

namespace rhosq {

namespace {

// Answers seven questions about RHO2 and RSQUARE, each along the same path. The arguments go to
// check_call as a row of doubles, and an objection returns at once with NaN values and
// Status::invalid_argument, before the evaluator starts. Otherwise a local CallBudget supplies one
// budget to the evaluator calls of that function, and its answer() turns each outcome into a value
// or into NaN with a status. Nothing is kept between calls but the static reference to each
// question's description.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// This text and kNoEnd reach the caller only for Outcome::no_solution. A spent budget, a cancelled
// call or lost accuracy brings its own message from CallBudget::failure.
constexpr const char* kNoRoot = "no RHO2 below 1 meets the condition";
constexpr const char* kNoEnd = "no RHO2 below 1 reaches the end's probability";


Value invalid(const std::string& message) {
  return {kNaN, Status::invalid_argument, false, message};
}

exact::Design design_of(int n, int predictors) { return exact::Design{n, predictors}; }

}  // namespace

Estimates estimate(double rsq, int n, int predictors, const Options& options) {
  // The description is looked up on the first call and the reference kept for later ones. The
  // values passed to check_call carry no names, so their order alone tells them apart: rsq comes
  // first here, while the questions without an rsq start with n or predictors.
  static const detail::Described& question = detail::described("estimate");
  if (const auto o = detail::check_call(question, {rsq, double(n), double(predictors)}, options)) {
    const Value bad = invalid(*o);
    return {bad, bad, bad, bad};
  }
  detail::CallBudget call(options);
  const exact::Design design = design_of(n, predictors);
  const Value adjusted{exact::adjusted_rsq(rsq, design), Status::ok, false, {}};
  // At rsq = 1 the first estimate is exactly 1, whatever adjusted_rsq returned. A braced list is
  // evaluated from left to right, so the three other estimates are handed the one budget in the
  // order written. Each gets its own status, so one may fail while its neighbours hold values.
  return {rsq == 1 ? Value{1, Status::ok, false, {}} : adjusted,
          call.answer(exact::olkin_pratt(rsq, design, call.budget()),
                      "the series diverges at rsq = 0 for n <= predictors + 3"),
          call.answer(exact::median_unbiased(rsq, design, call.budget()), kNoRoot),
          call.answer(exact::maximum_likelihood(rsq, design, call.budget()), kNoRoot)};
}

EstimatorRisks estimator_bias(int n, int predictors, double rho2, const Options& options) {
  static const detail::Described& question = detail::described("estimator_bias");
  if (const auto o = detail::check_call(question, {double(n), double(predictors), rho2}, options)) {
    const Risk bad{invalid(*o), invalid(*o)};
    return {bad, bad, bad, bad};
  }
  detail::CallBudget call(options);
  // One evaluation yields the bias and the root mean square error of all four estimators, and the
  // lambda below only picks entry e from each array. The two are answered separately, so a bias
  // can stand beside an rmse that is NaN.
  const exact::Risk r = exact::risk(rho2, design_of(n, predictors), call.budget());
  const auto of = [&](int e) {
    return Risk{call.answer(r.bias[e], kNoRoot),
                call.answer(r.rmse[e], "the estimate's square has no finite mean (n = 4, k = 2)")};
  };
  return {of(exact::kAdjusted), of(exact::kOlkinPratt), of(exact::kMedianUnbiased),
          of(exact::kMaximumLikelihood)};
}

Value mode(int n, int predictors, double rho2, const Options& options) {
  static const detail::Described& question = detail::described("mode");
  if (const auto o = detail::check_call(question, {double(n), double(predictors), rho2}, options)) {
    return invalid(*o);
  }
  detail::CallBudget call(options);
  // These flags choose only the message; the evaluator decides whether there is a mode. With n =
  // 5, 2 predictors and rho2 = 0, RSQUARE has a beta distribution with parameters 2/2 = 1 and (5 -
  // 2 - 1)/2 = 1, which is flat.
  const bool both_ends = n == 3, uniform = n == 5 && predictors == 2 && rho2 == 0;
  return call.answer(exact::mode(rho2, design_of(n, predictors), call.budget()),
                     both_ends ? "the density is unbounded at both ends: no single mode"
                     : uniform ? "the density is uniform: every point is a mode"
                               : "the search found no point where the density's slope is 0");
}

Value median(int n, int predictors, double rho2, const Options& options) {
  static const detail::Described& question = detail::described("median");
  if (const auto o = detail::check_call(question, {double(n), double(predictors), rho2}, options)) {
    return invalid(*o);
  }
  detail::CallBudget call(options);
  return call.answer(exact::quantile(0.5, rho2, design_of(n, predictors), call.budget()),
                     "no RSQUARE in [0, 1] has that probability");
}

Value power_fixed(int n, int predictors, double rho2, double alpha, const Options& options) {
  static const detail::Described& question = detail::described("power_fixed");
  if (const auto o = detail::check_call(question, {double(n), double(predictors), rho2, alpha},
                                        options)) {
    return invalid(*o);
  }
  detail::CallBudget call(options);
  return call.answer(exact::fixed_power(design_of(n, predictors), rho2, alpha, call.budget()),
                     "no critical value below 1 gives the test its level");
}

SampleSize sample_size_fixed(int predictors, double rho2, double alpha, double power,
                             const Options& options) {
  static const detail::Described& question = detail::described("sample_size_fixed");
  if (const auto o = detail::check_call(question, {double(predictors), rho2, alpha, power},
                                        options)) {
    // A failed size has n = 0 and NaN powers, the same form CallBudget::answer gives, so callers
    // can treat both kinds of failure alike.
    return {0, kNaN, 0, kNaN, Status::invalid_argument, false, *o};
  }
  detail::CallBudget call(options);
  // The evaluator takes predictors instead of a Design, because n is what it searches for.
  return call.answer(exact::fixed_sample_size(predictors, rho2, alpha, power, call.budget()));
}

Interval interval_fixed(double rsq, int n, int predictors, double conf, const Options& options) {
  static const detail::Described& question = detail::described("interval_fixed");
  if (const auto o = detail::check_call(question, {rsq, double(n), double(predictors), conf},
                                        options)) {
    const Value bad = invalid(*o);
    return {bad, bad, bad, bad};
  }
  detail::CallBudget call(options);
  const exact::Design design = design_of(n, predictors);
  const exact::Rho2Interval ends = exact::fixed_interval(rsq, design, conf, call.budget());
  const std::string no_end =
      rsq == 1.0 ? "a perfect fit (rsq = 1): the end lies at RHO2 = 1" : kNoEnd;
  // The last value is the p-value for RHO2 = 0. There the fixed and the random predictor models
  // give RSQUARE the same distribution, so the general p_value serves here too. It runs last, on
  // the budget the ends were computed with.
  return {call.answer(ends.lower, no_end), call.answer(ends.upper, no_end),
          call.answer(ends.bound, no_end),
          call.answer(exact::p_value(rsq, 0.0, design, call.budget()),
                      "no RSQUARE in [0, 1] has that probability")};
}

}  // namespace rhosq
