// The questions the tool answers, each a subcommand, made from the
// library's description of every question (rhosq/questions.hpp): what it
// takes, what it gives, and the generic answer of the library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rhosq/questions.hpp>
#include <rhosq/rhosq.hpp>

#include "domains.h"
#include "output.h"

namespace cli {

// An input of the tool: its place in params().  The design comes first,
// n and predictors, and nvar = predictors + 1, two names of one input:
// the user gives either, every row shows both; then every other input of
// the description, in the order the questions first name them.
enum class Param : std::size_t { n = 0, predictors = 1, nvar = 2 };

struct ParamInfo {
  std::string option;        // "--rho2-null"
  std::string column;        // "rho2_null"
  Column::Kind kind;
  std::optional<double> fallback;   // the value when not given
  std::string help;
  rhosq::Domain domain;
};
const std::vector<ParamInfo>& params();
inline const ParamInfo& info(Param param) { return params()[std::size_t(param)]; }

// The values of one request, indexed by Param.
using Request = std::vector<double>;
Request empty_request();

// A row's results: one cell per result column, the status in words and why.
struct Answer {
  std::vector<Cell> results;
  std::string status;
  std::string message;
};

struct Question {
  const rhosq::Question* described;
  std::string name;                  // the subcommand: "sample-size"
  std::vector<std::string> aliases;  // other names it takes: "n", "sample_size"
  std::string summary;               // one line
  std::string description;           // what the rows hold
  std::string example;               // a command line
  std::vector<Param> inputs;         // in the order of the columns, predictors and nvar included
  std::vector<Param> asked;          // the description's inputs, in its order
  std::vector<Column> results;
  // The library's row of inputs of a request.
  std::vector<double> row_of(const Request& request) const;
  Answer answer(const Request& request, const rhosq::Options& options) const;
};
const std::vector<Question>& questions();
// The question of this name or alias.
const Question* find_question(std::string_view name);
// "interval, power, sample-size (or n), ...": the questions' names.
std::string question_names();
// The description of an input of a question (that of predictors for nvar).
const rhosq::Input& input_of(const Question& question, Param param);

// The largest number of predictors a method takes, and the rule of nvar.
std::string nvar_rule(rhosq::Method method);
bool nvar_in_domain(double value, rhosq::Method method);

}  // namespace cli
