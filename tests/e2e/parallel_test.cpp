// Batches computed on several processors against the same batch computed
// one request at a time: the exit status and every byte of standard output,
// standard error and QZ.OUT must be the same.  The program is confined to
// one processor (its affinity, set in the child before it starts) for the
// one-at-a-time run, and to two and to every allowed processor for the
// others.  On a machine with a single processor there is nothing to
// compare, and the tests are skipped.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "run_multi.h"

namespace {

const std::string kPrevious = "an earlier run's result\r\n";
const auto kNothing = [](const std::filesystem::path&) {};

std::vector<unsigned> several_processors() {
  std::set<unsigned> counts = {2, e2e::allowed_processors()};
  std::vector<unsigned> several;
  for (const unsigned count : counts) {
    if (count > 1 && count <= e2e::allowed_processors()) several.push_back(count);
  }
  return several;
}

#define SKIP_ON_ONE_PROCESSOR()                                             \
  if (e2e::allowed_processors() < 2) GTEST_SKIP() << "a single processor: " \
                                                     "nothing to compare"

// Runs the job on one processor and on several; expects the same outcome
// and returns the one-processor run.
e2e::Run expect_same_on_several(const std::string& job, const e2e::Process& process = {}) {
  e2e::Process one = process;
  one.processors = 1;
  const e2e::Run alone = e2e::run_multi(job, kPrevious, kNothing, one);
  for (const unsigned count : several_processors()) {
    SCOPED_TRACE(testing::Message() << count << " processors");
    e2e::Process many = process;
    many.processors = count;
    const e2e::Run run = e2e::run_multi(job, kPrevious, kNothing, many);
    EXPECT_EQ(run.status, alone.status);
    EXPECT_EQ(run.out, alone.out);
    EXPECT_EQ(run.err, alone.err);
    EXPECT_EQ(run.result, alone.result);
  }
  return alone;
}

// A batch of `count` ordinary requests of one procedure, each line made of
// values cycled at different periods, so that neighbouring requests differ.
std::string batch(int procedure, int accuracy, int count) {
  const int sizes[] = {20, 45, 80, 150, 400};
  const int variables[] = {2, 3, 5, 4};
  const char* squares[] = {"0.05", "0.3", "0.62", "0.85", "0.15", "0.5"};
  const char* levels[] = {"0.9", "0.95", "0.99"};
  const char* powers[] = {"0.8", "0.9", "0.5"};
  const char* targets[] = {"0.05", "0.5", "0.95", "0.3"};
  std::string job = std::to_string(procedure) + " " + std::to_string(accuracy) + " " +
                    std::to_string(count) + "\n";
  for (int k = 0; k < count; ++k) {
    const std::string n = std::to_string(sizes[k % 5]);
    const std::string nvar = std::to_string(variables[k % 4]);
    const std::string r = squares[k % 6];
    const std::string rho2 = squares[(k + 1) % 6];
    switch (procedure) {
      case 1: job += n + " " + nvar + " " + r + " " + levels[k % 3]; break;
      case 2: job += n + " " + nvar + " " + rho2 + " 0.05"; break;
      case 3: job += nvar + " " + squares[(k % 3) + 1] + " 0.05 " + powers[k % 3]; break;
      case 4: job += n + " " + nvar + " " + rho2 + " " + targets[k % 4]; break;
      default: job += n + " " + nvar + " " + r + " " + rho2; break;
    }
    job += "\n";
  }
  return job;
}

// The number of threads the program starts on the job, seen in a trace of
// its thread-creating system calls; -1 without strace.
int threads_started(const std::string& job, unsigned processors) {
  const std::filesystem::path strace = "/usr/bin/strace";
  if (!std::filesystem::exists(strace)) return -1;
  std::string pattern = (std::filesystem::temp_directory_path() / "qz-threads-XXXXXX").string();
  const std::filesystem::path dir = mkdtemp(pattern.data());
  const std::filesystem::path trace = dir / "trace";
  // (LeakSanitizer cannot run under a tracer, so it is left out there.)
  const e2e::Run run = e2e::run_multi(
      job, kPrevious, kNothing,
      {.wrapper = {strace.string(), "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o",
                   trace.string(), "-e", "trace=clone,clone3"},
       .processors = processors});
  EXPECT_EQ(run.status, 0);
  std::ifstream lines(trace);
  int started = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("clone")) ++started;
  }
  std::filesystem::remove_all(dir);
  return started;
}

}  // namespace

TEST(Parallel, OneProcessorOrOneRequestStartsNoThread) {
  SKIP_ON_ONE_PROCESSOR();
  // Whatever threads a sanitizer's run-time starts itself, the single
  // request on every processor and the batch on one start no more than
  // the program's own one-at-a-time run does; the batch on two starts at
  // least two workers besides (ThreadSanitizer adds one of its own once a
  // program starts threads).
  const std::string single = "5 1 1\n50 5 0.3 0.2\n";
  const std::string batch = "5 1 4\n50 5 0.3 0.2\n50 5 0.3 0.2\n50 5 0.3 0.2\n50 5 0.3 0.2\n";
  const int alone = threads_started(single, 1);
  if (alone < 0) GTEST_SKIP() << "no strace to watch the system calls";
  EXPECT_EQ(threads_started(single, e2e::allowed_processors()), alone);
  EXPECT_EQ(threads_started(batch, 1), alone);
  EXPECT_GE(threads_started(batch, 2), alone + 2);
}

TEST(Parallel, EveryProcedureInBothAccuracies) {
  SKIP_ON_ONE_PROCESSOR();
  for (const int procedure : {1, 2, 3, 4, 5}) {
    for (const int accuracy : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "procedure " << procedure << ", IACC " << accuracy);
      const e2e::Run run = expect_same_on_several(batch(procedure, accuracy, 24));
      EXPECT_EQ(run.status, 0);
    }
  }
}

TEST(Parallel, ConsoleLinesOfSearchesInterleaveAsOneAtATime) {
  SKIP_ON_ONE_PROCESSOR();
  // Procedure 1 requests print announcements, digits and dots; the one in
  // the middle (RSQ 0.0001 at N = 20) has every end 0 without a search and
  // prints nothing, so that its neighbours' lines meet.  Procedure 4 with the
  // fast function ends each request with " X"; with the series, each counter
  // stands on a line of its own after the dots.  Procedure 5 with the series
  // ends each request that shows dots with a dot record without a line end,
  // so that the next request's first record continues it.
  const std::string interval =
      "1 1 5\n50 5 0.3 0.95\n40 4 0.6 0.9\n20 3 0.0001 0.95\n100 3 0.2 0.99\n50 5 0.3 0.95\n";
  const e2e::Run one = expect_same_on_several(interval);
  EXPECT_EQ(one.status, 0);
  // The first request's lines, as its single-request run shows them, and
  // the line end that the next announcement owes them.
  EXPECT_TRUE(one.out.starts_with(
      "ITERATING LOWER LIMIT -- FAST APPROXIMATION\r\n"
      "1 2 3 4 5 6 7 X\r\n"
      "ITERATING LOWER LIMIT -- HIGH ACCURACY\r\n"
      "1 X\r\n"
      "ITERATING UPPER LIMIT -- FAST APPROXIMATION\r\n"
      "1 2 3 4 5 6 X\r\n"
      "ITERATING UPPER LIMIT -- HIGH ACCURACY\r\n"
      "................ 1................. 2................. 3 X\r\n"
      "ITERATING LOWER CONFIDENCE BOUND -- FAST APPROXIMATION\r\n"
      "1 2 3 4 5 6 X\r\n"
      "ITERATING LOWER CONFIDENCE BOUND -- HIGH ACCURACY\r\n"
      "1 2 3 X\r\n"
      "ITERATING LOWER LIMIT -- FAST APPROXIMATION\r\n"))
      << one.out;
  for (const char* job : {"4 0 6\n40 4 0.3 0.9\n20 4 0 1E-4\n3 2 0 0.995\n40 4 0.3 0.9\n"
                          "60 3 0.5 0.2\n3 2 0 0.99\n",
                          "4 1 6\n40 4 0.3 0.9\n20 4 0 1E-4\n3 2 0 0.995\n40 4 0.3 0.9\n"
                          "60 3 0.5 0.2\n3 2 0 0.99\n",
                          "5 1 6\n50 5 0.3 0.2\n50 5 0.3 0.2\n300 4 0.5 0.45\n30 4 0.2 0\n"
                          "300 4 0.5 0.45\n50 5 0.3 0.2\n"}) {
    SCOPED_TRACE(job);
    EXPECT_EQ(expect_same_on_several(job).status, 0);
  }
}

TEST(Parallel, MoreRequestsThanThreadsHoldAhead) {
  SKIP_ON_ONE_PROCESSOR();
  // At most 64 requests per thread are read ahead of the one written: on
  // two processors the window's slots are filled more than twice over.
  for (const int accuracy : {0, 1}) {
    SCOPED_TRACE(accuracy);
    const e2e::Run run = expect_same_on_several(batch(5, accuracy, 300));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.result->size(), 300u * 57u);
  }
  EXPECT_EQ(expect_same_on_several(batch(1, 1, 150)).status, 0);
}

TEST(Parallel, UnassignedResultsKeepThePreviousRequestsValues) {
  SKIP_ON_ONE_PROCESSOR();
  // RSQ outside [0, 1] makes the probability level fault: RCONF leaves the
  // three ends as the request before left them, and so does the request
  // after it (RSQ -0.5).  Null values and a slash keep request values.
  const std::string job =
      "1 1 7\n50 5 0.3 0.95\n50 5 1.5 0.95\n40 4 -0.5 0.9\n30 3 0.4 0.9\n,,1.5,/\n"
      "50 5 0.3 0.95\n2*, 2 0.95\n";
  const e2e::Run run = expect_same_on_several(job);
  ASSERT_EQ(run.status, 0);
  ASSERT_TRUE(run.result.has_value());
  const std::string& out = *run.result;
  constexpr std::size_t kLine = 83;
  ASSERT_EQ(out.size(), 7 * kLine);
  const auto ends = [&out](std::size_t request) { return out.substr(request * kLine + 9, 30); };
  EXPECT_EQ(ends(0), "    .05074    .47316    .07669");
  EXPECT_EQ(ends(1), ends(0));
  EXPECT_EQ(ends(2), ends(0));
  EXPECT_EQ(out.substr(kLine + 39, 10), "  -1.00000");
  EXPECT_NE(ends(3), ends(0));
  EXPECT_EQ(ends(4), ends(3));   // N, NVAR, CONF of request 4; RSQ 1.5
  EXPECT_EQ(out.substr(4 * kLine + 49, 12), "    30     3");
  EXPECT_EQ(ends(6), ends(5));   // RSQ 2
}

TEST(Parallel, MathErrorEndsTheRunAtItsRequest) {
  SKIP_ON_ONE_PROCESSOR();
  // RHO2 = 1 ends the run in the series' set-up (the logarithm of 0); the
  // requests after it are computed but never written.
  const std::string tail = "50 5 0.3 0.2\n300 4 0.5 0.45\n50 5 0.3 0.2\n";
  for (const std::string& job : {"5 1 5\n30 4 0.2 1\n" + tail + "50 5 0.3 0.2\n",
                                "5 1 6\n50 5 0.3 0.2\n300 4 0.5 0.45\n30 4 0.2 1\n" + tail,
                                "5 1 4\n" + tail + "30 4 0.2 1\n"}) {
    SCOPED_TRACE(job);
    const e2e::Run run = expect_same_on_several(job);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "\nrun-time error M6202: MATH\n- log10: SING error\n");
  }
  // An error in the first request leaves QZ.OUT as it was.
  EXPECT_EQ(expect_same_on_several("5 1 3\n30 4 0.2 1\n" + tail).result, kPrevious);
  // RHO2 = 1 in a percentage point: the fast search runs and shows its
  // counters, and the series then ends the run; the records of request 3
  // up to the error are the last output.
  const e2e::Run late = expect_same_on_several(
      "4 1 4\n40 4 0.3 0.9\n20 4 0 1E-4\n40 4 1 0.9\n40 4 0.3 0.9\n");
  EXPECT_EQ(late.status, 1);
  EXPECT_TRUE(late.out.ends_with("\r\n1 2 3 X")) << late.out;
  EXPECT_EQ(late.result->size(), 2u * 57u);
}

TEST(Parallel, ReadErrorIsReportedAfterTheRequestsBeforeIt) {
  SKIP_ON_ONE_PROCESSOR();
  for (const char* job : {"1 1 5\n50 5 0.3 0.95\n40 4 0.6 0.9\n50 5 x 0.95\n"
                                "50 5 0.3 0.95\n50 5 0.3 0.95\n",
                                "5 1 9\n50 5 0.3 0.2\n300 4 0.5 0.45\n",
                                "4 1 3\n25.0 4 0.3 0.9\n40 4 0.3 0.9\n40 4 0.3 0.9\n",
                                // The math error in request 2 comes first.
                                "5 1 4\n50 5 0.3 0.2\n30 4 0.2 1\n300 4 0.5 0.45\n,,x\n"}) {
    SCOPED_TRACE(job);
    const e2e::Run run = expect_same_on_several(job);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err, "");
  }
}

TEST(Parallel, WriteErrorEndsTheRunAtTheSameRecord) {
  SKIP_ON_ONE_PROCESSOR();
  // Room for three records of 57 bytes and part of a fourth.
  const e2e::Process limited{.limits = {{RLIMIT_FSIZE, 3 * 57 + 20}}};
  const e2e::Run run = expect_same_on_several(batch(5, 1, 12), limited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\nrun-time error F6601: WRITE(QZ.OUT)\n- cannot write file\n");
  EXPECT_EQ(run.result->size(), 3u * 57u);
}

TEST(Parallel, ConsoleTextHeldAheadBeyondItsBound) {
  SKIP_ON_ONE_PROCESSOR();
  // The upper limit of 40 2 0.5 0.99999 is searched with the fast function
  // for the whole iteration limit: some 10000 counter records, 20 KB of
  // console text, so every request computed ahead of the one being written
  // fills the 16 KB it may hold and its worker waits for its turn.  Between
  // them a short request whose records continue their lines.
  std::string job = "1 0 9\n";
  for (int k = 0; k < 4; ++k) job += "40 2 0.5 0.99999\n50 5 0.3 0.95\n";
  job += "40 2 0.5 0.99999\n";
  const e2e::Run run = expect_same_on_several(job);
  EXPECT_EQ(run.status, 0);
  EXPECT_GT(run.out.size(), 5u * 20000u);
  EXPECT_EQ(run.result->size(), 9u * 83u);
}

TEST(Parallel, FileErrorsAmongManyRequests) {
  SKIP_ON_ONE_PROCESSOR();
  // The system calls on QZ.OUT fail where strace makes them fail (-P
  // follows the file through its descriptors; its own notes go to the null
  // device, and a shell gives the program back its standard error): the
  // opening for the first
  // record, the 150th record's write, the flush before the close.  The
  // workers have requests in hand at each point.
  const std::filesystem::path strace = "/usr/bin/strace";
  if (!std::filesystem::exists(strace)) GTEST_SKIP() << "no strace to make system calls fail";
  struct Case {
    const char* injection;
    std::string report;
    std::size_t records;   // whole records left in QZ.OUT (none: the earlier content)
  };
  const Case kCases[] = {
      {"inject=openat:error=EACCES", "\nrun-time error F6401: OPEN(QZ.OUT)\n- cannot open file\n", 0},
      {"inject=write:error=ENOSPC:when=150",
       "\nrun-time error F6601: WRITE(QZ.OUT)\n- cannot write file\n", 149},
      {"inject=fdatasync:error=EIO", "\nrun-time error F6701: CLOSE(QZ.OUT)\n- cannot close file\n",
       400},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.injection);
    const e2e::Process traced{
        .wrapper = {"/bin/sh", "-c",
                    "exec 3>&2; exec " + strace.string() +
                        " -f -qq -E ASAN_OPTIONS=detect_leaks=0 -o /dev/null -P QZ.OUT -e " +
                        c.injection + R"( /bin/sh -c 'exec 2>&3 3>&-; exec "$0"' "$0" 2>/dev/null)"}};
    const e2e::Run run = expect_same_on_several(batch(5, 1, 400), traced);
    if (run.status != 1 && run.err.empty()) GTEST_SKIP() << "strace cannot inject faults here";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.report);
    EXPECT_EQ(run.result->size(), c.records == 0 ? kPrevious.size() : c.records * 57u);
  }
}

TEST(Parallel, ConsoleThatCannotBeWrittenLosesNoRecord) {
  SKIP_ON_ONE_PROCESSOR();
  // Standard output on a full device and on a pipe without a reader: the
  // console fails from its first record on, every record still reaches
  // QZ.OUT, and the run ends with the console's write error.
  const std::string job = batch(1, 1, 150);
  const e2e::Run normal = e2e::run_multi(job, kPrevious);
  ASSERT_EQ(normal.status, 0);
  for (const e2e::Console console : {e2e::Console::FullDevice, e2e::Console::BrokenPipe}) {
    SCOPED_TRACE(static_cast<int>(console));
    const e2e::Run run = expect_same_on_several(job, {.console = console});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "\nrun-time error F6601: WRITE(stdout)\n- cannot write console\n");
    EXPECT_EQ(run.result, normal.result);
  }
}

TEST(Parallel, UnderAMemoryLimitAsOnOneProcessor) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve far more address space than the limits allow";
#endif
  SKIP_ON_ONE_PROCESSOR();
  // Limits of the address space that a run on one processor completes
  // within: on several, the window, the workers that cannot start or
  // allocate give way, and the run writes what the one-processor run
  // writes.  (Within a few megabytes of what the program needs, the
  // reading of the next request may still run out while the workers hold
  // theirs: not tested, since it depends on the timing of the workers.)
  const std::string job = batch(1, 1, 300);
  for (const rlim_t megabytes : {32, 100}) {
    SCOPED_TRACE(testing::Message() << megabytes << " MiB");
    const e2e::Run run =
        expect_same_on_several(job, {.limits = {{RLIMIT_AS, megabytes << 20}}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.result->size(), 300u * 83u);
  }
}

TEST(Parallel, SecondRunInTheSameDirectoryIsRefused) {
  SKIP_ON_ONE_PROCESSOR();
  // The first run locks QZ.OUT when it opens it for its first record; a
  // second run started then ends with the open error, and the first run's
  // output is that of the run on one processor.
  const std::string job = batch(3, 1, 1000);
  e2e::Process one{.processors = 1};
  const e2e::Run alone = e2e::run_multi(job, kPrevious, kNothing, one);
  ASSERT_EQ(alone.status, 0);

  const std::filesystem::path work = e2e::fresh_work(job, kPrevious);
  const std::filesystem::path dir = work.parent_path();
  const pid_t first = e2e::start_multi(work, (dir / "out1").string(), (dir / "err1").string(),
                                       {.processors = 2});
  // Locked as soon as a descriptor of this process cannot take the lock.
  bool locked = false;
  while (!locked && waitpid(first, nullptr, WNOHANG) == 0) {
    const int probe = open((work / "QZ.OUT").c_str(), O_RDONLY);
    locked = probe >= 0 && flock(probe, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (probe >= 0) close(probe);
    if (!locked) usleep(1000);
  }
  ASSERT_TRUE(locked) << "the first run ended before its QZ.OUT was seen locked";
  const int second = e2e::exit_status(
      e2e::start_multi(work, (dir / "out2").string(), (dir / "err2").string(), {}));
  EXPECT_EQ(second, 1);
  EXPECT_EQ(e2e::slurp(dir / "err2"),
            "\nrun-time error F6401: OPEN(QZ.OUT)\n- file in use by another run\n");
  EXPECT_EQ(e2e::exit_status(first), 0);
  EXPECT_EQ(e2e::slurp(dir / "out1"), alone.out);
  EXPECT_EQ(e2e::slurp(dir / "err1"), alone.err);
  EXPECT_EQ(e2e::slurp(work / "QZ.OUT"), alone.result);
  std::filesystem::remove_all(dir);
}

TEST(Parallel, OnABusyMachineAsOnOneProcessor) {
  SKIP_ON_ONE_PROCESSOR();
  // Two endless loops share the program's two processors, so that the
  // system often leaves a worker without a processor while the request it
  // has begun is the next to write; the calling thread then takes the
  // request back and computes it itself, passing over the records the
  // worker has shown.  Requests with console records (the interval's
  // searches, the series' dots) and without (sample sizes), several runs
  // each: every byte is the one-processor run's.
  struct Loops {
    std::vector<pid_t> pids;
    ~Loops() {
      for (const pid_t loop : pids) {
        kill(loop, SIGKILL);
        waitpid(loop, nullptr, 0);
      }
    }
  } loops;
  for (int k = 0; k < 2; ++k) {
    const pid_t loop = fork();
    ASSERT_GE(loop, 0);
    if (loop == 0) {
      if (!e2e::keep_processors(2)) _exit(127);
      volatile unsigned spin = 0;
      for (;;) spin = spin + 1;
    }
    loops.pids.push_back(loop);
  }
  for (const std::string& job : {batch(1, 1, 150), batch(5, 1, 300), batch(3, 1, 60)}) {
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(testing::Message() << "run " << run << " of " << job.substr(0, 8));
      EXPECT_EQ(expect_same_on_several(job).status, 0);
    }
  }
}
