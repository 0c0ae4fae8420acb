// The job driver
//
// The first line of the request file chooses the procedure (IOPT), the
// accuracy (IACC) and the number of requests (NPROB: 0 counts as 1, a
// negative number runs none).  Each request line is read in free form into
// the run's variables, which start at 0 and keep their values from one
// request to the next wherever a line leaves a value unset (REQUEST.h).
//
// The result file.  A run with a single request first rewrites QZ.OUT to
// the procedure's placeholder, so that a run that never finishes leaves a
// fault status there.  QZ.OUT is opened after the first request has been
// computed; its first record replaces the old content and each later record
// follows as soon as its request is done.
//
// A run of several requests is computed on every processor the process may
// use (PARALLEL.h), with the same output byte for byte; a single request, a
// single processor, or a build without the parallel lever runs the requests
// one at a time.
#include "MULTI.h"

#include <array>
#include <cstdint>
#include <string>

#include "PARALLEL.h"
#include "RECORD.h"
#include "REQUEST.h"
#include "runtime/console.h"
#include "runtime/files.h"
#include "runtime/list_reader.h"

namespace {

constexpr const char* kRequestFile = "QZ.INP";
constexpr const char* kResultFile = "QZ.OUT";

// Requests 1 to NPROB, one at a time.
void run_requests(Run& run, rt::InputFile& input, rt::OutputFile& output,
                  const std::int32_t& procedure) {
  // The counter never passes NPROB, so every NPROB up to the largest 32-bit
  // value is counted without overflow.
  for (std::int32_t I = 1; I <= run.NPROB; ++I) {
    read_request(input, run, procedure);
    if (run.NPROB == 1) {
      output.open();
      output.write_record(std::string(" ") + placeholder_text(procedure));
      output.close();
    }
    run_procedure(run, procedure);
    if (I == 1) output.open();
    output.write_record(result_record(run, procedure));
    if (I == run.NPROB) break;
  }
}

}  // namespace

int MULTI() {
  Run run;
  rt::InputFile input(kRequestFile);
  rt::OutputFile output(kResultFile);

  const std::array<rt::ReadTarget, 3> header = {&run.IOPT, &run.IACC, &run.NPROB};
  input.read(header);
  if (run.NPROB == 0) run.NPROB = 1;

  const std::int32_t procedure = procedure_of(run.IOPT);
  const unsigned threads = batch_threads(run.NPROB);
  if (threads < 2 || !run_requests_in_parallel(run, input, output, procedure, threads)) {
    run_requests(run, input, output, procedure);
  }

  input.close();
  output.close();
  rt::console().stop();
  return 0;
}
