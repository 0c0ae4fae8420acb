// The console and the run's ending are the calling thread's: installing
// either on one thread leaves every other thread as it was, and a thread
// with no ending gets the report as rt::RunEnded.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "runtime/checked_math.h"
#include "runtime/console.h"
#include "runtime/fatal.h"

namespace {

class Recorder final : public rt::Console {
 public:
  void record(std::string_view text, bool) override { records.emplace_back(text); }
  std::vector<std::string> records;
};

std::string report_on_a_fresh_thread() {
  std::string report;
  std::thread worker([&report] {
    try {
      rt::log10(0.0);
    } catch (const rt::RunEnded& ended) {
      report = ended.report;
    }
  });
  worker.join();
  return report;
}

TEST(ThreadSeams, ThreadWithoutAnEndingGetsTheReportAsAnException) {
  // This thread ends runs as the batch program does (the tests' main); a
  // new thread has no ending of its own.
  EXPECT_EQ(report_on_a_fresh_thread(), "\nrun-time error M6202: MATH\n- log10: SING error\n");
}

TEST(ThreadSeams, ConsoleIsPerThread) {
  Recorder mine;
  const rt::ConsoleScope scope(mine);
  Recorder theirs;
  std::thread worker([&theirs] {
    rt::console().record(" unseen");   // the silent console
    const rt::ConsoleScope inner(theirs);
    rt::console().record(" theirs");
  });
  worker.join();
  rt::console().record(" mine");
  EXPECT_EQ(mine.records, std::vector<std::string>{" mine"});
  EXPECT_EQ(theirs.records, std::vector<std::string>{" theirs"});
}

TEST(ThreadSeams, ScopesRestoreWhatWasInstalled) {
  Recorder outer, inner;
  const rt::ConsoleScope outer_scope(outer);
  {
    const rt::ConsoleScope inner_scope(inner);
    rt::console().record(" in");
  }
  rt::console().record(" out");
  EXPECT_EQ(inner.records, std::vector<std::string>{" in"});
  EXPECT_EQ(outer.records, std::vector<std::string>{" out"});
}

}  // namespace
