// Hardening: whatever the request file holds, the run ends, every record
// written before an error stays, and the 32-bit integer arithmetic is
// defined at the limits of what the reader accepts.
//
// Records of the fast distribution function (procedure 5) come from the
// reference table's noncentral-F approximation rounded to F10.5:
//   40 4 0.1 0.3  .01470        40 4 0.5 0.3  .90174
// the series value for 30 4 0.2 0 is I_0.2(1.5, 13) = .88390, and the fast
// percentage point for 40 4 0.3 0.9 is .49884 (as in the procedures' tests).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_multi.h"

using e2e::kQuietStop;
using e2e::read_error;
using e2e::run_multi;

namespace {

const std::string kPrevious = "an earlier run's result\r\n";
const std::string kFast1 = "  0    .10000    .01470    40     4    .10000    .30000\r\n";
const std::string kFast2 = "  0    .50000    .90174    40     4    .50000    .30000\r\n";
const std::string kSeries = "  0    .20000    .88390    30     4    .20000    .00000\r\n";
const std::string kOpenResult = "\nrun-time error F6401: OPEN(QZ.OUT)\n- cannot open file\n";
const std::string kWriteResult = "\nrun-time error F6601: WRITE(QZ.OUT)\n- cannot write file\n";

// NPROB requests, all `good` except the k-th (from 1), which is `bad`.
std::string requests(const std::string& header, int nprob, int k, const std::string& good,
                     const std::string& bad) {
  std::string text = header + "\n";
  for (int i = 1; i <= nprob; ++i) text += (i == k ? bad : good) + "\n";
  return text;
}

// The records of the first k - 1 requests; before the first record of a
// run with several requests QZ.OUT is not opened, so it keeps what it held.
std::string records_before(int k, const std::string& record) {
  if (k == 1) return kPrevious;
  std::string text;
  for (int i = 1; i < k; ++i) text += record;
  return text;
}

}  // namespace

TEST(NothingLost, ReadErrorInRequestKOfN) {
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const e2e::Run run = run_multi(requests("5 0 3", 3, k, "40 4 0.1 0.3", "40 4.5 0.1 0.3"),
                                   kPrevious);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, read_error("F6502", "invalid integer"));
    EXPECT_EQ(run.result, records_before(k, kFast1));
  }
}

TEST(NothingLost, MathErrorInRequestKOfN) {
  // RHO2 = 1 under high accuracy: the logarithm of 0 in the series set-up.
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const e2e::Run run =
        run_multi(requests("5 1 3", 3, k, "30 4 0.2 0", "30 4 0.2 1"), kPrevious);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "\nrun-time error M6202: MATH\n- log10: SING error\n");
    EXPECT_EQ(run.result, records_before(k, kSeries));
  }
}

TEST(NothingLost, MathErrorAfterConsoleOutputOwesNoLineEnd) {
  // A negative RHO2 in the second percentage point: the square root of the
  // fast function's set-up.  The first search's progress stays on the
  // console without its line end, and its record stays in QZ.OUT.
  const e2e::Run run = run_multi("4 0 2\n40 4 0.3 0.9\n40 4 -0.5 0.9\n", kPrevious);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "1 2 3 4 5 X");
  EXPECT_EQ(run.err, "\nrun-time error M6201: MATH\n- sqrt: DOMAIN error\n");
  EXPECT_EQ(run.result, "  0    .90000    .49884    40     4    .30000    .90000\r\n");
}

TEST(NothingLost, RequestFileThatCannotBeOpened) {
  const e2e::Run run = run_multi(std::nullopt, kPrevious, [](const std::filesystem::path& work) {
    std::filesystem::create_directory(work / "QZ.INP");
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "\nrun-time error F6401: OPEN(QZ.INP)\n- cannot open file\n");
  EXPECT_EQ(run.result, kPrevious);
}

TEST(NothingLost, ResultDirectoryFoundAfterTheFirstRequest) {
  // With two requests no placeholder is written: QZ.OUT is first opened for
  // the first record, after the request was computed.
  const e2e::Run run = run_multi("5 0 2\n40 4 0.1 0.3\n40 4 0.5 0.3\n", std::nullopt,
                                 [](const std::filesystem::path& work) {
                                   std::filesystem::create_directory(work / "QZ.OUT");
                                 });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, kOpenResult);
}

TEST(NothingLost, ReadOnlyResultFile) {
  // The superuser may write a read-only file, so the program runs as an
  // unprivileged user.
  const e2e::Run run = run_multi(
      "5 0 1\n40 4 0.1 0.3\n", kPrevious,
      [](const std::filesystem::path& work) {
        std::filesystem::permissions(work / "QZ.OUT", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
      },
      {.unprivileged = true});
  if (run.status == e2e::kCannotDropPrivileges) GTEST_SKIP() << "cannot run as user 65534";
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, kOpenResult);
  EXPECT_EQ(run.result, kPrevious);
}

TEST(NothingLost, ResultDeviceThatRefusesEveryWrite) {
  // QZ.OUT names /dev/full: it opens, but no record can be written, neither
  // the placeholder of a single request nor the first record of several.
  const auto full_device = [](const std::filesystem::path& work) {
    std::filesystem::create_symlink("/dev/full", work / "QZ.OUT");
  };
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* request : {"5 0 1\n40 4 0.1 0.3\n", "5 0 2\n40 4 0.1 0.3\n40 4 0.5 0.3\n"}) {
    SCOPED_TRACE(request);
    const e2e::Run run = run_multi(std::string(request), std::nullopt, full_device);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, kWriteResult);
  }
}

TEST(NothingLost, ResultOnTheNullDevice) {
  // QZ.OUT names /dev/null: it opens, takes every record and has no length
  // to cut, so the run ends normally, with or without a placeholder.
  const auto null_device = [](const std::filesystem::path& work) {
    std::filesystem::create_symlink("/dev/null", work / "QZ.OUT");
  };
  for (const char* request : {"5 0 1\n40 4 0.1 0.3\n", "5 0 2\n40 4 0.1 0.3\n40 4 0.5 0.3\n"}) {
    SCOPED_TRACE(request);
    const e2e::Run run = run_multi(std::string(request), std::nullopt, null_device);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kQuietStop);
    EXPECT_EQ(run.err, "");
  }
}

// Requests whose integer arithmetic reaches the 32-bit limits: sums and
// differences wrap modulo 2^32 and conversions saturate, so each run ends
// with its record (and, under the sanitizers, without undefined behaviour).
TEST(Extremes, IntegerArithmeticAtTheLimits) {
  struct Case {
    const char* request;
    const char* record;
  };
  const Case kCases[] = {
      // N = -2^31, written in radix form: N - 1 and N - NVAR wrap to
      // 2^31 - 1 and 2^31 - 2, so b is about 1.07e9 and at RHO2 = 0 the
      // series is I_0.5(0.5, b) = 1 to double precision.
      {"5 1 1\n-16#80000000 2#10 0.5 0\n",
       "  0    .50000   1.00000******     2    .50000    .00000"},
      // NVAR + 2 wraps to -2^31: no trial size has residual degrees of
      // freedom, every power is -1 with the fault flag, the steps stay
      // single (flat powers) and the trials end held at the cap.
      {"3 1 1\n2147483646 0.5 0.05 0.8\n",
       "  1    150000 100000000  -1.00000    .00000******    .50000    .05000    .80000"},
      // NVAR = -2^31: the first trial, -2^31 + 2 cases, has a faulty fast
      // distribution function (-1), so its power 1 - (-1) = 2 exceeds the
      // target at once; the sizes do not fit I10.
      {"3 0 1\n-2147483648 0.5 0.05 0.8\n",
       "  1********************   2.00000   2.00000******    .50000    .05000    .80000"},
      // N <= NVAR: no test, power -1 with the fault flag.
      {"2 1 1\n-2147483648 2147483647 0.5 0.05\n",
       "  1  -1.00000************    .50000    .05000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.request);
    const e2e::Run run = run_multi(std::string(c.request));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.result, std::string(c.record) + "\r\n");
  }
}

TEST(Extremes, LargestRequestCountEndsAtTheEndOfTheFile) {
  const e2e::Run run = run_multi("5 0 2147483647\n40 4 0.1 0.3\n40 4 0.5 0.3\n", kPrevious);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, read_error("F6501", "end of file encountered"));
  EXPECT_EQ(run.result, kFast1 + kFast2);
}

TEST(Extremes, PerfectFitUnderHighAccuracyEnds) {
  // RSQ = 1: every beta ratio is 1 and the series sums the weights alone.
  // Near RHO2 = 1 they peak beyond the limit of 10^7 terms, where the
  // partial sum would be far from its total 1 and the searches would wander
  // for hours among such values; the limit returns the total instead.
  // F0 = 1, so the lower end (target 2) and the bound (CONF = 3 >= F0) are 0
  // without a search and PLEVEL = 0.  The upper end's residual is
  // 1 - (-1) = 2 at the fast function's clamp; the series search from there
  // ends on its flat residual at 0.999999 and is marked not valid.
  const std::string search =
      "ITERATING UPPER LIMIT -- FAST APPROXIMATION\r\n"
      "1 2 X\r\n"
      "ITERATING UPPER LIMIT -- HIGH ACCURACY\r\n"
      "........................... 1............................ 2 3....... 4 X\r\n";
  const std::string record =
      "  0  1  0    .00000   1.00000    .00000    .00000    25     5   1.00000   3.00000\r\n";
  const e2e::Run run = run_multi("1 1 2\n25 5 1 3\n25 5 1 3\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, search + search + " \r\n\r\n");
  EXPECT_EQ(run.result, record + record);
}

TEST(Extremes, PerfectFitWithConfidenceEqualToTheNullValue) {
  // RSQ = 1, CONF = 1: F0 = 1, equal to CONF, so the bound is 0 without a
  // search, and so is the lower end (F0 <= (1 + CONF)/2 = 1); PLEVEL = 0.
  // The upper end (target 0) starts at its clamp 0.99999, where the fast
  // function is 1 and flat: two evaluations, marked not valid.
  const e2e::Run run = run_multi("1 0 1\n50 5 1 1\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "ITERATING UPPER LIMIT -- FAST APPROXIMATION\r\n1 2 X\r\n \r\n\r\n");
  EXPECT_EQ(run.result,
            "  0  1  0    .00000    .99999    .00000    .00000    50     5   1.00000   1.00000\r\n");
}

TEST(Extremes, NoncentralSeriesOfNotANumberEndsAtOnce) {
  // N = 1, NVAR = -31: the variance of the normal approximation is
  // 0 / 0 (n^2 - 1 = 0), so every start is NaN, and so are the fast
  // function's degrees of freedom and noncentrality.  The noncentral series
  // then faults at once at its point that is not a number, instead of
  // running its 10000 passes of 10000-pass continued fractions (about a
  // second per evaluation).  Every evaluation faults (**), the iterates stay
  // NaN and each search ends marked not valid; NaN shows as asterisks.
  // PLEVEL is 1 - F0 with F0 = 1: the first beta ratio is 1 and the weights
  // after it vanish.
  const std::string search = "1** 2** 3 X\r\n";
  const e2e::Run run = run_multi("1 0 1\n1 -31 0 0\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "ITERATING LOWER LIMIT -- FAST APPROXIMATION\r\n" + search +
                         "ITERATING UPPER LIMIT -- FAST APPROXIMATION\r\n" + search +
                         "ITERATING LOWER CONFIDENCE BOUND -- FAST APPROXIMATION\r\n" + search +
                         " \r\n\r\n");
  EXPECT_EQ(run.result,
            "  1  1  1******************************    .00000     1   -31    .00000    .00000\r\n");
}
