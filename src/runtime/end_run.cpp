// The ending of a run after an error report: the report goes to standard
// error, and the process ends with exit status 1.  The console writes its
// owed line end only in its own stop(), so standard output gets nothing more.
#include <cstdio>
#include <cstdlib>

#include "runtime/fatal.h"

namespace rt {

namespace {
constexpr int kErrorExitStatus = 1;
}  // namespace

void end_run_with_report(const char* report) {
  std::fputs(report, stderr);
  std::fflush(stderr);
  std::exit(kErrorExitStatus);
}

}  // namespace rt
