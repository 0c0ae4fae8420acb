// The parallel batch against the one-at-a-time loop in this process, with
// its console captured: the workers ahead of the request being written are
// allowed to hold almost no console text, so that each of them waits for
// its request's turn after its first record.
#include "PARALLEL.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../support/console_capture.h"
#include "RECORD.h"
#include "REQUEST.h"
#include "runtime/files.h"
#include "runtime/list_reader.h"

namespace {

struct Outcome {
  std::string console, result;
};

// Runs the job in QZ.INP of the current directory, in parallel with
// `threads` workers or (threads 0) one request at a time.
Outcome run_job(unsigned threads, std::size_t held_console_bytes) {
  Outcome outcome;
  {
    ConsoleCapture console;
    Run run;
    rt::InputFile input("QZ.INP");
    rt::OutputFile output("QZ.OUT");
    const std::array<rt::ReadTarget, 3> header = {&run.IOPT, &run.IACC, &run.NPROB};
    input.read(header);
    const std::int32_t procedure = procedure_of(run.IOPT);
    if (threads == 0) {
      for (std::int32_t I = 1; I <= run.NPROB; ++I) {
        read_request(input, run, procedure);
        run_procedure(run, procedure);
        if (I == 1) output.open();
        output.write_record(result_record(run, procedure));
      }
    } else {
      EXPECT_TRUE(run_requests_in_parallel(run, input, output, procedure, threads,
                                           held_console_bytes));
    }
    output.close();
    outcome.console = console.bytes();
  }
  std::ifstream result("QZ.OUT", std::ios::binary);
  outcome.result.assign(std::istreambuf_iterator<char>(result), std::istreambuf_iterator<char>());
  return outcome;
}

class ParallelBatch : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qz-batch-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  static void job(const std::string& text) { std::ofstream("QZ.INP", std::ios::binary) << text; }

  std::filesystem::path dir_, previous_;
};

}  // namespace

TEST_F(ParallelBatch, WorkersAheadWaitForTheirTurnWhenTheirConsoleTextIsFull) {
  std::string text = "1 1 16\n";
  for (int k = 0; k < 4; ++k) text += "50 5 0.3 0.95\n40 4 0.6 0.9\n20 3 0.01 0.95\n100 3 0.2 0.99\n";
  job(text);
  const Outcome alone = run_job(0, 0);
  ASSERT_EQ(alone.result.size(), 16u * 83u);
  for (const unsigned threads : {2u, 5u}) {
    for (const std::size_t held : {std::size_t{1}, std::size_t{100}, kHeldConsoleBytes}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, " << held << " bytes held");
      const Outcome parallel = run_job(threads, held);
      EXPECT_EQ(parallel.console, alone.console);
      EXPECT_EQ(parallel.result, alone.result);
    }
  }
}

TEST_F(ParallelBatch, FewerThanTwoWorkersReadNothing) {
  job("5 0 2\n40 4 0.1 0.3\n40 4 0.5 0.3\n");
  ::Run run;
  rt::InputFile input("QZ.INP");
  rt::OutputFile output("QZ.OUT");
  const std::array<rt::ReadTarget, 3> header = {&run.IOPT, &run.IACC, &run.NPROB};
  input.read(header);
  EXPECT_FALSE(run_requests_in_parallel(run, input, output, 5, 1));
  // The first request is still there to read.
  std::int32_t N = 0;
  const std::array<rt::ReadTarget, 1> first = {&N};
  input.read(first);
  EXPECT_EQ(N, 40);
  EXPECT_FALSE(std::filesystem::exists("QZ.OUT"));
}
