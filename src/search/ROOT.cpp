// RHO2 search
//
// The population value x at which the distribution function of RSQUARE,
// taken at the observed RSQ, equals TARGET:
//
//   G(x) = F(RSQ; x) - TARGET = 0,   F falling as x grows,
//
// with F = FRLEE (METHOD 1, high accuracy) or LEE70 (fast).  Secant search
// (secant.h, rho2_search_rules) on the caller's RHO2 in place: the iterates
// and the finite-difference point are clamped into [0, 0.999999], a start
// value within tolerance ends the search at once, and a fault of the
// distribution function seen after an evaluation is cleared and shown as
// "**" (whatever IPRINT is).  With IPRINT = 1 each evaluation writes its
// counter digit without a line end (FRLEE's progress dots come before it)
// and the finishing step writes " X".
#include "search/ROOT.h"

#include "rsq/RSQDF.h"
#include "search/secant.h"

void ROOT(double& RHO2, const std::int32_t& N, const std::int32_t& NVAR,
          const double& RSQ, const double& TARGET, std::int32_t& IFAULT,
          const std::int32_t& METHOD, const std::int32_t& IPRINT) {
  const auto residual = [&](const double& x, std::int32_t& fault) {
    return RSQDF(RSQ, x, N, NVAR, fault, METHOD, IPRINT) - TARGET;
  };
  search::secant_search(RHO2, IFAULT, search::rho2_search_rules(IPRINT),
                        residual);
}
