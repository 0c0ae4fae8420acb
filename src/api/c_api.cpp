// The C interface: the C++ functions with plain structs.  Nothing thrown
// inside crosses it: an allocation failure, the only exception the C++
// functions can let out, becomes the status RHOSQ_NOT_CONVERGED with the
// message "out of memory".
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <type_traits>

#include "rhosq/rhosq.h"
#include "rhosq/rhosq.hpp"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr const char* kOutOfMemory = "out of memory";

// snprintf writes at most RHOSQ_MESSAGE_SIZE bytes with the terminator, so a longer message is
// cut, not overrun. The "%s" keeps a percent sign in the text from being read as a format, and the
// array reference makes the compiler refuse a buffer of another size.
void copy_message(const std::string& text, char (&message)[RHOSQ_MESSAGE_SIZE]) {
  std::snprintf(message, RHOSQ_MESSAGE_SIZE, "%s", text.c_str());
}

rhosq_value to_c(const rhosq::Value& value) {
  rhosq_value out{};
  out.value = value.value;
  // The status crosses by number, so the enumerators of rhosq::Status and rhosq_status must agree
  // in value.
  out.status = static_cast<rhosq_status>(value.status);
  out.refined = value.refined ? 1 : 0;
  copy_message(value.message, out.message);
  return out;
}

// Callers build this value as an argument of shielded, before the call is tried, so nothing has to
// be assembled once an allocation has failed.
rhosq_value out_of_memory() {
  rhosq_value out{};
  out.value = kNaN;
  out.status = RHOSQ_NOT_CONVERGED;
  copy_message(kOutOfMemory, out.message);
  return out;
}

// The number a C host stored in an enum: any value of the enum's
// underlying type, read as that type (C++ may not read a value outside the
// enumerators as the enum), so that an unknown method reaches the library's
// check, which names it, and an unknown status its name "unknown".
template <class Enum>
int stored_number(const Enum& value) {
  std::underlying_type_t<Enum> stored;
  std::memcpy(&stored, &value, sizeof stored);
  return static_cast<int>(stored);
}

rhosq::Method method_of(const rhosq_options& options) {
  return static_cast<rhosq::Method>(stored_number(options.method));
}

rhosq::Options to_cpp(const rhosq_options* options) {
  rhosq::Options out;
  // A null pointer stands for the defaults of the C++ Options.
  if (options == nullptr) return out;
  out.method = method_of(*options);
  out.max_terms = options->max_terms;
  out.max_seconds = options->max_seconds;
  if (options->progress != nullptr) {
    // The two pointers are copied into the closure, which therefore does not refer to the caller's
    // options struct. What user points to must still outlive the call.
    const rhosq_progress_fn callback = options->progress;
    void* const user = options->user;
    out.progress = [callback, user](const rhosq::Progress& progress) {
      // The copy gives the callback a terminated string that lives only until the callback
      // returns; a host that keeps the text must copy it.
      const std::string text(progress.text);
      // Any nonzero return, not just 1, reaches the library as true.
      return callback(user, static_cast<rhosq_progress_kind>(progress.kind), text.c_str()) != 0;
    };
  }
  return out;
}

// Runs a call of the C++ interface; an allocation failure gives `failed`.
template <class Result, class Call>
Result shielded(Call&& call, Result failed) {
  // Only bad_alloc is turned into a result. Anything else thrown by the call would pass on through
  // the extern "C" function, so a call given here must throw nothing else.
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return failed;
  }
}

// A function of a point (rsq, p or q) and the distribution at rho2.
using PointFunction = rhosq::Value (*)(double, int, int, double, const rhosq::Options&);

rhosq_value at_point(PointFunction function, double x, int n, int predictors, double rho2,
                     const rhosq_options* options) {
  // The conversions to_cpp and to_c run inside the lambda as well, so an allocation that fails
  // while the options are converted is caught just like one in the function itself.
  return shielded([&] { return to_c(function(x, n, predictors, rho2, to_cpp(options))); },
                  out_of_memory());
}

}  // namespace

extern "C" {

const char* rhosq_status_name(rhosq_status status) {
  return rhosq::status_name(static_cast<rhosq::Status>(stored_number(status)));
}

rhosq_options rhosq_default_options(void) {
  // The initializers are positional and must follow the order of the struct's fields: a reordering
  // there changes what is set here. Both zero limits pass check_options, which refuses only
  // negative ones and NaN.
  return rhosq_options{RHOSQ_EXACT, nullptr, nullptr, 0, 0.0};
}

rhosq_value rhosq_cdf(double rsq, int n, int predictors, double rho2,
                      const rhosq_options* options) {
  return at_point(rhosq::cdf, rsq, n, predictors, rho2, options);
}

rhosq_value rhosq_sf(double rsq, int n, int predictors, double rho2,
                     const rhosq_options* options) {
  return at_point(rhosq::sf, rsq, n, predictors, rho2, options);
}

rhosq_value rhosq_pdf(double rsq, int n, int predictors, double rho2,
                      const rhosq_options* options) {
  return at_point(rhosq::pdf, rsq, n, predictors, rho2, options);
}

// Forwards to the library's own logarithm instead of taking the log of rhosq_pdf, whose value can
// underflow to 0 where its logarithm is still finite.
rhosq_value rhosq_logpdf(double rsq, int n, int predictors, double rho2,
                         const rhosq_options* options) {
  return at_point(rhosq::logpdf, rsq, n, predictors, rho2, options);
}

rhosq_value rhosq_logcdf(double rsq, int n, int predictors, double rho2,
                         const rhosq_options* options) {
  return at_point(rhosq::logcdf, rsq, n, predictors, rho2, options);
}

rhosq_value rhosq_logsf(double rsq, int n, int predictors, double rho2,
                        const rhosq_options* options) {
  return at_point(rhosq::logsf, rsq, n, predictors, rho2, options);
}

// The first argument is a probability here, not an rsq; it shares at_point because the signature
// is the same.
rhosq_value rhosq_quantile(double p, int n, int predictors, double rho2,
                           const rhosq_options* options) {
  return at_point(rhosq::quantile, p, n, predictors, rho2, options);
}

// The upper-tail probability q is passed on as it is. Going through rhosq_quantile with 1 - q
// would lose a small tail: for q = 1e-20, 1 - q rounds to 1.
rhosq_value rhosq_isf(double q, int n, int predictors, double rho2,
                      const rhosq_options* options) {
  return at_point(rhosq::isf, q, n, predictors, rho2, options);
}

rhosq_interval rhosq_interval_for(double rsq, int n, int predictors, double conf,
                                  const rhosq_options* options) {
  // One failure value fills all four parts: if any step runs out of memory, the whole interval is
  // reported as failed, never a mixture of finished and failed parts.
  const rhosq_value failed = out_of_memory();
  return shielded(
      [&] {
        const rhosq::Interval ci = rhosq::interval(rsq, n, predictors, conf, to_cpp(options));
        return rhosq_interval{to_c(ci.lower), to_c(ci.upper), to_c(ci.bound), to_c(ci.p_level)};
      },
      rhosq_interval{failed, failed, failed, failed});
}

rhosq_value rhosq_power(int n, int predictors, double rho2, double rho2_null, double alpha,
                        const rhosq_options* options) {
  // The last three numbers are all doubles, so swapping them would still compile; their order has
  // to match rhosq::power.
  return shielded(
      [&] { return to_c(rhosq::power(n, predictors, rho2, rho2_null, alpha, to_cpp(options))); },
      out_of_memory());
}

rhosq_sample_size rhosq_sample_size_for(int predictors, double rho2, double rho2_null,
                                        double alpha, double power,
                                        const rhosq_options* options) {
  rhosq_sample_size failed{};
  // The braces above leave both sizes and refined at 0; the powers are set to NaN so that they
  // cannot be taken for computed ones.
  failed.power = failed.power_below = kNaN;
  failed.status = RHOSQ_NOT_CONVERGED;
  copy_message(kOutOfMemory, failed.message);
  return shielded(
      [&] {
        const rhosq::SampleSize s =
            rhosq::sample_size(predictors, rho2, rho2_null, alpha, power, to_cpp(options));
        rhosq_sample_size out{};
        out.n = s.n;
        out.n_below = s.n_below;
        out.power = s.power;
        out.power_below = s.power_below;
        // A single status, refined flag and message cover both sizes and both powers.
        out.status = static_cast<rhosq_status>(s.status);
        out.refined = s.refined ? 1 : 0;
        copy_message(s.message, out.message);
        return out;
      },
      failed);
}

rhosq_value rhosq_p_value(double rsq, int n, int predictors) {
  // This overload takes no options, so the caller can choose neither a method nor limits nor a
  // callback.
  return shielded([&] { return to_c(rhosq::p_value(rsq, n, predictors)); }, out_of_memory());
}

rhosq_value rhosq_p_value_under(double rsq, int n, int predictors, double rho2_null,
                                const rhosq_options* options) {
  // C has no overloading, so the p_value that takes a null rho2 and options needs a name of its
  // own.
  return shielded(
      [&] { return to_c(rhosq::p_value(rsq, n, predictors, rho2_null, to_cpp(options))); },
      out_of_memory());
}

}  // extern "C"
