// A grid of one question laid out before it is computed: its options'
// values checked against their domains, the columns of its result and the
// request of each row.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "grid.h"
#include "output.h"
#include "questions.h"

namespace cli {

struct QuestionGrid {
  const Question* question;
  std::vector<Param> axis_params;   // the inputs with values, in the order of the columns
  std::vector<std::size_t> order;   // the grid's axes: indices into axis_params
  Param count_param, derived;       // predictors and nvar: the one given, the other
  bool by_nvar;
  Grid grid;
  std::vector<Column> columns;
  Request request(std::size_t row) const;
};

// `given`: the options given on the command line, in their order, with
// their texts (each option once).  Throws UsageError for a malformed or
// missing value, a value outside its domain for `method`, or too many rows.
QuestionGrid plan_question(const Question& question,
                           const std::vector<std::pair<Param, std::string>>& given,
                           rhosq::Method method);

}  // namespace cli
