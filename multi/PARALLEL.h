// Whole requests of a batch computed on several threads.
//
// The requests are read one after another on the calling thread, a bounded
// window ahead of the one being written; worker threads compute them, each
// request on one thread with its console records held until its turn; the
// calling thread replays them through the real console, lets the request's
// worker write its later records there itself, and writes the result
// records strictly in request order.  Everything written
// to QZ.OUT, standard output and standard error is therefore, at every
// moment, what the one-at-a-time run has written by then, and an error ends
// the run at the same place with the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "REQUEST.h"
#include "runtime/files.h"

// The number of threads to compute a run of NPROB requests on: the
// processors that this process may run on (its CPU affinity, where the
// system tells it, and at most the hardware's count), at most NPROB; 1 for
// a run with a single request or none, where the count cannot be learnt, and
// in a build without the parallel lever.
unsigned batch_threads(const std::int32_t& NPROB);

// The console text (with its record marks) that a request ahead of the one
// being written may hold before its worker waits for the request's turn.
constexpr std::size_t kHeldConsoleBytes = std::size_t{1} << 14;

// Runs requests 1 to run.NPROB (more than one) on up to `threads` worker
// threads, as the one-at-a-time loop would, leaving `run` as that loop
// leaves it.  Returns false, having read nothing, when fewer than two
// worker threads could be started.
bool run_requests_in_parallel(Run& run, rt::InputFile& input, rt::OutputFile& output,
                              const std::int32_t& procedure, unsigned threads,
                              std::size_t held_console_bytes = kHeldConsoleBytes);
