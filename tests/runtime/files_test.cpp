/*
 * Exercises the input and output files against a real scratch directory: when old content is
 * replaced, how successive reads go through a file, and what is reported when a step fails. Output
 * is read back by path while the file is still open, so a record has to reach the file as soon as
 * it is written. Failing steps run in child processes, and the parent then inspects what they left
 * on disk.
 */
#include "runtime/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/checked_math.h"

namespace {

// A scratch directory for the files of one test.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qz_files_XXXXXX";
    // mkdtemp replaces the X's in the array itself, so the pattern must be writable and is copied
    // to dir_ afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Names a test did not create just fail to be removed, which is ignored. The directory goes
    // last because rmdir needs it empty; a test that adds another file name must add it here.
    for (const char* name : {"QZ.OUT", "QZ.INP"}) std::remove(path(name).c_str());
    std::remove(path("fifo").c_str());
    rmdir(path("sub").c_str());
    rmdir(dir_.c_str());
  }

  std::string path(const char* name) const { return dir_ + "/" + name; }

  static std::string content(const std::string& file) {
    // A missing file reads as an empty string, just like an empty one; exists() tells them apart.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void put(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  static bool exists(const std::string& file) {
    struct stat status {};
    return stat(file.c_str(), &status) == 0;
  }

  std::string dir_;
};

TEST_F(FilesTest, OutputKeepsOldContentUntilTheFirstWrite) {
  const std::string out = path("QZ.OUT");
  put(out, "OLD RESULT\r\nSECOND\r\n");
  rt::OutputFile file(out.c_str());
  EXPECT_FALSE(file.is_open());
  file.open();
  EXPECT_TRUE(file.is_open());
  EXPECT_EQ(content(out), "OLD RESULT\r\nSECOND\r\n");
  // The first write after an open drops the old content, later ones append. Opening and closing
  // without a write, as further down, leaves the file as it was.
  file.write_record("  1  0");
  EXPECT_EQ(content(out), "  1  0\r\n");
  file.write_record("A");
  EXPECT_EQ(content(out), "  1  0\r\nA\r\n");
  file.close();
  EXPECT_FALSE(file.is_open());
  file.close();   // not open: nothing happens
  file.open();
  file.close();
  EXPECT_EQ(content(out), "  1  0\r\nA\r\n");
  file.open();
  file.write_record("B");
  file.close();
  EXPECT_EQ(content(out), "B\r\n");
}

TEST_F(FilesTest, OutputIsCreatedWhenMissing) {
  const std::string out = path("QZ.OUT");
  rt::OutputFile file(out.c_str());
  file.close();
  EXPECT_FALSE(exists(out));
  file.open();
  EXPECT_EQ(content(out), "");
  // This check shows that open() created the file, since the empty content above would also be
  // seen without one.
  EXPECT_TRUE(exists(out));
}

TEST_F(FilesTest, InputReadsSuccessiveLists) {
  const std::string in = path("QZ.INP");
  put(in, "5 1 1\r\n25 3 0.3 0.95\r\n");
  rt::InputFile file(in.c_str());
  std::int32_t iopt = 0, iacc = 0, nprob = 0, n = 0, nvar = 0;
  double rsq = 0.0, rho2 = 0.0;
  // The pointer type of a target selects how its value is read: the first list takes three
  // integers, the second two integers and two doubles. The second read goes on after the first, at
  // "25 3 0.3 0.95".
  const rt::ReadTarget first_line[] = {&iopt, &iacc, &nprob};
  const rt::ReadTarget request[] = {&n, &nvar, &rsq, &rho2};
  file.read(first_line);
  file.read(request);
  file.close();
  EXPECT_EQ(iopt, 5);
  EXPECT_EQ(nprob, 1);
  EXPECT_EQ(n, 25);
  EXPECT_EQ(rho2, 0.95);
}

std::string file_report(const char* number, const char* op, const std::string& file,
                        const char* reason) {
  return std::string("\nrun-time error ") + number + ": " + op + "(" + file + ")\n- " + reason +
         "\n";
}

TEST_F(FilesTest, MissingInputIsCreatedAndEndsAtTheFirstRead) {
  const std::string in = path("QZ.INP");
  EXPECT_EXIT(
      {
        rt::InputFile file(in.c_str());
        std::int32_t value = 0;
        const rt::ReadTarget target[] = {&value};
        file.read(target);
      },
      testing::ExitedWithCode(1),
      testing::Eq(file_report("F6501", "READ", in, "end of file encountered")));
  // The child created the file before its read failed, and the file outlives the child.
  EXPECT_TRUE(exists(in));
}

TEST_F(FilesTest, MalformedValueEndsTheRunWithTheReadReport) {
  const std::string in = path("QZ.INP");
  put(in, "25.0\n");
  EXPECT_EXIT(
      {
        rt::InputFile file(in.c_str());
        std::int32_t value = 0;
        const rt::ReadTarget target[] = {&value};
        file.read(target);
      },
      testing::ExitedWithCode(1),
      testing::Eq(file_report("F6502", "READ", in, "invalid integer")));
}

TEST_F(FilesTest, OpenAndWriteFailuresAreReported) {
  // A directory in place of the file makes opening fail, whatever the user's permissions. Input
  // opens in the constructor, output not before open().
  const std::string sub = path("sub");
  ASSERT_EQ(mkdir(sub.c_str(), 0777), 0);
  EXPECT_EXIT(rt::InputFile(sub.c_str()), testing::ExitedWithCode(1),
              testing::Eq(file_report("F6401", "OPEN", sub, "cannot open file")));
  EXPECT_EXIT(
      {
        rt::OutputFile file(sub.c_str());
        file.open();
      },
      testing::ExitedWithCode(1),
      testing::Eq(file_report("F6401", "OPEN", sub, "cannot open file")));
  // On Linux /dev/full opens normally but refuses writes as if the disk were full, so the failure
  // falls on the record and not on the open.
  EXPECT_EXIT(
      {
        rt::OutputFile file("/dev/full");
        file.open();
        file.write_record("A");
      },
      testing::ExitedWithCode(1),
      testing::Eq(file_report("F6601", "WRITE", "/dev/full", "cannot write file")));
}

// Records written before an error exit stay in the file.
TEST_F(FilesTest, RecordsSurviveAnErrorExit) {
  const std::string out = path("QZ.OUT");
  EXPECT_EXIT(
      {
        rt::OutputFile file(out.c_str());
        file.open();
        file.write_record("FIRST");
        file.write_record("SECOND");
        rt::log(0.0);
      },
      testing::ExitedWithCode(1), "M6202: MATH");
  EXPECT_EQ(content(out), "FIRST\r\nSECOND\r\n");
}

// A record that does not fit under a file-size limit of 4096 bytes: the
// part of it that was written is cut off again before the report (which
// itself fits under the limit).
TEST_F(FilesTest, TornRecordIsCutBeforeTheWriteReport) {
  // With its line end the first record takes 3002 bytes, leaving 1094 under the limit. The second
  // needs 2002, so part of it can be written before the failure; after the cut the file must be
  // back at 3002 bytes.
  constexpr rlim_t kLimit = 4096;
  const std::string out = path("QZ.OUT");
  const std::string first(3000, 'A');
  const std::string second(2000, 'B');
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = kLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
        rt::OutputFile file(out.c_str());
        file.write_record(first);
        file.write_record(second);
      },
      testing::ExitedWithCode(1),
      testing::Eq(file_report("F6601", "WRITE", out, "cannot write file")));
  EXPECT_EQ(content(out), first + "\r\n");
}

// A device or a pipe cannot be synced: closing it is no error.
TEST_F(FilesTest, TargetsThatCannotBeSyncedClose) {
  const std::string fifo = path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& target : {std::string("/dev/null"), fifo}) {
    SCOPED_TRACE(target);
    EXPECT_EXIT(
        {
          rt::OutputFile file(target.c_str());
          file.open();   // read and write: a FIFO opens without a reader
          file.write_record("A");
          file.close();
          std::exit(0);
        },
        testing::ExitedWithCode(0), testing::Eq(""));
  }
}

}  // namespace
