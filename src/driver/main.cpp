// The batch calculator: one run of the job driver, in a process guarded
// against closed standard descriptors, file-size limits and exhausted memory.
#include "driver/MULTI.h"
#include "runtime/startup.h"

int main() {
  rt::guard_process();
  return rt::run_with_memory_report(MULTI);
}
