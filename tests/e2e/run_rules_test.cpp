// The run as a whole: requests, the result file, read and file errors.
// Most cases use the fast distribution function of procedure 5, which writes
// no console record; its records come from the reference table's
// noncentral-F approximation of P(RSQUARE <= RSQ) rounded to F10.5:
//   40 4 0.1 0.3   .01470        40 4 0.5 0.3   .90174
//   40 4 0.4 0.1   .98226        40 4 0.9 0.3  1.00000
//   10 2 0.7 0.6   .64041        50 5 0.3 0.2   .66485
// and the series value for 30 4 0.2 0 (.88390) and 50 5 0.3 0.2 (.66485).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_multi.h"

using e2e::kQuietStop;
using e2e::read_error;
using e2e::run_multi;

namespace {

const std::string kR1 = "  0    .10000    .01470    40     4    .10000    .30000\r\n";
const std::string kR2 = "  0    .50000    .90174    40     4    .50000    .30000\r\n";
const std::string kR3 = "  0    .40000    .98226    40     4    .40000    .10000\r\n";
const std::string kR4 = "  0    .90000   1.00000    40     4    .90000    .30000\r\n";
const std::string kR5 = "  0    .70000    .64041    10     2    .70000    .60000\r\n";
const std::string kPrevious = "an earlier run's result, longer than any record of this run\r\n";

}  // namespace

TEST(Run, SingleRequestWithHighAccuracy) {
  // N = 50, NVAR = 5, RHO2 = 0.2: JMAX = 20, so NDOT = 1, and the ratio
  // test ends the series at J = 22: 22 dot records after the terms 0 to 21,
  // the first of them taken as line control.
  const e2e::Run run = run_multi("5 1 1\n50 5 0.3 0.2\n", kPrevious);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string(21, '.') + "\r\n \r\n\r\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.result, "  0    .30000    .66485    50     5    .30000    .20000\r\n");
}

TEST(Run, FreeFormRequestsReplaceThePreviousResults) {
  // Tabs and CR LF; null values keep the previous request's value; a
  // repeat count of nulls; a slash; extra values; a request over two
  // lines with D and E exponents.
  const e2e::Run run = run_multi(
      "5 0 5\r\n"
      "40\t4 0.1 0.3\r\n"
      ",,0.5 /\n"
      "2*, 0.4 0.1 7 extra values\n"
      "40 4\n"
      "9D-1 3E-1\n"
      "10,2 , .7,6e-1\n",
      kPrevious);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kQuietStop);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.result, kR1 + kR2 + kR3 + kR4 + kR5);
}

TEST(Run, NprobZeroRunsOneRequestWithItsPlaceholder) {
  // Repeat count in the first line: IACC = NPROB = 0.
  const e2e::Run one = run_multi("5 2*0\n40 4 0.1 0.3\n40 4 0.5 0.3\n", kPrevious);
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out, kQuietStop);
  EXPECT_EQ(one.result, kR1);
  // The placeholder is there while the request computes: the logarithm of
  // 0 at RHO2 = 1 ends the run during it.
  const e2e::Run failed = run_multi("5 1 0\n30 4 0.2 1\n", kPrevious);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err, "\nrun-time error M6202: MATH\n- log10: SING error\n");
  EXPECT_EQ(failed.result, "  1  0  0\r\n");
}

TEST(Run, NegativeNprobRunsNothing) {
  const e2e::Run fresh = run_multi("5 0 -3\n40 4 0.1 0.3\n");
  EXPECT_EQ(fresh.status, 0);
  EXPECT_EQ(fresh.out, kQuietStop);
  EXPECT_EQ(fresh.err, "");
  EXPECT_FALSE(fresh.result.has_value());
  const e2e::Run kept = run_multi("5 0 -2147483648\n", kPrevious);
  EXPECT_EQ(kept.status, 0);
  EXPECT_EQ(kept.result, kPrevious);
}

TEST(Run, MathErrorKeepsTheRecordsWritten) {
  const e2e::Run run = run_multi("5 1 3\n30 4 0.2 0\n30 4 0.2 1\n30 4 0.2 0\n", kPrevious);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");   // no dots at RHO2 = 0, and no stop line
  EXPECT_EQ(run.err, "\nrun-time error M6202: MATH\n- log10: SING error\n");
  EXPECT_EQ(run.result, "  0    .20000    .88390    30     4    .20000    .00000\r\n");
}

TEST(Run, FewerRequestLinesThanNprob) {
  const e2e::Run run = run_multi("5 0 3\n40 4 0.1 0.3\n40 4 0.5 0.3\n", kPrevious);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, read_error("F6501", "end of file encountered"));
  EXPECT_EQ(run.result, kR1 + kR2);
}

TEST(Run, EveryReadError) {
  struct Case { const char* request; const char* number; const char* reason; };
  const Case kCases[] = {
      {"", "F6501", "end of file encountered"},
      {"5 0\n", "F6501", "end of file encountered"},
      {"5 0 1\n", "F6501", "end of file encountered"},
      {"5 0 1\n40 4 0.1\n", "F6501", "end of file encountered"},
      {"5 0 1\n25.0 4 0.1 0.3\n", "F6502", "invalid integer"},
      {"5 0 1\nabc 4 0.1 0.3\n", "F6502", "invalid integer"},
      {"5.0 0 1\n", "F6502", "invalid integer"},
      {"5 0 1\n3000000000 4 0.1 0.3\n", "F6503", "integer out of range"},
      {"5 0 1\n40 4 0.1x 0.3\n", "F6504", "invalid real"},
      {"5 0 1\n40 4 0.1 1e400\n", "F6505", "real out of range"},
      {"5 0 1\n40 4 0*0.1 0.3\n", "F6506", "zero repeat count"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.request);
    // A single request fails before its placeholder: QZ.OUT is unchanged.
    const e2e::Run run = run_multi(std::string(c.request), kPrevious);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, read_error(c.number, c.reason));
    EXPECT_EQ(run.result, kPrevious);
  }
}

TEST(Run, ReadErrorInALaterRequestKeepsTheEarlierRecords) {
  const e2e::Run run = run_multi("5 0 3\n40 4 0.1 0.3\n40 4 0.5 0.3\n40 4.5 0.4 0.1\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, read_error("F6502", "invalid integer"));
  EXPECT_EQ(run.result, kR1 + kR2);
}

TEST(Run, MissingRequestFileIsCreatedEmpty) {
  const e2e::Run run = run_multi(std::nullopt);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, read_error("F6501", "end of file encountered"));
  EXPECT_EQ(run.request, "");
  EXPECT_FALSE(run.result.has_value());
}

TEST(Run, ResultFileThatCannotBeOpened) {
  // QZ.OUT is a directory: the placeholder cannot be written.
  const e2e::Run run = run_multi("5 0 1\n40 4 0.1 0.3\n", std::nullopt,
                                 [](const std::filesystem::path& work) {
                                   std::filesystem::create_directory(work / "QZ.OUT");
                                 });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "\nrun-time error F6401: OPEN(QZ.OUT)\n- cannot open file\n");
}

TEST(Run, AccuracySettingsOtherThanOneAreFast) {
  // No dot records: the fast function, whatever the value other than 1.
  for (const char* iacc : {"0", "2", "-1", "2147483647"}) {
    SCOPED_TRACE(iacc);
    const e2e::Run run = run_multi("5 " + std::string(iacc) + " 1\n50 5 0.3 0.2\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kQuietStop);
    EXPECT_EQ(run.result, "  0    .30000    .66485    50     5    .30000    .20000\r\n");
  }
}
