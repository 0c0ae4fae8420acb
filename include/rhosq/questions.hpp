// rhosq: the description of every question the library answers
//
// One entry per question: its name, what it answers, its inputs (name,
// meaning, domain, default), its results and the statuses it may end with,
// and its help text.  Every front end is made from this description: the
// command-line tool's subcommands and batch columns, the Python and R
// functions and their documentation, the page's forms and the reference
// tables of the manual.  The checks of the inputs and their messages are
// written here once, in the user's words (predictors k, not the number of
// variables), and ask() answers any question from a row of input values.
//
// Example:
//
//   const rhosq::Question& q = *rhosq::find_question("power");
//   // q.inputs: n, predictors, rho2, rho2_null = 0, alpha = 0.05
//   rhosq::Answer a = rhosq::ask(q, {100, 5, 0.1, 0.0, 0.05});
//   // a.results[0].value = 0.69035...  (the power)
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rhosq/export.h"
#include "rhosq/rhosq.hpp"

namespace rhosq {

// The kinds of value an input takes, each with one rule (domain_rule).
enum class Domain {
  sample_size,   // n: a whole number from predictors + 2 up to the method's largest
  predictors,    // k: a whole number from 1 up to the method's largest
  observation,   // an observed RSQUARE: from 0 to 1
  point,         // a point of a distribution function: any number (0 below 0, 1 above 1)
  population,    // a population value of RHO2: at least 0 and below 1
  probability,   // a probability or level: above 0 and below 1
  seed,          // the seed of a stream of variates: a whole number from 0 to 2^53 - 1
  draw,          // the index of a draw in a stream: a whole number from 1 to 2^53 - 1
};

// Every domain, in the order above; its name ("sample_size"), and whether
// its values are whole numbers (a sample size, a number of predictors, a
// seed, a draw).
RHOSQ_API const std::vector<Domain>& domains();
RHOSQ_API const char* domain_name(Domain domain);
RHOSQ_API bool whole_domain(Domain domain);

// The largest sample size and number of predictors a method takes.
RHOSQ_API int largest_sample_size(Method method);
RHOSQ_API int largest_predictors(Method method);

// The rule of a domain in words, as it follows "must be": "a whole number
// from 6 to 10000000".  The sample size's lower end depends on the number
// of predictors (0: not known, said as "predictors + 2").
RHOSQ_API std::string domain_rule(Domain domain, Method method = Method::exact,
                                  int predictors = 0);

// Whether a value lies in its domain (a sample size for `predictors`).
RHOSQ_API bool in_domain(Domain domain, double value, Method method = Method::exact,
                         int predictors = 0);

struct Input {
  std::string_view name;      // the name in every front end: "rho2_null"
  std::string_view label;     // a form's label: "RHO2 under the null hypothesis"
  std::string_view meaning;   // one line of help
  Domain domain;
  std::optional<double> fallback;   // the value where none is given; none: required
};

struct Output {
  std::string_view name;      // "lower"
  std::string_view meaning;   // one line
  bool whole;                 // a count (a sample size), not a real number
};

struct Question {
  std::string_view name;            // "sample_size"
  std::vector<std::string_view> aliases;   // other names a front end may accept: "n"
  std::string_view title;           // one line: "Smallest sample size that reaches a wanted power"
  std::string_view help;            // a paragraph: what the results are and how they are found
  std::vector<Input> inputs;        // the observation or probability first, then the
                                    // design (n, predictors), the population values, the levels
  std::vector<Output> results;
  std::vector<Status> statuses;     // the statuses an answer may have
  bool exact_only;                  // answered by the exact method only
  std::string_view example;         // inputs of an example: "n=100 predictors=4 rsq=0.25"
};

// The inputs a question's example gives ("rsq=0.25 n=100 ..."), by name,
// in the order written.
struct ExampleInput {
  std::string_view name;
  double value;
};

// Every question, in the order of the manual.
RHOSQ_API const std::vector<Question>& questions();

// The question of this name or alias; nullptr if there is none.
RHOSQ_API const Question* find_question(std::string_view name);

// The inputs of a question's example.
RHOSQ_API std::vector<ExampleInput> example_inputs(const Question& question);

// The position of an input in a question's inputs; -1 if it has none of
// that name.
RHOSQ_API int input_index(const Question& question, std::string_view name);

// What is wrong with a row of inputs: the first input outside its domain
// (or a method that does not answer the question), with the rule it
// breaks.  message() words it as "predictors = 0: must be a whole number
// from 1 to 1000"; a front end may name the input in its own way ("--rsq
// 1.3: must be between 0 and 1") from `input` and `rule`.
struct Complaint {
  int input;          // the input's position; -1 for the method
  double value;       // the value given
  std::string rule;   // "must be ..."
  RHOSQ_API std::string message(const Question& question) const;
};
RHOSQ_API std::optional<Complaint> check(const Question& question, std::span<const double> inputs,
                                         Method method = Method::exact);

// The answer to one row: a value per result, each with its status.  The
// row's status is ok when every result is; otherwise the first status that
// is not, with a message naming the results that share each status, and
// those found by the refining search ("lower: refined").
struct Answer {
  std::vector<Value> results;
  Status status;
  std::string message;
  bool ok() const { return status == Status::ok; }
};

// Answers a question for one row of inputs (one value per input, in the
// question's order; a missing trailing input takes its fallback).  Inputs
// outside their domain give Status::invalid_argument with the complaint's
// message, as every function of the library does.
RHOSQ_API Answer ask(const Question& question, std::span<const double> inputs,
                     const Options& options = {});
inline Answer ask(const Question& question, std::initializer_list<double> inputs,
                  const Options& options = {}) {
  return ask(question, std::span<const double>(inputs.begin(), inputs.size()), options);
}

// The shortest decimal text that reads back as the same double, in plain
// decimals from 1e-4 to below 1e15 ("0.1", "3000000000") and in the
// exponent form beyond ("1e-05", "1e-300"); "nan", "inf", "-inf"; or with
// `digits` significant digits (1 to 17) in the %g style.  Every front end
// formats numbers with it.
RHOSQ_API std::string number_text(double value, int digits = 0);

}  // namespace rhosq
