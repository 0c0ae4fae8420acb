// Percentage point of the sample squared multiple correlation
//
// Start value.  RSQUARE is approximated by a scaled central F variate,
//   RSQUARE ~ T M / (T M + DF2),  T ~ F(1/Q, DF2),
// whose numerator degrees of freedom are adjusted for the population value:
//   DF1 = NVAR - 1,  DF2 = N - NVAR,
//   M = DF1 + N RHO2 / (1 - RHO2),
//   Q = (N (1 / (1 - RHO2)^2 - 1) + DF1) / M^2.
// The F percentage point comes from Paulson's cube-root normal approximation
//   Z = (C1 W - C2) / sqrt(V1 + V2 W^2),  W = T^(1/3),
//   C1 = 1 - 2/(9 DF2), V2 = 2/(9 DF2), C2 = 1 - 2Q/9, V1 = 2Q/9,
// solved for W (the root chosen by the sign of Z):
//   W = (C1 C2 + Z sqrt((C2^2 - Z^2 V1) V2 + C1^2 V1)) / (C1^2 - Z^2 V2).
// Where the quantity under the root is negative (a large |Z| with few
// residual degrees of freedom) the relation has no root; the start is then
// the end of the searched range on the side of Z.  The start is held within
// [1e-6, 0.999999]: below 1e-6 the first finite-difference point of the
// search would fall below 0, outside the distribution function's domain.
//
// Refinement.  The critical-value search ROOTX with the fast distribution
// function, then, for IACC = 1, again with the series from the fast result;
// both show their progress on the console.
#include "search/RPOINT.h"

#include "probfn/GAUINV.h"
#include "runtime/checked_math.h"
#include "rsq/RSQDF.h"
#include "runtime/int32.h"
#include "search/ROOTX.h"

namespace {

constexpr double kLowestStart = 1e-6;     // the searches' own lower clamp
constexpr double kHighestStart = 0.999999;
constexpr double kCube = 3.0;

}  // namespace

double RPOINT_START(const std::int32_t& N, const std::int32_t& NVAR,
                    const double& RHO2, const double& Z) {
  const double DF1 = static_cast<double>(rt::sub(NVAR, 1));
  const double DF2 = static_cast<double>(N) - static_cast<double>(NVAR);
  const double M = DF1 + static_cast<double>(N) * RHO2 / (1.0 - RHO2);
  const double Q =
      (static_cast<double>(N) * (1.0 / ((1.0 - RHO2) * (1.0 - RHO2)) - 1.0) + DF1) / (M * M);
  const double C1 = 1.0 - 2.0 / (9.0 * DF2);
  const double V2 = 2.0 / (9.0 * DF2);
  const double C2 = 1.0 - 2.0 * Q / 9.0;
  const double V1 = Q * 2.0 / 9.0;

  const double RADICAND = (C2 * C2 - Z * Z * V1) * V2 + C1 * C1 * V1;
  if (RADICAND < 0.0) return Z < 0.0 ? kLowestStart : kHighestStart;
  const double W = (C1 * C2 + Z * rt::sqrt(RADICAND)) / (C1 * C1 - Z * Z * V2);
  const double T = rt::pow(W, kCube);
  double START = (T * M) / (T * M + DF2);
  if (START < kLowestStart) START = kLowestStart;
  if (START > kHighestStart) START = kHighestStart;
  return START;
}

void RPOINT(const std::int32_t& N, const std::int32_t& NVAR, const double& RHO2,
            const double& TARGET, const std::int32_t& IACC, double& RQUANT,
            std::int32_t& IFAULT) {
  const double Z = GAUINV(TARGET);
  RQUANT = RPOINT_START(N, NVAR, RHO2, Z);
  ROOTX(RHO2, N, NVAR, RQUANT, TARGET, IFAULT, kFastMethod, kShowProgress);
  if (IACC == kSeriesMethod) {
    ROOTX(RHO2, N, NVAR, RQUANT, TARGET, IFAULT, kSeriesMethod, kShowProgress);
  }
}
