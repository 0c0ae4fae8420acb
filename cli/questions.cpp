/*
 * Turns the library's descriptions of its questions into the tool's own tables of parameters and
 * subcommands, and carries requests to the library and answers back. Both tables are built on
 * first use and then kept, the questions drawing on params() for their inputs. A Param is an index
 * into params(), and a Request has one slot for each, so the order of that table ties the two
 * together. For an answer, the request is cut down to the inputs the library asks for, and the
 * values that come back become cells with a status and a message.
 */
#include "questions.h"

#include <cmath>

namespace cli {
namespace {

using Kind = Column::Kind;

// Turns "rho2_null" into "--rho2-null".
std::string option_of(std::string_view name) {
  std::string option = "--" + std::string(name);
  for (char& c : option) {
    if (c == '_') c = '-';
  }
  return option;
}

std::vector<ParamInfo> make_params() {
  // The first three entries must stay in the order of the enumerators of Param, which index this
  // list.
  std::vector<ParamInfo> all = {
      {"--n", "n", Kind::integer, {}, "number of cases", rhosq::Domain::sample_size},
      {"--predictors", "predictors", Kind::integer, {}, "number of predictors k",
       rhosq::Domain::predictors},
      {"--nvar", "nvar", Kind::integer, {}, "number of variables, k + 1 (instead of -k)",
       rhosq::Domain::predictors},
  };
  for (const rhosq::Question& q : rhosq::questions()) {
    for (const rhosq::Input& input : q.inputs) {
      bool known = false;
      // An input shared by several questions is entered once, with the default, meaning and domain
      // of the first that names it; input_of() gives those of a particular question. This also
      // passes over n and predictors, entered above.
      for (const ParamInfo& p : all) known = known || p.column == input.name;
      if (known) continue;
      all.push_back({option_of(input.name), std::string(input.name),
                     rhosq::whole_domain(input.domain) ? Kind::integer : Kind::real, input.fallback,
                     std::string(input.meaning), input.domain});
    }
  }
  return all;
}

Param param_named(std::string_view name) {
  const std::vector<ParamInfo>& all = params();
  for (std::size_t p = 0; p < all.size(); ++p) {
    // Positions past nvar have no enumerator, but Param has a fixed underlying type, so they are
    // valid values of it.
    if (all[p].column == name) return Param(p);
  }
  return Param::n;   // every input of the description is in params()
}

std::string words(const rhosq::Value& value) {
  return std::string(rhosq::status_name(value.status)) + (value.refined ? " (refined)" : "");
}

Cell cell_of(const rhosq::Value& value) {
  // A NaN is left empty even when its status is ok, so that no "nan" reaches the output.
  return value.ok() && !std::isnan(value.value) ? Cell::of(value.value) : Cell{};
}

// Several values of one row: the library's status and message (which
// names the results that share each status, and the refined ones), the
// status marked "(refined)" where every value is ok and one was refined.
Answer several(const rhosq::Answer& answer) {
  Answer out;
  bool refined = false;
  for (const rhosq::Value& value : answer.results) {
    // A value that failed leaves an empty cell, so the others stay under their own columns.
    out.results.push_back(cell_of(value));
    refined = refined || value.refined;
  }
  out.status = std::string(rhosq::status_name(answer.status)) +
               (answer.ok() && refined ? " (refined)" : "");
  out.message = answer.message;
  return out;
}

// "rhosq interval --rsq 0.25 --n 100 ..." from the description's example.
std::string example_of(const rhosq::Question& q, const std::string& name) {
  std::string line = "rhosq " + name;
  for (const rhosq::ExampleInput& input : rhosq::example_inputs(q)) {
    line += " " + option_of(input.name) + " " + rhosq::number_text(input.value);
  }
  return line;
}

// Each entry points into the library's list, which therefore has to stay in place as long as this
// table is used.
std::vector<Question> make_questions() {
  std::vector<Question> all;
  for (const rhosq::Question& q : rhosq::questions()) {
    Question question;
    question.described = &q;
    // Drops the two dashes again: "sample_size" becomes "--sample-size", then "sample-size". Where
    // the spelling changed, the library's own is kept as an alias.
    question.name = option_of(q.name).substr(2);
    if (question.name != q.name) question.aliases.emplace_back(q.name);
    for (std::string_view alias : q.aliases) question.aliases.emplace_back(alias);
    question.summary = std::string(q.title);
    question.description = std::string(q.help);
    question.example = example_of(q, question.name);
    // The design first, as every row shows it, then the rest in the
    // description's order.
    for (const rhosq::Input& input : q.inputs) {
      if (input.name == "n") question.inputs.push_back(Param::n);
    }
    for (const rhosq::Input& input : q.inputs) {
      if (input.name == "predictors") {
        question.inputs.push_back(Param::predictors);
        // The library knows no nvar, so it becomes a column here but is not put in `asked`.
        question.inputs.push_back(Param::nvar);
      }
    }
    for (const rhosq::Input& input : q.inputs) {
      if (input.name != "n" && input.name != "predictors") {
        question.inputs.push_back(param_named(input.name));
      }
      // Unlike `inputs`, this keeps the description's order, in which row_of() lays out the values
      // for the library.
      question.asked.push_back(param_named(input.name));
    }
    for (const rhosq::Output& output : q.results) {
      // The widest sample size is the exact method's largest, 10000000.
      question.results.push_back({std::string(output.name),
                                  output.whole ? Kind::integer : Kind::real, false,
                                  output.whole ? std::size_t(8) : std::size_t(0)});
    }
    all.push_back(std::move(question));
  }
  return all;
}

}  // namespace

const std::vector<ParamInfo>& params() {
  // A local static is initialised once even when threads race to it, and references from info()
  // stay valid.
  static const std::vector<ParamInfo> all = make_params();
  return all;
}

Request empty_request() { return Request(params().size(), 0.0); }

std::vector<double> Question::row_of(const Request& request) const {
  std::vector<double> row;
  row.reserve(asked.size());
  // Reads predictors, never nvar, so a request built from nvar must have its predictors slot
  // filled first, as QuestionGrid::request() does.
  for (Param param : asked) row.push_back(request[std::size_t(param)]);
  return row;
}

Answer Question::answer(const Request& request, const rhosq::Options& options) const {
  const rhosq::Answer answer = rhosq::ask(*described, row_of(request), options);
  if (answer.results.size() > 1) return several(answer);
  // A single result carries its own status and message. An answer with no results makes at()
  // throw.
  const rhosq::Value& value = answer.results.at(0);
  return {{cell_of(value)}, words(value), value.message};
}

const std::vector<Question>& questions() {
  static const std::vector<Question> all = make_questions();
  return all;
}

// Matches the whole name exactly, and returns null when nothing fits. The pointer stays valid, as
// the table is never changed.
const Question* find_question(std::string_view name) {
  for (const Question& question : questions()) {
    if (name == question.name) return &question;
    for (const std::string& alias : question.aliases) {
      if (name == alias) return &question;
    }
  }
  return nullptr;
}

std::string question_names() {
  std::string names;
  for (const Question& question : questions()) {
    names += (names.empty() ? "" : ", ") + question.name;
    // Goes through the library's aliases, not question.aliases, so the underscore spelling is
    // accepted but not listed.
    for (std::string_view alias : question.described->aliases) {
      names += " (or " + std::string(alias) + ")";
    }
  }
  return names;
}

const rhosq::Input& input_of(const Question& question, Param param) {
  // Nvar shares the entry of predictors, whose domain is one lower; callers shift the value
  // themselves.
  const std::string& name = info(param == Param::nvar ? Param::predictors : param).column;
  for (const rhosq::Input& input : question.described->inputs) {
    if (input.name == name) return input;
  }
  return question.described->inputs.front();   // every input of a question is described
}

std::string nvar_rule(rhosq::Method method) {
  // Both ends are those of predictors plus one, added as long long so that the sum cannot overflow
  // an int.
  return "a whole number from 2 to " + std::to_string(rhosq::largest_predictors(method) + 1LL);
}

bool nvar_in_domain(double value, rhosq::Method method) {
  // Tests the matching number of predictors: nvar 2 is tested as 1, and 2.5 as 1.5, still not
  // whole.
  return rhosq::in_domain(rhosq::Domain::predictors, value - 1, method);
}

}  // namespace cli
