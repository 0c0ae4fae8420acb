// The checks of a call's options, and its arguments by the rules of the
// questions' description (include/rhosq/questions.hpp), with messages that
// name the argument and its value: "rho2 = 1: must be a number at least 0
// and below 1".
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "rhosq/questions.hpp"
#include "rhosq/rhosq.hpp"

namespace rhosq::detail {

using Objection = std::optional<std::string>;

// A method the library knows and bounds on the work that are not negative.
Objection check_options(const Options& options);

// The options, then the inputs of a question (in its order) by its rules
// for the options' method.
Objection check_call(const Question& question, std::initializer_list<double> inputs,
                     const Options& options);

// The shortest text that reads back as the same double.
std::string number_text(double value);

}  // namespace rhosq::detail
