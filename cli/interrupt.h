// Ctrl-C (SIGINT): the first one asks the run to end after the row being
// written; the rows computed ahead are dropped, the library's calls in
// progress cancelled, and the output ended as after its last row.  The
// process then ends by the signal itself, as its caller expects.  A
// second Ctrl-C ends it at once.
#pragma once

namespace cli {

// Installs the handler, unless SIGINT is ignored (as in a background job);
// called as the first row is about to be written (before, Ctrl-C ends the
// run at once, with nothing written).
void catch_interrupt();

// Whether Ctrl-C was pressed; safe on any thread.
bool interrupted();

// Ends the process by SIGINT.
[[noreturn]] void end_by_interrupt();

// A file to remove when a signal ends the process (a second Ctrl-C, a
// SIGTERM or a SIGHUP that is not ignored) while it is being written;
// null: none.  `path` must live until it is replaced.  (On Windows, a
// file left by a second Ctrl-C is not removed.)
void remove_on_signal(const char* path);

}  // namespace cli
