// Fuzz target: whole runs of the program on arbitrary request files.
//
// Each input is written as QZ.INP into a private scratch directory and the
// job driver runs on it exactly as the program does, except for the ending
// after an error report: here it records the report and unwinds to this
// harness instead of ending the process.  Every run is then checked:
//   - it returned (a hang shows as a libFuzzer timeout, a crash or undefined
//     behaviour as a sanitizer report);
//   - it ended with status 0, or with status 1 and a report of the form
//     "\nrun-time error <number>: <what>\n- <reason>\n";
//   - QZ.OUT, if the run left one, holds only whole records of the
//     procedure's width, or the procedure's placeholder, each ended by CR LF,
//     and no more records than requests.
// Requests whose cost the iteration limits bound only loosely (huge sample
// sizes under high accuracy) are measured by the benchmarks, not here: the
// harness skips an input whose request values include a sample size or
// number of variables beyond kLargestFuzzedSize in magnitude.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "MULTI.h"
#include "RECORD.h"
#include "runtime/console.h"
#include "runtime/fatal.h"
#include "runtime/list_reader.h"

namespace {

constexpr std::int32_t kLargestFuzzedSize = 2000;


std::string read_file(const char* name, bool& exists) {
  std::ifstream in(name, std::ios::binary);
  exists = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t record_width(std::int32_t procedure) {
  constexpr std::array<std::size_t, 6> kWidth = {0, 81, 45, 79, 55, 55};
  return kWidth[static_cast<std::size_t>(procedure)];
}

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// Reads the request file the way the driver will, to learn the procedure,
// the number of requests, and whether any request is too costly to fuzz.
struct Job {
  std::int32_t procedure = 1;
  std::int32_t requests = 0;
  bool too_costly = false;
};

Job inspect(const std::string& text) {
  Job job;
  rt::ListReader reader(text);
  std::int32_t iopt = 0, iacc = 0, nprob = 0;
  const std::array<rt::ReadTarget, 3> header = {&iopt, &iacc, &nprob};
  if (reader.read(header)) return job;
  job.procedure = procedure_of(iopt);
  job.requests = nprob == 0 ? 1 : nprob;
  std::int32_t first = 0, second = 0;
  double third = 0.0, fourth = 0.0;
  double fifth = 0.0;
  for (std::int32_t i = 0; i < job.requests; ++i) {
    // N and NVAR come first, but procedure 3 starts with NVAR.
    std::array<rt::ReadTarget, 4> values = {&first, &second, &third, &fourth};
    if (job.procedure == 3) values = {&second, &third, &fourth, &fifth};
    if (reader.read(values)) break;
    if (first > kLargestFuzzedSize || first < -kLargestFuzzedSize ||
        second > kLargestFuzzedSize || second < -kLargestFuzzedSize) {
      job.too_costly = true;
      break;
    }
  }
  return job;
}

void check_report(const std::string& report) {
  static const std::regex kForm(
      "\nrun-time error (M620[123]: MATH|F[0-9]{4}: (READ|OPEN|WRITE|CLOSE)\\(QZ\\.(INP|OUT)\\))\n"
      "- [^\n]+\n");
  if (!std::regex_match(report, kForm)) fail("malformed error report", report);
}

void check_results(const Job& job, const std::string& out) {
  const std::string lone_placeholder = std::string(" ") + placeholder_text(job.procedure) + "\r\n";
  if (out == lone_placeholder) return;
  const std::size_t line = record_width(job.procedure) + 2;
  if (out.size() % line != 0) fail("result file holds a partial record", out);
  if (out.size() / line > static_cast<std::size_t>(job.requests)) fail("too many records", out);
  for (std::size_t at = 0; at < out.size(); at += line) {
    if (out.compare(at + line - 2, 2, "\r\n") != 0) fail("record without CR LF", out);
    if (out.find_first_of("\r\n", at) != at + line - 2) fail("line end inside a record", out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char scratch[] = "/tmp/qz-fuzz-XXXXXX";
  if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Job job = inspect(text);
  if (job.too_costly) return -1;

  {
    std::ofstream request("QZ.INP", std::ios::binary | std::ios::trunc);
    request.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  std::remove("QZ.OUT");
  // No ending is installed on this thread: an error report comes back as
  // rt::RunEnded, and the console is the thread's silent one.
  std::string last_report;
  int status = 1;
  try {
    status = MULTI();
  } catch (const rt::RunEnded& ended) {
    last_report = ended.report;
    status = 1;
  }

  if (status == 0 && !last_report.empty()) fail("status 0 after a report", last_report);
  if (status == 1) check_report(last_report);
  if (status != 0 && status != 1) fail("exit status", std::to_string(status));
  bool exists = false;
  const std::string out = read_file("QZ.OUT", exists);
  if (exists) check_results(job, out);
  return 0;
}
