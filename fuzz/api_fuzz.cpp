// Fuzz target: every function of the C interface on hostile arguments.
//
// Each input chooses a function, its options (any method number, a term
// budget, a time limit, a progress callback that counts or cancels) and its
// arguments: doubles from the edges of the domain (±0, denormals, 1 - 2^-53,
// 1, huge, ±inf, NaN) or raw bits, integers from the edges (negative,
// predictors + 2, the exact method's and the sample-size search's largest,
// 2^31 - 1)
// or raw.  Every answer is checked against the interface's contract:
//   - a status of the vocabulary and a message ended within its buffer;
//   - not ok: NaN values (sample sizes 0) and a message saying why;
//   - ok: no message, no NaN, probabilities, points and interval ends in
//     [0, 1], logarithms of probabilities at most 0;
//   - relations of the answers: cdf + sf = 1, logcdf = log cdf (and the same
//     for sf and pdf), lower end <= bound and lower end <= upper end, the
//     interval's level the p-value, a sample size above predictors + 1 with its power
//     reaching the target and the size below falling short.
// A broken contract aborts (a finding).
//
// The cost of a call is bounded so that the target runs many calls a
// second: the exact method gets a term budget of at most 2^12 or 2^16 (its default
// is the hostile host's business), the batch and fast methods a time limit
// of at most 0.01 s and only inputs whose series are short (at most about
// kLongestSeries terms per evaluation).
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "rhosq/rhosq.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLongestSeries = 2e4;   // n x / (1 - x), x a population value
constexpr int kLargestBatchN = 2000;

constexpr double kHostileDoubles[] = {
    0.0, -0.0, 4.9e-324, 1e-320, 2.2250738585072014e-308, 1e-300, 1e-100, 1e-16,
    1.1102230246251565e-16, 1e-9, 1e-6, 1e-3, 0.05, 0.25, 0.5, 0.75, 0.95, 0.999,
    1 - 1e-9, 1 - 2.220446049250313e-16, 1 - 1.1102230246251565e-16, 1.0,
    1 + 2.220446049250313e-16, 2.0, 1e300, 1.7976931348623157e308, kInf, -kInf, kNaN,
    -kNaN, -1.0, -4.9e-324, -2.2250738585072014e-308};

constexpr int kHostileInts[] = {INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, 10, 11, 30, 100,
                                1000, 1001, 1002, 2000, 100000, 149998, 149999, 150000,
                                1000000, 10000000, 10000001, INT_MAX};

[[noreturn]] void broken(const char* what, const char* function, double value) {
  std::fprintf(stderr, "contract broken: %s in %s (value %.17g)\n", what, function, value);
  std::abort();
}

double hostile_double(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.PickValueInArray(kHostileDoubles);
    case 1: {   // raw bits
      const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
      double x;
      std::memcpy(&x, &bits, sizeof x);
      return x;
    }
    case 2: return in.ConsumeProbability<double>();
    default: return 1.0 - std::ldexp(1.0, -in.ConsumeIntegralInRange(1, 60));   // near 1
  }
}

int hostile_int(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: return in.PickValueInArray(kHostileInts);
    case 1: return in.ConsumeIntegral<int>();
    default: return in.ConsumeIntegralInRange(-2, 300);
  }
}

struct Callback {
  int calls = 0;
  int cancel_after = -1;   // negative: never
};

int progress(void* user, rhosq_progress_kind kind, const char* text) {
  if (text == nullptr || kind < RHOSQ_SEARCH_START || kind > RHOSQ_SERIES_TERMS) {
    broken("a progress record without text or kind", "progress", 0.0);
  }
  Callback& callback = *static_cast<Callback*>(user);
  return callback.cancel_after < 0 || callback.calls++ < callback.cancel_after;
}

// The method as a C host stores it: any int, which C++ may not read back
// as the enum, so it is copied as its bytes.
using MethodNumber = std::underlying_type_t<rhosq_method>;

MethodNumber method_of(const rhosq_options& options) {
  MethodNumber stored;
  std::memcpy(&stored, &options.method, sizeof stored);
  return stored;
}

bool is_method(const rhosq_options& options) {
  const MethodNumber method = method_of(options);
  return method == RHOSQ_EXACT || method == RHOSQ_FAST || method == RHOSQ_BATCH;
}

bool by_the_series(const rhosq_options& options) {
  return method_of(options) == RHOSQ_BATCH || method_of(options) == RHOSQ_FAST;
}

rhosq_options hostile_options(FuzzedDataProvider& in, Callback& callback) {
  rhosq_options options = rhosq_default_options();
  const MethodNumber method = in.ConsumeIntegralInRange<MethodNumber>(0, 3) < 3
                                  ? in.ConsumeIntegralInRange<MethodNumber>(0, 2)
                                  : in.ConsumeIntegral<MethodNumber>();
  std::memcpy(&options.method, &method, sizeof method);
  options.max_terms = in.ConsumeIntegralInRange(0, 15) == 0
                          ? -in.ConsumeIntegralInRange<long long>(1, LLONG_MAX)
                          : in.ConsumeIntegralInRange<long long>(
                                1, in.ConsumeBool() ? 1 << 16 : 1 << 12);
  options.max_seconds = in.ConsumeIntegralInRange(0, 15) == 0
                            ? hostile_double(in)
                            : 1e-3 * in.ConsumeIntegralInRange(1, 10);
  // Longer limits and ±0 (the default of 60 s) become an invalid argument;
  // negative ones and NaN are invalid already.
  const double seconds = options.max_seconds;
  if (!(seconds > 0.0 && seconds <= 0.01) && !(seconds < 0.0) && !std::isnan(seconds)) {
    options.max_seconds = -1.0;
  }
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: break;
    case 1: options.progress = progress; break;
    default:
      options.progress = progress;
      callback.cancel_after = in.ConsumeIntegralInRange(0, 20);
  }
  options.user = &callback;
  return options;
}

// Whether a call of the batch or fast method would sum long series: more
// than 2000 cases (where they are not refused), or a population value x
// whose series runs to about n x / (1 - x) terms.
bool too_long_for_the_series(const rhosq_options& options, int n, double x) {
  if (!by_the_series(options)) return false;
  if (!(x >= 0.0 && x < 1.0)) return false;
  return n > kLargestBatchN || static_cast<double>(n) * x / (1.0 - x) > kLongestSeries;
}

enum class Kind { probability, log_probability, density, log_density };

void check_message(const char* message, bool ok, const char* function) {
  if (std::memchr(message, '\0', RHOSQ_MESSAGE_SIZE) == nullptr) {
    broken("a message without its end", function, 0.0);
  }
  if (ok != (message[0] == '\0')) broken("a message beside ok, or none without", function, 0.0);
}

void check(const rhosq_value& v, Kind kind, const char* function) {
  if (v.status < RHOSQ_OK || v.status > RHOSQ_CANCELLED) {
    broken("an unknown status", function, v.status);
  }
  if (v.refined != 0 && v.refined != 1) broken("a refined mark not 0 or 1", function, v.refined);
  check_message(v.message, v.status == RHOSQ_OK, function);
  if (v.status != RHOSQ_OK) {
    if (!std::isnan(v.value)) broken("a value beside a status not ok", function, v.value);
    return;
  }
  const double x = v.value;
  bool holds = !std::isnan(x);
  switch (kind) {
    case Kind::probability: holds = holds && x >= 0.0 && x <= 1.0; break;
    case Kind::log_probability: holds = holds && x <= 0.0; break;
    case Kind::density: holds = holds && x >= 0.0; break;
    case Kind::log_density: break;
  }
  if (!holds) broken("an ok value outside its range", function, x);
}

bool ok(const rhosq_value& v) { return v.status == RHOSQ_OK; }

// log(value) against the log of the same method's value.
void check_log(const rhosq_value& value, const rhosq_value& log_value, const char* function) {
  if (!ok(value) || !ok(log_value)) return;
  constexpr double kSmallestNormal = 2.2250738585072014e-308;
  if (value.value >= kSmallestNormal && std::isfinite(value.value)) {
    const double expected = std::log(value.value);
    if (!(std::fabs(log_value.value - expected) <= 1e-11 * std::fmax(1.0, std::fabs(expected)))) {
      broken("a logarithm that is not log of the value", function, log_value.value);
    }
  } else if (value.value == 0.0 && !(log_value.value < -700.0)) {
    broken("the logarithm of an underflowing value above log of the least normal", function,
           log_value.value);
  }
}

void check_tails(const rhosq_value& lower, const rhosq_value& upper,
                 const rhosq_options& options, const char* function) {
  if (!ok(lower) || !ok(upper)) return;
  // The exact method's tails each within its promise of 1e-10 at the
  // largest designs, ten times closer; the series stop at 1e-7.
  const double tolerance = by_the_series(options) ? 1e-6 : 1e-11;
  if (!(std::fabs(lower.value + upper.value - 1.0) <= tolerance)) {
    broken("cdf + sf is not 1", function, lower.value + upper.value);
  }
}

// a <= b for the exact method's ends, each searched to about 1e-13 of its
// value (the batch and fast methods' ends meet their probabilities to 1e-6
// only, and may cross where the two-sided interval is that narrow).
void check_order(const rhosq_value& a, const rhosq_value& b, const rhosq_options& options,
                 const char* what) {
  if (method_of(options) != RHOSQ_EXACT || !ok(a) || !ok(b)) return;
  if (!(a.value <= b.value * (1.0 + 1e-12))) broken(what, "interval", a.value);
}

void check_sample_size(const rhosq_sample_size& s, int predictors, double power) {
  const char* function = "sample_size";
  if (s.status < RHOSQ_OK || s.status > RHOSQ_CANCELLED) {
    broken("an unknown status", function, s.status);
  }
  check_message(s.message, s.status == RHOSQ_OK, function);
  if (s.status != RHOSQ_OK) {
    if (s.n != 0 || s.n_below != 0 || !std::isnan(s.power) || !std::isnan(s.power_below)) {
      broken("a size or power beside a status not ok", function, s.power);
    }
    return;
  }
  if (!(s.n > predictors + 1LL && s.n_below < s.n && s.n_below >= 0)) {
    broken("sizes out of order", function, s.n);
  }
  if (!(s.power >= power && s.power <= 1.0)) {
    broken("a power short of the target", function, s.power);
  }
  if (s.n_below == 0) {
    if (!std::isnan(s.power_below)) {
      broken("a power below without its size", function, s.power_below);
    }
  } else if (!(s.power_below >= 0.0 && s.power_below <= power)) {
    broken("a power below that is no shortfall", function, s.power_below);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Callback callback;
  const rhosq_options options = hostile_options(in, callback);
  const int which = in.ConsumeIntegralInRange(0, 9);
  const double x = hostile_double(in);
  const double rho2 = hostile_double(in);
  const double y = hostile_double(in);
  const int n = hostile_int(in);
  const int predictors = hostile_int(in);
  if (too_long_for_the_series(options, n, rho2)) return 0;

  switch (which) {
    case 0: {   // the distribution, its tails and logarithms
      const rhosq_value F = rhosq_cdf(x, n, predictors, rho2, &options);
      const rhosq_value S = rhosq_sf(x, n, predictors, rho2, &options);
      check(F, Kind::probability, "cdf");
      check(S, Kind::probability, "sf");
      if (callback.cancel_after < 0) check_tails(F, S, options, "cdf, sf");
      const rhosq_value logF = rhosq_logcdf(x, n, predictors, rho2, &options);
      const rhosq_value logS = rhosq_logsf(x, n, predictors, rho2, &options);
      check(logF, Kind::log_probability, "logcdf");
      check(logS, Kind::log_probability, "logsf");
      if (callback.cancel_after < 0) {
        check_log(F, logF, "logcdf");
        check_log(S, logS, "logsf");
      }
      break;
    }
    case 1: {
      const rhosq_value f = rhosq_pdf(x, n, predictors, rho2, &options);
      const rhosq_value log_f = rhosq_logpdf(x, n, predictors, rho2, &options);
      check(f, Kind::density, "pdf");
      check(log_f, Kind::log_density, "logpdf");
      if (callback.cancel_after < 0) check_log(f, log_f, "logpdf");
      break;
    }
    case 2: check(rhosq_quantile(x, n, predictors, rho2, &options), Kind::probability, "quantile"); break;
    case 3: check(rhosq_isf(x, n, predictors, rho2, &options), Kind::probability, "isf"); break;
    case 4: {
      if (too_long_for_the_series(options, n, x)) return 0;
      const rhosq_interval ci = rhosq_interval_for(x, n, predictors, y, &options);
      check(ci.lower, Kind::probability, "interval lower");
      check(ci.upper, Kind::probability, "interval upper");
      check(ci.bound, Kind::probability, "interval bound");
      check(ci.p_level, Kind::probability, "interval level");
      check_order(ci.lower, ci.upper, options, "lower end above the upper end");
      check_order(ci.lower, ci.bound, options, "lower end above the bound");
      if (ok(ci.p_level) && callback.cancel_after < 0) {
        const rhosq_value p = rhosq_p_value_under(x, n, predictors, 0.0, &options);
        if (ok(p) && p.value != ci.p_level.value) {
          broken("a level not the p-value", "interval", p.value);
        }
      }
      break;
    }
    case 5: {
      if (too_long_for_the_series(options, n, y)) return 0;
      check(rhosq_power(n, predictors, rho2, y, x, &options), Kind::probability, "power");
      break;
    }
    case 6:
    case 7: {
      const double power = hostile_double(in);
      const double rho2_null = which == 6 ? 0.0 : y;
      if (by_the_series(options) && (rho2 > 0.99 || rho2_null > 0.9)) {
        return 0;   // trials of long series
      }
      check_sample_size(rhosq_sample_size_for(predictors, rho2, rho2_null, x, power, &options),
                        predictors, power);
      break;
    }
    case 8: {
      check(rhosq_p_value(x, n, predictors), Kind::probability, "p_value");
      check(rhosq_p_value_under(x, n, predictors, rho2, &options), Kind::probability, "p_value_under");
      break;
    }
    default: {
      // Only the enumerators: C++ may not pass another value as the enum
      // (the C host tests others).
      const auto status = static_cast<rhosq_status>(n & 7);
      const char* name = rhosq_status_name(status);
      if (name == nullptr || name[0] == '\0') broken("a status without a name", "status_name", n);
      const char* version = rhosq_version();
      if (version == nullptr || version[0] == '\0') broken("no version", "version", 0.0);
      if (!is_method(options) && !std::isnan(rhosq_cdf(0.5, 20, 2, 0.1, &options).value)) {
        broken("an unknown method answered", "cdf", 0.0);
      }
      // The default options (a budget of 4 * 10^8 terms) where calls are cheap.
      check(rhosq_cdf(0.5, 20, 2, 0.1, nullptr), Kind::probability, "cdf");
    }
  }
  return 0;
}
