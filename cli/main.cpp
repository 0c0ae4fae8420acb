// rhosq: the command-line tool.  One subcommand per question, named
// options, grids of values, tables for a person or a script.
#include <cstdio>
#include <iostream>
#include <new>

#include "command_line.h"
#include "commands.h"
#include "describe.h"

int main(int argc, char** argv) {
  constexpr int kUsageStatus = 2, kFailureStatus = 1;
  try {
    const cli::CommandLine line = cli::CommandLineParser().parse(argc, argv, std::cout);
    if (line.finished) return 0;
    if (line.list_questions) return cli::run_questions(line.settings);
    if (!line.question) return cli::run_batch(line.batch_file, line.settings);
    return cli::run_question(*line.question, line.given, line.settings);
  } catch (const cli::UsageError& error) {
    std::fprintf(stderr, "rhosq: %s\n%s", error.what(), error.usage().c_str());
    return kUsageStatus;
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fprintf(stderr, "rhosq: %s\n", cli::message(cli::Message::out_of_memory).c_str());
    return kFailureStatus;
  }
}
