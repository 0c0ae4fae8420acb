// The start of the batch program's process: closed standard descriptors
// are filled with the null device, a file-size limit and a console pipe
// whose reader has gone are made write errors; an allocation failure
// escaping a run becomes a report.
#include "runtime/startup.h"

#include <new>

#include "runtime/fatal.h"
#include "runtime/posix_io.h"

namespace rt {

namespace {

constexpr const char* kOpenError = "F6401";
constexpr const char* kOutOfMemoryReport = "\nrun-time error R6000: MEMORY\n- out of memory\n";
constexpr int kLastStandardDescriptor = 2;

}  // namespace

void guard_process() {
  for (int descriptor = 0; descriptor <= kLastStandardDescriptor; ++descriptor) {
    if (!os::is_closed(descriptor)) continue;
    // Those below this descriptor are open by now.
    if (!os::open_null_device_on(descriptor)) {
      file_error(FileOp::Open, kOpenError, os::kNullDevice, "cannot open file");
    }
  }
  os::ignore_file_size_signal();
  os::ignore_broken_pipe_signal();
}

int run_with_memory_report(int (*run)()) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    end_run_with_report(kOutOfMemoryReport);
  }
}

}  // namespace rt
