// Fuzz target: the command-line tool's arguments and grids.
//
// An input is a command line, its arguments separated by NUL bytes.  It is
// parsed as rhosq parses it (by one parser for all inputs, which each
// parse must find as new), and a question's grid laid out, without
// asking the library anything.  Every input must end in a layout or a
// UsageError (a crash, a sanitizer report or another exception is a
// finding), and a layout must hold what its checks promise:
//   - between 1 and kMaxRows rows, the columns of the question;
//   - in its first, middle and last rows, every value inside its domain
//     and nvar = predictors + 1;
//   - an error line that is one line of text (valid UTF-8, no control
//     bytes), of a bounded length, and the usage after it lines of text.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "cli_fuzz_checks.h"
#include "question_grid.h"

namespace {

using namespace cli;
using namespace cli_fuzz;

// CLI11's sentence (160 characters, \xHH counting 4 bytes) with our words
// and the subject's echoes: far below this.
constexpr std::size_t kLongestError = 2000;

void check_error(const UsageError& error) {
  const std::string line = error.what();
  if (line.size() > kLongestError) fail("error line too long", line.substr(0, 200));
  check_text(line);
  // The usage after it: lines of text, each ended.
  const std::string& usage = error.usage();
  if (!usage.empty() && usage.back() != '\n') fail("usage not ended by a line end", usage);
  for (std::size_t at = 0, end; at < usage.size(); at = end + 1) {
    end = usage.find('\n', at);
    check_text(usage.substr(at, end - at));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args = {"rhosq"};
  std::string arg;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += char(data[i]);
    }
  }
  if (size > 0) args.push_back(arg);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  static CommandLineParser parser;
  std::ostringstream help;
  CommandLine line;
  try {
    line = parser.parse(int(argv.size()), argv.data(), help);
  } catch (const UsageError& error) {
    check_error(error);
    return 0;
  }
  if (line.finished || !line.question) return 0;
  try {
    const QuestionGrid grid = plan_question(*line.question, line.given, line.settings.method);
    const std::size_t rows = grid.grid.rows();
    if (rows < 1 || double(rows) > kMaxRows) fail("rows outside 1 to kMaxRows", std::to_string(rows));
    if (grid.columns.size() != grid.question->inputs.size() + grid.question->results.size() + 2) {
      fail("columns", std::to_string(grid.columns.size()));
    }
    for (std::size_t row : {std::size_t(0), rows / 2, rows - 1}) check_request(*grid.question, grid.request(row));
  } catch (const UsageError& error) {
    check_error(error);
  }
  return 0;
}
