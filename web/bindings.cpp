// The library's C++ interface for JavaScript (embind), as the page's worker
// calls it.
//
// Each function takes the library's arguments in its order, then the method
// ("exact", "batch" or "fast") and a progress function (or undefined).  The
// progress function is called with the kind of step ("search_start",
// "search_step", "series_terms") and the step's text; a falsy return
// cancels the call.
// Every answer is a plain object: {value, status, refined, message} for one
// value, with `status` the library's name of the status ("ok", "not
// converged", ...), and the value NaN unless the status is ok.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "rhosq/rhosq.hpp"

namespace {

using emscripten::val;

const char* kind_name(rhosq::Progress::Kind kind) {
  switch (kind) {
    case rhosq::Progress::Kind::search_start: return "search_start";
    case rhosq::Progress::Kind::search_step: return "search_step";
    case rhosq::Progress::Kind::series_terms: return "series_terms";
  }
  return "search_step";
}

rhosq::Options options(const std::string& method, val progress) {
  rhosq::Options out;
  if (method == "batch") out.method = rhosq::Method::batch;
  if (method == "fast") out.method = rhosq::Method::fast;
  if (progress.typeOf().as<std::string>() == "function") {
    out.progress = [progress](const rhosq::Progress& step) {
      return progress(std::string(kind_name(step.kind)), std::string(step.text)).as<bool>();
    };
  }
  return out;
}

val value(const rhosq::Value& v) {
  val out = val::object();
  out.set("value", v.value);
  out.set("status", std::string(rhosq::status_name(v.status)));
  out.set("refined", v.refined);
  out.set("message", v.message);
  return out;
}

std::string version() { return rhosq::version(); }

val cdf(double rsq, double rho2, int n, int nvar, std::string method, val progress) {
  return value(rhosq::cdf(rsq, rho2, n, nvar, options(method, progress)));
}

// The density: computed by the exact method only (another method gives
// invalid_argument).
val pdf(double rsq, double rho2, int n, int nvar, std::string method, val progress) {
  return value(rhosq::pdf(rsq, rho2, n, nvar, options(method, progress)));
}

val quantile(double p, double rho2, int n, int nvar, std::string method, val progress) {
  return value(rhosq::quantile(p, rho2, n, nvar, options(method, progress)));
}

val interval(double rsq, int n, int nvar, double conf, std::string method, val progress) {
  const rhosq::Interval ci = rhosq::interval(rsq, n, nvar, conf, options(method, progress));
  val out = val::object();
  out.set("lower", value(ci.lower));
  out.set("upper", value(ci.upper));
  out.set("bound", value(ci.bound));
  out.set("p_level", value(ci.p_level));
  return out;
}

val power(int n, int nvar, double rho2, double alpha, double rho2_null, std::string method,
          val progress) {
  return value(rhosq::power(n, nvar, rho2, alpha, rho2_null, options(method, progress)));
}

val sample_size(int nvar, double rho2, double alpha, double power, double rho2_null,
                std::string method, val progress) {
  const rhosq::SampleSize s =
      rhosq::sample_size(nvar, rho2, alpha, power, rho2_null, options(method, progress));
  val out = val::object();
  out.set("n", s.n);
  out.set("power", s.power);
  out.set("n_below", s.n_below);
  out.set("power_below", s.power_below);
  out.set("status", std::string(rhosq::status_name(s.status)));
  out.set("refined", s.refined);
  out.set("message", s.message);
  return out;
}

val p_value(double rsq, int n, int nvar, std::string method, val progress) {
  return value(rhosq::p_value(rsq, n, nvar, 0.0, options(method, progress)));
}

}  // namespace

EMSCRIPTEN_BINDINGS(rhosq) {
  emscripten::function("version", &version);
  emscripten::function("cdf", &cdf);
  emscripten::function("pdf", &pdf);
  emscripten::function("quantile", &quantile);
  emscripten::function("interval", &interval);
  emscripten::function("power", &power);
  emscripten::function("sample_size", &sample_size);
  emscripten::function("p_value", &p_value);
}
