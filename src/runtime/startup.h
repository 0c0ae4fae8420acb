// The start of the batch program's process.
//
// The guards are set before any file is opened, and allocation failures are
// turned into a report; the routines of a run know nothing of either, so a
// program that embeds whole runs (the fuzz target) can leave them out.
#pragma once

namespace rt {

// Each of the descriptors 0, 1 and 2 that is closed is opened on the null
// device, so that a file opened later (QZ.OUT) can never take the place of
// standard output or error and receive console text or an error report.
// SIGXFSZ is ignored, so that a write beyond a file-size limit fails with
// EFBIG and is reported as a write error instead of ending the process
// without a report; SIGPIPE is ignored, so that a console pipe whose reader
// has gone fails its writes (EPIPE) instead of ending the process before
// QZ.OUT is complete.  Should the null device not open, the run ends with
// its open error report.
void guard_process();

// Runs `run` and returns its exit status.  Running out of memory anywhere in
// it ends the run with the report
//
//   run-time error R6000: MEMORY
//   - out of memory
//
// and exit status 1 (the request file reports its own case as a read error).
int run_with_memory_report(int (*run)());

}  // namespace rt
