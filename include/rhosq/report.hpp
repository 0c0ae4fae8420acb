// rhosq: the result of an analysis as a sentence of a report
//
// The test of RHO2 = rho2_null from an observed rsq, with the F statistic
// of the regression and its degrees of freedom, the p-value, the estimate
// and its interval, in the style of the APA's manual:
//
//   R² = .25, F(4, 95) = 7.92, p < .001, 95% CI [.09, .38]
//
// F = (rsq / k) / ((1 - rsq) / (n - k - 1)) on k and n - k - 1 degrees of
// freedom; the p-value is P(RSQUARE >= rsq) under RHO2 = rho2_null, which
// at rho2_null = 0 is the p-value of that F test; the interval is the
// two-sided interval for RHO2 at level conf.  Values bounded by 1 are
// written without their leading zero, to two decimals (three for p); a
// p-value below .001 as "p < .001"; an interval end that rounds to 0 or 1
// as ".00" or "1.00"; a null value above 0 follows the p-value as
// "(H0: ρ² = .05)".  Every front end writes its report with this text.
#pragma once

#include <string>

#include "rhosq/export.h"
#include "rhosq/rhosq.hpp"

namespace rhosq {

struct Report {
  double F;            // the F statistic (inf where rsq = 1)
  int df1, df2;        // k and n - k - 1
  Value p_value;       // P(RSQUARE >= rsq) under RHO2 = rho2_null
  Interval interval;   // for RHO2 at level conf
  std::string text;    // the sentence; empty unless status is ok
  Status status;       // ok when p_value and both ends of the interval are
  std::string message;
  bool ok() const { return status == Status::ok; }
};

// The F statistic of the regression, (rsq / k) / ((1 - rsq) / (n - k - 1)),
// on k and n - k - 1 degrees of freedom (inf where rsq = 1); its
// statuses: ok, invalid_argument (the description's rules for rsq, n and
// predictors).
struct FStatistic {
  Value F, df1, df2;
};
RHOSQ_API FStatistic f_statistic(double rsq, int n, int predictors);

RHOSQ_API Report report(double rsq, int n, int predictors, double conf = 0.95,
                        double rho2_null = 0.0, const Options& options = {});

}  // namespace rhosq
