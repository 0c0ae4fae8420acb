// Distribution function of the sample squared multiple correlation
//
//   P(RSQUARE <= x) = sum_{j >= 0} w_j I_x(a + j, b),
//   w_j = (m)_j / j! rho2^j (1 - rho2)^m,
//
// with a = (NVAR - 1) / 2, b = (N - NVAR) / 2 and m = (N - 1) / 2 = a + b:
// a mixture of beta distributions with negative binomial weights.  Each
// term is assembled as a base-10 logarithm and exponentiated once, since for
// large N with rho2 near 1 the factor (1 - rho2)^m underflows and the
// coefficient (m)_j / j! rho2^j overflows while their product with the beta
// ratio stays representable.  PROC supplies log10 of the coefficient by
// recurrence over consecutive calls.
//
// The terms rise to a peak and fall.  Two stopping rules rest on
//
//   J+ = (2 (N - 3) rho2 + 2 - p + sqrt(D)) / (4 (1 - rho2)),
//   D  = (p - 2)^2 + 4 rho2 (N - 3) (N - NVAR),
//
// the larger root of rho2 (m + J - 1)^2 = (a + J - 1) J, above which the
// ratio of consecutive coefficients of 2F1(m, m; a; rho2),
//
//   RATIO = (m + J - 1)^2 rho2 / ((a + J - 1) J),
//
// an upper bound of the ratio of consecutive terms, is below 1:
//   - below JMAX = trunc(J+) + 2, the series ends once the terms fall and
//     (JMAX - J) TERM <= 1e-18;
//   - above J+, it ends once the geometric tail TERM / (1 - RATIO) < 1e-7.
// Terms below 1e-16 are summed apart and added to the others at the end.
// After 10000001 terms the partial sum is returned with IFAULT = 1.
//
// At x = 1 every beta ratio is 1 and the terms are the weights alone, whose
// total is exactly 1.  For rho2 near 1 they peak far beyond 10^7 terms, and
// the partial sum at the limit would be a wrong value; there the limit
// returns the exact total 1 with IFAULT = 0 instead.  A term that is not a
// finite number (shape parameters outside the domain, N <= NVAR or NVAR < 2)
// leaves a sum that is no probability and that no later term can mend: it
// is returned at once with IFAULT = 1.
//
// With IPRINT = 1 a console record ('.', \) follows every JMAX / 15
// completed terms (none when JMAX < 15).  The first record of a run of them
// is taken as line control and shows no dot.
#include "rsq/FRLEE.h"

#include <cmath>

#include "probfn/BETAI2.h"
#include "runtime/checked_math.h"
#include "runtime/console.h"
#include "runtime/int32.h"

namespace {

constexpr rt::int32 kJmaxOffset = 2;
constexpr rt::int32 kDotsPerSeries = 15;
constexpr double kLargeTerm = 1.0e-16;      // smaller terms are summed apart
constexpr double kStopBelowJmax = 1.0e-18;  // bound on (JMAX - J) TERM
constexpr double kTailBound = 1.0e-7;       // bound on the geometric tail
constexpr rt::int32 kMaxTermIndex = 10000000;
constexpr double kFirstPrevLog = -1.0e+307;

// The smallest normalized double; its log10 stands for the logarithm of a
// zero coefficient.
constexpr double kCoefficientFloor = 2.2250738585072014e-308;

}  // namespace

double FRLEE(const double& RSQ, const double& RHO2, const std::int32_t& N,
             const std::int32_t& NVAR, std::int32_t& IFAULT,
             const std::int32_t& IPRINT) {
  // Only for its domain: a negative RHO2 ends the run here.
  static_cast<void>(rt::sqrt(RHO2));

  const rt::int32 p = rt::sub(NVAR, 1);
  const rt::int32 q = rt::sub(N, NVAR);
  const double pd = static_cast<double>(p);
  const double qd = static_cast<double>(q);
  const double a = 0.5 * pd;
  const double b = 0.5 * qd;
  const double m = 0.5 * static_cast<double>(rt::sub(N, 1));
  const double log_c = m * rt::log10(1.0 - RHO2);

  const double n3 = static_cast<double>(rt::sub(N, 3));
  const double d = (pd - 2.0) * (pd - 2.0) + 4.0 * RHO2 * n3 * qd;
  const double j_plus = (2.0 * n3 * RHO2 + 2.0 - pd + rt::sqrt(d)) / (4.0 * (1.0 - RHO2));
  const rt::int32 JMAX = rt::add(rt::to_int32(j_plus), kJmaxOffset);
  const rt::int32 NDOT = JMAX / kDotsPerSeries;

  double large_sum = 0.0;
  double small_sum = 0.0;
  double prev_log = kFirstPrevLog;
  double TAIL = 1.0;
  rt::int32 dots = 0;
  double TLOG = 0.0;
  double HAJ = 0.0;
  double HCJ = 0.0;

  for (rt::int32 J = 0;;) {
    const double a_j = a + static_cast<double>(J);
    const double ratio_beta = BETAI2(RSQ, a_j, b, IFAULT);
    if (IFAULT != 0) return -1.0;
    if (ratio_beta == 0.0) break;   // this term and all later ones are 0

    PROC(TLOG, m, a + b, RHO2, J, IFAULT, HAJ, HCJ);
    if (IFAULT != 0) return -1.0;

    const double log_term = rt::log10(ratio_beta) + TLOG + log_c;
    const double TERM = rt::pow(10.0, log_term);
    if (TERM >= kLargeTerm) {
      large_sum += TERM;
    } else {
      small_sum += TERM;
    }
    if (!std::isfinite(TERM)) {
      IFAULT = 1;
      break;
    }

    const double terms_left = static_cast<double>(rt::sub(JMAX, J));
    if (terms_left * TERM <= kStopBelowJmax && log_term < prev_log && J > 1 && J < JMAX) break;
    prev_log = log_term;

    if (J > 0) {
      const double jd = static_cast<double>(J);
      const double upper = m + jd - 1.0;
      const double RATIO = upper * upper * RHO2 / ((a + jd - 1.0) * jd);
      if (RATIO < 1.0) TAIL = TERM / (1.0 - RATIO);
      if (RATIO < 1.0 && TAIL < kTailBound) break;
    }

    J = rt::add(J, 1);
    dots = rt::add(dots, 1);
    if (dots == NDOT && IPRINT == 1) {
      rt::console().record(".", rt::kNoAdvance);
      dots = 0;
    }
    if (J > kMaxTermIndex) {
      if (RSQ == 1.0) return 1.0;   // the weights' total; IFAULT is 0
      IFAULT = 1;
      break;
    }
  }
  return large_sum + small_sum;
}

// c_J = (HA)_J (HA)_J / ((HC)_J J!) HZ^J, in log10, from c_(J-1):
//   log10 c_J = 2 log10(HA + J - 1) + log10 c_(J-1) + log10 HZ
//               - log10 J - log10(HC + J - 1).
// HAJ and HCJ carry HA + J - 1 and HC + J - 1 from call to call.  A zero
// coefficient (HA = 0, or HZ = 0 at J = 1) takes the floor value; a lower
// parameter HC <= 0 is a fault.
void PROC(double& TLOG, const double& HA, const double& HC, const double& HZ,
          const std::int32_t& J, std::int32_t& IFAULT, double& HAJ,
          double& HCJ) {
  IFAULT = 0;
  if (J == 0) {
    TLOG = 0.0;
    return;
  }
  if (J == 1) {
    if (HA == 0.0) {
      TLOG = rt::log10(kCoefficientFloor);
      return;
    }
    if (HC <= 0.0) {
      TLOG = rt::log10(kCoefficientFloor);
      IFAULT = 1;
      return;
    }
    HAJ = HA;
    HCJ = HC;
    const double c = HZ * HAJ * HAJ / (HCJ * static_cast<double>(J));
    TLOG = c == 0.0 ? rt::log10(kCoefficientFloor) : rt::log10(c);
    return;
  }
  HAJ = HAJ + 1.0;
  HCJ = HCJ + 1.0;
  // One logarithm per statement: the first one outside its domain is the
  // one reported.
  const double log_haj = rt::log10(HAJ);
  const double log_hz = rt::log10(HZ);
  const double log_j = rt::log10(static_cast<double>(J));
  const double log_hcj = rt::log10(HCJ);
  TLOG = 2.0 * log_haj + TLOG + log_hz - log_j - log_hcj;
}
