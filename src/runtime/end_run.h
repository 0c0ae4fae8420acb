// The batch program's ending of a run after an error report.
#pragma once

namespace rt {

// Writes the report to standard error and ends the process with exit
// status 1.  The console owes its line end only to its own stop(), so
// standard output gets nothing more.
[[noreturn]] void report_and_exit(const char* report);

}  // namespace rt
