// Standard normal quantile
//
//   GAUINV(P) = z with Phi(z) = P,  1e-15 < P < 1 - 1e-15
//
// Rational approximation of Odeh and Evans (Applied Statistics AS 70): with
// s the smaller tail probability and y = sqrt(ln(1 / s^2)),
//
//   z = y + N(y) / D(y),  N, D quartic polynomials (Horner form),
//
// negated for P < 1/2; the absolute error stays below 3e-8 in the domain.
// Outside the domain the result is the tiny positive value 1e-36, neither
// an infinity nor a large value of either sign.  The domain limit is the
// single-precision number nearest 1e-15, and 1 - limit is formed in double.
#include "probfn/GAUINV.h"

#include "runtime/checked_math.h"

namespace {

constexpr double kOutsideDomain = 1.0e-36;
constexpr double kLimit = static_cast<double>(1.0e-15f);

constexpr double kP0 = -0.32223243;
constexpr double kP1 = -1.0;
constexpr double kP2 = -0.34224209;
constexpr double kP3 = -0.02042312;
constexpr double kP4 = -0.000045364221;
constexpr double kQ0 = 0.09934846;
constexpr double kQ1 = 0.58858157;
constexpr double kQ2 = 0.53110346;
constexpr double kQ3 = 0.10353775;
constexpr double kQ4 = 0.00385607;

}  // namespace

double GAUINV(const double& P) {
  if (P <= kLimit || P >= 1.0 - kLimit) return kOutsideDomain;
  if (P == 0.5) return 0.0;

  const double s = P > 0.5 ? 1.0 - P : P;
  const double y = rt::sqrt(rt::log(1.0 / (s * s)));
  const double numerator = (((kP4 * y + kP3) * y + kP2) * y + kP1) * y + kP0;
  const double denominator = (((kQ4 * y + kQ3) * y + kQ2) * y + kQ1) * y + kQ0;
  const double z = y + numerator / denominator;
  return P < 0.5 ? -z : z;
}
