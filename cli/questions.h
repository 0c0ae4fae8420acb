// The six questions the tool answers, each a subcommand: what it takes,
// what it gives, and the call of the library that answers it.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <rhosq/rhosq.hpp>

#include "domains.h"
#include "output.h"

namespace cli {

// The inputs of a request.  predictors and nvar = predictors + 1 are two
// names of one input: the user gives either, every row shows both.
enum class Param { n, predictors, nvar, rsq, conf, rho2, rho2_null, alpha, power, p };
inline constexpr std::size_t kParams = 10;

struct ParamInfo {
  Param param;
  const char* option;        // "--rho2-null"
  const char* column;        // "rho2_null"
  Column::Kind kind;
  std::optional<double> fallback;   // the value when not given
  const char* help;
};
const ParamInfo& info(Param param);

// The values of one request, indexed by Param.
using Request = std::array<double, kParams>;

// A row's results: one cell per result column, the status in words and why.
struct Answer {
  std::vector<Cell> results;
  std::string status;
  std::string message;
};

struct Question {
  const char* name;          // the subcommand
  const char* summary;       // one line
  const char* description;   // what the rows hold
  const char* example;       // a command line
  std::vector<Param> inputs; // in the order of the columns, predictors and nvar included
  Message rsq_domain;        // the domain of rsq where the question takes it
  std::vector<Column> results;
  Answer (*answer)(const Request& request, const rhosq::Options& options);
};
const std::vector<Question>& questions();
const Question* find_question(std::string_view name);

// The domain of a parameter in a question (n's depends on nvar).
Message domain(const Question& question, Param param);

}  // namespace cli
