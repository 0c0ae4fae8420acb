// Noncentral beta distribution function
//
//   P(x; a, b, lambda) = sum_{j >= 0} e^{-c} c^j / j! I_x(a + j, b),
//   c = lambda / 2,
//
// summed from j = 0 upward with one incomplete beta ratio per term.  The
// Poisson factor e^{-c} is applied once at the end; until then the partial
// sum S and the weight t = c^j / j! are carried scaled by 10^-k, the
// exponent k moving in steps of 100, so that a large noncentrality cannot
// overflow the sum nor a small sum underflow.  The series ends when a term
// is exactly zero, when the base-10 logarithm of the error bound
//
//   t I_x(a + j, b) min(1, c / (j + 2) + e^{-c})
//
// (taken without the factor e^{-c}) falls to -9, or when a term no longer
// changes the sum.  IFAULT = 1 for x outside [0, 1], after 10000 terms
// beyond the first, and when the weight overflows to +infinity while the
// bound is still rising (large lambda with x far below the bulk), and when
// the sum is not a number (a noncentrality or shape that is NaN), which no
// later term could change.  PROB is left unassigned on a fault.
//
// Speed levers (levers.h), taken for 0 <= x <= 1, a > 0 and b > 0, where
// no call inside a beta ratio but its exponential can end the run: the
// ratios' invariants are worked out once (BetaSeries), ln Gamma(a + j) and
// ln Gamma(a + j + b) are kept per thread for the next call with the same a
// and b (a search over the point), a run of ratios that are exactly 1 is
// shown at once without their log-gamma values (BetaSeries::one_in_run: the
// point far above the bulk of Beta(a + j, b), where the Poisson weights are
// still rising), and log10 is not called for a ratio or a
// factor min(1, ...) of exactly 1 (its value is +0; log10 of the weight
// keeps its place, so a weight that underflows to 0 is reported as before).
// The continued fractions of passes j to j + 3 (j and j + 1 without AVX) are
// worked out side by side (BetaSeries).  Far above the stop, the bound's
// logarithms are not worked out at all (bound_far_above).  The passes, their arithmetic and their
// order are unchanged.
#include "probfn/BETNC.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "probfn/BETAI2.h"
#include "probfn/BETAI2_series.h"
#include "probfn/GAML.h"
#include "probfn/levers.h"
#include "probfn/term_table.h"
#include "runtime/checked_math.h"
#include "runtime/int32.h"

namespace {

constexpr rt::int32 kMaxPasses = 10000;
constexpr double kScale = 1.0e100;
constexpr double kSmallSum = 1.0e-100;    // a nonzero sum below it is scaled up
constexpr rt::int32 kScaleDigits = 100;   // log10 of kScale
constexpr double kBound = 1.0e-9;         // wanted error bound
constexpr double kHugeLogBound = 1.0e300;

// The binary exponent of a positive normal double v: 2^e <= v < 2^(e+1).
// -10000 for anything else.
int normal_exponent(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const int field = static_cast<int>((bits >> 52) & 0x7ff);
  return bits >> 63 == 0 && field != 0 && field != 0x7ff ? field - 1023 : -10000;
}

// True when the logarithm of the error bound,
// E = log10 t + log10 beta + log10 rest + k, is sure to lie above `wanted`
// (-9) as computed, shown from the binary exponents of the three numbers
// without their logarithms (lever "skip"): log10 v >= e log10 2 for
// 2^e <= v, and the computed E differs from the exact one by far less than
// the margin 1e-6 (it is far below 10^9 in magnitude).  Then the pass
// goes on as with the computed E: E is above -9 and below 1e300, and the
// previous E is used only against an infinite one, which needs an infinite
// weight (not normal, so never taken here).  The three log10 calls cannot
// report here (all three numbers are positive and finite).
bool bound_far_above(double weight, double beta, double rest, rt::int32 k, double wanted) {
  constexpr double kLog10Of2 = 0.30102999566398120;
  constexpr double kMargin = 1e-6;
  const int e_weight = normal_exponent(weight);
  const int e_beta = normal_exponent(beta);
  const int e_rest = normal_exponent(rest);
  if (e_weight < -1100 || e_beta < -1100 || e_rest < -1100) return false;
  const double lower = static_cast<double>(e_weight + e_beta + e_rest) * kLog10Of2 + static_cast<double>(k);
  return lower > wanted + kMargin;
}

// ln Gamma(a + j) and ln Gamma(a + j + b) of pass j, at index j - 1.
using LgammaTable = TermTable<2>;

// The beta ratio of pass j, I_x(a + j, b): BETAI2, or with the levers the
// same value from BetaSeries.
class PassRatios {
 public:
  PassRatios(const double& X, const double& A, const double& B)
      : x_(X), a_(A), b_(B) {
    if (levers::kAny && A > 0.0 && BetaSeries::usable(X, B)) {
      series_.emplace(X, B);
      if (levers::kReuse) table().begin({A, B});
    }
  }

  // The central ratio I_x(a, b).
  double central(std::int32_t& IFAULT) {
    if (!series_) return BETAI2(x_, a_, b_, IFAULT);
    IFAULT = 0;
    return series_->ratio(a_, a_ + 1.0);
  }

  // Pass `pass` >= 1, with j the same number as a double.
  double at(rt::int32 pass, const double& j, std::int32_t& IFAULT) {
    const double a_j = a_ + j;
    if (!series_) return BETAI2(x_, a_j, b_, IFAULT);
    IFAULT = 0;
    if (series_->one_in_run(pass, a_)) return 1.0;
    const double next = a_ + (j + 1.0);   // the next pass's a + j
    if (!levers::kReuse) return series_->ratio(a_j, next);
    const LgammaTable::Values& lgamma = table().at(pass - 1, [&](rt::int32, LgammaTable::Values& v) {
      v[0] = GAML(a_j);
      v[1] = GAML(a_j + b_);
    });
    return series_->ratio(a_j, lgamma[1], lgamma[0], next);
  }

  static double log10_of(double value) {
    return levers::kSkip && value == 1.0 ? 0.0 : rt::log10(value);
  }

 private:
  static LgammaTable& table() {
    thread_local LgammaTable values;
    return values;
  }

  std::optional<BetaSeries> series_;   // with the levers
  const double& x_;
  const double& a_;
  const double& b_;
};

}  // namespace

void BETNC(const double& X, const double& A, const double& B,
           const double& ALAMBDA, double& PROB, std::int32_t& IFAULT) {
  const double c = ALAMBDA / 2.0;
  rt::int32 k = 0;
  rt::int32 passes = 0;

  PassRatios ratios(X, A, B);
  double sum = ratios.central(IFAULT);
  if (IFAULT != 0) return;
  if (c == 0.0) {
    PROB = sum;
    return;
  }

  const double poisson0 = rt::exp(-c);
  const double log_bound_wanted = rt::log10(kBound);
  double log_bound_prev = kHugeLogBound;
  double weight = c;
  double j = 0.0;
  double sum_next = sum;

  for (;;) {
    j = j + 1.0;
    passes = rt::add(passes, 1);
    if (passes > kMaxPasses) {
      IFAULT = 1;
      return;
    }

    const double beta = ratios.at(passes, j, IFAULT);
    sum_next = sum + weight * beta;
    if (std::isnan(sum_next)) {
      IFAULT = 1;
      return;
    }
    if (sum_next > kScale) {
      sum_next = sum_next / kScale;
      sum = sum / kScale;
      weight = weight / kScale;
      k = rt::add(k, kScaleDigits);
    }
    if (sum_next < kSmallSum && sum_next != 0.0) {
      sum_next = sum_next * kScale;
      sum = sum * kScale;
      weight = weight * kScale;
      k = rt::sub(k, kScaleDigits);
    }
    weight = weight * c / (j + 1.0);

    if (beta == 0.0) break;
    const double rest = std::min(1.0, c / (j + 2.0) + poisson0);
    double log_bound = 0.0;
    if (levers::kSkip && bound_far_above(weight, beta, rest, k, log_bound_wanted)) {
      log_bound = log_bound_wanted + 1.0;   // what the tests below see of it
    } else {
      const double log_weight = rt::log10(weight);
      const double log_beta = PassRatios::log10_of(beta);
      const double log_rest = PassRatios::log10_of(rest);
      log_bound = log_weight + log_beta + log_rest + static_cast<double>(k);
    }
    if (log_bound <= log_bound_wanted) break;
    if (log_bound > kHugeLogBound && log_bound > log_bound_prev) {
      IFAULT = 1;
      return;
    }
    if (sum_next == sum) break;

    sum = sum_next;
    log_bound_prev = log_bound;
  }

  if (sum_next == 0.0) {
    PROB = 0.0;
  } else {
    PROB = rt::exp(rt::log(sum_next) + static_cast<double>(k) * rt::log(10.0) - c);
  }
}
