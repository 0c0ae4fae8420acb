// The result file under failures of the system around the run: it only
// ever holds whole records (or what it held before, or the placeholder),
// it never shares a descriptor with the console or the error report, and
// it is on stable storage when it is closed.
//
// The record is the fast distribution function for 40 4 0.1 0.3, from the
// noncentral-F approximation rounded to F10.5 (as in the hardening tests).
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "run_multi.h"

using e2e::run_multi;

namespace {

const std::string kPrevious = "an earlier run's result\r\n";
const std::string kFast = "  0    .10000    .01470    40     4    .10000    .30000\r\n";
const std::string kWriteResult = "\nrun-time error F6601: WRITE(QZ.OUT)\n- cannot write file\n";
const auto kNothing = [](const std::filesystem::path&) {};

std::string repeated(const std::string& text, std::size_t times) {
  std::string all;
  for (std::size_t i = 0; i < times; ++i) all += text;
  return all;
}

// A procedure 5 job of `requests` copies of the request for kFast.
std::string fast_job(int requests) {
  return "5 0 " + std::to_string(requests) + "\n" + repeated("40 4 0.1 0.3\n", requests);
}

// True when `text` is a run of whole copies of `record`.
bool whole_copies(const std::string& text, const std::string& record) {
  return text.size() % record.size() == 0 && text == repeated(record, text.size() / record.size());
}

// The descriptor that a traced call `name(...)` returned or took, from a
// line of the trace, or "" when the line is no successful such call.
std::string traced_descriptor(const std::string& line, const std::string& name) {
  if (line.rfind(name + "(", 0) != 0) return "";
  const std::size_t result = line.rfind(" = ");
  if (result == std::string::npos) return "";
  const std::string returned = line.substr(result + 3);
  if (name == "openat") {
    return line.find("\"QZ.OUT\"") != std::string::npos ? returned : "";
  }
  if (returned != "0") return "";
  return line.substr(name.size() + 1, line.find(')') - name.size() - 1);
}

}  // namespace

TEST(WholeRecords, FileSizeLimit) {
  // A limit of 4096 bytes holds 71 records of 57 bytes and 49 bytes of the
  // 72nd; the write beyond it fails (SIGXFSZ is ignored) and is cut off.
  // With a single sample-size request and a limit of 70 bytes, the
  // placeholder (17 bytes) fits but the record (81) does not: the file is
  // left empty, as the record had replaced the placeholder.  (The limit holds
  // for the report on standard error as well, which needs 57 bytes.)
  struct Case {
    rlim_t limit;
    std::string job;
    std::string result;
  };
  const Case kCases[] = {
      {4096, fast_job(100), repeated(kFast, 71)},
      {70, "3 0 1\n5 0.3 0.05 0.8\n", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.limit << " bytes: " << c.job.substr(0, 6));
    const e2e::Run run =
        run_multi(c.job, kPrevious, kNothing, {.limits = {{RLIMIT_FSIZE, c.limit}}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, kWriteResult);
    EXPECT_EQ(run.result, c.result);
  }
}

TEST(WholeRecords, FullDisk) {
  // QZ.OUT is a link into a tmpfs of 64 KiB (room for 1149 records and part
  // of the next), mounted in a mount namespace of this test process alone,
  // so it goes away with the process whatever happens.
  if (unshare(CLONE_NEWNS) != 0) {
    GTEST_SKIP() << "no mount namespace of its own (needs CAP_SYS_ADMIN): " << std::strerror(errno);
  }
  ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
  std::string pattern = (std::filesystem::temp_directory_path() / "qz-disk-XXXXXX").string();
  const std::filesystem::path disk = mkdtemp(pattern.data());
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    const int error = errno;
    std::filesystem::remove(disk);
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(error);
  }
  const int kRequests = 2000;
  const e2e::Run run = run_multi(fast_job(kRequests), std::nullopt,
                                 [&](const std::filesystem::path& work) {
                                   std::filesystem::create_symlink(disk / "QZ.OUT", work / "QZ.OUT");
                                 });
  umount2(disk.c_str(), MNT_DETACH);
  std::filesystem::remove(disk);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, kWriteResult);
  ASSERT_TRUE(run.result);
  EXPECT_TRUE(whole_copies(*run.result, kFast)) << run.result->size() << " bytes";
  EXPECT_GT(run.result->size(), 0u);
  EXPECT_LT(run.result->size(), kRequests * kFast.size());
}

TEST(WholeRecords, ClosedStandardStreams) {
  // Two percentage points with their console progress, then a request that
  // cannot be read.  A closed standard output or error must not become
  // QZ.OUT: the records alone are in it, and what remains open of the two
  // streams gets its usual share.
  const std::string job = "4 0 3\n40 4 0.3 0.9\n40 4 0.3 0.9\n40 4.5 0.3 0.9\n";
  const std::string record = "  0    .90000    .49884    40     4    .30000    .90000\r\n";
  const std::string console = "1 2 3 4 5 X\r\n1 2 3 4 5 X";
  const std::string report = e2e::read_error("F6502", "invalid integer");
  struct Case {
    std::vector<int> closed;
    std::string out, err;
  };
  const Case kCases[] = {
      {{1}, "", report},
      {{2}, console, ""},
      {{1, 2}, "", ""},
      {{0, 1, 2}, "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.closed));
    const e2e::Run run = run_multi(job, kPrevious, kNothing, {.closed = c.closed});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.result, record + record);
  }
}

TEST(WholeRecords, OutOfMemoryWhileReading) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit allows";
#endif
  // The request file is read whole when it is opened, so its size alone
  // decides what the reader allocates: a valid job followed by a sparse tail
  // of 128 MiB, which the reading of the requests never reaches.  Without a
  // limit it runs; with 32 MiB of address space it ends with a report, and
  // QZ.OUT keeps what it held.
  const rlim_t kAddressSpace = 32 << 20;
  const std::uintmax_t kFileSize = 128 << 20;
  const auto huge = [&](const std::filesystem::path& work) {
    std::filesystem::resize_file(work / "QZ.INP", kFileSize);
  };
  const std::string job = "5 0 2\n40 4 0.1 0.3\n40 4 0.5 0.3\n";
  const e2e::Run unlimited = run_multi(job, kPrevious, huge);
  EXPECT_EQ(unlimited.status, 0);
  EXPECT_EQ(unlimited.result, kFast + "  0    .50000    .90174    40     4    .50000    .30000\r\n");

  const e2e::Run run = run_multi(job, kPrevious, huge, {.limits = {{RLIMIT_AS, kAddressSpace}}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, e2e::read_error("F6508", "out of memory"));
  EXPECT_EQ(run.result, kPrevious);
}

TEST(WholeRecords, SyncedBeforeEveryClose) {
  // The flush to stable storage cannot be seen in the file; a system-call
  // trace shows it.  A single request opens QZ.OUT twice (placeholder, then
  // result), and each opening must end in a data sync before its close.
  // (LeakSanitizer cannot run under a tracer, so it is left out there.)
  const std::filesystem::path strace = "/usr/bin/strace";
  if (!std::filesystem::exists(strace)) GTEST_SKIP() << "no strace to watch the system calls";
  std::string pattern = (std::filesystem::temp_directory_path() / "qz-trace-XXXXXX").string();
  const std::filesystem::path dir = mkdtemp(pattern.data());
  const std::filesystem::path trace = dir / "trace";
  const e2e::Run run = run_multi(
      fast_job(1), kPrevious, kNothing,
      {.wrapper = {strace.string(), "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o",
                   trace.string(), "-e", "trace=openat,fdatasync,fsync,close"}});
  std::ifstream lines(trace);
  std::string line, open_descriptor;
  int closes = 0, synced_closes = 0;
  bool synced = false;
  while (std::getline(lines, line)) {
    if (const std::string opened = traced_descriptor(line, "openat"); !opened.empty()) {
      open_descriptor = opened;
      synced = false;
    } else if (open_descriptor.empty()) {
      continue;
    } else if (traced_descriptor(line, "fdatasync") == open_descriptor ||
               traced_descriptor(line, "fsync") == open_descriptor) {
      synced = true;
    } else if (traced_descriptor(line, "close") == open_descriptor) {
      ++closes;
      synced_closes += synced;
      open_descriptor.clear();
    }
  }
  std::filesystem::remove_all(dir);
  if (run.status != 0 && closes == 0) GTEST_SKIP() << "strace cannot trace here";
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.result, kFast);
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(synced_closes, 2);
}
