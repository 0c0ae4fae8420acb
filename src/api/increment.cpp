// The increment of a set of added predictors (see include/rhosq/increment.hpp):
// the arguments checked by the questions' rules (the relations between
// them among those), then the functions of rhosq.hpp at n - k_A cases and
// k_B predictors, at the partial value of the added set.
#include "rhosq/increment.hpp"

#include <limits>
#include <string>

#include "api/arguments.h"
#include "rhosq/questions.hpp"

namespace rhosq {

namespace {

// Reduces each question about an added set of predictors to one about a whole set. After the
// check, the functions take predictors off n, turn the full and reduced values into a partial one,
// and call interval, p_value, power or sample_size with added as the number of predictors. Results
// are then carried back where needed: interval ends are also given times 1 - rho2_reduced, and
// sample sizes get predictors added again. Failures of the inner calls keep their status and
// message.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Value invalid(const std::string& message) {
  return {kNaN, Status::invalid_argument, false, message};
}

Value valid(double value) { return {value, Status::ok, false, {}}; }


// A value of rho2_partial turned into one of Delta: times 1 - rho2_reduced.
Value scaled(Value v, double factor) {
  // A failed value keeps its NaN, status and message.
  if (v.ok()) v.value *= factor;
  return v;
}

}  // namespace

// The share of what the reduced set leaves unexplained that the added set explains: full = 0.5 and
// reduced = 0.2 give 0.3 / 0.8 = 0.375. reduced must be below 1, or the divisor is 0. Sample and
// population values both go through here.
double partial_rsq(double full, double reduced) { return (full - reduced) / (1.0 - reduced); }

IncrementInterval increment_interval(double rsq_full, double rsq_reduced, int n, int predictors,
                                     int added, double rho2_reduced, double conf,
                                     const Options& options) {
  static const detail::Described& question = detail::described("increment_interval");
  if (const auto o = detail::check_call(question,
                                        {rsq_full, rsq_reduced, double(n), double(predictors),
                                         double(added), rho2_reduced, conf},
                                        options)) {
    const Value v = invalid(*o);
    return {v, v, v, v, v, v, v};
  }
  // Taking predictors off n keeps the residual degrees of freedom right: n = 50, predictors = 3
  // and added = 2 give 47 - 2 - 1 = 44, the same as 50 - 3 - 2 - 1.
  const Interval ci =
      interval(partial_rsq(rsq_full, rsq_reduced), n - predictors, added, conf, options);
  // This undoes the division in partial_rsq: 0.375 * 0.8 = 0.3. The factor uses the given
  // population value rho2_reduced, not the sample's rsq_reduced, and treats it as known, so the
  // Delta ends carry no uncertainty about it.
  const double factor = 1.0 - rho2_reduced;
  return {ci.lower,
          ci.upper,
          ci.bound,
          scaled(ci.lower, factor),
          scaled(ci.upper, factor),
          scaled(ci.bound, factor),
          ci.p_level};
}

IncrementTest increment_p_value(double rsq_full, double rsq_reduced, int n, int predictors,
                                int added, double rho2_null, const Options& options) {
  static const detail::Described& question = detail::described("increment_p_value");
  if (const auto o = detail::check_call(question,
                                        {rsq_full, rsq_reduced, double(n), double(predictors),
                                         double(added), rho2_null},
                                        options)) {
    const Value v = invalid(*o);
    return {v, v, v};
  }
  const double partial = partial_rsq(rsq_full, rsq_reduced);
  const double residual_df = double(n - predictors - added - 1);
  const double unexplained = 1.0 - rsq_full;
  // With rsq_full = 0.5, rsq_reduced = 0.2, added = 2 and 44 residual degrees of freedom, F is
  // 0.15 / (0.5 / 44) = 13.2. A perfect full fit leaves nothing to divide by, so F is set to
  // infinity.
  const double f = unexplained == 0.0
                       ? std::numeric_limits<double>::infinity()
                       : ((rsq_full - rsq_reduced) / added) / (unexplained / residual_df);
  // The p-value comes from the partial value and not from F. The partial value and F stay ok even
  // when the p-value fails.
  return {p_value(partial, n - predictors, added, rho2_null, options), valid(partial),
          valid(f)};
}

Value increment_power(int n, int predictors, int added, double rho2_full, double rho2_reduced,
                      double rho2_null, double alpha, const Options& options) {
  static const detail::Described& question = detail::described("increment_power");
  if (const auto o = detail::check_call(question,
                                        {double(n), double(predictors), double(added), rho2_full,
                                         rho2_reduced, rho2_null, alpha},
                                        options)) {
    return invalid(*o);
  }
  // rho2_null is passed on unchanged, so it is a value on the partial scale, unlike rho2_full and
  // rho2_reduced.
  return power(n - predictors, added, partial_rsq(rho2_full, rho2_reduced), rho2_null, alpha,
               options);
}

SampleSize increment_sample_size(int predictors, int added, double rho2_full,
                                 double rho2_reduced, double rho2_null, double alpha,
                                 double power, const Options& options) {
  // The question is registered as "increment_size", which differs from the function's name.
  static const detail::Described& question = detail::described("increment_size");
  if (const auto o = detail::check_call(question,
                                        {double(predictors), double(added), rho2_full,
                                         rho2_reduced, rho2_null, alpha, power},
                                        options)) {
    return {0, kNaN, 0, kNaN, Status::invalid_argument, false, *o};
  }
  SampleSize s = sample_size(added, partial_rsq(rho2_full, rho2_reduced), rho2_null, alpha,
                             power, options);
  if (!s.ok()) return s;
  const int largest = largest_sample_size(options.method);
  // s.n still leaves out the reduced set. Subtracting on the right avoids an int overflow in s.n +
  // predictors. If largest were 1000 and predictors 3, s.n = 998 would mean 1001 cases and fail.
  if (s.n > largest - predictors) {
    return {0, kNaN, 0, kNaN, Status::range_edge, false,
            "no sample size up to " + std::to_string(largest) + " cases reaches the power"};
  }
  s.n += predictors;
  // An n_below of 0 stands for no smaller size and must stay 0. The powers need no change, as they
  // belong to the same designs.
  if (s.n_below > 0) s.n_below += predictors;
  return s;
}

}  // namespace rhosq
