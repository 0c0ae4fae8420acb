// The checks of a call's options, and its arguments by the rules of the
// questions' description (include/rhosq/questions.hpp), with messages that
// name the argument and its value: "rho2 = 1: must be a number at least 0
// and below 1".
//
// The description is a table of constants (questions.cpp): a call checks
// its arguments against its question's entry without building anything,
// so that the first call of a process costs what a later one does.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rhosq/questions.hpp"
#include "rhosq/rhosq.hpp"

namespace rhosq::detail {

using Objection = std::optional<std::string>;

// The position of the input of this name; -1 if there is none.
int input_index(std::span<const Input> inputs, std::string_view name);

// A row of input values laid out as a question's inputs, read by name.
struct Row {
  std::span<const Input> inputs;
  std::span<const double> values;
  double operator[](std::string_view name) const {
    return values[std::size_t(input_index(inputs, name))];
  }
  int whole(std::string_view name) const { return int((*this)[name]); }
};

using Answerer = Answer (*)(const Row&, const Options&);
using Relations = std::optional<Complaint> (*)(const Row&, Method);

// One question of the description: what rhosq::Question says of it, the
// function that answers a row, and the rules between its inputs (checked
// after their domains; none: nullptr).
struct Described {
  std::string_view name;
  std::span<const std::string_view> aliases;
  std::string_view title;
  std::string_view help;
  std::span<const Input> inputs;
  std::span<const Output> results;
  std::span<const Status> statuses;
  bool exact_only;
  std::string_view example;
  Answerer answer;
  Relations relations;
};

// Every question, in the order of questions(); the one of this name (not
// an alias), which must exist.
std::span<const Described> described();
const Described& described(std::string_view name);

// What is wrong with a row of a question's inputs (see rhosq::check), and
// its message ("predictors = 0: must be ...").
std::optional<Complaint> check(const Described& question, std::span<const double> values,
                               Method method);
std::string complaint_text(const Complaint& complaint, std::span<const Input> inputs);

// A method the library knows and bounds on the work that are not negative.
Objection check_options(const Options& options);

// The options, then the inputs of a question (in its order) by its rules
// for the options' method.
Objection check_call(const Described& question, std::initializer_list<double> inputs,
                     const Options& options);

// The shortest text that reads back as the same double.
std::string number_text(double value);

}  // namespace rhosq::detail
