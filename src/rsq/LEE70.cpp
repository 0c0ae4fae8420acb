// Noncentral-F approximation of the distribution of RSQUARE
//
// R = RSQ / (1 - RSQ) is treated as g nu / q times a noncentral F variate
// with nu and q = N - NVAR degrees of freedom and noncentrality lambda
// (Poisson mean lambda / 2).  With n = N - 1, p = NVAR - 1 and
// u = 1 / (1 - rho2), the numerator of R has the cumulants
// 2^(r-1) (r-1)! phi_r,
//
//   phi_r = (u^r - 1) n + p,   r = 1, 2, 3,
//
// and g, nu, lambda solve g^r (nu + r lambda) = phi_r:
//
//   g      = (phi2 - sqrt(phi2^2 - phi1 phi3)) / phi1,
//   t      = sqrt(n q) (u - 1) sqrt(u),
//   nu     = (phi2 - 2 t) / g^2,   lambda = t / g^2,
//
// the root taken of phi2^2 - phi1 phi3 as computed.  That difference is
// u (u - 1)^2 n q = t^2 >= 0, but at a tiny rho2 with many predictors the
// two products agree to their last bits (1e-8 with N = 35, NVAR = 21) and
// the computed difference can fall below 0; the root is then t, the value
// it stands for.  The noncentral F is
// evaluated once, at F = R q / (nu g), i.e. at the beta point R / (R + g).
// rho2 >= 1 gives 0; RSQ = 1 gives 1; phi1 = 0 (no predictors and rho2 = 0)
// and every fault of the noncentral F give -1 with IFAULT = 1.
#include "rsq/LEE70.h"

#include "probfn/FNONC.h"
#include "runtime/checked_math.h"
#include "runtime/int32.h"

double LEE70(const double& RSQ, const double& RHO2, const std::int32_t& N,
             const std::int32_t& NVAR, std::int32_t& IFAULT) {
  IFAULT = 0;
  if (RHO2 >= 1.0) return 0.0;

  const double n = static_cast<double>(rt::sub(N, 1));
  const double p = static_cast<double>(rt::sub(NVAR, 1));
  const double q = n - p;
  // Only for its domain: a negative RHO2 ends the run here.
  static_cast<void>(rt::sqrt(RHO2));

  // P(RSQUARE <= 1) = 1; the beta point would be infinity / infinity.
  if (RSQ == 1.0) return 1.0;

  const double R = RSQ / (1.0 - RSQ);
  const double u = 1.0 / (1.0 - RHO2);
  const double u_minus_1 = u - 1.0;
  const double s = rt::pow(u, 0.5);

  const double phi1 = u_minus_1 * n + p;
  const double phi2 = (u * u - 1.0) * n + p;
  const double phi3 = (rt::pow(u, 3.0) - 1.0) * n + p;
  if (phi1 == 0.0) {
    IFAULT = 1;
    return -1.0;
  }

  const double t = rt::pow(n * q, 0.5) * u_minus_1 * s;
  const double radicand = phi2 * phi2 - phi1 * phi3;
  const double root = radicand < 0.0 ? t : rt::pow(radicand, 0.5);
  const double g = (phi2 - root) / phi1;
  const double nu = (phi2 - 2.0 * t) / (g * g);
  const double lambda = t / (g * g);
  const double F = R * q / (nu * g);

  double prob = 0.0;
  FNONC(F, nu, q, lambda, IFAULT, prob);
  if (IFAULT != 0) return -1.0;
  return prob;
}
