// The library's C++ interface for JavaScript (embind), as the page calls it.
//
// questions() is the description of every question as plain objects, in
// the shape of `rhosq questions --format json`: {version, methods,
// statuses, domains: {domain: {method: rule}}, questions: [{name, aliases,
// title, help, exact_only, example: {input: value}, inputs: [{name, label,
// meaning, domain, whole, default}], results: [{name, meaning, whole}],
// statuses}]}.  The page makes its tabs, forms and tables from it.
//
// ask(question, inputs, method, progress) answers one row: `inputs` an
// array of numbers in the question's order, `method` "exact", "batch" or
// "fast", `progress` a function or undefined.  The progress function is
// called with the kind of step ("search_start", "search_step",
// "series_terms") and the step's text; a falsy return cancels the call.
// The answer is {results: [{value, status, refined, message}], status,
// message}, `status` the library's name of the status ("ok", "not
// converged", ...) and a value NaN unless its status is ok.
//
// check(question, inputs, method) is null, or the first input outside its
// domain: {input (its position; -1 for the method), value, rule ("must be
// ..."), message}.  domain_rule(domain, method, predictors) and
// in_domain(domain, value, method, predictors) are a domain's rule and
// test; parse_values(text, most) reads a grid field as {values, count,
// error}, its values left out where there are more than `most`;
// number_text(value, digits) writes a number as every front end does;
// report(rsq, n, predictors, conf, rho2_null, method) is the sentence of a
// report as {text, status, message}.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "rhosq/grid.hpp"
#include "rhosq/questions.hpp"
#include "rhosq/report.hpp"
#include "rhosq/rhosq.hpp"

namespace {

using emscripten::val;

constexpr rhosq::Method kMethods[] = {rhosq::Method::exact, rhosq::Method::batch,
                                      rhosq::Method::fast};
constexpr rhosq::Status kStatuses[] = {
    rhosq::Status::ok,         rhosq::Status::not_converged,    rhosq::Status::iteration_limit,
    rhosq::Status::pass_limit, rhosq::Status::range_edge,       rhosq::Status::invalid_argument,
    rhosq::Status::math_error, rhosq::Status::cancelled};

const char* method_name(rhosq::Method method) {
  switch (method) {
    case rhosq::Method::exact: return "exact";
    case rhosq::Method::batch: return "batch";
    case rhosq::Method::fast: return "fast";
  }
  return "exact";
}

rhosq::Method method_of(const std::string& name) {
  for (rhosq::Method method : kMethods) {
    if (name == method_name(method)) return method;
  }
  return rhosq::Method::exact;
}

rhosq::Domain domain_of(const std::string& name) {
  for (rhosq::Domain domain : rhosq::domains()) {
    if (name == rhosq::domain_name(domain)) return domain;
  }
  return rhosq::Domain::point;
}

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
  out.method = method_of(method);
  if (progress.typeOf().as<std::string>() == "function") {
    out.progress = [progress](const rhosq::Progress& step) {
      return progress(std::string(kind_name(step.kind)), std::string(step.text)).as<bool>();
    };
  }
  return out;
}

val text(std::string_view s) { return val(std::string(s)); }

val strings(const std::vector<std::string_view>& list) {
  val out = val::array();
  for (std::string_view s : list) out.call<void>("push", text(s));
  return out;
}

// "rsq=0.25 n=100" as {rsq: 0.25, n: 100}.
val example_of(const rhosq::Question& q) {
  val out = val::object();
  for (const rhosq::ExampleInput& input : rhosq::example_inputs(q)) {
    out.set(std::string(input.name), input.value);
  }
  return out;
}

val question_of(const rhosq::Question& q) {
  val out = val::object();
  out.set("name", text(q.name));
  out.set("aliases", strings(q.aliases));
  out.set("title", text(q.title));
  out.set("help", text(q.help));
  out.set("exact_only", q.exact_only);
  out.set("example", example_of(q));
  val inputs = val::array();
  for (const rhosq::Input& input : q.inputs) {
    val in = val::object();
    in.set("name", text(input.name));
    in.set("label", text(input.label));
    in.set("meaning", text(input.meaning));
    in.set("domain", std::string(rhosq::domain_name(input.domain)));
    in.set("whole", rhosq::whole_domain(input.domain));
    in.set("default", input.fallback ? val(*input.fallback) : val::null());
    inputs.call<void>("push", in);
  }
  out.set("inputs", inputs);
  val results = val::array();
  for (const rhosq::Output& result : q.results) {
    val r = val::object();
    r.set("name", text(result.name));
    r.set("meaning", text(result.meaning));
    r.set("whole", result.whole);
    results.call<void>("push", r);
  }
  out.set("results", results);
  val statuses = val::array();
  for (rhosq::Status status : q.statuses) {
    statuses.call<void>("push", std::string(rhosq::status_name(status)));
  }
  out.set("statuses", statuses);
  return out;
}

val questions() {
  val out = val::object();
  out.set("version", std::string(rhosq::version()));
  val methods = val::array();
  for (rhosq::Method method : kMethods) {
    methods.call<void>("push", std::string(method_name(method)));
  }
  out.set("methods", methods);
  val statuses = val::array();
  for (rhosq::Status status : kStatuses) {
    statuses.call<void>("push", std::string(rhosq::status_name(status)));
  }
  out.set("statuses", statuses);
  val domains = val::object();
  for (rhosq::Domain domain : rhosq::domains()) {
    val rules = val::object();
    for (rhosq::Method method : kMethods) {
      rules.set(method_name(method), rhosq::domain_rule(domain, method));
    }
    domains.set(rhosq::domain_name(domain), rules);
  }
  out.set("domains", domains);
  val list = val::array();
  for (const rhosq::Question& q : rhosq::questions()) list.call<void>("push", question_of(q));
  out.set("questions", list);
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

val no_question(const std::string& name) {
  val out = val::object();
  out.set("results", val::array());
  out.set("status", std::string(rhosq::status_name(rhosq::Status::invalid_argument)));
  out.set("message", "no question is named " + name);
  return out;
}

val ask(const std::string& name, val inputs, const std::string& method, val progress) {
  const rhosq::Question* q = rhosq::find_question(name);
  if (q == nullptr) return no_question(name);
  const std::vector<double> row = emscripten::vecFromJSArray<double>(inputs);
  const rhosq::Answer answer = rhosq::ask(*q, row, options(method, progress));
  val out = val::object();
  val results = val::array();
  for (const rhosq::Value& v : answer.results) results.call<void>("push", value(v));
  out.set("results", results);
  out.set("status", std::string(rhosq::status_name(answer.status)));
  out.set("message", answer.message);
  return out;
}

val check(const std::string& name, val inputs, const std::string& method) {
  const rhosq::Question* q = rhosq::find_question(name);
  if (q == nullptr) return val::null();
  const std::vector<double> row = emscripten::vecFromJSArray<double>(inputs);
  const auto complaint = rhosq::check(*q, row, method_of(method));
  if (!complaint) return val::null();
  val out = val::object();
  out.set("input", complaint->input);
  out.set("value", complaint->value);
  out.set("rule", complaint->rule);
  out.set("message", complaint->message(*q));
  return out;
}

std::string domain_rule(const std::string& domain, const std::string& method, int predictors) {
  return rhosq::domain_rule(domain_of(domain), method_of(method), predictors);
}

bool in_domain(const std::string& domain, double x, const std::string& method, int predictors) {
  return rhosq::in_domain(domain_of(domain), x, method_of(method), predictors);
}

val parse_values(const std::string& text, double most) {
  const rhosq::Values parsed = rhosq::parse_values(text);
  val out = val::object();
  val values = val::array();
  if (double(parsed.values.size()) <= most) {
    for (double v : parsed.values) values.call<void>("push", v);
  }
  out.set("values", values);
  out.set("count", double(parsed.values.size()));
  out.set("error", parsed.error);
  return out;
}

std::string number_text(double x, int digits) { return rhosq::number_text(x, digits); }

val report(double rsq, int n, int predictors, double conf, double rho2_null,
           const std::string& method) {
  const rhosq::Report r =
      rhosq::report(rsq, n, predictors, conf, rho2_null, options(method, val::undefined()));
  val out = val::object();
  out.set("text", r.text);
  out.set("status", std::string(rhosq::status_name(r.status)));
  out.set("message", r.message);
  return out;
}

std::string version() { return rhosq::version(); }

}  // namespace

EMSCRIPTEN_BINDINGS(rhosq) {
  emscripten::function("version", &version);
  emscripten::function("questions", &questions);
  emscripten::function("ask", &ask);
  emscripten::function("check", &check);
  emscripten::function("domain_rule", &domain_rule);
  emscripten::function("in_domain", &in_domain);
  emscripten::function("parse_values", &parse_values);
  emscripten::function("number_text", &number_text);
  emscripten::function("report", &report);
}
