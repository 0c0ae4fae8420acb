// The two kinds of run: a grid of one question from the command line, and
// a file of requests (batch).  Both throw UsageError for what must end the
// run before anything is written, and return the exit status otherwise.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "questions.h"
#include "runner.h"

namespace cli {

// `given`: the options given on the command line, in their order, with
// their texts (each option once).
int run_question(const Question& question, const std::vector<std::pair<Param, std::string>>& given,
                 const Settings& settings);

// `path`: a CSV (or TSV) file of requests, "-" for standard input.
int run_batch(const std::string& path, const Settings& settings);

}  // namespace cli
