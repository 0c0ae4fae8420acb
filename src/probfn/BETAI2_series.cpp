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
// The continued fractions of four consecutive terms (with AVX, BETCF_quad)
// or two (BETCF_pair) are worked out side by side (lever "pair"), and the
// others kept for the next calls:
// a fraction is a function of its three arguments alone and reports
// nothing, so when it is worked out does not matter.
//
// A run of ratios that are exactly 1 (ones_between, lever "skip").  Write
// e(A) for the front factor's exponent as computed, with ln x, ln(1 - x)
// and ln Gamma(b) the fixed numbers Lx, L1 and Gb worked out once, and
//
//   E(A) = A Lx + fl(b L1) + ln Gamma(A + b) - ln Gamma(A) - Gb
//
// for its exact counterpart.  E is concave in A (E'' = psi'(A + b) -
// psi'(A) < 0 for b > 0, the trigamma function falling).  For A >= 13
// GAML is Stirling's series without the raising loop: its truncation error
// is below 1 / (1680 A^7) < 1e-11, its decimal coefficients are off by
// less than 1e-15, and its roundings stay below 1e-15 (A ln A + A + 1) with
// log correct to within an ulp; the exponent's five roundings add at most
// 6e-16 times the sum M of its terms' magnitudes.  So |e(A) - E(A)| <= d(A)
// with d(A) = 1e-10 + 1e-13 (M(A) + (A + b) ln(A + b) + A ln A + 2 (A + b)),
// a hundredfold margin, and every part of d rises with A (A >= 3).  Now let
// A_first >= 14 and A_n = A_last + 1.  When e(A_n) - e(A_last) >= 2 d(A_n),
// the chord of E over [A_last, A_n] is not falling, so by concavity E'
// >= 0 up to A_last and E(A) <= E(A_last) for every A <= A_last; then
// e(A) <= e(A_last) + 2 d(A_n) <= U, U the computed e(A_last) + 2.5 d(A_n).
// For U < 0, exp cannot report, and the front factor of every term is at
// most T = 1e-300 (U < -700) or exp(U) 1.000001 (exp correct to within an
// ulp, the factor covering it twice over), or +0 where it is not formed.
// The complement side is taken for every A <= A_last when x >= 1.000001
// times the switch point (A_last + 1) / (A_last + b + 2) as computed (the
// exact point rises with A; the computed one is within 3 ulps of it).
// BETCF_negligible_over then shows 1 - F T / b == 1 for all of them.
//
// Why no error report moves: BETAI2 calls, in this order, log x and
// log(1 - x) (only for 0 < x < 1, where both are defined), ln Gamma of
// a + b, a and b (defined for arguments above 0: its product of raising
// factors is then positive), and exp.  In the domain of usable() with a > 0
// only exp can end the run (by overflow); it is called here with the same
// argument, or left out where its result is +0 (and it reports nothing).
#include "probfn/BETAI2_series.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "probfn/BETAI2.h"
#include "probfn/GAML.h"
#include "probfn/levers.h"
#include "probfn/underflow.h"
#include "runtime/checked_math.h"
#include "runtime/int32.h"

BetaSeries::BetaSeries(const double& X, const double& B)
    : x_(X), b_(B), interior_(X != 0.0 && X != 1.0) {
  if (interior_ && (levers::kHoist || levers::kSkip)) {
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
    const double e = A * log_x + B * log_1mx + lgamma_ab - lgamma_a - lgamma_b;
    front = levers::kSkip && e < underflow::kExpIsZeroBelow ? 0.0 : rt::exp(e);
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

double BetaSeries::exponent(const double& A, const double& lgamma_ab, const double& lgamma_a) const {
  return A * log_x_ + b_ * log_1mx_ + lgamma_ab - lgamma_a - lgamma_b_;
}

bool BetaSeries::ones_between(const double& A_first, const double& A_last) const {
  constexpr double kLeastShape = 14.0;
  constexpr double kSwitchMargin = 1.000001;
  constexpr double kExpMargin = 1.000001;
  constexpr double kTinyFront = 1e-300;
  constexpr double kTinyBelow = -700.0;
  const double& X = x_;
  const double& B = b_;
  // At x = 1 the front factor is 0 without a call, the complement side is
  // taken (1 >= (A + 1) / (A + b + 2)), and the fraction at the point 0 is
  // exactly 1 after one pass (every partial numerator is 0): the ratio is
  // 1 - 1 * 0 / b = 1 for every A > 0.
  if (levers::kSkip && X == 1.0 && A_first > 0.0 && A_first <= A_last) return true;
  if (!levers::kSkip || !interior_ || !(A_first >= kLeastShape && A_first <= A_last)) return false;
  if (!(X >= kSwitchMargin * ((A_last + 1.0) / (A_last + B + 2.0)))) return false;

  const double A_next = A_last + 1.0;
  const double lgamma_ab_next = GAML(A_next + B);
  const double lgamma_a_next = GAML(A_next);
  const double e_last = exponent(A_last, GAML(A_last + B), GAML(A_last));
  const double e_next = exponent(A_next, lgamma_ab_next, lgamma_a_next);
  const double magnitudes = std::fabs(A_next * log_x_) + std::fabs(B * log_1mx_) +
                            std::fabs(lgamma_ab_next) + std::fabs(lgamma_a_next) + std::fabs(lgamma_b_);
  const double error = 1e-10 + 1e-13 * (magnitudes + (A_next + B) * std::log(A_next + B) +
                                        A_next * std::log(A_next) + 2.0 * (A_next + B));
  if (!(e_next - e_last >= 2.0 * error)) return false;
  const double U = e_last + 2.5 * error;
  if (!(U < 0.0)) return false;
  const double T = U < kTinyBelow ? kTinyFront : std::exp(U) * kExpMargin;
  return BETCF_negligible_over(B, A_first, A_last, 1.0 - X, T, B);
}

// A run from term j (past the last one shown, and due to be tried).
bool BetaSeries::try_run(std::int32_t j, const double& a) {
  constexpr std::int32_t kShortestRun = 16;
  constexpr std::int32_t kLongestRun = 16384;
  if (!levers::kSkip) return false;
  for (;;) {
    const std::int32_t last = rt::add(j, run_ - 1);
    if (last > j && ones_between(a + static_cast<double>(j), a + static_cast<double>(last))) {
      ones_through_ = last;
      run_ = std::min(4 * run_, kLongestRun);
      return true;
    }
    if (run_ == kShortestRun) break;
    run_ = std::max(run_ / 4, kShortestRun);
  }
  next_run_ = rt::add(j, kShortestRun);
  return false;
}

// BETCF(A, B, X) below the switch point, else BETCF(B, A, 1 - X).
// With the lever "pair", the fractions of the terms ahead are worked out
// alongside: four (with AVX), for the first shapes next, next + 1 and
// next + 2 (the next terms' first shapes, wherever adding 1 is exact), or
// two.  Each is kept with its first shape and handed out for exactly that
// shape.
double BetaSeries::fraction(const double& A, const double& next) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(A);
  for (int k = 0; k < kept_count_; ++k) {
    if (std::bit_cast<std::uint64_t>(kept_a_[k]) == bits) return kept_fraction_[k];
  }
  const double& X = x_;
  const double& B = b_;
  const double X_complement = 1.0 - X;
  if (!levers::kPair) {
    if (X < (A + 1.0) / (A + B + 2.0)) return BETCF(A, B, X);
    return BETCF(B, A, X_complement);
  }
  const double shape[4] = {A, next, next + 1.0, next + 2.0};
  double first[4], second[4], point[4], value[4];
  for (int k = 0; k < 4; ++k) {
    const bool direct = X < (shape[k] + 1.0) / (shape[k] + B + 2.0);
    first[k] = direct ? shape[k] : B;
    second[k] = direct ? B : shape[k];
    point[k] = direct ? X : X_complement;
  }
  int lanes = 4;
  if (!BETCF_quad(first, second, point, value)) {
    lanes = 2;
    const double first_two[2] = {first[0], first[1]};
    const double second_two[2] = {second[0], second[1]};
    const double point_two[2] = {point[0], point[1]};
    double value_two[2];
    BETCF_pair(first_two, second_two, point_two, value_two);
    value[0] = value_two[0];
    value[1] = value_two[1];
  }
  kept_count_ = lanes - 1;
  for (int k = 1; k < lanes; ++k) {
    kept_a_[k - 1] = shape[k];
    kept_fraction_[k - 1] = value[k];
  }
  return value[0];
}
