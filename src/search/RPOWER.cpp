// Power of the test of RHO2 = 0
//
// The test rejects RHO2 = 0 at level ALPHA when RSQUARE exceeds the critical
// value RCRIT with F(RCRIT; 0) = 1 - ALPHA, where F(r; x) = P(RSQUARE <= r
// | RHO2 = x); its power at the population value RHO2 is
//
//   POWER = 1 - F(RCRIT; RHO2).
//
// RCRIT is found by the critical-value search (ROOTX), silently, started
// from the normal approximation MEAN0 + z(1 - ALPHA) sqrt(VAR0) with the
// null moments of RSQUARE
//
//   MEAN0 = (p - 1)/(n - 1),   VAR0 = 2 (n - p)(p - 1) / ((n^2 - 1)(n - 1)).
//
// METHOD 1 evaluates F with the series FRLEE throughout, any other value
// with the fast approximation LEE70.  IFAULT is 1 when the critical-value
// search marked its result not valid or the final evaluation faulted: a
// power taken at a critical value that was not found is not valid, however
// well the last evaluation went.  Without residual degrees of freedom
// (N <= NVAR) there is no test: POWER = -1 and IFAULT = 1.
#include "search/RPOWER.h"

#include "probfn/GAUINV.h"
#include "rsq/RSQDF.h"
#include "runtime/checked_math.h"
#include "search/ROOTX.h"

namespace {

constexpr double kStartAboveOne = 0.99;   // start used when the approximation exceeds 1
constexpr double kStartFloor = 1e-6;      // lowest start
constexpr double kNoPower = -1.0;         // POWER without residual degrees of freedom

}  // namespace

void RPOWER(const std::int32_t& N, const std::int32_t& NVAR,
            const double& ALPHA, const double& RHO2, double& POWER,
            const std::int32_t& METHOD, std::int32_t& IFAULT) {
  if (N <= NVAR) {
    POWER = kNoPower;
    IFAULT = 1;
    return;
  }
  const double n = N;
  const double p = NVAR;
  const double MEAN0 = (p - 1.0) / (n - 1.0);
  const double VAR0 =
      2.0 * (n - p) * (p - 1.0) / ((n * n - 1.0) * (n - 1.0));

  const double TARGET = 1.0 - ALPHA;
  double RCRIT = MEAN0 + GAUINV(TARGET) * rt::sqrt(VAR0);
  if (RCRIT > 1.0) RCRIT = kStartAboveOne;
  if (RCRIT < kStartFloor) RCRIT = kStartFloor;

  const double rho2_null = 0.0;
  std::int32_t search_fault = 0;
  ROOTX(rho2_null, N, NVAR, RCRIT, TARGET, search_fault, METHOD, kSilent);

  POWER = 1.0 - RSQDF(RCRIT, RHO2, N, NVAR, IFAULT, METHOD, kSilent);
  if (search_fault != 0) IFAULT = 1;
}
