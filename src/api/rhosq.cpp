// The library's functions (see include/rhosq/rhosq.hpp for the contracts).
//
// Each function checks its arguments and its options.  The exact method
// goes to exact_method.h.  The batch and fast methods run the batch
// program's routine inside the call frame of guard.h: the interval RCONF, the power RPOWER,
// the sample-size search NSIZE, the percentage point RPOINT, the
// distribution function by RSQDF.  Where the routine's status says its
// search stopped short, the answer is found again by the refining search of
// refine.h from the routine's own result, and marked `refined`; where the
// routine succeeds its bits are kept, unless they lie outside [0, 1].
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "api/arguments.h"
#include "api/exact_method.h"
#include "api/guard.h"
#include "api/refine.h"
#include "exact/rsquare.h"
#include "probfn/BETAIC.h"
#include "probfn/GAUINV.h"
#include "rhosq/questions.hpp"
#include "rhosq/rhosq.hpp"
#include "rsq/FRLEE.h"
#include "rsq/RSQDF.h"
#include "search/NSIZE.h"
#include "search/RCONF.h"
#include "search/ROOTX.h"
#include "search/RPOINT.h"
#include "search/RPOWER.h"

namespace rhosq {

namespace {

using detail::Objection;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t kNoHighEnd = 100000000;   // NSIZE: no size reached the power
constexpr std::int32_t kLargestTrial = 150000;   // NSIZE's largest sample size
constexpr std::int32_t kFirstTrialOffset = 2;    // NSIZE's first trial: NVAR + 2
constexpr double kFaultedLevel = -1.0;           // RCONF's PLEVEL when F(RSQ; 0) faults

constexpr const char* kSeriesLimit = "the series reached its limit of 10^7 terms";
constexpr const char* kFastLimit = "the fast approximation's noncentral series did not converge";
constexpr const char* kNotConverged = "the search did not reach its tolerance";

// The public functions send the exact method elsewhere before they get here, so whatever is not
// fast is the batch method and takes the series.
std::int32_t method_flag(const Options& options) {
  return options.method == Method::fast ? kFastMethod : kSeriesMethod;
}

Value valid(double value, bool refined = false) { return {value, Status::ok, refined, {}}; }

// The value is NaN, so a caller who ignores the status cannot mistake a failure for a probability.
Value not_valid(Status status, std::string message) {
  return {kNaN, status, false, std::move(message)};
}

// The same fault flag means a different limit for each method, so the status and the message are
// chosen from the options and not from the flag's value.
Value evaluation_fault(const Options& options) {
  return options.method == Method::fast ? not_valid(Status::pass_limit, kFastLimit)
                                        : not_valid(Status::iteration_limit, kSeriesLimit);
}


// A value of the routines that is ok but no probability (a sum rounded
// past 1, a power below 0) is not passed on as an answer.
Value in_unit_range(Value v) {
  // Written as a negated "inside" test so that NaN is caught too, since every comparison with NaN
  // is false. A sum such as 1.0000000000000002 is refused and not clamped to 1. A value that is
  // already not ok keeps its own status.
  if (v.ok() && !(v.value >= 0.0 && v.value <= 1.0)) {
    return not_valid(Status::not_converged,
                     "the routines' value " + detail::number_text(v.value) +
                         " lies outside [0, 1]");
  }
  return v;
}

// Runs the body in the call frame; a failure of the frame replaces the
// body's result.  The routines' console records go to the frame (which
// holds the call's deadline and the caller's callback), so they are always
// asked for (IPRINT = 1).
Value framed(const Options& options,
             const std::function<Value(const detail::Deadline&)>& body) {
  // The body hands its answer out through this captured variable. The starting value is a failure,
  // so a body that never assigned it could not pass for a success.
  Value result = not_valid(Status::not_converged, kNotConverged);
  const auto failure =
      detail::guarded(options, [&](const detail::Deadline& deadline) { result = body(deadline); });
  // The frame's failure is looked at before the result, which may still hold its starting value
  // when the body was cut short.
  if (failure) return not_valid(failure->status, failure->message);
  return in_unit_range(result);
}

// P(RSQUARE <= RSQ | RHO2) by the chosen method, as a residual for the
// refining search, the call's time checked first; `failed` records an
// evaluation that faulted.
detail::Residual residual_in_rsq(double rho2, int n, int nvar, double target,
                                 const Options& options, const detail::Deadline& deadline,
                                 bool& failed) {
  // The numbers are copied, but options, deadline and failed are held by reference, so the
  // residual must not outlive the call that made it.
  return [=, &options, &deadline, &failed](double r, std::int32_t& fault) {
    deadline.check();
    const double F = RSQDF(r, rho2, n, nvar, fault, method_flag(options), kShowProgress);
    // The search reports an evaluation fault and a missing sign change alike as fault 1. This flag
    // lets the caller tell them apart afterwards.
    if (fault != 0) failed = true;
    return F - target;
  };
}

// The RSQ with F(RSQ; RHO2) = TARGET, refined from a guess.
Value refined_point(double guess, double target, double rho2, int n, int nvar,
                    const Options& options, const detail::Deadline& deadline) {
  // F rises in RSQ, so rising_root fits, with F(0) = 0 and F(1) = 1 taken as known. For target
  // 0.95 and a guess of 0.30 where F is 0.93, the residual is -0.02 and the walk goes up, first to
  // 0.65; if F there is above 0.95, the root is sought on [0.30, 0.65].
  bool failed = false;
  const detail::Root root = detail::rising_root(
      residual_in_rsq(rho2, n, nvar, target, options, deadline, failed), guess, target);
  if (root.fault == 0) return valid(root.x, true);
  // An evaluation fault gets the method's own limit status; any other failure of the search is
  // reported as not converged.
  if (failed) return evaluation_fault(options);
  return not_valid(Status::not_converged, kNotConverged);
}

// A value of the distribution that only the exact method computes.
Value exact_only(const detail::Described& question, detail::Distribution which, double rsq, int n,
                 int predictors, double rho2, const Options& options) {
  if (const Objection o = detail::check_call(question, {rsq, double(n), double(predictors), rho2},
                                             options)) {
    return not_valid(Status::invalid_argument, *o);
  }
  // The method in the options is not consulted for the choice of routine: a call that passes the
  // check runs the exact one. The routine counts variables, not predictors, hence the added 1.
  return detail::exact_distribution(which, rsq, rho2, n, predictors + 1, options);
}

// Must run inside the call frame. Points outside [0, 1] are answered without the routine, while 0
// and 1 themselves still go to it. The value is not range-checked here; framed does that for its
// callers.
Value cdf_in_frame(double rsq, double rho2, int n, int nvar, const Options& options) {
  if (rsq < 0.0) return valid(0.0);
  if (rsq > 1.0) return valid(1.0);
  std::int32_t fault = 0;
  const double F = RSQDF(rsq, rho2, n, nvar, fault, method_flag(options), kShowProgress);
  return fault == 0 ? valid(F) : evaluation_fault(options);
}

// The upper tail at RHO2 = 0, where RSQUARE has a beta distribution with half the predictors and
// half the residual degrees of freedom as parameters. For n = 50 and 4 predictors, nvar is 5, a is
// 2 and b is 22.5.
Value p_value_in_frame(double rsq, int n, int nvar) {
  const double a = 0.5 * static_cast<double>(nvar - 1);
  const double b = 0.5 * static_cast<double>(n - nvar);
  std::int32_t fault = 0;
  return valid(BETAIC(rsq, a, b, fault));
}

// The power of the level-ALPHA test of RHO2 = RHO2_NULL at RHO2.
Value power_in_frame(int n, int nvar, double rho2, double alpha, double rho2_null,
                     const Options& options, const detail::Deadline& deadline) {
  const std::int32_t METHOD = method_flag(options);
  // The test rejects above the critical value, the point where F under the null value equals 1 -
  // alpha: 0.95 for alpha = 0.05. The power is then 1 - F at that point under rho2.
  const double TARGET = 1.0 - alpha;
  if (rho2_null == 0.0) {
    double POWER = 0.0;
    std::int32_t IFAULT = 0;
    RPOWER(n, nvar, alpha, rho2, POWER, METHOD, IFAULT);
    // A fault does not return: control falls through to the refining search below, which finds the
    // critical value anew.
    if (IFAULT == 0) return valid(POWER);
  } else {
    // RCRIT goes into ROOTX as the starting guess and comes out as the critical value, so it may
    // be used only when search_fault is 0.
    double RCRIT = RPOINT_START(n, nvar, rho2_null, GAUINV(TARGET));
    std::int32_t search_fault = 0;
    ROOTX(rho2_null, n, nvar, RCRIT, TARGET, search_fault, METHOD, kShowProgress);
    if (search_fault == 0) {
      std::int32_t IFAULT = 0;
      const double F = RSQDF(RCRIT, rho2, n, nvar, IFAULT, METHOD, kShowProgress);
      // The critical value was found, so a fault here belongs to the distribution at rho2.
      // Refining the critical value would not cure it, and the fault is returned at once.
      return IFAULT == 0 ? valid(1.0 - F) : evaluation_fault(options);
    }
  }
  // The critical value again, by the refining search.
  const double guess = RPOINT_START(n, nvar, rho2_null, GAUINV(TARGET));
  // The search starts from a fresh guess and not from where ROOTX stopped. It works under
  // rho2_null; only the evaluation after it uses rho2.
  const Value critical = refined_point(guess, TARGET, rho2_null, n, nvar, options, deadline);
  if (!critical.ok()) return critical;
  std::int32_t IFAULT = 0;
  const double F = RSQDF(critical.value, rho2, n, nvar, IFAULT, METHOD, kShowProgress);
  // Marked refined because the critical value behind it was, although this last evaluation is an
  // ordinary one.
  return IFAULT == 0 ? valid(1.0 - F, true) : evaluation_fault(options);
}

// One end of the interval: kept where RCONF found it, else refined.
Value interval_end(double end, std::int32_t fault, double rsq, int n, int nvar, double target,
                   const Options& options, const detail::Deadline& deadline) {
  if (fault == 0) return valid(end);
  bool failed = false;
  const std::int32_t METHOD = method_flag(options);
  // Here rsq is fixed and RHO2 varies. A larger RHO2 makes a small RSQUARE less likely, so F falls
  // and the search must be falling_root.
  const detail::Residual g = [&](double rho2, std::int32_t& f) {
    deadline.check();
    const double F = RSQDF(rsq, rho2, n, nvar, f, METHOD, kShowProgress);
    if (f != 0) failed = true;
    return F - target;
  };
  const double null_value = 0.0;
  std::int32_t null_fault = 0;
  // The residual at RHO2 = 0 closes the bracket from below when the guess lies above the root. It
  // is evaluated outside the search, so its fault is tested separately.
  const double g0 = RSQDF(rsq, null_value, n, nvar, null_fault, METHOD, kShowProgress) - target;
  if (null_fault != 0) return evaluation_fault(options);
  // The end where RCONF stopped serves as the first guess; one outside (0, 1) is replaced by 0.5
  // inside falling_root.
  const detail::Root root = detail::falling_root(g, end, g0);
  if (root.fault == 0) return valid(root.x, true);
  if (failed) return evaluation_fault(options);
  // Reached when no evaluation faulted and still no root came back, as when the residual stays
  // above 0 right up to 1 - 1e-9.
  return not_valid(Status::range_edge, "no RHO2 below 1 reaches the end's probability");
}

}  // namespace

const char* status_name(Status status) {
  switch (status) {
    case Status::ok: return "ok";
    case Status::not_converged: return "not converged";
    case Status::iteration_limit: return "iteration limit";
    case Status::pass_limit: return "pass limit";
    case Status::range_edge: return "range edge";
    case Status::invalid_argument: return "invalid argument";
    case Status::math_error: return "math error";
    case Status::cancelled: return "cancelled";
  }
  // The switch has no default, so a compiler can warn when a new status lacks a name. This line
  // serves values outside the enumeration.
  return "unknown";
}

Value cdf(double rsq, int n, int predictors, double rho2, const Options& options) {
  // The description is looked up on the first call only and kept for later ones; C++ makes this
  // initialisation safe between threads.
  static const detail::Described& question = detail::described("cdf");
  if (const Objection o = detail::check_call(question, {rsq, double(n), double(predictors), rho2},
                                             options)) {
    return not_valid(Status::invalid_argument, *o);
  }
  const int nvar = predictors + 1;
  if (options.method == Method::exact) {
    return detail::exact_distribution(detail::Distribution::cdf, rsq, rho2, n, nvar, options);
  }
  return framed(options,
                [&](const detail::Deadline&) { return cdf_in_frame(rsq, rho2, n, nvar, options); });
}

Value sf(double rsq, int n, int predictors, double rho2, const Options& options) {
  static const detail::Described& question = detail::described("sf");
  if (const Objection o = detail::check_call(question, {rsq, double(n), double(predictors), rho2},
                                             options)) {
    return not_valid(Status::invalid_argument, *o);
  }
  const int nvar = predictors + 1;
  if (options.method == Method::exact) {
    return detail::exact_distribution(detail::Distribution::sf, rsq, rho2, n, nvar, options);
  }
  return framed(options, [&](const detail::Deadline&) {
    // The mirror of the limits in cdf_in_frame: below 0 the whole distribution lies above rsq, and
    // above 1 none of it does.
    if (rsq < 0.0) return valid(1.0);
    if (rsq > 1.0) return valid(0.0);
    // The tail is computed directly, because 1 - F loses small values: a tail of 1e-20 would come
    // out as 0 once F rounds to 1.
    if (rho2 == 0.0) return p_value_in_frame(rsq, n, nvar);
    Value lower = cdf_in_frame(rsq, rho2, n, nvar, options);
    // Only an ok value is turned round; a failure goes back with its status and message unchanged.
    if (lower.ok()) lower.value = 1.0 - lower.value;
    return lower;
  });
}

// This function and the three after it differ only in the question whose inputs are checked and in
// the Distribution handed to exact_only.
Value pdf(double rsq, int n, int predictors, double rho2, const Options& options) {
  static const detail::Described& question = detail::described("pdf");
  return exact_only(question, detail::Distribution::pdf, rsq, n, predictors, rho2, options);
}

Value logpdf(double rsq, int n, int predictors, double rho2, const Options& options) {
  static const detail::Described& question = detail::described("logpdf");
  return exact_only(question, detail::Distribution::logpdf, rsq, n, predictors, rho2, options);
}

Value logcdf(double rsq, int n, int predictors, double rho2, const Options& options) {
  static const detail::Described& question = detail::described("logcdf");
  return exact_only(question, detail::Distribution::logcdf, rsq, n, predictors, rho2, options);
}

Value logsf(double rsq, int n, int predictors, double rho2, const Options& options) {
  static const detail::Described& question = detail::described("logsf");
  return exact_only(question, detail::Distribution::logsf, rsq, n, predictors, rho2, options);
}

Value quantile(double p, int n, int predictors, double rho2, const Options& options) {
  static const detail::Described& question = detail::described("quantile");
  if (const Objection o = detail::check_call(question, {p, double(n), double(predictors), rho2},
                                             options)) {
    return not_valid(Status::invalid_argument, *o);
  }
  const int nvar = predictors + 1;
  if (options.method == Method::exact) return detail::exact_quantile(p, rho2, n, nvar, options);
  return framed(options, [&](const detail::Deadline& deadline) {
    double RQUANT = 0.0;
    std::int32_t IFAULT = 0;
    RPOINT(n, nvar, rho2, p, method_flag(options), RQUANT, IFAULT);
    if (IFAULT == 0) return valid(RQUANT);
    // RPOINT's unfinished result is the first guess. Should it lie outside (0, 1), the whole range
    // is the bracket, and the first secant point is then p itself: the residuals -0.95 and 0.05 at
    // the ends give 0.95.
    return refined_point(RQUANT, p, rho2, n, nvar, options, deadline);
  });
}

Value isf(double q, int n, int predictors, double rho2, const Options& options) {
  static const detail::Described& question = detail::described("isf");
  if (const Objection o = detail::check_call(question, {q, double(n), double(predictors), rho2},
                                             options)) {
    return not_valid(Status::invalid_argument, *o);
  }
  // Like exact_only, this runs the exact routine without a branch on the method; q is the
  // probability above the point sought.
  return detail::exact_isf(q, rho2, n, predictors + 1, options);
}

Interval interval(double rsq, int n, int predictors, double conf, const Options& options) {
  static const detail::Described& question = detail::described("interval");
  if (const Objection o = detail::check_call(question, {rsq, double(n), double(predictors), conf},
                                             options)) {
    const Value invalid = not_valid(Status::invalid_argument, *o);
    return {invalid, invalid, invalid, invalid};
  }
  const int nvar = predictors + 1;
  if (options.method == Method::exact) return detail::exact_interval(rsq, n, nvar, conf, options);
  Interval result{};
  // The frame is entered directly, since framed carries a single Value and this answer has four.
  // Each end therefore goes through in_unit_range on its own below.
  const auto failure = detail::guarded(options, [&](const detail::Deadline& deadline) {
    // Set before the searches, so the p level stands even when an end cannot be found. Only a
    // failure of the frame itself discards it.
    result.p_level = p_value_in_frame(rsq, n, nvar);
    if (rsq == 1.0) {
      // A perfect fit is as likely under every RHO2 below 1: no end below
      // 1 meets its probability, and the searches would only run to their
      // limits.
      const Value at_one = not_valid(Status::range_edge,
                                     "a perfect fit (rsq = 1): the end lies at RHO2 = 1");
      result.lower = result.upper = result.bound = at_one;
      return;
    }
    double RLOW = 0.0, RHIGH = 0.0, RBOUND = 0.0, PLEVEL = 0.0;
    std::int32_t IFLOW = 0, IFHIGH = 0, IFBOUND = 0;
    RCONF(nvar, rsq, n, conf, RLOW, RHIGH, RBOUND, IFLOW, IFHIGH, IFBOUND, method_flag(options),
          PLEVEL);
    // RCONF's PLEVEL is read only as a signal, and the ends are then not used. The level reported
    // is the one computed above.
    if (PLEVEL == kFaultedLevel) {
      result.lower = result.upper = result.bound = not_valid(Status::iteration_limit, kSeriesLimit);
      return;
    }
    // For conf = 0.95 the targets are 0.025 and 0.975. Since F falls as RHO2 grows, the lower end
    // belongs to the larger target, 0.975, and the upper end to 0.025. The one-sided bound uses
    // conf itself, 0.95, and so lies between them.
    const double ALPHA2 = (1.0 - conf) / 2.0;
    const double UPPERQ = 1.0 - ALPHA2;
    result.lower = in_unit_range(
        interval_end(RLOW, IFLOW, rsq, n, nvar, UPPERQ, options, deadline));
    result.upper = in_unit_range(
        interval_end(RHIGH, IFHIGH, rsq, n, nvar, ALPHA2, options, deadline));
    result.bound = in_unit_range(
        interval_end(RBOUND, IFBOUND, rsq, n, nvar, conf, options, deadline));
  });
  if (failure) {
    // The ends may be only partly filled in when the frame fails, so all four values are replaced
    // together.
    const Value failed = not_valid(failure->status, failure->message);
    return {failed, failed, failed, failed};
  }
  return result;
}

Value power(int n, int predictors, double rho2, double rho2_null, double alpha,
            const Options& options) {
  static const detail::Described& question = detail::described("power");
  if (const Objection o = detail::check_call(
          question, {double(n), double(predictors), rho2, rho2_null, alpha}, options)) {
    return not_valid(Status::invalid_argument, *o);
  }
  const int nvar = predictors + 1;
  if (options.method == Method::exact) {
    return detail::exact_power(n, nvar, rho2, alpha, rho2_null, options);
  }
  return framed(options, [&](const detail::Deadline& deadline) {
    // The order of the arguments changes here: the public function takes rho2_null before alpha,
    // the inner one alpha before rho2_null. All are doubles, so the compiler would not notice an
    // exchange.
    return power_in_frame(n, nvar, rho2, alpha, rho2_null, options, deadline);
  });
}

SampleSize sample_size(int predictors, double rho2, double rho2_null, double alpha, double power,
                       const Options& options) {
  static const detail::Described& question = detail::described("sample_size");
  SampleSize result{0, kNaN, 0, kNaN, Status::ok, false, {}};
  // Overwrites the whole result, so no size or power from a partial search remains. Inside the
  // frame's body it is called for this effect alone; outside, its return value is the function's
  // answer.
  const auto fail = [&result](Status status, std::string message) {
    result = {0, kNaN, 0, kNaN, status, false, std::move(message)};
    return result;
  };
  const bool exact = options.method == Method::exact;
  // The batch search's first trial is nvar + 2 = predictors + 3, and its
  // last 150000 cases.
  const int largest_predictors = kLargestTrial - kFirstTrialOffset - 1;
  // The options come first because the next test depends on the method. The largest count is
  // 149997, for which the first trial, 149997 + 3, is just the last size allowed.
  Objection objection = detail::check_options(options);
  if (!objection && !exact && (predictors < 1 || predictors > largest_predictors)) {
    objection = "predictors = " + std::to_string(predictors) +
                ": must be a whole number from 1 to " + std::to_string(largest_predictors) +
                " with the batch and fast methods";
  }
  if (!objection) {
    objection = detail::check_call(question, {double(predictors), rho2, rho2_null, alpha, power},
                                   options);
  }
  if (objection) return fail(Status::invalid_argument, *objection);
  const int nvar = predictors + 1;
  if (exact) return detail::exact_sample_size(nvar, rho2, alpha, power, rho2_null, options);

  const auto failure = detail::guarded(options, [&](const detail::Deadline& deadline) {
    const std::int32_t IACC = method_flag(options);
    std::int32_t NLOW = 0, NHIGH = 0, IFAULT = 0;
    double POWLOW = 0.0, POWHIGH = 0.0;
    // With another null value this search is skipped, and the sizes, powers and fault keep their
    // zeros until the second search fills them.
    if (rho2_null == 0.0) {
      // RPOWER itself, the call's time checked before each trial.
      const PowerRoutine timed_power = [&deadline](const std::int32_t& N,
                                                   const std::int32_t& NVAR,
                                                   const double& ALPHA, const double& RHO2,
                                                   double& POWER, const std::int32_t& METHOD,
                                                   std::int32_t& FAULT) {
        deadline.check();
        RPOWER(N, NVAR, ALPHA, RHO2, POWER, METHOD, FAULT);
      };
      NSIZE(nvar, rho2, alpha, power, IACC, NLOW, NHIGH, POWLOW, POWHIGH, IFAULT, timed_power);
    }
    bool refined = false;
    // Starts out ok, so that a failure of the search without a failed power is told apart at the
    // end from one caused by the last power tried.
    Value last = valid(0.0);
    // A first search that ran through every size without reaching the power has given a definite
    // answer, so it is not repeated.
    if (rho2_null != 0.0 || (IFAULT != 0 && NHIGH != kNoHighEnd)) {
      // Again with the library's power, which refines where RPOWER stops
      // short and tests RHO2 = rho2_null.  A power that is not valid counts
      // as RPOWER's fault value 2, as in the batch search.
      constexpr double kFaultedPower = 2.0;
      const PowerRoutine library_power = [&](const std::int32_t& N, const std::int32_t& NVAR,
                                             const double& ALPHA, const double& RHO2,
                                             double& POWER, const std::int32_t&,
                                             std::int32_t& FAULT) {
        deadline.check();
        // The result is kept outside the routine because NSIZE passes on only a number and a fault
        // flag; the status and message would otherwise be lost.
        last = power_in_frame(N, NVAR, RHO2, ALPHA, rho2_null, options, deadline);
        // One refined trial marks the whole answer, even when the trials at the two final sizes
        // needed no refining.
        refined = refined || last.refined;
        POWER = last.ok() ? last.value : kFaultedPower;
        FAULT = last.ok() ? 0 : 1;
      };
      // A complete new search that overwrites every output of the first, not a continuation of it.
      NSIZE(nvar, rho2, alpha, power, IACC, NLOW, NHIGH, POWLOW, POWHIGH, IFAULT, library_power);
    }
    // Equal sizes mean there is no smaller size to report: the result then gives 0 and NaN for the
    // lower pair, and the one power is checked once.
    const bool none_below = NLOW == NHIGH;   // the first size tried already exceeds
    const Value high = in_unit_range(valid(POWHIGH));
    const Value low = none_below ? high : in_unit_range(valid(POWLOW));
    // The powers behind the answer must be probabilities too. If both fail the check, the message
    // is that of the higher size.
    if (IFAULT == 0 && !(high.ok() && low.ok())) {
      fail(Status::not_converged, high.ok() ? low.message : high.message);
    } else if (IFAULT == 0) {
      result = {NHIGH, POWHIGH, none_below ? 0 : NLOW, none_below ? kNaN : POWLOW,
                Status::ok, refined, {}};
    } else if (NHIGH == kNoHighEnd) {
      fail(Status::range_edge, "no sample size up to " + std::to_string(kLargestTrial) +
                                   " cases reaches the power");
    } else if (!last.ok()) {
      // The power's own failure says more than a general one, so its status, such as a series
      // limit, is passed on.
      fail(last.status, last.message);
    } else {
      fail(Status::not_converged, kNotConverged);
    }
  });
  if (failure) return fail(failure->status, failure->message);
  return result;
}

Value p_value(double rsq, int n, int predictors, double rho2_null, const Options& options) {
  static const detail::Described& question = detail::described("p_value");
  // Checked here against this question's own description, although sf checks the same values again
  // under its own for the batch and fast methods.
  if (const Objection o = detail::check_call(
          question, {rsq, double(n), double(predictors), rho2_null}, options)) {
    return not_valid(Status::invalid_argument, *o);
  }
  if (options.method == Method::exact) {
    return detail::exact_p_value(rsq, n, predictors + 1, rho2_null, options);
  }
  // The p value is the upper tail under the null value, so sf supplies it, including its direct
  // formula when rho2_null is 0.
  return sf(rsq, n, predictors, rho2_null, options);
}

}  // namespace rhosq
