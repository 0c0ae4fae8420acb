// One request: its line, its procedure's calls, its result record.
//   1 (and every IOPT other than 2 to 5)  confidence interval and bound, RCONF
//   2  power of the test of RHO2 = 0, RPOWER
//   3  sample size for a wanted power, NSIZE
//   4  percentage point of RSQUARE, RPOINT
//   5  distribution function of RSQUARE, FRLEE (IACC = 1) or LEE70
// No value is checked and no status acted on: each status goes to the
// record as the procedure returns it.
#include "REQUEST.h"

#include <array>

#include "RECORD.h"
#include "rsq/RSQDF.h"
#include "runtime/list_reader.h"
#include "search/NSIZE.h"
#include "search/RCONF.h"
#include "search/RPOINT.h"
#include "search/RPOWER.h"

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

void run_procedure(Run& run, const std::int32_t& procedure) {
  switch (procedure) {
    case 2:
      RPOWER(run.N, run.NVAR, run.ALPHA, run.RHO2, run.POWER, run.IACC, run.IFAULT);
      return;
    case 3:
      NSIZE(run.NVAR, run.RHO2, run.ALPHA, run.POWTGT, run.IACC, run.NLOW, run.NHIGH,
            run.POWLOW, run.POWHIGH, run.IFAULT, RPOWER);
      return;
    case 4:
      RPOINT(run.N, run.NVAR, run.RHO2, run.TARGET, run.IACC, run.RQUANT, run.IFAULT);
      return;
    case 5:
      run.PCUM = RSQDF(run.RSQ, run.RHO2, run.N, run.NVAR, run.IFAULT, run.IACC, kShowProgress);
      return;
    default:
      RCONF(run.NVAR, run.RSQ, run.N, run.CONF, run.RLOW, run.RHIGH, run.RBOUND, run.IFLOW,
            run.IFHIGH, run.IFBOUND, run.IACC, run.PLEVEL);
      return;
  }
}

std::string result_record(const Run& run, const std::int32_t& procedure) {
  switch (procedure) {
    case 2:
      return power_record(run.IFAULT, run.POWER, run.N, run.NVAR, run.RHO2, run.ALPHA);
    case 3:
      return sample_size_record(run.IFAULT, run.NLOW, run.NHIGH, run.POWLOW, run.POWHIGH,
                                run.NVAR, run.RHO2, run.ALPHA, run.POWTGT);
    case 4:
      return point_record(run.IFAULT, run.TARGET, run.RQUANT, run.N, run.NVAR, run.RHO2,
                          run.TARGET);
    case 5:
      return point_record(run.IFAULT, run.RSQ, run.PCUM, run.N, run.NVAR, run.RSQ, run.RHO2);
    default:
      return interval_record(run.IFLOW, run.IFHIGH, run.IFBOUND, run.RLOW, run.RHIGH,
                             run.RBOUND, run.PLEVEL, run.N, run.NVAR, run.RSQ, run.CONF);
  }
}
