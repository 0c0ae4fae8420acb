// The batch calculator: one run of the job driver, with the console on
// standard output and errors reported on standard error, in a process
// guarded against closed standard descriptors, file-size limits and
// exhausted memory.
#include <cstdio>

#include "MULTI.h"
#include "runtime/console.h"
#include "runtime/end_run.h"
#include "runtime/fatal.h"
#include "runtime/line_console.h"
#include "runtime/startup.h"

int main() {
  const rt::EndingScope ending(rt::report_and_exit);
  rt::guard_process();
  rt::LineConsole standard_output(stdout);
  const rt::ConsoleScope console(standard_output);
  return rt::run_with_memory_report(MULTI);
}
