// Critical-value search
//
// The value r of RSQUARE at which its distribution function, for the
// population value RHO2, equals TARGET: a percentage point,
//
//   G(r) = F(r; RHO2) - TARGET = 0,   F rising with r,
//
// with F = FRLEE (METHOD 1, high accuracy) or LEE70 (fast).  Secant search
// (secant.h, rsq_search_rules) on a working copy of RSQ, written back on
// return: the iterates are clamped into [1e-6, 0.99999999], the
// finite-difference point r - max(r * 1e-6, 1e-6) is not clamped, the start
// value is always followed by the finite-difference step, and the fault flag
// is never tested: each evaluation sets it afresh, so on return it is that of
// the last evaluation unless the finishing step marks the result not valid.
//
// Console, with IPRINT = 1 only: METHOD 0 writes each counter digit without
// a line end and closes with " X"; METHOD 1 writes each counter on a line of
// its own (after FRLEE's progress dots) and no " X".  Any other METHOD
// searches with LEE70 silently.
#include "search/ROOTX.h"

#include "rsq/RSQDF.h"
#include "search/secant.h"

void ROOTX(const double& RHO2, const std::int32_t& N, const std::int32_t& NVAR,
           double& RSQ, const double& TARGET, std::int32_t& IFAULT,
           const std::int32_t& METHOD, const std::int32_t& IPRINT) {
  const auto residual = [&](const double& r, std::int32_t& fault) {
    return RSQDF(r, RHO2, N, NVAR, fault, METHOD, IPRINT) - TARGET;
  };
  double R = RSQ;
  search::secant_search(R, IFAULT, search::rsq_search_rules(METHOD, IPRINT),
                        residual);
  RSQ = R;
}
