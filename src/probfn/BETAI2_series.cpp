// Incomplete beta ratios for the terms of a series
//
//   I_x(a_j, b),  j = 0, 1, 2, ...,  one point x and one b,
//
// computed exactly as BETAI2 computes each of them (same operations in the
// same order), with what does not change from term to term worked out once:
// ln x, ln(1 - x) and ln Gamma(b) (lever "hoist").  The front factor
//
//   T = exp(a ln x + b ln(1 - x) + ln Gamma(a + b) - ln Gamma(a) - ln Gamma(b))
//
// is +0 without calling exp where its argument lies below
// underflow::kExpIsZeroBelow (lever "skip"): there exp gives +0 too, and
// neither reports anything.  On the complement side the ratio is
// 1 - F T / b with the continued fraction F > 0; where BETCF_negligible
// shows F T / b <= 2^-55 as computed without running the fraction (its
// second shape, a, at least the passes it can take, and T small enough for
// its bound of F), 1 minus it rounds to exactly 1: the ratio is 1 without
// the fraction (lever "skip").  This is where the long series of
// large samples spend most of their terms: below the weights' peak, where
// the point lies far above the bulk of Beta(a, b).
//
// The continued fractions of two consecutive terms are worked out side by
// side (BETCF_pair, lever "pair"), and the second kept for the next call:
// a fraction is a function of its three arguments alone and reports
// nothing, so when it is worked out does not matter.
//
// Why no error report moves: BETAI2 calls, in this order, log x and
// log(1 - x) (only for 0 < x < 1, where both are defined), ln Gamma of
// a + b, a and b (defined for arguments above 0: its product of raising
// factors is then positive), and exp.  In the domain of usable() with a > 0
// only exp can end the run (by overflow); it is called here with the same
// argument, or left out where its result is +0 (and it reports nothing).
#include "probfn/BETAI2_series.h"

#include <bit>
#include <cstdint>

#include "probfn/BETAI2.h"
#include "probfn/GAML.h"
#include "probfn/levers.h"
#include "probfn/underflow.h"
#include "runtime/checked_math.h"

BetaSeries::BetaSeries(const double& X, const double& B)
    : x_(X), b_(B), interior_(X != 0.0 && X != 1.0) {
  if (interior_ && levers::kHoist) {
    log_x_ = rt::log(X);
    log_1mx_ = rt::log(1.0 - X);
    lgamma_b_ = GAML(B);
  }
}

double BetaSeries::ratio(const double& A, const double& lgamma_ab, const double& lgamma_a,
                         const double& next) {
  const double& X = x_;
  const double& B = b_;
  double front = 0.0;
  if (interior_) {
    const double log_x = levers::kHoist ? log_x_ : rt::log(X);
    const double log_1mx = levers::kHoist ? log_1mx_ : rt::log(1.0 - X);
    const double lgamma_b = levers::kHoist ? lgamma_b_ : GAML(B);
    const double exponent = A * log_x + B * log_1mx + lgamma_ab - lgamma_a - lgamma_b;
    front = levers::kSkip && exponent < underflow::kExpIsZeroBelow ? 0.0 : rt::exp(exponent);
  }

  if (X < (A + 1.0) / (A + B + 2.0)) return fraction(A, next) * front / A;
  const double X_complement = 1.0 - X;
  if (levers::kSkip && BETCF_negligible(B, A, X_complement, front, B)) return 1.0;
  return 1.0 - fraction(A, next) * front / B;
}

double BetaSeries::ratio(const double& A, const double& next) {
  const double lgamma_ab = GAML(A + b_);
  const double lgamma_a = GAML(A);
  return ratio(A, lgamma_ab, lgamma_a, next);
}

// BETCF(A, B, X) below the switch point, else BETCF(B, A, 1 - X).
double BetaSeries::fraction(const double& A, const double& next) {
  if (kept_ && std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(kept_a_)) {
    kept_ = false;
    return kept_fraction_;
  }
  const double& X = x_;
  const double& B = b_;
  const double X_complement = 1.0 - X;
  if (!levers::kPair) {
    if (X < (A + 1.0) / (A + B + 2.0)) return BETCF(A, B, X);
    return BETCF(B, A, X_complement);
  }
  double first[2], second[2], point[2], value[2];
  const double shape[2] = {A, next};
  for (int k = 0; k < 2; ++k) {
    const bool direct = X < (shape[k] + 1.0) / (shape[k] + B + 2.0);
    first[k] = direct ? shape[k] : B;
    second[k] = direct ? B : shape[k];
    point[k] = direct ? X : X_complement;
  }
  BETCF_pair(first, second, point, value);
  kept_ = true;
  kept_a_ = next;
  kept_fraction_ = value[1];
  return value[0];
}
