// The R interface over the library rhosq: one call answers any question of
// the library's description (include/rhosq/questions.hpp) for R vectors of
// its inputs, recycled to the longest (none when one is empty), one
// rhosq::ask per element; the description itself comes back as R data, and
// the report's sentence for one observation.
//
// A row with a missing input (NA or NaN) is not asked: its results are the
// first missing input (NA stays NA, NaN stays NaN) and its status NA.  The
// first row outside the description's domains ends the work and comes back
// as the library's message, the inputs named as the R function names them,
// for R's error; the messages of other answers that are not valid come
// back once each, for R's warning.  Ctrl-C stops a call, a single value
// included (see Interrupts), with R's interrupt condition.
#include <Rcpp.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "rhosq/questions.hpp"
#include "rhosq/report.hpp"
#include "rhosq/rhosq.hpp"

namespace {

constexpr auto kInterruptPoll = std::chrono::milliseconds(50);

// Ctrl-C during a call.  R's pending interrupt is looked for about every
// kInterruptPoll, between elements and from the library's progress
// callback, inside R_ToplevelExec so that R's jump on an interrupt cannot
// cross these C++ frames.  Once one is seen the work stops (the library's
// call ends cancelled), and raise_seen() hands it on to R as Rcpp does.
class Interrupts {
 public:
  bool seen() {
    if (seen_) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_look_ < kInterruptPoll) return false;
    last_look_ = now;
    seen_ = R_ToplevelExec([](void*) { R_CheckUserInterrupt(); }, nullptr) == FALSE;
    return seen_;
  }
  void raise_seen() const {
    if (seen_) throw Rcpp::internal::InterruptedException();
  }

 private:
  bool seen_ = false;
  std::chrono::steady_clock::time_point last_look_ = std::chrono::steady_clock::now();
};

// The method by its name ("exact", "batch" or "fast"; the R functions have
// matched it), and a progress callback that stops on an interrupt.
rhosq::Options options_for(const std::string& method, Interrupts& interrupts) {
  rhosq::Options options;
  if (method == "batch") options.method = rhosq::Method::batch;
  else if (method == "fast") options.method = rhosq::Method::fast;
  else if (method != "exact") Rcpp::stop("no method is named '" + method + "'");
  options.progress = [&interrupts](const rhosq::Progress&) { return !interrupts.seen(); };
  return options;
}

const rhosq::Question& question_named(const std::string& name) {
  const rhosq::Question* question = rhosq::find_question(name);
  if (question == nullptr) Rcpp::stop("no question is named '" + name + "'");
  return *question;
}

// The question with its inputs named as the R function names them (an
// empty name keeps the library's), so that a complaint's message says
// "conf.level = 1: must be above 0 and below 1".
class Shown {
 public:
  Shown(const rhosq::Question& question, const Rcpp::CharacterVector& names)
      : question_(question) {
    for (R_xlen_t i = 0; i < names.size() && i < R_xlen_t(question.inputs.size()); ++i) {
      if (!Rcpp::CharacterVector::is_na(names[i]) && names[i] != "") {
        names_.emplace_back(std::string(names[i]));
        question_.inputs[std::size_t(i)].name = names_.back();
      }
    }
  }
  const rhosq::Question& question() const { return question_; }

 private:
  rhosq::Question question_;
  std::list<std::string> names_;   // stable storage for the names' views
};

// The inputs of a question as R vectors, recycled by row.
class Rows {
 public:
  Rows(const rhosq::Question& question, const Rcpp::List& inputs) {
    if (inputs.size() != R_xlen_t(question.inputs.size())) {
      Rcpp::stop(std::string(question.name) + " takes " +
                 std::to_string(question.inputs.size()) + " inputs, not " +
                 std::to_string(inputs.size()));
    }
    for (R_xlen_t j = 0; j < inputs.size(); ++j) {
      columns_.push_back(Rcpp::as<Rcpp::NumericVector>(inputs[j]));
      length_ = std::max(length_, columns_.back().size());
    }
    for (const Rcpp::NumericVector& column : columns_) {
      if (column.size() == 0) length_ = 0;
    }
    row_.resize(columns_.size());
  }
  R_xlen_t length() const { return length_; }
  // Row i's inputs, and the first missing one (NA or NaN) if any.
  const std::vector<double>& at(R_xlen_t i, std::optional<double>& missing) {
    missing.reset();
    for (std::size_t j = 0; j < columns_.size(); ++j) {
      row_[j] = columns_[j][i % columns_[j].size()];
      if (!missing && ISNAN(row_[j])) missing = row_[j];
    }
    return row_;
  }

 private:
  std::vector<Rcpp::NumericVector> columns_;
  std::vector<double> row_;
  R_xlen_t length_ = 0;
};

std::string status_words(const rhosq::Value& value) {
  std::string words = rhosq::status_name(value.status);
  if (value.refined) words += " (refined)";
  return words;
}

// A question's result column: whole numbers as an integer vector.
SEXP result_column(const rhosq::Output& output, R_xlen_t length) {
  if (output.whole) return Rcpp::IntegerVector(length, NA_INTEGER);
  return Rcpp::NumericVector(length, NA_REAL);
}

void set_result(SEXP column, R_xlen_t i, const rhosq::Value& value) {
  if (TYPEOF(column) == INTSXP) {
    INTEGER(column)[i] = value.ok() && !ISNAN(value.value) ? int(value.value) : NA_INTEGER;
  } else {
    REAL(column)[i] = value.ok() ? value.value : NA_REAL;
  }
}

void set_missing(SEXP column, R_xlen_t i, double missing) {
  if (TYPEOF(column) == INTSXP) INTEGER(column)[i] = NA_INTEGER;
  else REAL(column)[i] = missing;
}

// The inputs of a question's example, "rsq=0.25 n=100", as a named vector.
Rcpp::NumericVector example_vector(const rhosq::Question& question) {
  std::vector<double> values;
  std::vector<std::string> names;
  for (const rhosq::ExampleInput& input : rhosq::example_inputs(question)) {
    names.emplace_back(input.name);
    values.push_back(input.value);
  }
  Rcpp::NumericVector vector = Rcpp::wrap(values);
  vector.attr("names") = names;
  return vector;
}

}  // namespace

// The answers to `question` for the recycled rows of `inputs` (a list of
// numeric vectors in the question's order, every input given) by `method`;
// `shown` names the inputs in a complaint.  A list of: results (one vector
// per result, integer for whole numbers), statuses (their status words,
// "ok (refined)" where the refining search found the value), status and
// message (the row's), reasons (the messages of answers that are not
// valid, each once) and invalid (the first row's complaint, or none).
// [[Rcpp::export(.rhosq_ask)]]
Rcpp::List rhosq_ask(std::string question, Rcpp::List inputs, std::string method,
                     Rcpp::CharacterVector shown) {
  const rhosq::Question& asked = question_named(question);
  const Shown named(asked, shown);
  Rows rows(asked, inputs);
  const R_xlen_t length = rows.length();
  Interrupts interrupts;
  const rhosq::Options options = options_for(method, interrupts);

  const std::size_t count = asked.results.size();
  Rcpp::List results(count), statuses(count);
  for (std::size_t r = 0; r < count; ++r) {
    results[r] = result_column(asked.results[r], length);
    statuses[r] = Rcpp::CharacterVector(length, NA_STRING);
  }
  Rcpp::CharacterVector status(length, NA_STRING), message(length, NA_STRING);
  std::vector<std::string> reasons;
  std::set<std::string> seen;
  std::string invalid;
  std::optional<double> missing;
  for (R_xlen_t i = 0; i < length && invalid.empty(); ++i) {
    if (interrupts.seen()) break;
    const std::vector<double>& row = rows.at(i, missing);
    if (missing) {
      for (std::size_t r = 0; r < count; ++r) set_missing(results[r], i, *missing);
      continue;
    }
    if (const auto complaint = rhosq::check(asked, row, options.method)) {
      invalid = complaint->message(named.question());
      break;
    }
    const rhosq::Answer answer = rhosq::ask(asked, row, options);
    for (std::size_t r = 0; r < count; ++r) {
      const rhosq::Value& value = answer.results[r];
      set_result(results[r], i, value);
      Rcpp::CharacterVector words = statuses[r];
      words[i] = status_words(value);
      if (!value.ok() && seen.insert(value.message).second) reasons.push_back(value.message);
    }
    status[i] = rhosq::status_name(answer.status);
    message[i] = answer.message;
  }
  interrupts.raise_seen();
  Rcpp::CharacterVector names(count);
  for (std::size_t r = 0; r < count; ++r) names[r] = std::string(asked.results[r].name);
  results.attr("names") = names;
  statuses.attr("names") = names;
  return Rcpp::List::create(
      Rcpp::Named("results") = results, Rcpp::Named("statuses") = statuses,
      Rcpp::Named("status") = status, Rcpp::Named("message") = message,
      Rcpp::Named("reasons") = Rcpp::wrap(reasons),
      Rcpp::Named("invalid") = invalid.empty() ? Rcpp::CharacterVector(0)
                                               : Rcpp::CharacterVector(1, invalid));
}

// The first complaint about the recycled rows of `inputs` for `question`
// and `method` (as .rhosq_ask names it), or none: the check alone, for
// the functions that compute in R from checked inputs.
// [[Rcpp::export(.rhosq_check)]]
Rcpp::CharacterVector rhosq_check(std::string question, Rcpp::List inputs, std::string method,
                                  Rcpp::CharacterVector shown) {
  const rhosq::Question& asked = question_named(question);
  const Shown named(asked, shown);
  Rows rows(asked, inputs);
  Interrupts interrupts;
  const rhosq::Options options = options_for(method, interrupts);
  std::optional<double> missing;
  for (R_xlen_t i = 0; i < rows.length(); ++i) {
    const std::vector<double>& row = rows.at(i, missing);
    if (missing) continue;
    if (const auto complaint = rhosq::check(asked, row, options.method)) {
      return Rcpp::CharacterVector(1, complaint->message(named.question()));
    }
  }
  return Rcpp::CharacterVector(0);
}

// The description of every question: a list, one element per question,
// each with its name, aliases, title, help, exact_only, example (a named
// numeric vector), inputs (a data frame: name, label, meaning, domain,
// whole, default, NA where required), results (name, meaning, whole) and
// statuses; the attribute "rules" holds each domain's rule for each method.
// [[Rcpp::export(.rhosq_questions)]]
Rcpp::List rhosq_questions() {
  const std::vector<rhosq::Question>& all = rhosq::questions();
  Rcpp::List list(all.size());
  Rcpp::CharacterVector question_names(all.size());
  for (std::size_t q = 0; q < all.size(); ++q) {
    const rhosq::Question& question = all[q];
    const std::size_t inputs = question.inputs.size(), results = question.results.size();
    Rcpp::CharacterVector name(inputs), label(inputs), meaning(inputs), domain(inputs);
    Rcpp::LogicalVector whole(inputs);
    Rcpp::NumericVector fallback(inputs);
    for (std::size_t i = 0; i < inputs; ++i) {
      const rhosq::Input& input = question.inputs[i];
      name[i] = std::string(input.name);
      label[i] = std::string(input.label);
      meaning[i] = std::string(input.meaning);
      domain[i] = rhosq::domain_name(input.domain);
      whole[i] = rhosq::whole_domain(input.domain);
      fallback[i] = input.fallback ? *input.fallback : NA_REAL;
    }
    Rcpp::CharacterVector result_name(results), result_meaning(results);
    Rcpp::LogicalVector result_whole(results);
    for (std::size_t r = 0; r < results; ++r) {
      result_name[r] = std::string(question.results[r].name);
      result_meaning[r] = std::string(question.results[r].meaning);
      result_whole[r] = question.results[r].whole;
    }
    std::vector<std::string> aliases(question.aliases.begin(), question.aliases.end());
    std::vector<std::string> statuses;
    for (const rhosq::Status s : question.statuses) statuses.emplace_back(rhosq::status_name(s));
    question_names[q] = std::string(question.name);
    list[q] = Rcpp::List::create(
        Rcpp::Named("name") = std::string(question.name), Rcpp::Named("aliases") = aliases,
        Rcpp::Named("title") = std::string(question.title),
        Rcpp::Named("help") = std::string(question.help),
        Rcpp::Named("exact_only") = question.exact_only,
        Rcpp::Named("example") = example_vector(question),
        Rcpp::Named("inputs") = Rcpp::DataFrame::create(
            Rcpp::Named("name") = name, Rcpp::Named("label") = label,
            Rcpp::Named("meaning") = meaning, Rcpp::Named("domain") = domain,
            Rcpp::Named("whole") = whole, Rcpp::Named("default") = fallback,
            Rcpp::Named("stringsAsFactors") = false),
        Rcpp::Named("results") = Rcpp::DataFrame::create(
            Rcpp::Named("name") = result_name, Rcpp::Named("meaning") = result_meaning,
            Rcpp::Named("whole") = result_whole, Rcpp::Named("stringsAsFactors") = false),
        Rcpp::Named("statuses") = statuses);
  }
  list.attr("names") = question_names;
  const std::vector<rhosq::Domain>& domains = rhosq::domains();
  const rhosq::Method methods[] = {rhosq::Method::exact, rhosq::Method::batch,
                                   rhosq::Method::fast};
  const int count = int(domains.size());
  Rcpp::CharacterMatrix rules(count, 3);
  Rcpp::CharacterVector domain_names(count);
  for (int d = 0; d < count; ++d) {
    domain_names[d] = rhosq::domain_name(domains[std::size_t(d)]);
    for (int m = 0; m < 3; ++m) rules(d, m) = rhosq::domain_rule(domains[std::size_t(d)], methods[m]);
  }
  rules.attr("dimnames") = Rcpp::List::create(
      domain_names, Rcpp::CharacterVector::create("exact", "batch", "fast"));
  list.attr("rules") = rules;
  return list;
}

// The report's sentence for one observation (the library's rhosq::report),
// with its status and message; the text is empty unless the status is ok.
// [[Rcpp::export(.rhosq_report)]]
Rcpp::List rhosq_report(double rsq, int n, int predictors, double conf, double rho2_null,
                        std::string method) {
  Interrupts interrupts;
  const rhosq::Options options = options_for(method, interrupts);
  const rhosq::Report report = rhosq::report(rsq, n, predictors, conf, rho2_null, options);
  interrupts.raise_seen();
  return Rcpp::List::create(Rcpp::Named("text") = report.text,
                            Rcpp::Named("status") = std::string(rhosq::status_name(report.status)),
                            Rcpp::Named("message") = report.message);
}

// The library's version.
// [[Rcpp::export(.rhosq_version)]]
std::string rhosq_version() { return rhosq::version(); }
