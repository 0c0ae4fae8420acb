// The batch calculator: one run of the job driver, with the console on
// standard output and errors reported on standard error.
#include <cstdio>

#include "driver/MULTI.h"
#include "runtime/console.h"
#include "runtime/end_run.h"
#include "runtime/fatal.h"
#include "runtime/line_console.h"

int main() {
  rt::EndingScope ending(rt::report_and_exit);
  rt::LineConsole standard_output(stdout);
  rt::ConsoleScope console(standard_output);
  return MULTI();
}
