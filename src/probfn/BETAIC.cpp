// Complement of the incomplete beta ratio
//
//   1 - I_x(a, b) = I_{1-x}(b, a),  0 <= x <= 1,  a, b > 0
//
// From the continued fraction and the front factor T = x^a (1 - x)^b / B(a, b)
// of the incomplete beta ratio (BETAI2.cpp), on the same sides of the point
// (a + 1) / (a + b + 2): below it 1 - I_x(a, b) is formed as BETAI2 forms
// I_x(a, b) and subtracted from 1, where the complement is at least about
// one half and loses nothing; at and above it the complement is the
// continued fraction's own value T CF(b, a, 1 - x) / b, with no subtraction,
// so that an upper tail of 1e-300 keeps its relative accuracy (down to the
// underflow of T).
#include "probfn/BETAIC.h"

#include <limits>

#include "probfn/BETAI2.h"

double BETAIC(const double& X, const double& A, const double& B, std::int32_t& IFAULT) {
  IFAULT = 0;
  if (!(X >= 0.0 && X <= 1.0)) {   // outside [0, 1], or not a number
    IFAULT = 1;
    return std::numeric_limits<double>::quiet_NaN();
  }

  const double front = BETAFRONT(X, A, B);
  if (X < (A + 1.0) / (A + B + 2.0)) return 1.0 - BETCF(A, B, X) * front / A;
  return BETCF(B, A, 1.0 - X) * front / B;
}
