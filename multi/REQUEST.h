// The run's variables and the three steps of one request: reading its line,
// running its procedure, rendering its result record.
//
// Every value of the run lives for the whole run and starts at 0.  A request
// line overwrites only the values it supplies, and a procedure assigns only
// the results it computes: RCONF leaves RLOW, RHIGH and RBOUND as they were
// when the probability level faults, NSIZE leaves POWLOW as it was when no
// trial at or below the wanted power was recorded (NLOW stays 0).  No procedure
// reads a result variable before assigning it, and every integer result
// (IFLOW, IFHIGH, IFBOUND, IFAULT, NLOW, NHIGH) is assigned on every path:
// what a request computes depends only on the request values, and the
// results of earlier requests show in its record only where a real result
// was left unassigned.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/files.h"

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

// Reads the request line of a procedure (1 to 5) into its four variables.
void read_request(rt::InputFile& input, Run& run, const std::int32_t& procedure);

// Runs the procedure's calls for the request values in `run`, leaving the
// results in `run`.
void run_procedure(Run& run, const std::int32_t& procedure);

// The result record of the procedure, from the variables in `run`.
std::string result_record(const Run& run, const std::int32_t& procedure);
