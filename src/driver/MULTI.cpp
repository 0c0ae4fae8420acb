// The job driver
//
// The first line of the request file chooses the procedure (IOPT), the
// accuracy (IACC) and the number of requests (NPROB: 0 counts as 1, a
// negative number runs none).  Each request line is read in free form into
// the run's variables, which start at 0 and keep their values from one
// request to the next wherever a line leaves a value unset.  The procedures:
//   1 (and every IOPT other than 2 to 5)  confidence interval and bound, RCONF
//   2  power of the test of RHO2 = 0, RPOWER
//   3  sample size for a wanted power, NSIZE
//   4  percentage point of RSQUARE, RPOINT
//   5  distribution function of RSQUARE, FRLEE (IACC = 1) or LEE70
// No value is checked and no status acted on: each status goes to the
// record as the procedure returns it.
//
// The result file.  A run with a single request first rewrites QZ.OUT to
// the procedure's placeholder, so that a run that never finishes leaves a
// fault status there.  QZ.OUT is opened after the first request has been
// computed; its first record replaces the old content and each later record
// follows as soon as its request is done.
#include "driver/MULTI.h"

#include <array>
#include <cstdint>
#include <string>

#include "driver/NSIZE.h"
#include "driver/RECORD.h"
#include "driver/RPOINT.h"
#include "rsq/RSQDF.h"
#include "runtime/console.h"
#include "runtime/files.h"
#include "runtime/list_reader.h"
#include "search/RCONF.h"
#include "search/RPOWER.h"

namespace {

constexpr const char* kRequestFile = "QZ.INP";
constexpr const char* kResultFile = "QZ.OUT";

// Every value of the run; all 0 at the start.
struct Run {
  std::int32_t IOPT = 0, IACC = 0, NPROB = 0;
  std::int32_t N = 0, NVAR = 0;
  double RSQ = 0.0, CONF = 0.0, RHO2 = 0.0, ALPHA = 0.0, POWTGT = 0.0, TARGET = 0.0;
  double RLOW = 0.0, RHIGH = 0.0, RBOUND = 0.0, PLEVEL = 0.0;
  std::int32_t IFLOW = 0, IFHIGH = 0, IFBOUND = 0;
  std::int32_t IFAULT = 0;
  double POWER = 0.0, RQUANT = 0.0, PCUM = 0.0;
  std::int32_t NLOW = 0, NHIGH = 0;
  double POWLOW = 0.0, POWHIGH = 0.0;
};

// The request line of a procedure, in the order of its four values.
void read_request(rt::InputFile& input, Run& run, const std::int32_t& procedure) {
  std::array<rt::ReadTarget, 4> values;
  switch (procedure) {
    case 2: values = {&run.N, &run.NVAR, &run.RHO2, &run.ALPHA}; break;
    case 3: values = {&run.NVAR, &run.RHO2, &run.ALPHA, &run.POWTGT}; break;
    case 4: values = {&run.N, &run.NVAR, &run.RHO2, &run.TARGET}; break;
    case 5: values = {&run.N, &run.NVAR, &run.RSQ, &run.RHO2}; break;
    default: values = {&run.N, &run.NVAR, &run.RSQ, &run.CONF}; break;
  }
  input.read(values);
}

// Runs one request and returns its result record.
std::string compute(Run& run, const std::int32_t& procedure) {
  switch (procedure) {
    case 2:
      RPOWER(run.N, run.NVAR, run.ALPHA, run.RHO2, run.POWER, run.IACC, run.IFAULT);
      return power_record(run.IFAULT, run.POWER, run.N, run.NVAR, run.RHO2, run.ALPHA);
    case 3:
      NSIZE(run.NVAR, run.RHO2, run.ALPHA, run.POWTGT, run.IACC, run.NLOW, run.NHIGH,
            run.POWLOW, run.POWHIGH, run.IFAULT, RPOWER);
      return sample_size_record(run.IFAULT, run.NLOW, run.NHIGH, run.POWLOW, run.POWHIGH,
                                run.NVAR, run.RHO2, run.ALPHA, run.POWTGT);
    case 4:
      RPOINT(run.N, run.NVAR, run.RHO2, run.TARGET, run.IACC, run.RQUANT, run.IFAULT);
      return point_record(run.IFAULT, run.TARGET, run.RQUANT, run.N, run.NVAR, run.RHO2,
                          run.TARGET);
    case 5:
      run.PCUM = RSQDF(run.RSQ, run.RHO2, run.N, run.NVAR, run.IFAULT, run.IACC, kShowProgress);
      return point_record(run.IFAULT, run.RSQ, run.PCUM, run.N, run.NVAR, run.RSQ,
                          run.RHO2);
    default:
      RCONF(run.NVAR, run.RSQ, run.N, run.CONF, run.RLOW, run.RHIGH, run.RBOUND, run.IFLOW,
            run.IFHIGH, run.IFBOUND, run.IACC, run.PLEVEL);
      return interval_record(run.IFLOW, run.IFHIGH, run.IFBOUND, run.RLOW, run.RHIGH,
                             run.RBOUND, run.PLEVEL, run.N, run.NVAR, run.RSQ, run.CONF);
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
  // Requests 1 to NPROB; the counter never passes NPROB, so every NPROB up
  // to the largest 32-bit value is counted without overflow.
  for (std::int32_t I = 1; I <= run.NPROB; ++I) {
    read_request(input, run, procedure);
    if (run.NPROB == 1) {
      output.open();
      output.write_record(std::string(" ") + placeholder_text(procedure));
      output.close();
    }
    const std::string record = compute(run, procedure);
    if (I == 1) output.open();
    output.write_record(record);
    if (I == run.NPROB) break;
  }

  input.close();
  output.close();
  rt::console().stop();
  return 0;
}
