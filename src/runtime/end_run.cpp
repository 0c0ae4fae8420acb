// The batch program's ending of a run after an error report: the report goes
// to standard error, and the process ends with exit status 1.
// Standard error is put in binary mode first (on Windows), so that the
// report's LF goes out as LF.
#include "runtime/end_run.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/posix_io.h"

namespace rt {

namespace {
constexpr int kErrorExitStatus = 1;
}  // namespace

void report_and_exit(const char* report) {
  os::binary_stream(stderr);
  std::fputs(report, stderr);
  std::fflush(stderr);
  std::exit(kErrorExitStatus);
}

}  // namespace rt
