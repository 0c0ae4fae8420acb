// The start of the batch program's process: closed standard descriptors
// are filled with the null device and a file-size limit is made a write
// error; an allocation failure escaping a run becomes a report.
#include "runtime/startup.h"

#include <fcntl.h>
#include <cerrno>
#include <csignal>
#include <new>

#include "runtime/fatal.h"

namespace rt {

namespace {

constexpr const char* kNullDevice = "/dev/null";
constexpr const char* kOpenError = "F6401";
constexpr const char* kOutOfMemoryReport = "\nrun-time error R6000: MEMORY\n- out of memory\n";
constexpr int kLastStandardDescriptor = 2;

bool is_closed(int descriptor) { return ::fcntl(descriptor, F_GETFD) < 0 && errno == EBADF; }

}  // namespace

void guard_process() {
  for (int descriptor = 0; descriptor <= kLastStandardDescriptor; ++descriptor) {
    if (!is_closed(descriptor)) continue;
    // open(2) takes the lowest free descriptor, which is this one, as those
    // below it are open by now.
    if (::open(kNullDevice, O_RDWR) < 0) {
      file_error(FileOp::Open, kOpenError, kNullDevice, "cannot open file");
    }
  }
  std::signal(SIGXFSZ, SIG_IGN);
}

int run_with_memory_report(int (*run)()) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    end_run_with_report(kOutOfMemoryReport);
  }
}

}  // namespace rt
