// The subcommand `questions`: what the tool answers, from the library's
// description of every question.  As a table (or CSV, TSV) one row per
// question; as JSON the whole description, from which the R package's
// functions and the manual's reference tables are made.
#pragma once

#include <nlohmann/json.hpp>

#include "runner.h"

namespace cli {

// The description: {"version", "methods", "statuses", "domains",
// "questions": [{name, aliases, title, help, exact_only, example, inputs,
// results, statuses}]}.
nlohmann::ordered_json description();

// Writes the questions in the settings' format; returns the exit status.
int run_questions(const Settings& settings);

}  // namespace cli
