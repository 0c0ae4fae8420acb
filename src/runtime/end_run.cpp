// The batch program's ending of a run after an error report: the report goes
// to standard error, and the process ends with exit status 1.
#include "runtime/end_run.h"

#include <cstdio>
#include <cstdlib>

namespace rt {

namespace {
constexpr int kErrorExitStatus = 1;
}  // namespace

void report_and_exit(const char* report) {
  std::fputs(report, stderr);
  std::fflush(stderr);
  std::exit(kErrorExitStatus);
}

}  // namespace rt
