// The command line of rhosq, parsed and checked: the subcommand, its
// options as given, and the settings common to all.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "questions.h"
#include "runner.h"

namespace cli {

struct CommandLine {
  bool finished = false;                // the help or the version was written
  bool list_questions = false;          // the subcommand questions
  const Question* question = nullptr;   // none: batch (or questions)
  std::vector<std::pair<Param, std::string>> given;   // the question's options, in order, each once
  std::string batch_file = "-";
  Settings settings;
};

// The options of every subcommand, made once; each line parsed forgets
// the one before.
class CommandLineParser {
 public:
  CommandLineParser();
  ~CommandLineParser();
  // Writes the help and the version to `out`.  Throws UsageError for what
  // CLI11 refuses (in its words, what the user typed echoed) and for a
  // common option outside its domain.
  CommandLine parse(int argc, const char* const* argv, std::ostream& out);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace cli
