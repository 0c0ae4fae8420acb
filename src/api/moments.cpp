// The mean and the variance of RSQUARE (see include/rhosq/moments.hpp):
// the arguments checked by the rules of the question "moments", then the
// sums of exact/moments.h under one budget of terms.
#include "rhosq/moments.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "api/arguments.h"
#include "exact/moments.h"
#include "rhosq/questions.hpp"

namespace rhosq {

namespace {

// Computes the mean and the variance of RSQUARE through one shared function, moment(), which
// receives the evaluator's sum as a function pointer. It checks the arguments, sets up a budget of
// terms with the progress callback as its check, runs the sum and translates the outcome into a
// status.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Moment = exact::Value (*)(double, exact::Design, exact::Budget&);

Value moment(Moment sum, int n, int predictors, double rho2, const Options& options) {
  static const detail::Described& question = detail::described("moments");
  if (const detail::Objection o =
          detail::check_call(question, {double(n), double(predictors), rho2}, options)) {
    return {kNaN, Status::invalid_argument, false, *o};
  }
  // Kept apart from budget.terms_left so that the failure message can name the whole budget.
  const std::int64_t terms =
      options.max_terms == 0 ? exact::Budget::kDefaultTerms : options.max_terms;
  exact::Budget budget;
  budget.terms_left = terms;
  if (options.progress) {
    // The reference to options is good for as long as the budget, since both last through this
    // call.
    budget.keep_going = [&options] {
      return options.progress(Progress{Progress::Kind::series_terms, "summing the mixture"});
    };
  }
  const exact::Value v = sum(rho2, exact::Design{n, predictors}, budget);
  if (v.ok()) return {v.value, Status::ok, false, {}};
  if (v.outcome == exact::Outcome::cancelled) {
    return {kNaN, Status::cancelled, false, "cancelled by the progress callback"};
  }
  // Every outcome other than ok and cancelled is reported as a spent budget, so a sum with a
  // further kind of failure would need its own branch before this return.
  return {kNaN, Status::iteration_limit,
          false, "the exact method reached the call's budget of " + std::to_string(terms) + " terms"};
}

}  // namespace

Value mean(int n, int predictors, double rho2, const Options& options) {
  return moment(&exact::mean, n, predictors, rho2, options);
}

Value variance(int n, int predictors, double rho2, const Options& options) {
  return moment(&exact::variance, n, predictors, rho2, options);
}

}  // namespace rhosq
