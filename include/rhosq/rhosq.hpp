// rhosq: exact inference on the squared multiple correlation
//
// A regression of a criterion on k predictors, all multivariate normal, with
// n cases.  RSQUARE is the sample squared multiple correlation, RHO2 its
// population value.  Every function takes its arguments in one order: the
// observation or probability first, then the design as n and the number of
// predictors k (the batch program counts variables, nvar = k + 1; the
// library counts predictors, as users do), then the population values,
// then the levels.  RSquare holds one distribution for its functions.
//
// RSQUARE has the distribution function
//
//   F(r; rho2) = sum_{j >= 0} w_j I_r(k/2 + j, (n - k - 1)/2),
//   w_j = ((n - 1)/2)_j / j! rho2^j (1 - rho2)^((n - 1)/2),
//
// a negative binomial mixture of incomplete beta ratios I.  Three methods
// evaluate it:
//   - Method::exact (the default) sums the mixture from its largest term
//     outwards, each tail on its own, to a relative accuracy in both tails,
//     with the density and the logarithms of all three; its searches bracket
//     the answer on a relative tolerance (points to about 1e-13 of their
//     value).  Its domain: n <= 10^7 cases and k <= 1000 predictors.
//   - Method::batch is the batch program's routines: the series ending when
//     the bound on its tail is below 1e-7 (each ratio to a relative change of
//     1e-10), inverted with secant steps and, where those stop short,
//     refined by a bracketing search on a relative tolerance.
//   - Method::fast is the batch program's three-cumulant noncentral-F
//     approximation (within about 5e-4 of the exact value at n = 10, closer
//     as n grows), with the same searches as the batch method.
// The density, the logarithms and the upper-tail point are computed by the
// exact method only: with the other two they are an invalid argument.

// Contracts common to every function:
//   - Arguments are checked before anything is computed, by the rules of
//     include/rhosq/questions.hpp: 1 <= predictors, n >= predictors + 2,
//     0 <= rho2 < 1, probabilities (conf, alpha, power, p, q) in (0, 1),
//     rsq in [0, 1] where it is an observation; the exact method takes
//     n <= 10^7 and predictors <= 1000.  A violation gives
//     Status::invalid_argument, a NaN value and a message naming the
//     argument and its value ("rho2 = 1: must be a number at least 0 and
//     below 1").
//   - A call never ends the host process and never writes to its standard
//     streams.  Where the underlying routines would end a batch run with a
//     mathematical error, the call returns Status::math_error and the
//     report's text ("run-time error M6202: MATH\n- log10: SING error").
//   - A value whose status is not ok is NaN (a sample size is 0): no
//     sentinel ever looks like a result.
//   - Calls are independent and thread-safe: several threads may call at
//     once and get the same bits as one at a time.
//   - With Method::batch, where the batch program's routine succeeds, the
//     value is that routine's, bit for bit (the probability level excepted:
//     see p_value).  The exact and fast methods make no such promise.
//   - With Method::exact, a call sums at most Options::max_terms terms of
//     the mixture over all its evaluations; with the batch and fast methods
//     it runs for about Options::max_seconds at most.  Where that is not
//     enough it returns Status::iteration_limit.
//   - A probability, a point or an end that is ok lies in [0, 1].  Where
//     the batch or fast method's routines give one outside (the series' sum
//     rounded past 1, say), the call returns Status::not_converged.
//
// Accuracy, measured against 50-digit reference tables (tests/data): see
// each function.  Example:
//
//   #include <rhosq/rhosq.hpp>
//   rhosq::Interval ci = rhosq::interval(0.25, 100, 4, 0.95);
//   // ci.lower.value = 0.08831..., ci.upper.value = 0.37921...
//   rhosq::Value pw = rhosq::power(80, 3, 0.15, 0.0, 0.05);   // 0.86652...
//   rhosq::RSquare d(50, 3, 0.0);
//   rhosq::Value q = d.quantile(0.95);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "rhosq/export.h"

namespace rhosq {

// The version of the library, "MAJOR.MINOR.PATCH".
RHOSQ_API const char* version();

enum class Method {
  exact = 0,   // the mixture summed to a relative accuracy (default)
  fast = 1,    // the batch program's noncentral-F approximation
  batch = 2,   // the batch program's series, bit for bit
};

// Why an answer is or is not valid.
enum class Status {
  ok = 0,
  not_converged,      // a search ended without reaching its tolerance, or the
                      // routines' value fell outside [0, 1] (batch, fast)
  iteration_limit,    // the batch series reached its limit of 10^7 terms, the
                      // exact method the call's budget of terms (Options::max_terms),
                      // or a call of the batch or fast method its time
                      // (Options::max_seconds)
  pass_limit,         // the fast approximation's noncentral series did not converge
  range_edge,         // the answer lies at the edge of the searched range, or no
                      // value of the range meets the target
  invalid_argument,   // an argument outside its domain; nothing was computed
  math_error,         // an elementary function outside its domain (the report text)
  cancelled,          // the progress callback asked to stop
};

// A short name of the status: "ok", "not converged", "iteration limit",
// "pass limit", "range edge", "invalid argument", "math error", "cancelled".
RHOSQ_API const char* status_name(Status status);

// What the progress callback is told.  With the batch and fast methods
// `text` is the console record the batch program would show for the step;
// the exact method reports series_terms with the text "summing the mixture"
// every 65536 terms it sums.
struct Progress {
  enum class Kind {
    search_start,   // a search begins ("ITERATING UPPER LIMIT -- HIGH ACCURACY")
    search_step,    // one evaluation of a search, or its end
    series_terms,   // another fifteenth of a long series summed
  };
  Kind kind;
  std::string_view text;
};

struct Options {
  Method method = Method::exact;
  // Called as the computation goes on, on the calling thread; returning
  // false stops it with Status::cancelled.  Empty: no progress.
  std::function<bool(const Progress&)> progress;
  // The exact method's bound on the work of one call: the mixture terms it
  // may sum over all its evaluations (0: 4 * 10^8; negative is an invalid
  // argument).  The batch and fast methods have limits of their own.
  std::int64_t max_terms = 0;
  // The batch and fast methods' bound on the time of one call, in seconds
  // (0: 60 s; negative or NaN is an invalid argument; beyond a day, none).
  // It is checked at each step of a search, each series progress record
  // and each trial of the sample-size search, so a call ends at most one
  // evaluation of the series after it (about a second at the series' limit
  // of 10^7 terms); it then returns Status::iteration_limit.  The exact
  // method's bound is max_terms.
  double max_seconds = 0.0;
};

// One answer and its status.
struct Value {
  double value;          // NaN unless status is ok
  Status status;
  bool refined;          // found by the refining search where the standard one stopped short
  std::string message;   // why, in words (empty when ok)
  bool ok() const { return status == Status::ok; }
};

// P(RSQUARE <= rsq) for n cases, k predictors and population value rho2.
// Any rsq: 0 below 0 and 1 above 1 (NaN is an invalid argument).
// Statuses: ok, iteration_limit (exact, batch), pass_limit (fast),
// not_converged (batch, fast: a value outside [0, 1]), invalid_argument,
// math_error (batch, fast), cancelled.
// Accuracy: exact, a relative error in both tails (largest over the 1144
// reference rows: 8.3e-16 for cdf, 7.7e-16 for sf); batch, an absolute
// error within the series' tail bound of 1e-7 (largest over 1144 reference
// rows: 8.7e-8; relative 1.1e-5 for values from 1e-4 on); fast, the
// approximation's own distance from the exact value (about 5e-4 at n = 10,
// less as n grows), its noncentral series within 1e-9 of the
// approximation's exact value.
RHOSQ_API Value cdf(double rsq, int n, int predictors, double rho2, const Options& options = {});

// P(RSQUARE > rsq), with the same statuses.  The exact method sums the
// upper tail itself; the batch and fast methods take 1 - cdf, except at
// rho2 = 0, where they take the complementary incomplete beta ratio itself,
// with its relative accuracy in the far tail (see p_value).
RHOSQ_API Value sf(double rsq, int n, int predictors, double rho2, const Options& options = {});

// The density of RSQUARE at rsq (0 outside [0, 1]), and the natural
// logarithms of the density, of cdf and of sf (-inf where the value is
// exactly 0), finite where the value itself underflows.  Exact method only:
// with the others, invalid_argument ("pdf is computed by the exact method
// only").  Statuses: ok, iteration_limit, invalid_argument, cancelled.
RHOSQ_API Value pdf(double rsq, int n, int predictors, double rho2, const Options& options = {});
RHOSQ_API Value logpdf(double rsq, int n, int predictors, double rho2,
                       const Options& options = {});
RHOSQ_API Value logcdf(double rsq, int n, int predictors, double rho2,
                       const Options& options = {});
RHOSQ_API Value logsf(double rsq, int n, int predictors, double rho2,
                      const Options& options = {});

// The percentage point: the r with P(RSQUARE <= r) = p, 0 < p < 1.  Exact,
// to about 1e-13 of its value, for p down to the smallest doubles; batch
// and fast, to |F(r) - p| <= 1e-6 (the searches' tolerance), or where
// refined to a relative 1e-12 in r.
// Statuses: ok, not_converged, range_edge, iteration_limit, pass_limit,
// invalid_argument, math_error, cancelled.
// Example: quantile(1e-10, 50, 3, 0.0) -> 1.12...e-08.
RHOSQ_API Value quantile(double p, int n, int predictors, double rho2,
                         const Options& options = {});

// The upper-tail point: the r with P(RSQUARE > r) = q, 0 < q < 1, to about
// 1e-13 of its value for q down to 1e-300.  Exact method only (as pdf).
// Statuses: ok, iteration_limit, range_edge, invalid_argument, cancelled.
RHOSQ_API Value isf(double q, int n, int predictors, double rho2, const Options& options = {});

// The confidence interval for RHO2 from an observed rsq (0 <= rsq <= 1):
// the two-sided interval [lower, upper] at level conf, the one-sided lower
// bound at level conf, and the probability level p_value(rsq, n,
// predictors) of the same method.  An end is 0 when RHO2 = 0 already meets it.  A perfect
// fit (rsq = 1) has no end below 1: the three ends come back not valid
// (range_edge).  Exact, each end to about 1e-13 of its value; batch and
// fast, each end meets its probability to 1e-6 (the search's tolerance).
struct Interval {
  Value lower, upper, bound, p_level;
};
RHOSQ_API Interval interval(double rsq, int n, int predictors, double conf,
                             const Options& options = {});

// The power of the level-alpha test of RHO2 = rho2_null (rejecting for
// large RSQUARE) when the population value is rho2.  With the batch method
// and rho2_null = 0, the batch program's power, bit for bit where its
// search succeeds; with rho2_null > 0 the critical value comes from the
// distribution at rho2_null.  Statuses as for quantile.
RHOSQ_API Value power(int n, int predictors, double rho2, double rho2_null, double alpha,
                      const Options& options = {});

// The smallest sample size whose power reaches `power` (0 < power < 1).
// Exact: the smallest n from predictors + 2 up to 10^7 whose power is at
// least `power`.  Batch and fast: the batch program's search, from
// predictors + 3 up to 150000 cases, for the smallest n whose power
// exceeds `power`.  n_below
// is the largest size tried whose power falls short (n - 1 when the search
// ended well; 0, its power NaN, where n is the first size tried).
// Statuses: ok, range_edge (no size up to the search's end reaches the
// power), not_converged, iteration_limit, pass_limit, invalid_argument,
// math_error, cancelled.  When not ok, n and n_below are 0 and the powers
// NaN.
struct SampleSize {
  int n;
  double power;
  int n_below;
  double power_below;
  Status status;
  bool refined;
  std::string message;
  bool ok() const { return status == Status::ok; }
};
RHOSQ_API SampleSize sample_size(int predictors, double rho2, double rho2_null, double alpha,
                                 double power, const Options& options = {});

// The probability of an RSQUARE at least rsq (0 <= rsq <= 1) when
// RHO2 = rho2_null (0 unless given).  It is sf(rsq, n, predictors,
// rho2_null) of the same method.  At
// rho2_null = 0 it is the complementary incomplete beta ratio
// 1 - I_rsq(a, b), a = k/2, b = (n - k - 1)/2, computed as the upper
// tail itself, so that small p-values keep their relative accuracy (largest
// relative error over 310 reference rows from 0.99 down to 1e-297: exact
// 2.7e-16; batch and fast 2.7e-11).
// Statuses: as for sf.
RHOSQ_API Value p_value(double rsq, int n, int predictors, double rho2_null = 0.0,
                        const Options& options = {});

// The distribution of RSQUARE for n cases, k predictors and the population
// value rho2, with the options of its calls: d.cdf(r) is cdf(r, n,
// predictors, rho2, options).
class RSquare {
 public:
  RSquare(int n, int predictors, double rho2, Options options = {})
      : n_(n), predictors_(predictors), rho2_(rho2), options_(std::move(options)) {}
  int n() const { return n_; }
  int predictors() const { return predictors_; }
  double rho2() const { return rho2_; }
  const Options& options() const { return options_; }

  Value cdf(double rsq) const { return rhosq::cdf(rsq, n_, predictors_, rho2_, options_); }
  Value sf(double rsq) const { return rhosq::sf(rsq, n_, predictors_, rho2_, options_); }
  Value pdf(double rsq) const { return rhosq::pdf(rsq, n_, predictors_, rho2_, options_); }
  Value logcdf(double rsq) const { return rhosq::logcdf(rsq, n_, predictors_, rho2_, options_); }
  Value logsf(double rsq) const { return rhosq::logsf(rsq, n_, predictors_, rho2_, options_); }
  Value logpdf(double rsq) const { return rhosq::logpdf(rsq, n_, predictors_, rho2_, options_); }
  Value quantile(double p) const { return rhosq::quantile(p, n_, predictors_, rho2_, options_); }
  Value isf(double q) const { return rhosq::isf(q, n_, predictors_, rho2_, options_); }

 private:
  int n_;
  int predictors_;
  double rho2_;
  Options options_;
};

}  // namespace rhosq
