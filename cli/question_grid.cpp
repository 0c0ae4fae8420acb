// A grid of one question: the options' values checked against their
// domains, every combination a row.
#include "question_grid.h"

#include <algorithm>
#include <string_view>

#include <rhosq/report.hpp>

#include "commands.h"

namespace cli {
namespace {

// Starts an error message with the option and the value that failed, as in "--conf 1.5", so that
// one bad value in a long list can be told from the others.
std::string subject(Param param, double value) {
  return info(param).option + " " + shortest(value);
}

// Whether a value lies in the domain of a question's input, and its rule.
bool in_domain(const Question& question, Param param, double value, rhosq::Method method,
               int predictors = 0) {
  // The library describes no nvar, and input_of() would hand back the entry of predictors, whose
  // range is one lower, so nvar takes its own check here and its own wording in rule().
  if (param == Param::nvar) return nvar_in_domain(value, method);
  return rhosq::in_domain(input_of(question, param).domain, value, method, predictors);
}

std::string rule(const Question& question, Param param, rhosq::Method method, int predictors = 0) {
  if (param == Param::nvar) return "must be " + nvar_rule(method);
  return "must be " + rhosq::domain_rule(input_of(question, param).domain, method, predictors);
}

// Measures the values as shortest() writes them, since echoed inputs are printed in full whatever
// digits are asked for. An empty list gives 0.
std::size_t widest(const std::vector<double>& values) {
  std::size_t width = 0;
  for (double value : values) width = std::max(width, shortest(value).size());
  return width;
}

}  // namespace

// Works in three steps: a list of values for each input, the order of the grid's axes, then the
// columns. Everything but n is checked as its list is read; n waits until the largest number of
// predictors is known.
QuestionGrid plan_question(const Question& question,
                           const std::vector<std::pair<Param, std::string>>& given,
                           rhosq::Method method) {
  // Null means the option was not given. The pointer leads into `given` and holds only as long as
  // that does.
  auto text_of = [&](Param param) -> const std::string* {
    for (const auto& [p, text] : given) {
      if (p == param) return &text;
    }
    return nullptr;
  };
  const bool by_nvar = text_of(Param::nvar) != nullptr;
  if (by_nvar && text_of(Param::predictors)) {
    throw usage_error("--predictors and --nvar", Message::predictors_and_nvar);
  }
  // The one given becomes an axis; the other never does and is worked out for each row in
  // request(). With neither given, predictors is the one looked for, and the loop below reports it
  // as missing.
  const Param count_param = by_nvar ? Param::nvar : Param::predictors;
  const Param derived = by_nvar ? Param::predictors : Param::nvar;

  // The values of each input, in the order of the question's columns.
  std::vector<Param> axis_params;
  std::vector<std::vector<double>> values;
  for (Param param : question.inputs) {
    if (param == derived) continue;
    const ParamInfo& about = info(param);
    // nvar has no default: predictors, whose other name it is, has none.
    const rhosq::Input& described = input_of(question, param);
    std::vector<double> list;
    if (const std::string* text = text_of(param)) {
      list = parse_values(*text, about.option);
    } else if (param != Param::nvar && described.fallback.has_value()) {
      // A default becomes an axis of one value, so it leaves the number of rows as it is. It is
      // taken from this question's own description, since params() keeps only the default of the
      // first question that names the input.
      list = {described.fallback.value()};
    } else if (param == Param::predictors) {
      throw usage_error("--predictors or --nvar", Message::required);
    } else {
      throw usage_error(about.option, Message::required);
    }
    // The check of n takes a number of predictors, which may not have been read yet at this point.
    if (param != Param::n) {
      for (double value : list) {
        if (!in_domain(question, param, value, method)) {
          throw UsageError(subject(param, value) + ": " + rule(question, param, method));
        }
      }
    }
    axis_params.push_back(param);
    values.push_back(std::move(list));
  }
  // Gives axis_params.size() for a parameter without an axis: the derived one, or one this
  // question does not take. Callers compare with that size before they index, except where the
  // loop above has made sure of the axis.
  auto axis_of = [&](Param param) {
    return std::size_t(std::find(axis_params.begin(), axis_params.end(), param) -
                       axis_params.begin());
  };
  const std::vector<double>& counts = values[axis_of(count_param)];
  // Expects at least one count. With nvar values 3 and 5 the largest is 5, which makes 4
  // predictors.
  const int most_predictors = int(*std::max_element(counts.begin(), counts.end())) - (by_nvar ? 1 : 0);
  // Every n is combined with every count, so each n is tested once, against the largest count. An
  // n that fails there stops the whole grid, even if a smaller count would accept it. A question
  // without n skips this.
  if (axis_of(Param::n) < axis_params.size()) {
    for (double value : values[axis_of(Param::n)]) {
      if (!in_domain(question, Param::n, value, method, most_predictors)) {
        throw UsageError(subject(Param::n, value) + ": " +
                         rule(question, Param::n, method, most_predictors));
      }
    }
  }

  // The grid's axes: the options in the order given, then the rest.
  std::vector<std::size_t> order;
  // Holds indices into axis_params, each once. If the axes are n, predictors and rsq (0, 1, 2) and
  // the user gave rsq, then n, this yields 2, 0 and the next loop adds 1.
  for (const auto& [param, text] : given) {
    const std::size_t axis = axis_of(param);
    if (axis < axis_params.size() && std::find(order.begin(), order.end(), axis) == order.end()) {
      order.push_back(axis);
    }
  }
  for (std::size_t axis = 0; axis < axis_params.size(); ++axis) {
    if (std::find(order.begin(), order.end(), axis) == order.end()) order.push_back(axis);
  }
  std::vector<std::vector<double>> axes;
  // Grid axis a is now values[order[a]], which request() undoes. The lists are copied because
  // `counts` and the widths below still read them.
  for (std::size_t axis : order) axes.push_back(values[axis]);

  std::vector<Column> columns;
  for (Param param : question.inputs) {
    const ParamInfo& about = info(param);
    std::size_t width = 0;
    if (param == derived) {
      // The derived count differs by one from the one given, which can add a digit: 9 predictors
      // make 10 variables.
      width = widest(counts) + 1;
    } else {
      width = widest(values[axis_of(param)]);
    }
    columns.push_back({about.column, about.kind, true, width});
  }
  for (const Column& column : question.results) columns.push_back(column);
  // Status and message stay the last two columns; run_question() counts back from the end to place
  // the report before them.
  columns.push_back({"status", Column::Kind::text, false, 0});
  columns.push_back({"message", Column::Kind::text, false, 0});

  return {&question, std::move(axis_params), std::move(order), count_param, derived, by_nvar,
          make_grid(std::move(axes)), std::move(columns)};
}

// Leads from grid axis to axis_params index to Param, the index of a request. Inputs the question
// does not take keep the 0 of empty_request().
Request QuestionGrid::request(std::size_t row) const {
  Request request = empty_request();
  for (std::size_t a = 0; a < order.size(); ++a) {
    request[std::size_t(axis_params[order[a]])] = grid.value(row, a);
  }
  // Comes after the loop, which fills the count it reads: nvar 5 gives predictors 4, and
  // predictors 4 gives nvar 5.
  request[std::size_t(derived)] = request[std::size_t(count_param)] + (by_nvar ? -1 : 1);
  return request;
}

// The interval's row in a sentence of a report (rhosq/report.hpp); no
// text where the row has no interval.
Cell report_of(const Question& question, const Request& request, const rhosq::Options& options) {
  // Looks inputs up by column name, and gives 0 for a name the question lacks. Predictors is found
  // even when the user gave nvar, as a question's inputs list both and request() fills both.
  auto at = [&](std::string_view name) {
    for (Param param : question.inputs) {
      if (info(param).column == name) return request[std::size_t(param)];
    }
    return 0.0;
  };
  const rhosq::Report report = rhosq::report(at("rsq"), int(at("n")), int(at("predictors")),
                                             at("conf"), 0.0, options);
  return report.ok() ? Cell::of(report.text) : Cell{};
}

// Plans the whole grid first, so a usage error is thrown before write_rows() opens the output.
int run_question(const Question& question, const std::vector<std::pair<Param, std::string>>& given,
                 const Settings& settings) {
  QuestionGrid planned = plan_question(question, given, settings.method);
  const rhosq::Options options = library_options(settings);
  // The report's column follows the results.
  const bool report = settings.report && question.described->name == "interval";
  if (report) {
    planned.columns.insert(planned.columns.end() - 2, {"report", Column::Kind::text, false, 0});
  }
  // Runs on several threads at once, so it only reads what it captures and builds its row in
  // locals. The cells must be pushed in the order of planned.columns: inputs, results, the report
  // if there is one, status, message.
  auto compute = [&](std::size_t row) {
    const Request request = planned.request(row);
    Row cells;
    for (Param param : question.inputs) cells.push_back(Cell::input(request[std::size_t(param)]));
    Answer answer = question.answer(request, options);
    for (Cell& cell : answer.results) cells.push_back(std::move(cell));
    if (report) cells.push_back(report_of(question, request, options));
    cells.push_back(Cell::of(answer.status));
    cells.push_back(Cell::of(answer.message));
    return cells;
  };
  return write_rows(planned.columns, planned.grid.rows(), compute, settings);
}

}  // namespace cli
