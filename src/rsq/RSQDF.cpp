// Distribution function of RSQUARE by the chosen method.
#include "rsq/RSQDF.h"

#include "rsq/FRLEE.h"
#include "rsq/LEE70.h"

double RSQDF(const double& RSQ, const double& RHO2, const std::int32_t& N,
             const std::int32_t& NVAR, std::int32_t& IFAULT,
             const std::int32_t& METHOD, const std::int32_t& IPRINT) {
  if (METHOD == kSeriesMethod) return FRLEE(RSQ, RHO2, N, NVAR, IFAULT, IPRINT);
  // LEE70 clears IFAULT on entry and returns -1 when it sets a fault, so test IFAULT before using
  // the result as a probability.
  return LEE70(RSQ, RHO2, N, NVAR, IFAULT);
}
