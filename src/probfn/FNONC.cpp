// Noncentral F distribution function
//
//   P(F' <= F),  F' noncentral F with DF1 and DF2 degrees of freedom and
//   noncentrality lambda (Poisson mean lambda / 2),
//
// through the noncentral beta distribution at x = F a / (F a + b), with
// a = DF1 / 2 and b = DF2 / 2.  IFAULT = 1 for DF1 <= 0, DF2 <= 0 or
// lambda < 0, and whenever the noncentral beta reports a fault (a negative F
// puts x outside [0, 1]; F = -DF2 / DF1 makes x infinite); PROB is then left
// unassigned.
#include "probfn/FNONC.h"

#include "probfn/BETNC.h"

void FNONC(const double& F, const double& DF1, const double& DF2,
           const double& ALAMBDA, std::int32_t& IFAULT, double& PROB) {
  IFAULT = 0;
  if (DF1 <= 0.0 || DF2 <= 0.0 || ALAMBDA < 0.0) {
    IFAULT = 1;
    return;
  }
  const double a = DF1 / 2.0;
  const double b = DF2 / 2.0;
  const double x = (F * a) / (F * a + b);

  double prob = 0.0;
  BETNC(x, a, b, ALAMBDA, prob, IFAULT);
  if (IFAULT == 0) PROB = prob;
}
